#pragma once

#include "report/ReportDocument.h"

#include <QFont>
#include <Qt>

class QPainter;
class QPagedPaintDevice;
class QImage;

namespace tarvo::report {

class TextLayouts;

// How a target keeps the pictures it is given: their colour depth (1 black and white, 8 at most
// 256 colours, 24 colour without transparency, 32 colour with it; 0 as loaded), the most dots per
// inch a picture keeps at the size it is drawn (0 every dot it has), and for a PDF whether they are
// stored without loss instead of as JPEG.
struct PictureOptions {
    int bitsPerPixel = 0;
    int maxDpi = 0;
    bool lossless = false;
};

// The horizontal alignment of a text as Qt draws it.
Qt::Alignment alignmentOf(HAlign align);

// The font a page is painted with, at its size in points.
QFont pageFont(const TextFont &face);

// The room a table cell of that width keeps on either side of its text (millimetres), so that
// neighbours never run together.
double cellPadding(double widthMm);
// The height (millimetres) a cell of that width needs for its text wrapped at the width, whatever
// the resolution it is drawn at: the lines of a text come out a little higher on some devices.
double wrappedCellHeight(const TextFont &font, double widthMm, const QString &text);

// Paints the pages of a report onto a painter: a PDF writer, a printer or an image.
class PageRenderer final {
  public:
    // Paints one page; the painter's device gives the scale (dotsPerMm from its resolution). The
    // texts laid out for one page are kept in `texts` for the next pages painted with it.
    static void paintPage(QPainter &painter, const ReportPage &page, double dotsPerMm,
                          const PictureOptions &pictures = {}, TextLayouts *texts = nullptr);
    // Paints every page (those kept in a temporary file one at a time), a new page of the device
    // before each one after the first.
    static bool paintDocument(QPagedPaintDevice &device, const ReportDocument &document,
                              const PictureOptions &pictures = {});
    // One page as a picture at the resolution (dots per inch).
    static QImage pageImage(const ReportDocument &document, std::size_t page, int dpi);
    static QImage pageImage(const ReportPage &page, QSizeF pageSize, int dpi, TextLayouts *texts = nullptr);
    // A picture in the colour depth: 1 black and white (dithered), 8 at most 256 colours, 24 laid
    // on white, 32 with its transparency; any other depth leaves it as it is.
    static QImage inDepth(const QImage &image, int bitsPerPixel);
};

} // namespace tarvo::report
