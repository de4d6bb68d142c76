#include "platform/runtime/ProcessIdentity.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QRegularExpression>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace tarvo {

namespace {

// The start of the process whose stat file this is; -1 when it does not run, 0 when unknown.
qint64 startOf(const QString &statFile)
{
#ifdef Q_OS_LINUX
    QFile stat(statFile);
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may hold spaces and parentheses itself: the fields count
    // from the last closing one, the state first (field 3), the start time 19 further (field 22).
    const qsizetype name = line.lastIndexOf(')');
    if (name < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(name + 2).split(' ');
    if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X")
        return -1;
    bool ok = false;
    const qint64 started = fields[19].toLongLong(&ok);
    return ok ? started : 0;
#else
    // Elsewhere nothing tells here whether it runs: it is taken to run.
    Q_UNUSED(statFile);
    return 0;
#endif
}

// The space a store or a file's name records when this system cannot tell: empty, and not null,
// which a store would take for a missing value.
QString unknownSpace()
{
    return QStringLiteral("");
}

// The boot of this computer and this process's namespace of process numbers. Empty unless the
// /proc this process sees is that of its own namespace: only then do the numbers found there
// mean what the processes of this space were told.
QString spaceOfSelf(qint64 pid)
{
#ifdef Q_OS_LINUX
    const auto link = [](const char *path) {
        char target[256];
        const ssize_t length = ::readlink(path, target, sizeof target);
        return length > 0 ? QString::fromLatin1(target, length) : QString();
    };
    if (link("/proc/self") != QString::number(pid))
        return unknownSpace();
    QFile bootFile(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!bootFile.open(QIODevice::ReadOnly))
        return unknownSpace();
    const QString boot = QString::fromLatin1(bootFile.readAll()).trimmed();
    const QString numbers = link("/proc/self/ns/pid");
    if (boot.isEmpty() || numbers.isEmpty())
        return unknownSpace();
    return boot + QLatin1Char(' ') + numbers;
#else
    Q_UNUSED(pid);
    return unknownSpace();
#endif
}

// A space as "<boot id> pid:[<number>]" in its parts; the mark carries no other form.
const QRegularExpression &spaceForm()
{
    static const QRegularExpression form(QStringLiteral("^([0-9A-Za-z-]{1,64}) pid:\\[([0-9]{1,20})\\]$"));
    return form;
}

} // namespace

ProcessIdentity ProcessIdentity::current()
{
    static const ProcessIdentity self = [] {
        const qint64 pid = QCoreApplication::applicationPid();
        return ProcessIdentity{pid, startOf(QStringLiteral("/proc/self/stat")), spaceOfSelf(pid)};
    }();
    return self;
}

ProcessIdentity ProcessIdentity::of(qint64 pid)
{
    ProcessIdentity found{pid, -1, current().space};
    if (pid > 0)
        found.started = startOf(QStringLiteral("/proc/%1/stat").arg(pid));
    return found;
}

bool ProcessIdentity::ended() const
{
    if (space.isEmpty() || space != current().space)
        return false;
    const ProcessIdentity now = of(pid);
    if (now.started < 0)
        return true;
    return started > 0 && now.started > 0 && now.started != started;
}

QString ProcessIdentity::mark() const
{
    const QString start = QString::number(pid) + QLatin1Char('.') + QString::number(started);
    const QRegularExpressionMatch parts = spaceForm().match(space);
    if (!parts.hasMatch())
        return start + QStringLiteral(".x");
    return start + QLatin1Char('.') + parts.captured(1) + QLatin1Char('.') + parts.captured(2);
}

std::optional<ProcessIdentity> ProcessIdentity::fromMark(const QString &mark)
{
    static const QRegularExpression form(
        QStringLiteral("^([0-9]{1,10})\\.(-?[0-9]{1,20})\\.(?:x|([0-9A-Za-z-]{1,64})\\.([0-9]{1,20}))$"));
    const QRegularExpressionMatch parts = form.match(mark);
    if (!parts.hasMatch())
        return std::nullopt;
    ProcessIdentity owner{parts.captured(1).toLongLong(), parts.captured(2).toLongLong(), unknownSpace()};
    if (!parts.captured(3).isEmpty())
        owner.space = parts.captured(3) + QStringLiteral(" pid:[") + parts.captured(4) + QLatin1Char(']');
    return owner;
}

} // namespace tarvo
