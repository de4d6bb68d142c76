/*
 * Turns a report page into HTML text. Blocks come in the order readingOrder gives: single items
 * become paragraphs, images, rules or boxes, and a block of cells becomes one table. Text is
 * escaped, with its line breaks kept as <br>, while Html items go in as written. The caller puts
 * the head and foot around the pages and decides, through the pictureSource callback, where each
 * picture's bytes go.
 */
#include "report/HtmlExport.h"

#include "report/PageOrder.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <map>

namespace tarvo::report {

namespace {

QString escaped(const QString &text)
{
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return out;
}

// Left gives no style: it is the default, and the head's style already sets it for cells.
QString alignStyle(HAlign align)
{
    switch (align) {
    case HAlign::Center:
        return QStringLiteral(" style=\"text-align:center\"");
    case HAlign::Right:
        return QStringLiteral(" style=\"text-align:right\"");
    case HAlign::Left:
        break;
    }
    return {};
}

// The table cells that follow one another as one table: the rows by their number.
void writeTable(QString &out, const std::vector<const PageItem *> &cells)
{
    std::map<int, std::vector<const PageItem *>> rows; // header -1 first, footer -2 last
    for (const PageItem *cell : cells) {
        // The footer row -2 is moved to the largest int so it sorts after every other row; cells
        // within one row keep the order they were given in.
        rows[cell->row == -2 ? std::numeric_limits<int>::max() : cell->row].push_back(cell);
    }
    out += QStringLiteral("<table>\n");
    for (const auto &[row, items] : rows) {
        // Only the header row gets th cells.
        const QString tag = row == -1 ? QStringLiteral("th") : QStringLiteral("td");
        out += QStringLiteral("<tr>");
        for (const PageItem *item : items) {
            out += QLatin1Char('<') + tag + QLatin1Char('>') + escaped(item->text) + QStringLiteral("</") +
                   tag + QLatin1Char('>');
        }
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</table>\n");
}

} // namespace

QByteArray HtmlExport::jpegOf(const QString &pictureFile, int quality)
{
    const QImage image(pictureFile);
    if (image.isNull()) {
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(quality);
    // The conversion drops any alpha channel, which JPEG cannot hold.
    writer.write(image.convertToFormat(QImage::Format_RGB32));
    return bytes;
}

QString HtmlExport::head(const QString &title)
{
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
           title.toHtmlEscaped() +
           QStringLiteral("</title>\n<style>table{border-collapse:collapse}th,td{padding:1px 6px;"
                          "text-align:left;vertical-align:top}div.page{margin-bottom:2em}</style>\n"
                          "</head>\n<body>\n");
}

QString HtmlExport::foot()
{
    return QStringLiteral("</body>\n</html>\n");
}

QString HtmlExport::page(const ReportPage &page, const std::function<QString(const QString &)> &pictureSource)
{
    QString out = QStringLiteral("<div class=\"page\">\n");
    for (const PageBlock &block : readingOrder(page)) {
        // A block with no item is a table of cells.
        if (block.item == nullptr) {
            writeTable(out, block.cells);
            continue;
        }
        const PageItem &item = *block.item;
        switch (item.kind) {
        case PageItem::Kind::Text:
            out += QStringLiteral("<p") + alignStyle(item.align) + QLatin1Char('>') +
                   (item.font.bold ? QStringLiteral("<b>") + escaped(item.text) + QStringLiteral("</b>")
                                   : escaped(item.text)) +
                   QStringLiteral("</p>\n");
            break;
        case PageItem::Kind::Html:
            // Html text is not escaped, so its markup reaches the file as it is.
            out += QStringLiteral("<div>") + item.text + QStringLiteral("</div>\n");
            break;
        case PageItem::Kind::Picture: {
            const QString source = pictureSource(item.text);
            // An empty source, such as for a file that holds no picture, leaves the picture out.
            if (!source.isEmpty()) {
                out +=
                    QStringLiteral("<p><img src=\"") + source.toHtmlEscaped() + QStringLiteral("\"></p>\n");
            }
            break;
        }
        case PageItem::Kind::Line:
            out += QStringLiteral("<hr>\n");
            break;
        case PageItem::Kind::Rect:
            // The pen and the rect's width and height go in as millimetres, unchanged.
            out += QStringLiteral("<div style=\"border:%1mm solid #000;width:%2mm;height:%3mm\"></div>\n")
                       .arg(item.pen)
                       .arg(item.rect.width())
                       .arg(item.rect.height());
            break;
        // A Cell item on its own writes nothing here; cells are written only through a block's
        // table.
        case PageItem::Kind::Cell:
            break;
        }
    }
    out += QStringLiteral("</div>\n");
    return out;
}

} // namespace tarvo::report
