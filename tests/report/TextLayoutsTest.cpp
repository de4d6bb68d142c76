#include "report/TextLayouts.h"

#include "report/PageRenderer.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tarvo::report;

namespace {

const TextFont kCellFont{QStringLiteral("DejaVu Sans"), 9, false, false};
const TextFont kBoldFont{QStringLiteral("DejaVu Sans"), 9, true, false};
const TextFont kLargeFont{QStringLiteral("DejaVu Sans"), 14, false, false};

QFont qfontOf(const TextFont &face)
{
    QFont font(face.family);
    font.setPointSizeF(face.pointSize);
    font.setBold(face.bold);
    font.setItalic(face.italic);
    return font;
}

QImage blank(int dpi)
{
    QImage image(700, 80, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    return image;
}

// One cell drawn through the kept layouts.
QImage drawnLine(TextLayouts &texts, int dpi, const TextFont &font, const QRectF &box, Qt::Alignment align,
                 const QString &text, Qt::LayoutDirection direction = Qt::LayoutDirectionAuto)
{
    QImage image = blank(dpi);
    QPainter painter(&image);
    painter.setLayoutDirection(direction);
    painter.setPen(Qt::black);
    texts.setFont(painter, font);
    texts.drawLine(painter, box, align, text);
    painter.end();
    return image;
}

// The same cell as drawText draws it, clipped to its box.
QImage drawnText(int dpi, const TextFont &font, const QRectF &box, Qt::Alignment align, const QString &text,
                 Qt::LayoutDirection direction = Qt::LayoutDirectionAuto)
{
    QImage image = blank(dpi);
    QPainter painter(&image);
    painter.setLayoutDirection(direction);
    painter.setPen(Qt::black);
    painter.setFont(qfontOf(font));
    painter.setClipRect(box);
    painter.drawText(box, int(align | Qt::AlignTop), text);
    painter.end();
    return image;
}

int inkColumns(const QImage &image)
{
    int columns = 0;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

struct Cell {
    const char *what;
    int dpi;
    TextFont font;
    QRectF box;
    Qt::Alignment align;
    QString text;
};

} // namespace

// One set of kept layouts draws cell after cell; each comes out as drawText draws it on its own,
// whatever was drawn before: the same text in another font, another box or at another resolution
// is laid out anew or placed anew, never drawn from the layout of before.
TEST(TextLayoutsTest, EachCellIsDrawnAsDrawTextDrawsItWhateverCameBefore)
{
    const QString status = QStringLiteral("Investigated");
    const QString longText =
        QStringLiteral("Screenshot attach layout but insert on twice build contract field");
    const Cell cells[] = {
        {"a text on the left", 96, kCellFont, QRectF(10, 10, 300, 40), Qt::AlignLeft, status},
        {"the same again", 96, kCellFont, QRectF(10, 10, 300, 40), Qt::AlignLeft, status},
        {"bold", 96, kBoldFont, QRectF(10, 10, 300, 40), Qt::AlignLeft, status},
        {"larger", 96, kLargeFont, QRectF(10, 10, 300, 40), Qt::AlignLeft, status},
        {"at the right of a wide box", 96, kCellFont, QRectF(10, 10, 600, 40), Qt::AlignRight, status},
        {"at the right of a narrow one", 96, kCellFont, QRectF(10, 10, 200, 40), Qt::AlignRight, status},
        {"centred", 96, kCellFont, QRectF(10, 10, 400, 40), Qt::AlignHCenter, status},
        {"another box, same text", 96, kCellFont, QRectF(50, 20, 400, 40), Qt::AlignHCenter, status},
        {"at twice the resolution", 192, kCellFont, QRectF(10, 10, 600, 60), Qt::AlignLeft, status},
        {"longer than its box", 96, kCellFont, QRectF(10, 10, 150, 40), Qt::AlignLeft, longText},
        {"the same in a box it fits", 96, kCellFont, QRectF(10, 10, 680, 40), Qt::AlignLeft, longText},
        {"cut at the left when right aligned", 96, kCellFont, QRectF(300, 10, 150, 40), Qt::AlignRight,
         longText},
        {"lower than the line", 96, kLargeFont, QRectF(10, 10, 300, 8), Qt::AlignLeft, status},
        {"a tab and a line break", 96, kCellFont, QRectF(10, 10, 400, 60), Qt::AlignLeft,
         QStringLiteral("one\ttwo\nthree")},
        {"accents and ligatures", 96, kCellFont, QRectF(10, 10, 400, 40), Qt::AlignLeft,
         QStringLiteral("Lösung Straße first office")},
        {"a space at the end", 96, kCellFont, QRectF(10, 10, 400, 40), Qt::AlignRight,
         QStringLiteral("Closed ")},
        {"a right to left script", 96, kCellFont, QRectF(10, 10, 400, 40), Qt::AlignRight,
         QStringLiteral("\u05E9\u05DC\u05D5\u05DD 42")},
    };
    TextLayouts texts;
    for (const Cell &cell : cells) {
        SCOPED_TRACE(cell.what);
        const QImage kept = drawnLine(texts, cell.dpi, cell.font, cell.box, cell.align, cell.text);
        EXPECT_EQ(kept, drawnText(cell.dpi, cell.font, cell.box, cell.align, cell.text));
        EXPECT_GT(inkColumns(kept), 0);
    }
    EXPECT_GT(texts.reused(), 0);
    // A painter laying out from right to left puts a text aligned "left" at its right.
    const QRectF box(10, 10, 600, 40);
    EXPECT_EQ(drawnLine(texts, 96, kCellFont, box, Qt::AlignLeft, status, Qt::RightToLeft),
              drawnText(96, kCellFont, box, Qt::AlignLeft, status, Qt::RightToLeft));
}

// The kept layouts are a bounded number: a print of many different texts keeps no more, and the
// texts after a full table still come out right.
TEST(TextLayoutsTest, KeepsAtMostItsCapacity)
{
    TextLayouts texts(8);
    QImage image = blank(96);
    QPainter painter(&image);
    texts.setFont(painter, kCellFont);
    for (int i = 0; i < 50; ++i) {
        texts.drawLine(painter, QRectF(0, 0, 200, 40), Qt::AlignLeft, QString::number(i));
        EXPECT_LE(texts.kept(), 8);
    }
    painter.end();
    const QString last = QStringLiteral("49");
    EXPECT_EQ(drawnLine(texts, 96, kCellFont, QRectF(0, 0, 200, 40), Qt::AlignLeft, last),
              drawnText(96, kCellFont, QRectF(0, 0, 200, 40), Qt::AlignLeft, last));
}

// A page of cells painted with kept layouts, as the second page of a print is, equals the page
// painted afresh.
TEST(TextLayoutsTest, APagePaintedWithKeptLayoutsEqualsOnePaintedAfresh)
{
    ReportPage page;
    const QStringList statuses{QStringLiteral("New"), QStringLiteral("Assigned"), QStringLiteral("Closed")};
    for (int row = 0; row < 12; ++row) {
        PageItem item;
        item.kind = PageItem::Kind::Cell;
        item.font = row == 0 ? kBoldFont : kCellFont;
        item.rect = QRectF(10, 10 + row * 5, 25, 5);
        item.text = statuses[row % statuses.size()];
        item.align = row % 2 == 0 ? HAlign::Left : HAlign::Right;
        page.items.push_back(item);
    }
    TextLayouts texts;
    (void)PageRenderer::pageImage(page, QSizeF(50, 80), 150, &texts);
    EXPECT_EQ(PageRenderer::pageImage(page, QSizeF(50, 80), 150, &texts),
              PageRenderer::pageImage(page, QSizeF(50, 80), 150));
    EXPECT_GT(texts.reused(), 0);
}
