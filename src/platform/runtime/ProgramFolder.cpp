#include "platform/runtime/ProgramFolder.h"

#include "platform/runtime/ProgramInfo.h"

#include <QDir>

namespace tarvo {

namespace {

QString folderPath()
{
    // The XDG base directory rules allow only absolute paths; anything else is ignored.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base + u'/' + ProgramInfo::productName());
}

} // namespace

QString ProgramFolder::path()
{
    const QString folder = folderPath();
    QDir().mkpath(folder);
    return folder;
}

QString ProgramFolder::filePath(const QString &name)
{
    return path() + u'/' + name;
}

QString ProgramFolder::plannedFilePath(const QString &name)
{
    return folderPath() + u'/' + name;
}

} // namespace tarvo
