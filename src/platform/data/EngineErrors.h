#pragma once

#include "platform/runtime/Result.h"

#include <QString>

namespace tarvo::data {

// The engine's causes as the stores name them.
using EngineCause = ErrorCause;

// The stores make their errors here: the error with the engine's text and its cause, which the
// error carries to whichever layer shows it, so that the user is told why.
Error engineError(int code, const QString &text, EngineCause cause);

// Told each engine text as its error is made; the tests watch with it for a window that shows
// such a text to the user as it is. None by default.
using EngineTextWitness = void (*)(const QString &text);
void setEngineTextWitness(EngineTextWitness witness);

} // namespace tarvo::data
