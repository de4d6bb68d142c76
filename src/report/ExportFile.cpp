#include "report/ExportFile.h"

#include "platform/runtime/ProcessIdentity.h"
#include "platform/runtime/Translator.h"
#include "report/ResultCode.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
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

// A pending name: the mark, who made it (ProcessIdentity::mark, or a process number alone in the
// names of older copies), six letters or digits and the file's name, cut at its end when long. The
// maker's word holds no "~", so the first one ends it whatever the file's name holds.
const QRegularExpression &pendingForm()
{
    static const QRegularExpression form(
        QStringLiteral("^\\.tarvo-export-([0-9A-Za-z.-]+)-[A-Za-z0-9]{6}~(.*)$"));
    return form;
}

} // namespace

Error ExportFile::failed(const QString &file, const QString &what, int systemError)
{
    return cannotWrite(file, what + QStringLiteral(": ") +
                                 QString::fromLocal8Bit(std::strerror(systemError)) + QLatin1Char('.'));
}

QString ExportFile::pendingName(const QString &file)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QFileInfo info(file);
    QString mark = kPendingMark + ProcessIdentity::current().mark() + QLatin1Char('-');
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
    QDir folder = target.absoluteDir();
    // One look at the folder for the whole export: a look for each of a few thousand pages took
    // seconds.
    const QStringList names =
        folder.entryList({kPendingMark + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = pendingForm().match(name);
        if (!match.hasMatch()) {
            continue;
        }
        // Only a maker seen to have ended where its number means it: an export of another computer
        // or container writing into the same folder, of a copy that cannot tell where it runs, or
        // of an older copy that named only its number, may still be at work.
        const std::optional<ProcessIdentity> maker = ProcessIdentity::fromMark(match.captured(1));
        if (!maker || !maker->ended()) {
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

ExportTarget::ExportTarget(const QString &path, std::shared_ptr<const PendingFolder> folder)
    : m_path(path), m_target(path), m_folder(std::move(folder))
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
        m_folder->remove(QFileInfo(m_pending).fileName());
    }
}

Result<void> ExportTarget::open()
{
    const QFileInfo old(m_target);
    // The pending file lies beside the file it replaces; a link may lead out of the export's folder.
    if (!m_folder || m_folder->path() != old.absolutePath()) {
        auto folder = PendingFolder::open(old.absolutePath());
        if (!folder.ok()) {
            return ExportFile::cannotWrite(m_path, folder.error().message);
        }
        m_folder = std::move(folder).value();
    }
    // A new file, made as any file of the user is (the mode the user's umask leaves), or with the
    // old file's permissions.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QString pending = ExportFile::pendingName(m_target);
        const int handle = m_folder->create(QFileInfo(pending).fileName());
        const int made = errno;
        if (handle < 0 && made == EEXIST) {
            continue;
        }
        if (handle < 0) {
            return ExportFile::failed(m_path, translated("The file %1 cannot be made").arg(native(pending)),
                                      made);
        }
        m_pending = pending;
        m_opened = true;
        struct stat kept {};
        if (::stat(QFile::encodeName(m_target).constData(), &kept) == 0) {
            (void)::fchmod(handle, kept.st_mode & 07777);
        }
        if (!m_file.open(handle, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(handle);
            return cannotWrite();
        }
        return {};
    }
    return ExportFile::cannotWrite(m_path, QString::fromLocal8Bit(std::strerror(EEXIST)));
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
    if (::rename(QFile::encodeName(m_pending).constData(), QFile::encodeName(m_target).constData()) != 0) {
        const int renamed = errno;
        const Error error = ExportFile::failed(
            m_path, translated("%1 cannot be renamed to %2").arg(native(m_pending), native(m_target)),
            renamed);
        m_folder->remove(QFileInfo(m_pending).fileName());
        m_opened = false;
        return error;
    }
    m_committed = true;
    return {};
}

} // namespace tarvo::report
