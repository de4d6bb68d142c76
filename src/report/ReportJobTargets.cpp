#include "report/PageSpool.h"
#include "report/PreviewFile.h"
#include "report/ReportExport.h"
#include "report/ReportJob.h"
#include "report/RtfExport.h"

#include <QDir>
#include <QFileInfo>

// Where a job's pages go: each page as soon as the next one begins, so that a print of any length
// holds one page. File targets (PDF, printer file, pictures, HTML, MHTML, RTF, the preview's PDF)
// take them into their files; the printer's and the preview's pages are spooled for printing after
// the print.
namespace tarvo::report {

bool ReportJob::streamsPages() const
{
    return m_target == Target::Pdf || m_target == Target::File || m_target == Target::Jpeg ||
           m_target == Target::Bmp || m_target == Target::Emf || m_target == Target::Html ||
           m_target == Target::Mhtml || m_target == Target::Rtf || m_target == Target::Preview ||
           m_target == Target::Printer;
}

Result<void> ReportJob::openStream()
{
    ReportExport exporter(m_document, m_parameters);
    if (m_target == Target::Printer && m_printer) {
        m_stream = std::move(m_printer);
        return {};
    }
    if (m_target == Target::Printer || m_target == Target::Preview) {
        auto spool = PageSpool::create();
        if (!spool.ok()) {
            return spool.error();
        }
        m_spool = std::move(spool).value();
        if (m_target == Target::Printer) {
            return {};
        }
        auto preview = PreviewFile::open(exporter.pdfOptions(), m_german);
        if (!preview.ok()) {
            return preview.error();
        }
        m_stream = std::move(preview).value();
        return {};
    }
    const QString file = exporter.exportFile();
    if (file.isEmpty()) {
        return ReportExport::noExportFile();
    }
    if (auto pictures = exporter.pictureOptions(m_target)) {
        auto opened = PictureStream::open(file, *pictures);
        if (!opened.ok()) {
            return opened.error();
        }
        m_stream = std::move(opened).value();
        return {};
    }
    if (auto html = exporter.htmlOptions(m_target)) {
        auto opened = HtmlStream::open(file, *html);
        if (!opened.ok()) {
            return opened.error();
        }
        m_stream = std::move(opened).value();
        return {};
    }
    if (m_target == Target::Rtf) {
        auto opened = RtfExport::open(file, m_document.pageSize);
        if (!opened.ok()) {
            return opened.error();
        }
        m_stream = std::move(opened).value();
        return {};
    }
    auto opened = PdfStream::open(file, exporter.pdfOptions());
    if (!opened.ok()) {
        return opened.error();
    }
    m_stream = std::move(opened).value();
    return {};
}

Result<void> ReportJob::sendPages()
{
    if (!streamsPages()) {
        return {};
    }
    // The target opens with the first page, so that one that cannot be written says so before the
    // records go out. A target changed during the print starts anew.
    if (m_streamTarget != m_target) {
        m_stream.reset();
        m_spool.reset();
    }
    if (!m_stream && !m_spool) {
        m_streamTarget = m_target;
        if (auto opened = openStream(); !opened.ok()) {
            m_stream.reset();
            m_spool.reset();
            return opened;
        }
    }
    for (const ReportPage &page : m_document.pages) {
        if (m_stream) {
            if (auto added = m_stream->add(page); !added.ok()) {
                return added;
            }
        }
        if (m_spool) {
            if (auto added = m_spool->add(page); !added.ok()) {
                return added;
            }
        }
    }
    m_document.pages.clear();
    return {};
}

void ReportJob::setReplaceExisting(ReplaceExisting policy, ReplaceQuestion question)
{
    m_replace = policy;
    m_replaceQuestion = std::move(question);
}

Result<void> ReportJob::mayReplace(const QStringList &files) const
{
    // A quiet export and the printer file replace what is there; otherwise the caller's policy.
    if (m_replace == ReplaceExisting::Always || m_target == Target::File ||
        parameter(QStringLiteral("Export.Quiet")).trimmed().toInt() != 0) {
        return {};
    }
    for (const QString &file : files) {
        if (!QFileInfo::exists(file)) {
            continue;
        }
        if (m_replace == ReplaceExisting::Ask && m_replaceQuestion && m_replaceQuestion(file)) {
            break;
        }
        return fail(ResultCode::Cancelled);
    }
    return {};
}

Result<void> ReportJob::writeStream()
{
    // A print with no page still gives a file of one blank page.
    Result<void> sent = sendPages();
    if (sent.ok() && !m_stream && !m_spool) {
        m_streamTarget = m_target;
        sent = openStream();
    }
    std::unique_ptr<PageSink> stream = std::move(m_stream);
    std::shared_ptr<PageSpool> spool = std::move(m_spool);
    if (!sent.ok()) {
        return sent;
    }
    // The printer's and the preview's pages are printed from the spool, the one after the other.
    m_document.spooled = spool;
    if (!stream) {
        return {};
    }
    if (m_target != Target::Preview) {
        if (auto asked = mayReplace(stream->files()); !asked.ok()) {
            return asked;
        }
    }
    if (auto committed = stream->commit(); !committed.ok()) {
        return committed;
    }
    m_writtenFiles = stream->files();
    m_printedAlong = m_target == Target::Printer;
    if (m_target == Target::Preview) {
        m_previewFile = m_writtenFiles.value(0);
    }
    return {};
}

Result<void> ReportJob::writeTarget()
{
    if (streamsPages()) {
        return writeStream();
    }
    // A print that went elsewhere after all leaves the files as they were.
    m_stream.reset();
    m_spool.reset();
    ReportExport exporter(m_document, m_parameters);
    if (auto asked = mayReplace(exporter.filesToWrite(m_target)); !asked.ok()) {
        return asked;
    }
    auto written = exporter.write(m_target);
    if (!written.ok()) {
        // A target the engine does not know says so in the job's language.
        return written.error().code == ResultCode::BadType ? fail(ResultCode::BadType) : written.error();
    }
    m_writtenFiles = written.value();
    return {};
}

void ReportJob::abandon()
{
    m_printing = false;
    m_stream.reset();
    m_spool.reset();
    m_printer.reset();
    m_document.pages.clear();
}

} // namespace tarvo::report
