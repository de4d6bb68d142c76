/*
 * Runs a test's peer under `unshare` in namespaces of its own. `unshareRefused` probes whether the
 * options work by running `true` under them. `unshared` builds the command line, optionally with a
 * chosen process number inside the new namespace. `freeProcessNumber` finds a number that no
 * process uses on this host.
 */
#include "support/Unshared.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace tarvo::test {

QString unshareRefused(const QStringList &options)
{
    // Only an effective user id of 0 passes.
    if (::geteuid() != 0)
        return QStringLiteral("namespaces of their own need unshare run by root");
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
        return QStringLiteral("unshare is not installed");
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    // The probe runs `true`, so only unshare's own success decides.
    probe.start(QStringLiteral("unshare"), QStringList(options) << QStringLiteral("true"));
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QStringLiteral("this system refuses unshare %1: %2")
            .arg(options.join(QLatin1Char(' ')), QString::fromLocal8Bit(probe.readAll()).trimmed());
    return {};
}

QStringList unshared(const QStringList &options, const QStringList &command, qint64 number)
{
    QStringList line{QStringLiteral("unshare")};
    line << options << QStringLiteral("--kill-child");
    // With a number, the shell writes number minus one to ns_last_pid so that its next child gets
    // the number, e.g. 40000 writes 39999. It keeps its input on descriptor 3 because a background
    // command of a non-interactive shell reads /dev/null, and it waits so that it stays the
    // namespace's first process.
    if (number <= 0)
        return line << command;
    // The namespace's first process (its shell) asks for the number before it starts the command,
    // which a namespace of its own allows root to do; the command's input stays the test's.
    return line << QStringLiteral("sh") << QStringLiteral("-c")
                << QStringLiteral("echo %1 > /proc/sys/kernel/ns_last_pid 2>/dev/null; exec 3<&0; "
                                  "\"$0\" \"$@\" <&3 & wait $!")
                       .arg(number - 1)
                << command;
}

qint64 freeProcessNumber()
{
    QFile limit(QStringLiteral("/proc/sys/kernel/pid_max"));
    qint64 highest = 32768;
    if (limit.open(QIODevice::ReadOnly))
        highest = std::max<qint64>(300, limit.readAll().trimmed().toLongLong());
    // Searches down from pid_max minus one to just above half of it, e.g. 32767 down to 16385 for
    // 32768, and falls back to the top number when every one is taken.
    for (qint64 number = highest - 1; number > highest / 2; --number)
        if (!QFile::exists(QStringLiteral("/proc/%1").arg(number)))
            return number;
    return highest - 1;
}

} // namespace tarvo::test
