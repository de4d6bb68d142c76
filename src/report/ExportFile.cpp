#include "report/ExportFile.h"

#include "platform/runtime/Translator.h"
#include "report/ResultCode.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace tarvo::report {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Whether the folder keeps the user from writing in it. A nameless file tries it as the user's
// thread is allowed to (access() would answer for the real user, and yes for root); where the file
// system has no nameless files, the folder's permissions tell.
bool refusesWrites(const QString &folder)
{
#ifdef O_TMPFILE
    const int fd = ::open(QFile::encodeName(folder).constData(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    if (errno == EACCES || errno == EPERM || errno == EROFS) {
        return true;
    }
#endif
    return !QFileInfo(folder).isWritable();
}

QString reasonFor(const QString &file, const QString &systemReason)
{
    const QString folder = QFileInfo(file).absolutePath();
    // The nearest part of the path that is there: a file where a folder should be, or the folder.
    QString existing = folder;
    while (!QFileInfo::exists(existing) && QFileInfo(existing).absolutePath() != existing) {
        existing = QFileInfo(existing).absolutePath();
    }
    const QFileInfo there(existing);
    if (there.exists() && !there.isDir()) {
        return translated("%1 is a file, not a folder.").arg(native(existing));
    }
    if (existing != folder) {
        return translated("The folder %1 does not exist.").arg(native(folder));
    }
    if (refusesWrites(folder)) {
        return translated("You have no permission to write in the folder %1.").arg(native(folder));
    }
    if (QFileInfo(file).isDir()) {
        return translated("%1 is a folder.").arg(native(file));
    }
    return systemReason;
}

} // namespace

Error ExportFile::cannotWrite(const QString &file, const QString &systemReason)
{
    return makeError(ResultCode::PrinterError,
                     translated("The report cannot be written to %1.").arg(native(file)) + QLatin1Char(' ') +
                         reasonFor(file, systemReason) + QStringLiteral(" (") +
                         QString::number(ResultCode::PrinterError) + QLatin1Char(')'));
}

namespace {

const QLatin1String kPendingMark(".tarvo-export-");

// Whether the process that made a pending name still runs (on this machine).
bool runs(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

QString ExportFile::pendingName(const QString &file)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QFileInfo info(file);
    QString mark = kPendingMark + QString::number(::getpid()) + QLatin1Char('-');
    for (int i = 0; i < 6; ++i) {
        mark += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))]);
    }
    mark += QLatin1Char('~');
    // A name of the longest length the file system takes still gets its mark: its end is cut.
    QString name = info.fileName();
    while (!name.isEmpty() && QFile::encodeName(mark + name).size() > 255) {
        name.chop(1);
    }
    return info.dir().filePath(mark + name);
}

void ExportFile::removeLeftNames(const QString &exportFile)
{
    const QFileInfo target(exportFile);
    const QString stem = target.completeBaseName();
    static const QRegularExpression left(
        QStringLiteral("^\\.tarvo-export-([0-9]{1,10})-[A-Za-z0-9]{6}~(.*)$"));
    QDir folder = target.absoluteDir();
    // One look at the folder for the whole export: a look for each of a few thousand pages took
    // seconds.
    const QStringList names =
        folder.entryList({kPendingMark + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = left.match(name);
        if (!match.hasMatch() || runs(match.captured(1).toLongLong())) {
            continue;
        }
        // The file's own names, its pages' and its pictures' begin with its stem (a long name's
        // mark cut its end).
        const QString of = match.captured(2);
        if (!of.isEmpty() && (of.startsWith(stem) || stem.startsWith(of))) {
            folder.remove(name);
        }
    }
}

Result<void> ExportFile::write(const QString &path, const QByteArray &contents)
{
    ExportTarget file(path);
    if (auto opened = file.open(); !opened.ok()) {
        return opened;
    }
    if (file.device().write(contents) != contents.size()) {
        return file.cannotWrite();
    }
    return file.commit();
}

ExportTarget::ExportTarget(const QString &path) : m_path(path), m_target(path)
{
    // A link stays a link: the file it leads to is written.
    QFileInfo existing(path);
    for (int depth = 0; depth < 128 && existing.isSymLink(); ++depth) {
        existing.setFile(existing.symLinkTarget());
    }
    if (!existing.isSymLink()) {
        m_target = existing.filePath();
    }
}

ExportTarget::~ExportTarget()
{
    if (!m_committed && m_opened) {
        m_file.close();
        m_file.remove();
    }
}

Result<void> ExportTarget::open()
{
    // A new file, made as any file of the user is (the mode the user's umask leaves), or with the
    // old file's permissions.
    const QFileInfo old(m_target);
    for (int attempt = 0; attempt < 10; ++attempt) {
        m_file.setFileName(ExportFile::pendingName(m_target));
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_opened = true;
            if (old.exists()) {
                m_file.setPermissions(old.permissions());
            }
            return {};
        }
        if (!QFile::exists(m_file.fileName())) {
            break;
        }
    }
    return ExportFile::cannotWrite(m_path, m_file.errorString());
}

Error ExportTarget::cannotWrite() const
{
    return ExportFile::cannotWrite(m_path, m_file.errorString());
}

Result<void> ExportTarget::finish()
{
    if (!m_file.isOpen()) {
        return {};
    }
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError) {
        return cannotWrite();
    }
    // On the disk before it has the name: a crash after the rename must not leave an empty file.
    ::fsync(m_file.handle());
    m_file.close();
    return {};
}

Result<void> ExportTarget::commit()
{
    if (auto finished = finish(); !finished.ok()) {
        return finished;
    }
    if (::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_target).constData()) !=
        0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        m_file.remove();
        return ExportFile::cannotWrite(m_path, reason);
    }
    m_committed = true;
    return {};
}

} // namespace tarvo::report
