/*
 * Makes the preview's PDF stream inside a newly made private folder, and removes that PDF and its
 * folder again. open picks the user's runtime folder or else the temporary folder, creates a
 * uniquely named folder with the prefix, restricts it to the owner and opens a PdfStream in it.
 * PreviewStream wraps that stream so that every failure carries the NoPreviewFiles code. When it
 * is destroyed without a successful commit, it hands the PDF's path to remove, which deletes the
 * file and, only for a folder bearing the prefix, the folder too.
 */
#include "report/PreviewFile.h"

#include "report/ReportExport.h"
#include "report/ResultCode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tarvo::report {

namespace {

// remove deletes a parent folder only when its name starts with this, so a PDF kept anywhere else
// never takes its folder along.
const QLatin1String folderPrefix("tarvo-preview-");

} // namespace

namespace {

// The preview's PDF stream, which removes its folder unless the PDF was put in place.
class PreviewStream final : public PageSink {
  public:
    explicit PreviewStream(std::unique_ptr<PdfStream> pdf) : m_pdf(std::move(pdf)) {}
    // The path is read before the reset because it comes from the stream, which is destroyed
    // before its file is removed.
    ~PreviewStream() override
    {
        if (!m_committed) {
            const QString file = m_pdf->path();
            m_pdf.reset();
            PreviewFile::remove(file);
        }
    }
    Result<void> add(const ReportPage &page) override { return previewFailed(m_pdf->add(page)); }
    QStringList files() const override { return m_pdf->files(); }
    // Only a successful commit marks the stream committed; after a failed one the destructor still
    // removes the file and folder.
    Result<void> commit() override
    {
        auto committed = previewFailed(m_pdf->commit());
        m_committed = committed.ok();
        return committed;
    }

  private:
    // Passes a success through unchanged and turns any failure into NoPreviewFiles, keeping its
    // message and cause.
    Result<void> previewFailed(Result<void> result) const
    {
        if (result.ok()) {
            return result;
        }
        return Error{ResultCode::NoPreviewFiles, result.error().message, result.error().cause};
    }

    std::unique_ptr<PdfStream> m_pdf;
    bool m_committed = false;
};

} // namespace

Result<std::unique_ptr<PageSink>> PreviewFile::open(const PdfStream::Options &options, bool german)
{
    // The runtime folder is used only when the variable is set and names an existing folder;
    // otherwise Qt's temporary folder is used.
    QString parent = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (parent.isEmpty() || !QFileInfo(parent).isDir()) {
        parent = QDir::tempPath();
    }
    // QTemporaryDir replaces the six X with random characters, so the folder's name cannot be
    // known beforehand.
    QTemporaryDir folder(parent + QLatin1Char('/') + folderPrefix + QStringLiteral("XXXXXX"));
    if (!folder.isValid()) {
        return makeError(ResultCode::NoPreviewFiles, resultMessage(ResultCode::NoPreviewFiles, {}, german) +
                                                         QLatin1Char(' ') + folder.errorString());
    }
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto pdf = PdfStream::open(folder.filePath(QStringLiteral("report.pdf")), options);
    if (!pdf.ok()) {
        return Error{ResultCode::NoPreviewFiles, pdf.error().message, pdf.error().cause};
    }
    // Until this line the QTemporaryDir removes the folder when it goes out of scope, so a failed
    // open leaves nothing behind. Once the PDF is open, the folder must outlive this function.
    folder.setAutoRemove(false);
    return std::unique_ptr<PageSink>(std::make_unique<PreviewStream>(std::move(pdf).value()));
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
