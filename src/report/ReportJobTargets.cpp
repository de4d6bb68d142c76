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
    if (exporter.exportFile().isEmpty()) {
        return ReportExport::noExportFile();
    }
    // Nothing of the export is made in its folder before the user has answered for a file that is
    // there: the export's file is asked about now; a later page's file when its page comes, the
    // pages before it kept in a spool of the user's until then.
    m_askAt =
        replacesWithoutAsking() || m_replaceGrantedFor == m_target ? 0 : exporter.firstPageThere(m_target);
    if (m_askAt == 1) {
        if (auto asked = mayReplace({exporter.exportFile()}); !asked.ok()) {
            return asked;
        }
    } else if (m_askAt > 1) {
        auto held = PageSpool::create();
        if (!held.ok()) {
            return held.error();
        }
        m_held = std::move(held).value();
        return {};
    }
    return openFile();
}

Result<void> ReportJob::openFile()
{
    ReportExport exporter(m_document, m_parameters);
    const QString file = exporter.exportFile();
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

Result<void> ReportJob::holdPage(const ReportPage &page)
{
    if (m_held->count() + 1 < std::size_t(m_askAt)) {
        return m_held->add(page);
    }
    const QString file =
        ReportExport::pageFileName(ReportExport(m_document, m_parameters).exportFile(), m_askAt);
    if (auto asked = mayReplace({file}); !asked.ok()) {
        return asked;
    }
    if (auto released = releaseHeld(); !released.ok()) {
        return released;
    }
    return m_stream->add(page);
}

Result<void> ReportJob::releaseHeld()
{
    const std::shared_ptr<PageSpool> held = std::move(m_held);
    if (auto opened = openFile(); !opened.ok()) {
        return opened;
    }
    Result<void> added;
    const bool read = held->forEach([&](const ReportPage &page) {
        added = m_stream->add(page);
        return added.ok();
    });
    if (!added.ok()) {
        return added;
    }
    return read ? Result<void>() : fail(ResultCode::PrinterError);
}

void ReportJob::dropTarget()
{
    m_stream.reset();
    m_spool.reset();
    m_held.reset();
}

Result<void> ReportJob::sendPages()
{
    if (!streamsPages()) {
        return {};
    }
    // The target opens with the first page, so that one that cannot be written says so before the
    // records go out. A target changed during the print starts anew (and the user's answer was
    // about another target's files).
    if (m_streamTarget != m_target) {
        dropTarget();
    }
    if (!m_stream && !m_spool && !m_held) {
        m_streamTarget = m_target;
        if (auto opened = openStream(); !opened.ok()) {
            dropTarget();
            return opened;
        }
    }
    for (const ReportPage &page : m_document.pages) {
        if (m_held) {
            if (auto held = holdPage(page); !held.ok()) {
                return held;
            }
            continue;
        }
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

bool ReportJob::replacesWithoutAsking() const
{
    // A quiet export and the printer file replace what is there; otherwise the caller's policy.
    return m_replace == ReplaceExisting::Always || m_target == Target::File ||
           parameter(QStringLiteral("Export.Quiet")).trimmed().toInt() != 0;
}

Result<void> ReportJob::mayReplace(const QStringList &files)
{
    if (replacesWithoutAsking() || m_replaceGrantedFor == m_target) {
        return {};
    }
    for (const QString &file : files) {
        if (!QFileInfo::exists(file)) {
            continue;
        }
        if (m_replace == ReplaceExisting::Ask && m_replaceQuestion && m_replaceQuestion(file)) {
            // Once for the whole export.
            m_replaceGrantedFor = m_target;
            break;
        }
        return fail(ResultCode::Cancelled);
    }
    return {};
}

Result<void> ReportJob::askReplace()
{
    // Only an export asks: the printer, the preview and the printer file write no file of the
    // user's that is there.
    const bool exports = streamsPages() && m_target != Target::Printer && m_target != Target::Preview &&
                         m_target != Target::File;
    if (!exports || replacesWithoutAsking() || m_replaceGrantedFor == m_target) {
        return {};
    }
    ReportExport exporter(m_document, m_parameters);
    const int page = exporter.firstPageThere(m_target);
    if (page == 0) {
        return {};
    }
    return mayReplace({ReportExport::pageFileName(exporter.exportFile(), page)});
}

Result<void> ReportJob::writeStream()
{
    // A print with no page still gives a file of one blank page.
    Result<void> sent = sendPages();
    if (sent.ok() && !m_stream && !m_spool && !m_held) {
        m_streamTarget = m_target;
        sent = openStream();
    }
    // The print ended before the page whose file is there: that file stays, nothing to ask.
    if (sent.ok() && m_held) {
        sent = releaseHeld();
    }
    std::unique_ptr<PageSink> stream = std::move(m_stream);
    std::shared_ptr<PageSpool> spool = std::move(m_spool);
    m_held.reset();
    if (!sent.ok()) {
        return sent;
    }
    // The printer's and the preview's pages are printed from the spool, the one after the other.
    m_document.spooled = spool;
    if (!stream) {
        return {};
    }
    // A file that came while the print went on is asked about last.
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
    dropTarget();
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
    dropTarget();
    m_printer.reset();
    m_document.pages.clear();
}

} // namespace tarvo::report
