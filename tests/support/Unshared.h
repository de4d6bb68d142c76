#pragma once

#include <QString>
#include <QStringList>

namespace tarvo::test {

// A test's peer run where its process numbers mean something else than here, as a copy in a
// container or on another computer writing into the same folder or store is seen from here.

// Why `unshare` with these options cannot run a process here (it needs root, and a system that
// allows it); empty when it can.
QString unshareRefused(const QStringList &options);

// The command line (program first) that runs `command` under `unshare` with the options, killed
// with it. With `number`, the command gets that process number in its namespace where the system
// lets the test choose it (a number no process has here makes a check of it here find none).
QStringList unshared(const QStringList &options, const QStringList &command, qint64 number = 0);

// A process number that no process has here now, high above those in use.
qint64 freeProcessNumber();

} // namespace tarvo::test
