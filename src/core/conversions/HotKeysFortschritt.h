#pragma once

#include "platform/runtime/Result.h"

#include <functional>

namespace tarvo::data {
class Session;
}

namespace tarvo::core {

class ConversionDisplay;

// Carries out one numbered data correction under its progress window (none when display is
// null). All its writes, and what `markDone` writes to record it as applied, go into one
// transaction, so that the record exists exactly when the correction was completed; a resumable
// correction is recorded after its last write. The error tells that it was not completed: nothing
// of it is stored then, or, of a resumable one, a part that the next run finishes.
Result<void> HotKeysFortschritt(data::Session &session, int number, ConversionDisplay *display = nullptr,
                                const std::function<Result<void>()> &markDone = {});

} // namespace tarvo::core
