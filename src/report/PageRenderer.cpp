/*
 * Draws report pages onto any QPainter: each item's millimetre rectangle becomes device dots
 * through one dotsPerMm factor, and the item's kind picks text, wrapped or single-line cell, HTML,
 * picture, line or rectangle drawing. paintDocument and the pageImage overloads only prepare a
 * device (a paged writer or printer, or a white RGB32 image) and hand each page to paintPage,
 * which saves and restores the painter around the page. Pictures are cut to the target's most dots
 * per inch and colour depth before drawing. A TextLayouts passed along is shared by the pages
 * painted with it, and cellPadding is used both when measuring cells and when painting them.
 */
#include "report/PageRenderer.h"

#include "report/TextLayouts.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>

#include <optional>

namespace tarvo::report {

QFont pageFont(const TextFont &face)
{
    QFont font(face.family);
    font.setPointSizeF(face.pointSize);
    font.setBold(face.bold);
    font.setItalic(face.italic);
    return font;
}

namespace {

// The picture as the target keeps it, at most maxDpi dots per inch at the size it is drawn.
QImage keptPicture(const QImage &image, const QSizeF &drawnMm, const PictureOptions &options)
{
    QImage kept = image;
    if (options.maxDpi > 0) {
        // Worked numbers: a picture drawn 50.8 mm wide with maxDpi 150 may keep 50.8 / 25.4 * 150
        // = 300 dots across. A 1200-dot source is scaled down to fit, keeping its aspect ratio,
        // while a source already within the limit is never enlarged.
        const QSize most(std::max(1, int(drawnMm.width() / 25.4 * options.maxDpi + 0.5)),
                         std::max(1, int(drawnMm.height() / 25.4 * options.maxDpi + 0.5)));
        if (kept.width() > most.width() || kept.height() > most.height()) {
            kept = kept.scaled(most, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
    }
    return PageRenderer::inDepth(kept, options.bitsPerPixel);
}

// Lays the image over an opaque white RGB32 canvas of the same size, which flattens any
// transparency, and keeps its resolution so it draws at the same physical size.
QImage onWhite(const QImage &image)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.setDotsPerMeterX(image.dotsPerMeterX());
    flat.setDotsPerMeterY(image.dotsPerMeterY());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

} // namespace

double cellPadding(double widthMm)
{
    // Worked numbers: a 2 mm cell keeps 0.5 mm on each side, and any cell of 3.2 mm or wider keeps
    // 0.8 mm, so padding never takes more than half the width.
    return std::min(0.8, widthMm / 4);
}

double wrappedCellHeight(const TextFont &font, double widthMm, const QString &text)
{
    // Measured finely, a little narrower than drawn and with a little more height for each line:
    // a coarser device's glyphs and lines take a few per cent more room, which must not cost a
    // line at the cell's bottom.
    constexpr int dpi = 1200;
    constexpr double dotsPerMm = dpi / 25.4;
    // A static 1x1 image set to 1200 dpi serves only as the device the metrics measure against; it
    // is built on the first call.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
        image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
        return image;
    }();
    const QFontMetricsF metrics(pageFont(font), &device);
    // Worked numbers: a 20 mm cell loses 1.6 mm of padding, leaving 18.4 mm; 97 % of that is about
    // 17.85 mm, or about 843 dots at 1200 dpi. The max with 1 keeps a very narrow cell's width
    // positive.
    const double width = std::max(1.0, widthMm - 2 * cellPadding(widthMm)) * 0.97 * dotsPerMm;
    // The height of 1e7 dots leaves the bounding rectangle free to grow to every wrapped line.
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, width, 1e7),
                                               int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), text);
    // Converts back from dots to millimetres, with 5 % added for coarser devices.
    return needed.height() / dotsPerMm * 1.05;
}

QImage PageRenderer::inDepth(const QImage &image, int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 1: {
        // Black on index 0: a PDF keeps such a picture as one bit per dot.
        QImage mono = onWhite(image).convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::DiffuseDither);
        // If the conversion put white at index 0, inverting the pixels and swapping the colour
        // table gives the same picture with black at index 0.
        if (mono.colorCount() == 2 && mono.color(0) != qRgb(0, 0, 0)) {
            mono.invertPixels();
            mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        }
        return mono;
    }
    case 8:
        return onWhite(image).convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    case 24:
        return onWhite(image);
    case 32:
        // Only depth 32 keeps the alpha channel, so this picture is not laid on white.
        return image.convertToFormat(QImage::Format_ARGB32);
    default:
        return image;
    }
}

void PageRenderer::paintPage(QPainter &painter, const ReportPage &page, double dotsPerMm,
                             const PictureOptions &pictures, TextLayouts *texts)
{
    // When the caller shares no TextLayouts, a local one serves this page only.
    std::optional<TextLayouts> own;
    if (texts == nullptr) {
        texts = &own.emplace();
    }
    // The outer save and restore return the caller's pen and state. Items that change the pen or
    // the clip save and restore again around themselves.
    painter.save();
    painter.setPen(Qt::black);
    for (const PageItem &item : page.items) {
        const QRectF rect(item.rect.x() * dotsPerMm, item.rect.y() * dotsPerMm, item.rect.width() * dotsPerMm,
                          item.rect.height() * dotsPerMm);
        switch (item.kind) {
        case PageItem::Kind::Text:
            // Wrapped in its rectangle and clipped there, as drawText clips what does not fit.
            texts->setFont(painter, item.font);
            painter.drawText(rect, int(alignmentOf(item.align)) | Qt::AlignTop | Qt::TextWordWrap, item.text);
            break;
        case PageItem::Kind::Cell: {
            // This is the same padding wrappedCellHeight subtracts, taken from the width in
            // millimetres and then scaled to dots.
            const double pad = cellPadding(item.rect.width()) * dotsPerMm;
            texts->setFont(painter, item.font);
            if (item.wrap) {
                painter.drawText(rect.adjusted(pad, 0, -pad, 0),
                                 int(alignmentOf(item.align)) | Qt::AlignTop | Qt::TextWordWrap, item.text);
            } else {
                texts->drawLine(painter, rect.adjusted(pad, 0, -pad, 0), alignmentOf(item.align), item.text);
            }
            break;
        }
        case PageItem::Kind::Html: {
            painter.save();
            // The clip keeps HTML that overflows its rectangle from spilling onto neighbouring
            // items.
            painter.setClipRect(rect);
            QTextDocument html;
            html.setDefaultFont(pageFont(item.font));
            html.setHtml(item.text);
            // The document lays out in points; scale it onto the device.
            const double scale = dotsPerMm * 25.4 / 72.0;
            html.setTextWidth(rect.width() / scale);
            painter.translate(rect.topLeft());
            painter.scale(scale, scale);
            html.drawContents(&painter, QRectF(0, 0, rect.width() / scale, rect.height() / scale));
            painter.restore();
            break;
        }
        case PageItem::Kind::Picture: {
            // The item's text is the path of the picture's file; a file that cannot be loaded
            // leaves the item blank.
            const QImage image(item.text);
            if (!image.isNull()) {
                // The picture is fitted inside the rectangle at its aspect ratio and anchored at
                // the top left, not centred. Its fitted size in millimetres decides how many dots
                // it keeps.
                const QSizeF fitted = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(rect.topLeft(), fitted),
                                  keptPicture(image, fitted / dotsPerMm, pictures));
            }
            break;
        }
        case PageItem::Kind::Line:
        case PageItem::Kind::Rect:
            painter.save();
            // The pen width is in millimetres, and is never thinner than one dot.
            painter.setPen(QPen(Qt::black, std::max(1.0, item.pen * dotsPerMm)));
            if (item.kind == PageItem::Kind::Line) {
                // A line runs corner to corner of its rectangle, so a zero-height rectangle gives
                // a horizontal line.
                painter.drawLine(rect.topLeft(), rect.bottomRight());
            } else {
                painter.drawRect(rect);
            }
            painter.restore();
            break;
        }
    }
    painter.restore();
}

bool PageRenderer::paintDocument(QPagedPaintDevice &device, const ReportDocument &document,
                                 const PictureOptions &pictures)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    painter.setRenderHint(QPainter::LosslessImageRendering, pictures.lossless);
    // Only the X resolution sets the scale, and both axes use it.
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    // Positions are from the paper's edge; the painter starts at the device's margins.
    painter.translate(-QPointF(device.pageLayout().paintRectPixels(device.logicalDpiX()).topLeft()));
    bool first = true;
    TextLayouts texts;
    const bool painted = document.forEachPage([&](const ReportPage &page) {
        // The device opens on its first page, so a new page is asked for only before the second
        // and later pages; a failing newPage stops the walk.
        if (!first && !device.newPage()) {
            return false;
        }
        first = false;
        paintPage(painter, page, dotsPerMm, pictures, &texts);
        return true;
    });
    // end() is evaluated first, so the painter is always ended, and a failure there or in any page
    // makes the result false.
    return painter.end() && painted;
}

QImage PageRenderer::pageImage(const ReportDocument &document, std::size_t page, int dpi)
{
    // Only pages held in memory are indexed here; an index past them yields a blank page of the
    // document's size.
    return pageImage(page < document.pages.size() ? document.pages[page] : ReportPage(), document.pageSize,
                     dpi);
}

QImage PageRenderer::pageImage(const ReportPage &page, QSizeF pageSize, int dpi, TextLayouts *texts)
{
    const double dotsPerMm = dpi / 25.4;
    // Worked numbers: 210 x 297 mm at 96 dpi gives 793.7 x 1122.5 dots, which round to 794 x 1123.
    QImage image(QSize(int(pageSize.width() * dotsPerMm + 0.5), int(pageSize.height() * dotsPerMm + 0.5)),
                 QImage::Format_RGB32);
    // The stored resolution lets viewers and writers show the image at its true size.
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Default picture options keep every picture as loaded, with no dots-per-inch limit.
    paintPage(painter, page, dotsPerMm, {}, texts);
    return image;
}

// Left, and any value not listed, falls through to Qt::AlignLeft.
Qt::Alignment alignmentOf(HAlign align)
{
    switch (align) {
    case HAlign::Center:
        return Qt::AlignHCenter;
    case HAlign::Right:
        return Qt::AlignRight;
    case HAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace tarvo::report
