#include "platform/data/LockWait.h"

#include <algorithm>
#include <atomic>

namespace tarvo::data {

namespace {

std::atomic<int> s_milliseconds{LockWait::DefaultMilliseconds};

} // namespace

int LockWait::milliseconds()
{
    return s_milliseconds.load(std::memory_order_relaxed);
}

void LockWait::setMilliseconds(int ms)
{
    // None at all would refuse even the moment another copy needs to write a row.
    s_milliseconds.store(std::max(ms, 1), std::memory_order_relaxed);
}

} // namespace tarvo::data
