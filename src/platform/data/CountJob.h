#pragma once

#include "platform/runtime/Result.h"
#include "platform/runtime/Worker.h"

#include <functional>

namespace tarvo::data {

// A count of rows to run on a worker (platform/runtime/Worker.h). `run` counts on the calling
// thread's connection of the store and leaves it open, so that the worker's next count of the same
// store needs no new one; the worker closes it itself when it ends. A stop of the worker's task
// stops the count's statement (run then fails and keeps its connection). Empty when only the
// thread that made it can count.
struct CountJob final {
    std::function<Result<qint64>(WorkerStop &stop)> run;
    // The database's guess of the same count, made without counting (the planner's row estimate),
    // on the same thread and connection as `run`: for a list to show until the count is in; negative
    // when the plan tells none. Empty where the store's counts are quick enough to wait for.
    std::function<Result<qint64>(WorkerStop &stop)> estimate;

    explicit operator bool() const { return bool(run); }
};

} // namespace tarvo::data
