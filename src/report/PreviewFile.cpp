#include "report/PreviewFile.h"

#include "report/ReportExport.h"
#include "report/ResultCode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tarvo::report {

namespace {

const QLatin1String folderPrefix("tarvo-preview-");

} // namespace

Result<QString> PreviewFile::write(const ReportExport &exporter, bool german)
{
    QString parent = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (parent.isEmpty() || !QFileInfo(parent).isDir()) {
        parent = QDir::tempPath();
    }
    QTemporaryDir folder(parent + QLatin1Char('/') + folderPrefix + QStringLiteral("XXXXXX"));
    if (!folder.isValid()) {
        return makeError(ResultCode::NoPreviewFiles, resultMessage(ResultCode::NoPreviewFiles, {}, german) +
                                                         QLatin1Char(' ') + folder.errorString());
    }
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString file = folder.filePath(QStringLiteral("report.pdf"));
    if (auto written = exporter.writePdf(file); !written.ok()) {
        return makeError(ResultCode::NoPreviewFiles, written.error().message);
    }
    folder.setAutoRemove(false);
    return file;
}

void PreviewFile::remove(const QString &file)
{
    if (file.isEmpty()) {
        return;
    }
    QFile::remove(file);
    // Only a folder made for a preview goes with it.
    const QFileInfo folder(QFileInfo(file).absolutePath());
    if (folder.fileName().startsWith(folderPrefix)) {
        QDir().rmdir(folder.absoluteFilePath());
    }
}

} // namespace tarvo::report
