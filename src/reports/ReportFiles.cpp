/*
 * Maps the layout names stored in report definitions to files in the data folder, rejecting names
 * that are absolute, use backslashes or climb out of it. copyLayout and removeLayout work only
 * through that mapping.
 */
#include "reports/ReportFiles.h"

#include "core/startup/DataFileNames.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarvo::reports {

QString ReportFiles::folder()
{
    const QString data = core::DataFileNames::dataFolder();
    return data.isEmpty() ? QDir::currentPath() : data;
}

QString ReportFiles::layoutPath(const QString &name)
{
    const QString clipped = Text::clip(name);
    // An absolute path or one with a backslash is refused outright.
    if (clipped.isEmpty() || QDir::isAbsolutePath(clipped) || clipped.contains(QLatin1Char('\\')))
        return {};
    const QString cleaned = QDir::cleanPath(clipped);
    // After cleaning, for example "a/../../x" becomes "../x" and is refused.
    if (cleaned == QLatin1String("..") || cleaned.startsWith(QLatin1String("../")))
        return {};
    return QDir(folder()).filePath(cleaned);
}

QString ReportFiles::plainName(const QString &chosen)
{
    // With no separator both indexes are -1, so the whole name is kept.
    const qsizetype cut =
        std::max(chosen.lastIndexOf(QLatin1Char('\\')), chosen.lastIndexOf(QLatin1Char('/')));
    return chosen.mid(cut + 1);
}

Result<void> ReportFiles::copyLayout(const QString &from, const QString &to)
{
    const QString source = layoutPath(from);
    const QString target = layoutPath(to);
    if (source.isEmpty() || target.isEmpty())
        return makeError(2, translated("The file name %1 is not valid.").arg(source.isEmpty() ? from : to));
    if (QFileInfo::exists(target))
        return makeError(TargetExists, translated("The file %1 already exists.").arg(target));
    QFile file(source);
    if (!file.copy(target))
        return makeError(int(file.error()),
                         translated("The file %1 cannot be read: %2").arg(source, file.errorString()));
    return {};
}

bool ReportFiles::removeLayout(const QString &name)
{
    const QString path = layoutPath(name);
    return !path.isEmpty() && QFile::remove(path);
}

} // namespace tarvo::reports
