#include "platform/runtime/ProcessIdentity.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>

namespace tarvo {

ProcessIdentity ProcessIdentity::current()
{
    static const ProcessIdentity self = of(QCoreApplication::applicationPid());
    return self;
}

ProcessIdentity ProcessIdentity::of(qint64 pid)
{
    ProcessIdentity found{pid, -1};
    if (pid <= 0)
        return found;
#ifdef Q_OS_LINUX
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return found;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may hold spaces and parentheses itself: the fields count
    // from the last closing one, the state first (field 3), the start time 19 further (field 22).
    const qsizetype name = line.lastIndexOf(')');
    if (name < 0)
        return found;
    const QList<QByteArray> fields = line.mid(name + 2).split(' ');
    if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X")
        return found;
    bool ok = false;
    const qint64 started = fields[19].toLongLong(&ok);
    found.started = ok ? started : 0;
#else
    // Elsewhere nothing tells here whether it runs: it is taken to run.
    found.started = 0;
#endif
    return found;
}

bool ProcessIdentity::ended() const
{
    const ProcessIdentity now = of(pid);
    if (now.started < 0)
        return true;
    return started > 0 && now.started > 0 && now.started != started;
}

} // namespace tarvo
