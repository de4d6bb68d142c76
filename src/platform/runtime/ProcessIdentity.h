#pragma once

#include <QtGlobal>

namespace tarvo {

// A process of this computer told apart from a later one that got the same number: its number
// and the moment it started (clock ticks since boot).
struct ProcessIdentity final {
    qint64 pid = 0;
    qint64 started = 0;

    // This process.
    static ProcessIdentity current();
    // The process with that number as it runs now; started is -1 when none runs (or it has ended
    // and waits for its parent), 0 when this system cannot tell when it started.
    static ProcessIdentity of(qint64 pid);
    // True only when it is sure that the process is gone: no process has the number, or the one
    // that has it started at another moment. An unknown start (0) is judged by the number alone.
    bool ended() const;
};

} // namespace tarvo
