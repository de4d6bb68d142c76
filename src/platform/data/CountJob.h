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
    // From any thread, without waiting: asks the database to stop the count while `run` waits for
    // it (run then fails and keeps its connection); nothing when it does not run, and never a later
    // statement on the same connection. Empty when the store cannot be asked.
    std::function<void()> cancel;
    // The database's guess of the same count, made without counting (the planner's row estimate),
    // on the same thread and connection as `run`: for a list to show until the count is in; negative
    // when the plan tells none. Empty where the store's counts are quick enough to wait for.
    std::function<Result<qint64>()> estimate;

    explicit operator bool() const { return bool(run); }
};

} // namespace tarvo::data
