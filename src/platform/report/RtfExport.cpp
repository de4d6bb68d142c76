/*
 * Turns a laid-out ReportDocument into one RTF byte string. rtf() writes the header and paper
 * size, then each page's items in order with a page break between pages. Text items and
 * tag-stripped Html items become paragraphs, Picture items embed their image file, and each run of
 * adjacent cells of one table becomes table rows.
 */
#include "platform/report/RtfExport.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QRegularExpression>

#include <map>

namespace tarvo::report {

namespace {

// 1440 twips per inch over 25.4 mm per inch: a 210 mm width gives qRound(11905.5) = 11906 twips.
constexpr double twipsPerMm = 56.6929;

QByteArray rtfText(const QString &text)
{
    QByteArray out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u >= 32 && u < 128) {
            out += char(u);
        } else if (u >= 32) {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

QByteArray paragraph(const PageItem &item)
{
    QByteArray out = "\\pard";
    if (item.align == HAlign::Center) {
        out += "\\qc";
    } else if (item.align == HAlign::Right) {
        out += "\\qr";
    }
    // Sizes are in half-points: 10.5 pt gives \fs21.
    out += "\\fs" + QByteArray::number(qRound(item.font.pointSize * 2));
    if (item.font.bold) {
        out += "\\b";
    }
    // The space ends the last control word, so the text is not read as part of it.
    out += ' ' + rtfText(item.text);
    if (item.font.bold) {
        // Bold is switched off before \par so that it does not carry into the next paragraph.
        out += "\\b0";
    }
    return out + "\\par\n";
}

QByteArray picture(const QString &file)
{
    const QImage image(file);
    // A file that does not load as an image adds nothing to the output.
    if (image.isNull()) {
        return {};
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "JPEG").write(image.convertToFormat(QImage::Format_RGB32));
    return "\\pard{\\pict\\jpegblip\\picw" + QByteArray::number(image.width()) + "\\pich" +
           QByteArray::number(image.height()) + "\n" + jpeg.toHex() + "}\\par\n";
}

QByteArray table(const std::vector<const PageItem *> &cells)
{
    std::map<int, std::vector<const PageItem *>> rows;
    for (const PageItem *cell : cells) {
        // Rows sort ascending. Row -2 is moved after all others, and row -1 (set in bold below)
        // comes before every row from 0 up.
        rows[cell->row == -2 ? std::numeric_limits<int>::max() : cell->row].push_back(cell);
    }
    QByteArray out;
    for (const auto &[row, items] : rows) {
        out += "\\trowd\\trgaph60";
        for (const PageItem *item : items) {
            // Each cell's right edge, in twips, becomes its RTF cell boundary.
            out += "\\cellx" + QByteArray::number(qRound(item->rect.right() * twipsPerMm));
        }
        out += '\n';
        for (const PageItem *item : items) {
            out += "\\pard\\intbl\\fs" + QByteArray::number(qRound(item->font.pointSize * 2));
            out += row == -1 ? QByteArray("\\b " + rtfText(item->text) + "\\b0")
                             : QByteArray(' ' + rtfText(item->text));
            out += "\\cell\n";
        }
        out += "\\row\n";
    }
    return out;
}

} // namespace

QByteArray RtfExport::rtf(const ReportDocument &document)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\n";
    out += "\\paperw" + QByteArray::number(qRound(document.pageSize.width() * twipsPerMm)) + "\\paperh" +
           QByteArray::number(qRound(document.pageSize.height() * twipsPerMm)) + "\n";
    for (std::size_t p = 0; p < document.pages.size(); ++p) {
        if (p > 0) {
            out += "\\page\n";
        }
        const auto &items = document.pages[p].items;
        // i advances either inside the cell loop or at the bottom, never both, so the continue
        // must skip the ++i.
        for (std::size_t i = 0; i < items.size();) {
            const PageItem &item = items[i];
            if (item.kind == PageItem::Kind::Cell) {
                std::vector<const PageItem *> cells;
                while (i < items.size() && items[i].kind == PageItem::Kind::Cell &&
                       items[i].table == item.table) {
                    cells.push_back(&items[i++]);
                }
                out += table(cells);
                continue;
            }
            if (item.kind == PageItem::Kind::Text) {
                out += paragraph(item);
            } else if (item.kind == PageItem::Kind::Html) {
                PageItem plain = item;
                plain.text = QString(item.text).remove(QRegularExpression(QStringLiteral("<[^>]*>")));
                out += paragraph(plain);
            } else if (item.kind == PageItem::Kind::Picture) {
                out += picture(item.text);
            }
            ++i;
        }
    }
    return out + "}\n";
}

} // namespace tarvo::report
