#pragma once

#include "platform/runtime/TranslationTable.h"

#include <span>

namespace tarvo::core {

// The English/German pairs of the frame's own windows (tip of the day, about, feedback, system
// routines, user settings) that the interface tables do not hold.
std::span<const TranslationPair> frameWindowTexts();

} // namespace tarvo::core
