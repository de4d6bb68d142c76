#pragma once

#include "platform/runtime/Result.h"

#include <functional>

namespace tarvo::data {

// A count of rows to run on another thread. `run` counts on the calling thread's connection of the
// store numbered `store` (Store::id()) and leaves it open, so that the thread's next count of the
// same store needs no new one: the thread that runs it closes that connection itself
// (Store::releaseConnectionOf) when it ends or turns to another store. Empty when only the
// thread that made it can count.
struct CountJob final {
    std::function<Result<qint64>()> run;
    int store = 0;

    explicit operator bool() const { return bool(run); }
};

} // namespace tarvo::data
