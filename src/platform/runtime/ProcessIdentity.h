#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tarvo {

// A process told apart from every other: its number, the moment it started (clock ticks since
// boot) and where that number means this process (the computer's boot and the namespace of
// process numbers), so that a copy in a container or on another computer of the same name is not
// taken for a process of this one.
struct ProcessIdentity final {
    qint64 pid = 0;
    qint64 started = 0;
    // "<boot id> <process-number namespace>"; empty (never null, so that a store takes it as text)
    // when this system cannot tell.
    QString space;

    // This process.
    static ProcessIdentity current();
    // The process with that number as this process sees it now, in this process's space; started
    // is -1 when none runs (or it has ended and waits for its parent), 0 when this system cannot
    // tell when it started.
    static ProcessIdentity of(qint64 pid);
    // True only when it is sure that the process is gone: it ran in this process's space, and no
    // process has the number there, or the one that has it started at another moment. An unknown
    // start (0) is judged by the number alone; an unknown or other space never ends here.
    bool ended() const;

    // The identity as a word for a file's name, so that a file can say which process made it:
    // "<pid>.<start>.<boot id>.<namespace number>", or "<pid>.<start>.x" where the space is unknown
    // or of a form this word cannot carry. Letters, digits, dots and dashes only.
    QString mark() const;
    // The identity a mark names; none for a word that is no mark. A mark without its space gives
    // an identity of unknown space, which never ends here.
    static std::optional<ProcessIdentity> fromMark(const QString &mark);
};

} // namespace tarvo
