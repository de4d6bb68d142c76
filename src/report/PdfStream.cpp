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
    if (auto opened = ExportFile::open(stream->m_file); !opened.ok()) {
        return opened.error();
    }
    stream->m_writer = std::make_unique<QPdfWriter>(&stream->m_file);
    QPdfWriter &writer = *stream->m_writer;
    writer.setResolution(options.resolution);
    writer.setPageSize(QPageSize(options.pageSize, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(options.title);
    writer.setCreator(QStringLiteral("Tarvo"));
    stream->m_pictures = options.pictures;
    QPainter &painter = stream->m_painter;
    if (!painter.begin(&writer)) {
        return ExportFile::cannotWrite(path, stream->m_file.errorString());
    }
    painter.setRenderHint(QPainter::LosslessImageRendering, options.pictures.lossless);
    stream->m_dotsPerMm = writer.logicalDpiX() / 25.4;
    // Positions are from the paper's edge; the painter starts at the device's margins.
    painter.translate(-QPointF(writer.pageLayout().paintRectPixels(writer.logicalDpiX()).topLeft()));
    return stream;
}

Result<void> PdfStream::add(const ReportPage &page)
{
    if (m_pages > 0 && !m_writer->newPage()) {
        return ExportFile::cannotWrite(m_path, m_file.errorString());
    }
    ++m_pages;
    PageRenderer::paintPage(m_painter, page, m_dotsPerMm, m_pictures, &m_texts);
    if (m_file.error() != QFileDevice::NoError) {
        return ExportFile::cannotWrite(m_path, m_file.errorString());
    }
    return {};
}

Result<void> PdfStream::commit()
{
    if (!m_painter.end()) {
        return ExportFile::cannotWrite(m_path, m_file.errorString());
    }
    return ExportFile::commit(m_file);
}

} // namespace tarvo::report
