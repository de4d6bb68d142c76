/*
 * Stores the per-record test hook in a function-local static; setting an empty function removes
 * it.
 */
#include "reports/PrintReport.h"

namespace tarvo::reports {

std::function<void(qint64 record)> &PrintReport::recordHook()
{
    static std::function<void(qint64 record)> hook;
    return hook;
}

void PrintReport::setRecordHook(std::function<void(qint64 record)> hook)
{
    recordHook() = std::move(hook);
}

} // namespace tarvo::reports
