/*
 * Writes a PDF one page at a time into an ExportTarget through a QPdfWriter and one QPainter that
 * stays active from open to commit. open removes left names, opens the target, sets the writer up
 * with zero margins and begins painting. add starts a new PDF page before every page but the first
 * and paints it with shared TextLayouts. commit ends the painter, which completes the PDF, and
 * only then commits the target.
 */
#include "report/PdfStream.h"

#include "report/ExportFile.h"

#include <QPageSize>
#include <QPdfWriter>

namespace tarvo::report {

PdfStream::PdfStream(const QString &path) : m_path(path), m_file(path) {}

PdfStream::~PdfStream()
{
    // The painter writes its end into the file before the file, never committed, is dropped.
    if (m_painter.isActive()) {
        m_painter.end();
    }
}

Result<std::unique_ptr<PdfStream>> PdfStream::open(const QString &path, const Options &options)
{
    std::unique_ptr<PdfStream> stream(new PdfStream(path));
    ExportFile::removeLeftNames(path);
    if (auto opened = stream->m_file.open(); !opened.ok()) {
        return opened.error();
    }
    // The writer writes into the target's device, not into the final path.
    stream->m_writer = std::make_unique<QPdfWriter>(&stream->m_file.device());
    QPdfWriter &writer = *stream->m_writer;
    writer.setResolution(options.resolution);
    writer.setPageSize(QPageSize(options.pageSize, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(options.title);
    writer.setCreator(QStringLiteral("Tarvo"));
    stream->m_pictures = options.pictures;
    QPainter &painter = stream->m_painter;
    if (!painter.begin(&writer)) {
        return stream->m_file.cannotWrite();
    }
    painter.setRenderHint(QPainter::LosslessImageRendering, options.pictures.lossless);
    // Only the X logical resolution sets the scale; 300 dpi gives about 11.81 dots per millimetre.
    stream->m_dotsPerMm = writer.logicalDpiX() / 25.4;
    // Positions are from the paper's edge; the painter starts at the device's margins.
    painter.translate(-QPointF(writer.pageLayout().paintRectPixels(writer.logicalDpiX()).topLeft()));
    return stream;
}

Result<void> PdfStream::add(const ReportPage &page)
{
    // Beginning the painter already opened the first page, so newPage comes only before later
    // pages.
    if (m_pages > 0 && !m_writer->newPage()) {
        return m_file.cannotWrite();
    }
    ++m_pages;
    PageRenderer::paintPage(m_painter, page, m_dotsPerMm, m_pictures, &m_texts);
    if (m_file.device().error() != QFileDevice::NoError) {
        return m_file.cannotWrite();
    }
    return {};
}

Result<void> PdfStream::commit()
{
    // Ending the painter writes the PDF's end into the file, which must happen before the file is
    // committed.
    if (!m_painter.end()) {
        return m_file.cannotWrite();
    }
    return m_file.commit();
}

} // namespace tarvo::report
