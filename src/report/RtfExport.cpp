/*
 * Writes report pages as RTF. The static rtf builds a whole document in memory: the head with the
 * paper size, each page's body with "\page" between pages, and the closing brace. An RtfExport
 * instance writes the same pieces one call at a time to an ExportTarget, so the calls must come in
 * order: open writes the head, add writes one page each, and commit writes the closing brace and
 * then commits the target. body walks the blocks of readingOrder(page); a block without an item is
 * a table built from its cells, and any other block becomes a paragraph, a picture or a border,
 * depending on the item's kind.
 */
#include "report/RtfExport.h"

#include "report/PageOrder.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace tarvo::report {

namespace {

// RTF measures in twips, 1440 per inch, which is 1440 / 25.4 per mm; for example, 210 mm gives
// 11906.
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

// "\fs" takes half-points, so 10 pt gives "\fs20" and 10.5 pt gives "\fs21". Bold is switched off
// after the text so it does not carry into the next paragraph.
QByteArray paragraph(const PageItem &item)
{
    QByteArray out = "\\pard";
    if (item.align == HAlign::Center) {
        out += "\\qc";
    } else if (item.align == HAlign::Right) {
        out += "\\qr";
    }
    out += "\\fs" + QByteArray::number(qRound(item.font.pointSize * 2));
    if (item.font.bold) {
        out += "\\b";
    }
    // The space ends the last control word so the text is not read as part of it.
    out += ' ' + rtfText(item.text);
    if (item.font.bold) {
        out += "\\b0";
    }
    return out + "\\par\n";
}

QByteArray twips(double mm)
{
    return QByteArray::number(qRound(mm * twipsPerMm));
}

// A line as the bottom border of an empty paragraph as wide as the line; a rectangle as an empty
// table cell of its size with a border all round.
QByteArray lineOrBox(const PageItem &item)
{
    // The pen width in mm is converted to twips and held between 1 and 75, so a zero pen still
    // shows. For example, a 0.3 mm pen gives 17 and a 2 mm pen gives 113, which is cut to 75.
    const QByteArray border =
        "\\brdrs\\brdrw" + QByteArray::number(std::clamp(qRound(item.pen * twipsPerMm), 1, 75));
    if (item.kind == PageItem::Kind::Line) {
        // "\fs4" makes the empty paragraph 2 pt high, so the border adds little height.
        return "\\pard\\li" + twips(item.rect.left()) + "\\brdrb" + border + "\\fs4 \\par\n";
    }
    // A one-cell row starting at the box's left edge. "\cellx" is the cell's right boundary and
    // "\trrh" the row height, both in twips.
    return "\\trowd\\trleft" + twips(item.rect.left()) + "\\trrh" + twips(item.rect.height()) + "\\clbrdrt" +
           border + "\\clbrdrl" + border + "\\clbrdrb" + border + "\\clbrdrr" + border + "\\cellx" +
           twips(item.rect.right()) + "\n\\pard\\intbl\\cell\n\\row\n";
}

// A file that does not load as an image gives no output, so the picture is left out. The image is
// converted to RGB32 first so that images with alpha can still be written as JPEG. "\picw" and
// "\pich" are in pixels.
QByteArray picture(const QString &file)
{
    const QImage image(file);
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

// Cells are grouped by row number in a std::map, so rows come out in ascending order. Row -2 is
// mapped to the largest int so it comes last, and row -1 comes first. For example, rows 1, -2, 0,
// -1 are written as -1, 0, 1, -2. Within a row, cells keep the order they were given in.
QByteArray table(const std::vector<const PageItem *> &cells)
{
    std::map<int, std::vector<const PageItem *>> rows;
    for (const PageItem *cell : cells) {
        rows[cell->row == -2 ? std::numeric_limits<int>::max() : cell->row].push_back(cell);
    }
    QByteArray out;
    for (const auto &[row, items] : rows) {
        out += "\\trowd\\trgaph60";
        for (const PageItem *item : items) {
            out += "\\cellx" + QByteArray::number(qRound(item->rect.right() * twipsPerMm));
        }
        out += '\n';
        for (const PageItem *item : items) {
            out += "\\pard\\intbl\\fs" + QByteArray::number(qRound(item->font.pointSize * 2));
            // Cells of row -1 are set in bold.
            out += row == -1 ? QByteArray("\\b " + rtfText(item->text) + "\\b0")
                             : QByteArray(' ' + rtfText(item->text));
            out += "\\cell\n";
        }
        out += "\\row\n";
    }
    return out;
}

} // namespace

QByteArray RtfExport::head(const QSizeF &pageSize)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\n\\paperw" +
           QByteArray::number(qRound(pageSize.width() * twipsPerMm)) + "\\paperh" +
           QByteArray::number(qRound(pageSize.height() * twipsPerMm)) + "\n";
}

QByteArray RtfExport::body(const ReportPage &page)
{
    QByteArray out;
    for (const PageBlock &block : readingOrder(page)) {
        if (block.item == nullptr) {
            out += table(block.cells);
            continue;
        }
        const PageItem &item = *block.item;
        if (item.kind == PageItem::Kind::Text) {
            out += paragraph(item);
        } else if (item.kind == PageItem::Kind::Html) {
            // The tags are stripped from a copy so the page itself stays unchanged. The remaining
            // text is written as a plain paragraph.
            PageItem plain = item;
            plain.text = QString(item.text).remove(QRegularExpression(QStringLiteral("<[^>]*>")));
            out += paragraph(plain);
        } else if (item.kind == PageItem::Kind::Picture) {
            out += picture(item.text);
        } else if (item.kind == PageItem::Kind::Line || item.kind == PageItem::Kind::Rect) {
            out += lineOrBox(item);
        }
    }
    return out;
}

QByteArray RtfExport::rtf(const ReportDocument &document)
{
    QByteArray out = head(document.pageSize);
    for (std::size_t p = 0; p < document.pages.size(); ++p) {
        // The break goes between pages, not before the first one.
        if (p > 0) {
            out += "\\page\n";
        }
        out += body(document.pages[p]);
    }
    return out + "}\n";
}

RtfExport::RtfExport(const QString &file) : m_file(file), m_target(file) {}

Result<std::unique_ptr<RtfExport>> RtfExport::open(const QString &file, const QSizeF &pageSize)
{
    std::unique_ptr<RtfExport> stream(new RtfExport(file));
    ExportFile::removeLeftNames(file);
    // A failure to open or to write the head returns the error, and the unique_ptr destroys the
    // half-made stream.
    if (auto opened = stream->m_target.open(); !opened.ok()) {
        return opened.error();
    }
    if (auto written = stream->write(head(pageSize)); !written.ok()) {
        return written.error();
    }
    return stream;
}

Result<void> RtfExport::write(const QByteArray &bytes)
{
    // A short write counts as a failure just as an error does.
    if (m_target.device().write(bytes) != bytes.size()) {
        return m_target.cannotWrite();
    }
    return {};
}

Result<void> RtfExport::add(const ReportPage &page)
{
    // The post-increment leaves out "\page" for the first page only.
    return write((m_pages++ > 0 ? QByteArray("\\page\n") : QByteArray()) + body(page));
}

Result<void> RtfExport::commit()
{
    // If the closing brace cannot be written, the target is not committed.
    if (auto written = write("}\n"); !written.ok()) {
        return written;
    }
    return m_target.commit();
}

} // namespace tarvo::report
