#include "report/HtmlExport.h"

#include "platform/codec/MailEncoders.h"
#include "report/ExportFile.h"
#include "report/ReportExport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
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

QByteArray jpegOf(const QString &pictureFile, int quality)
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
    writer.write(image.convertToFormat(QImage::Format_RGB32));
    return bytes;
}

// The table cells that follow one another as one table: the rows by their number.
void writeTable(QString &out, const std::vector<const PageItem *> &cells)
{
    std::map<int, std::vector<const PageItem *>> rows; // header -1 first, footer -2 last
    for (const PageItem *cell : cells) {
        rows[cell->row == -2 ? std::numeric_limits<int>::max() : cell->row].push_back(cell);
    }
    out += QStringLiteral("<table>\n");
    for (const auto &[row, items] : rows) {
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

HtmlExport::HtmlExport(const ReportDocument &document, QString title, int jpegQuality)
    : m_document(document), m_title(std::move(title)), m_jpegQuality(jpegQuality)
{
}

QString HtmlExport::html(std::size_t firstPage, std::size_t endPage,
                         const std::function<QString(const QString &)> &pictureSource) const
{
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
           m_title.toHtmlEscaped() +
           QStringLiteral("</title>\n<style>table{border-collapse:collapse}th,td{padding:1px 6px;"
                          "text-align:left;vertical-align:top}div.page{margin-bottom:2em}</style>\n"
                          "</head>\n<body>\n");
    for (std::size_t p = firstPage; p < endPage && p < m_document.pages.size(); ++p) {
        out += QStringLiteral("<div class=\"page\">\n");
        const auto &items = m_document.pages[p].items;
        for (std::size_t i = 0; i < items.size();) {
            const PageItem &item = items[i];
            if (item.kind == PageItem::Kind::Cell) {
                std::vector<const PageItem *> cells;
                while (i < items.size() && items[i].kind == PageItem::Kind::Cell &&
                       items[i].table == item.table) {
                    cells.push_back(&items[i++]);
                }
                writeTable(out, cells);
                continue;
            }
            switch (item.kind) {
            case PageItem::Kind::Text:
                out += QStringLiteral("<p") + alignStyle(item.align) + QLatin1Char('>') +
                       (item.font.bold ? QStringLiteral("<b>") + escaped(item.text) + QStringLiteral("</b>")
                                       : escaped(item.text)) +
                       QStringLiteral("</p>\n");
                break;
            case PageItem::Kind::Html:
                out += QStringLiteral("<div>") + item.text + QStringLiteral("</div>\n");
                break;
            case PageItem::Kind::Picture: {
                const QString source = pictureSource(item.text);
                if (!source.isEmpty()) {
                    out += QStringLiteral("<p><img src=\"") + source.toHtmlEscaped() +
                           QStringLiteral("\"></p>\n");
                }
                break;
            }
            case PageItem::Kind::Line:
                out += QStringLiteral("<hr>\n");
                break;
            case PageItem::Kind::Rect:
                out += QStringLiteral("<div style=\"border:%1mm solid #000;width:%2mm;height:%3mm\"></div>\n")
                           .arg(item.pen)
                           .arg(item.rect.width())
                           .arg(item.rect.height());
                break;
            case PageItem::Kind::Cell:
                break;
            }
            ++i;
        }
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body>\n</html>\n");
    return out;
}

Result<QStringList> HtmlExport::writeHtml(const QString &file, bool allInOne) const
{
    const QFileInfo info(file);
    int pictures = 0;
    Result<void> pictureError;
    auto pictureSource = [&](const QString &picture) -> QString {
        const QByteArray jpeg = jpegOf(picture, m_jpegQuality);
        if (jpeg.isEmpty()) {
            return {};
        }
        const QString name = info.completeBaseName() + QStringLiteral("_picture") +
                             QString::number(++pictures) + QStringLiteral(".jpg");
        auto ok = ExportFile::write(info.absoluteDir().filePath(name), jpeg);
        if (!ok.ok()) {
            pictureError = ok.error();
        }
        return name;
    };
    QStringList written;
    const std::size_t pages = std::max<std::size_t>(1, m_document.pages.size());
    const std::size_t step = allInOne ? pages : 1;
    for (std::size_t first = 0; first < pages; first += step) {
        const QString path = ReportExport::pageFileName(file, int(first) + 1);
        auto ok = ExportFile::write(path, html(first, first + step, pictureSource).toUtf8());
        if (!ok.ok()) {
            return ok.error();
        }
        if (!pictureError.ok()) {
            return pictureError.error();
        }
        written.append(path);
    }
    return written;
}

Result<QStringList> HtmlExport::writeMhtml(const QString &file, bool allInOne) const
{
    const QByteArray boundary = "----=_TarvoReportPart";
    QStringList written;
    const std::size_t pages = std::max<std::size_t>(1, m_document.pages.size());
    const std::size_t step = allInOne ? pages : 1;
    for (std::size_t first = 0; first < pages; first += step) {
        QByteArray parts;
        int pictures = 0;
        auto pictureSource = [&](const QString &picture) -> QString {
            const QByteArray jpeg = jpegOf(picture, m_jpegQuality);
            if (jpeg.isEmpty()) {
                return {};
            }
            const QByteArray id = "picture" + QByteArray::number(++pictures) + "@report";
            parts += "--" + boundary +
                     "\r\nContent-Type: image/jpeg\r\nContent-Transfer-Encoding: base64\r\n"
                     "Content-ID: <" +
                     id + ">\r\n\r\n" + codec::base64Lines(jpeg) + "\r\n";
            return QStringLiteral("cid:") + QString::fromLatin1(id);
        };
        const QByteArray page = html(first, first + step, pictureSource)
                                    .replace(QLatin1Char('\n'), QLatin1String("\r\n"))
                                    .toUtf8();
        QByteArray out = "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"" + boundary +
                         "\"; type=\"text/html\"\r\n\r\n";
        out += "--" + boundary +
               "\r\nContent-Type: text/html; charset=\"utf-8\"\r\nContent-Transfer-Encoding: "
               "quoted-printable\r\n"
               "\r\n" +
               codec::QuotedPrintableEncoder::encodeAll(page) + "\r\n";
        out += parts;
        out += "--" + boundary + "--\r\n";
        const QString path = ReportExport::pageFileName(file, int(first) + 1);
        auto ok = ExportFile::write(path, out);
        if (!ok.ok()) {
            return ok.error();
        }
        written.append(path);
    }
    return written;
}

} // namespace tarvo::report
