#pragma once

#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/Result.h"

#include <QString>

namespace tarvo::core {

// An error as the start-up's messages quote it: in the user's words (an engine's text only as a
// detail), then its code in brackets.
inline QString withCode(const Error &error)
{
    return tarvo::data::userMessage(error) + QStringLiteral(" (") + QString::number(error.code) + u')';
}

} // namespace tarvo::core
