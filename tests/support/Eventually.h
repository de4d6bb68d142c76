#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

namespace tarvo::test {

// Runs the event loop until the condition holds or half a minute went by (false then).
inline bool eventually(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(30000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace tarvo::test
