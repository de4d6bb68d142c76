#include "issues/attachments/TempCopies.h"

#include "platform/data/ErrorCode.h"
#include "platform/runtime/Translator.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo::issues {

namespace {

// Characters that no file name may hold on any desktop the copy is opened on.
bool isForbidden(QChar c)
{
    return c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c);
}

QString plainName(const QString &text)
{
    QString name;
    for (const QChar c : text)
        name += isForbidden(c) ? QLatin1Char('_') : c;
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name;
}

Error refusal(const char *text, const QString &folder)
{
    return makeError(data::ErrorCode::AccessDenied, translated(text).arg(folder));
}

// A folder of the shared base that the copies may go into: a real folder, not a link another
// user of the share planted, and the user's own, so that no one else can put anything in it.
Result<void> checkOwnFolder(const QString &folder, struct stat &info)
{
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return makeError(data::ErrorCode::AccessDenied,
                         QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    if (S_ISLNK(info.st_mode))
        return refusal("The folder %1 is a symbolic link. No copy is written there.", folder);
    if (!S_ISDIR(info.st_mode))
        return refusal("%1 is not a folder. No copy is written there.", folder);
    if (info.st_uid != ::geteuid())
        return refusal("The folder %1 belongs to another user. No copy is written there.", folder);
    return {};
}

} // namespace

QString TempCopies::baseFolder(const QString &attachPath, const QString &dataFolder)
{
    const QString given = attachPath.trimmed();
    if (!given.isEmpty())
        return QDir::cleanPath(QDir::fromNativeSeparators(given));
    return QDir::cleanPath(QDir::fromNativeSeparators(dataFolder.trimmed()) + QStringLiteral("/Temp"));
}

QString TempCopies::safeFileName(const QString &storedName)
{
    QString last = storedName.trimmed();
    const qsizetype cut = std::max(last.lastIndexOf(QLatin1Char('\\')), last.lastIndexOf(QLatin1Char('/')));
    last = plainName(last.mid(cut + 1));
    return last.isEmpty() ? QStringLiteral("Attachment") : last;
}

TempCopies::TempCopies(const QString &baseFolder, const QString &userCode)
{
    QString user = plainName(userCode);
    if (user.isEmpty())
        user = QStringLiteral("user");
    m_userFolder = QDir::cleanPath(baseFolder + QLatin1Char('/') + user);
}

TempCopies::~TempCopies()
{
    removeAll();
}

Result<QString> TempCopies::write(const QByteArray &bytes, const QString &storedName)
{
    const QString base = QFileInfo(m_userFolder).path();
    const QByteArray user = QFile::encodeName(m_userFolder);
    if (!QDir().mkpath(base) || (::mkdir(user.constData(), 0700) != 0 && errno != EEXIST))
        return makeError(data::ErrorCode::AccessDenied,
                         QStringLiteral("The folder %1 cannot be created").arg(m_userFolder));
    struct stat checked = {};
    if (auto own = checkOwnFolder(m_userFolder, checked); !own)
        return own.error();
    // A folder left by an earlier version may be open to others.
    if ((checked.st_mode & 0077) != 0 && ::chmod(user.constData(), 0700) != 0)
        return makeError(data::ErrorCode::AccessDenied,
                         QStringLiteral("The folder %1 cannot be made private").arg(m_userFolder));
    // A folder of its own for each copy: two attachments of the same name, or two copies open
    // at once, never overwrite each other, and the copy keeps the name its program expects.
    QTemporaryDir folder(m_userFolder + QStringLiteral("/copy-XXXXXX"));
    if (!folder.isValid())
        return makeError(data::ErrorCode::AccessDenied, folder.errorString());
    folder.setAutoRemove(false);
    // The user's folder may have been swapped for a link between the check and the copy folder.
    struct stat now = {}, copyFolder = {};
    Result<void> still = checkOwnFolder(m_userFolder, now);
    if (still && (now.st_dev != checked.st_dev || now.st_ino != checked.st_ino))
        still = refusal("The folder %1 was replaced while a copy was written into it.", m_userFolder);
    if (still)
        still = checkOwnFolder(folder.path(), copyFolder);
    if (!still) {
        ::rmdir(QFile::encodeName(folder.path()).constData());
        return still.error();
    }
    const QString path = folder.filePath(safeFileName(storedName));
    if (QFileInfo(path).absolutePath() != QFileInfo(folder.path()).absoluteFilePath()) {
        QDir(folder.path()).removeRecursively();
        return makeError(data::ErrorCode::AccessDenied, QStringLiteral("%1 leaves its folder").arg(path));
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        const QString why = out.errorString();
        QDir(folder.path()).removeRecursively();
        return makeError(data::ErrorCode::FileSystemError, why);
    }
    m_written << path;
    return path;
}

void TempCopies::remove(const QString &path)
{
    if (!m_written.removeOne(path))
        return;
    QDir(QFileInfo(path).absolutePath()).removeRecursively();
}

void TempCopies::removeAll()
{
    const QStringList written = m_written;
    for (const QString &path : written)
        remove(path);
}

} // namespace tarvo::issues
