#include "report/ExportFile.h"

#include "platform/runtime/Translator.h"
#include "report/ResultCode.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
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

Result<void> ExportFile::open(QSaveFile &file)
{
    if (!file.open(QIODevice::WriteOnly)) {
        return cannotWrite(file.fileName(), file.errorString());
    }
    return {};
}

Result<void> ExportFile::commit(QSaveFile &file)
{
    if (!file.commit()) {
        return cannotWrite(file.fileName(), file.errorString());
    }
    return {};
}

void ExportFile::removeLeftNames(const QString &exportFile)
{
    const QFileInfo target(exportFile);
    const QString stem = target.completeBaseName();
    const QString suffix = target.suffix();
    static const QRegularExpression left(QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    QDir folder = target.absoluteDir();
    // One look at the folder for the whole export: a look for each of a few thousand pages took
    // seconds.
    const QStringList names =
        folder.entryList({stem + QStringLiteral("*.??????")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const QString base = QString(name).remove(left);
        if (base == name || !base.startsWith(stem)) {
            continue;
        }
        const QString baseSuffix = QFileInfo(base).suffix();
        if (baseSuffix == suffix || baseSuffix == QLatin1String("jpg")) {
            folder.remove(name);
        }
    }
}

Result<void> ExportFile::write(const QString &path, const QByteArray &contents)
{
    QSaveFile file(path);
    if (auto opened = open(file); !opened.ok()) {
        return opened;
    }
    if (file.write(contents) != contents.size()) {
        return cannotWrite(path, file.errorString());
    }
    return commit(file);
}

} // namespace tarvo::report
