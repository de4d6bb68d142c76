#pragma once

#include "platform/report/ReportDocument.h"

class QPainter;
class QPagedPaintDevice;
class QImage;

namespace tarvo::report {

// Paints the pages of a report onto a painter: a PDF writer, a printer or an image.
class PageRenderer final {
  public:
    // Paints one page; the painter's device gives the scale (dotsPerMm from its resolution).
    static void paintPage(QPainter &painter, const ReportPage &page, double dotsPerMm);
    // Paints every page, a new page of the device before each one after the first.
    static bool paintDocument(QPagedPaintDevice &device, const ReportDocument &document);
    // One page as a picture at the resolution (dots per inch).
    static QImage pageImage(const ReportDocument &document, std::size_t page, int dpi);
};

} // namespace tarvo::report
