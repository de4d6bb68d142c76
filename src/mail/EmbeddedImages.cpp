#include "mail/EmbeddedImages.h"

#include "platform/runtime/Translator.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace tarvo::mail {

namespace {

QString unescaped(QString value)
{
    value.replace(QLatin1String("&quot;"), QLatin1String("\""));
    value.replace(QLatin1String("&lt;"), QLatin1String("<"));
    value.replace(QLatin1String("&gt;"), QLatin1String(">"));
    value.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return value;
}

// A local file the source names; empty for a web address and the like.
QString localPath(const QString &source)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QString value = unescaped(source).trimmed();
    if (value.isEmpty() || value.startsWith(QLatin1String("//")))
        return {};
    const QRegularExpressionMatch m = scheme.match(value);
    if (!m.hasMatch())
        return value; // a path; "C:\..." has a one-letter "scheme" and is not matched
    if (m.captured(1).compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
        return QUrl(value).toLocalFile();
    return {};
}

// The picture formats a mail reader shows, with their MIME types.
QByteArray mimeTypeOfFormat(const QByteArray &format)
{
    static const std::pair<const char *, const char *> known[] = {
        {"png", "image/png"}, {"jpeg", "image/jpeg"}, {"gif", "image/gif"},
        {"bmp", "image/bmp"}, {"webp", "image/webp"},
    };
    for (const auto &[name, type] : known)
        if (format == name)
            return type;
    return {};
}

quint32 bigEndian32(const QByteArray &data, qsizetype at)
{
    return quint32(quint8(data[at])) << 24 | quint32(quint8(data[at + 1])) << 16 |
           quint32(quint8(data[at + 2])) << 8 | quint32(quint8(data[at + 3]));
}

quint32 littleEndian32(const QByteArray &data, qsizetype at)
{
    return quint32(quint8(data[at])) | quint32(quint8(data[at + 1])) << 8 |
           quint32(quint8(data[at + 2])) << 16 | quint32(quint8(data[at + 3])) << 24;
}

// PNG: the signature, then chunks (length, type, data, CRC) up to IEND.
qsizetype pngEnd(const QByteArray &data)
{
    qsizetype at = 8;
    while (at + 12 <= data.size()) {
        const qint64 end = qint64(at) + 12 + bigEndian32(data, at);
        if (end > data.size())
            return 0;
        if (data.mid(at + 4, 4) == "IEND")
            return qsizetype(end);
        at = qsizetype(end);
    }
    return 0;
}

// JPEG: segments with their lengths; after each start of scan the coded data up to the next marker
// (0xFF before 0x00 or a restart marker belongs to the data); the end marker ends it.
qsizetype jpegEnd(const QByteArray &data)
{
    const auto byte = [&data](qsizetype at) { return quint8(data[at]); };
    qsizetype at = 2;
    while (at + 1 < data.size()) {
        if (byte(at) != 0xFF)
            return 0;
        const quint8 marker = byte(at + 1);
        if (marker == 0xFF) {
            ++at; // fill
            continue;
        }
        if (marker == 0xD9)
            return at + 2;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (at + 4 > data.size())
            return 0;
        at += 2 + (qsizetype(byte(at + 2)) << 8 | byte(at + 3));
        if (marker != 0xDA)
            continue;
        while (at + 1 < data.size() &&
               !(byte(at) == 0xFF && byte(at + 1) != 0x00 && !(byte(at + 1) >= 0xD0 && byte(at + 1) <= 0xD7)))
            ++at;
    }
    return 0;
}

// GIF: header and colour table, then extensions and images as sub-blocks, up to the trailer.
qsizetype gifEnd(const QByteArray &data)
{
    const auto byte = [&data](qsizetype at) { return quint8(data[at]); };
    const auto colourTable = [&byte](qsizetype flagsAt) {
        return (byte(flagsAt) & 0x80) != 0 ? 3 * (qsizetype(2) << (byte(flagsAt) & 0x07)) : 0;
    };
    const auto skipSubBlocks = [&](qsizetype at) -> qsizetype {
        while (at < data.size() && byte(at) != 0)
            at += 1 + byte(at);
        return at < data.size() ? at + 1 : 0;
    };
    if (data.size() < 13)
        return 0;
    qsizetype at = 13 + colourTable(10);
    while (at > 0 && at < data.size()) {
        switch (byte(at)) {
        case 0x3B:
            return at + 1;
        case 0x21:
            at = skipSubBlocks(at + 2);
            break;
        case 0x2C:
            if (at + 11 > data.size())
                return 0;
            at = skipSubBlocks(at + 10 + colourTable(at + 9) + 1);
            break;
        default:
            return 0;
        }
    }
    return 0;
}

// BMP: the file's size as its header gives it.
qsizetype bmpEnd(const QByteArray &data)
{
    if (data.size() < 14)
        return 0;
    const quint32 size = littleEndian32(data, 2);
    if (size >= 14 && size <= quint32(data.size()))
        return qsizetype(size);
    // A writer that left the size out: the pixels' offset and their size tell.
    if (data.size() < 38 || littleEndian32(data, 34) == 0)
        return 0;
    const quint64 end = quint64(littleEndian32(data, 10)) + littleEndian32(data, 34);
    return end <= quint64(data.size()) ? qsizetype(end) : 0;
}

// WebP: the RIFF container's size.
qsizetype webpEnd(const QByteArray &data)
{
    if (data.size() < 12)
        return 0;
    const qint64 end = 8 + qint64(littleEndian32(data, 4)) + (littleEndian32(data, 4) & 1);
    return end <= data.size() ? qsizetype(end) : 0;
}

// Where the picture of that format ends in the bytes, by the format's own structure: what follows
// is no part of it. 0 when the picture has no end there.
qsizetype pictureEnd(const QByteArray &data, const QByteArray &format)
{
    if (format == "png")
        return pngEnd(data);
    if (format == "jpeg")
        return jpegEnd(data);
    if (format == "gif")
        return gifEnd(data);
    if (format == "bmp")
        return bmpEnd(data);
    if (format == "webp")
        return webpEnd(data);
    return 0;
}

// Whether the file a source names is too large to travel (whatever it holds).
bool tooLarge(const QString &source)
{
    const QString path = localPath(source);
    const QFileInfo info(path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath());
    return info.isFile() && info.size() > EmbeddedImages::MaxBytes;
}

} // namespace

std::optional<core::MailImage> EmbeddedImages::picture(const QString &path)
{
    // Every link and "../" is followed first: what counts is the file at the end of them.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        return std::nullopt;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(target.toStdString(), error);
    if (error || status.type() != std::filesystem::file_type::regular)
        return std::nullopt;
    QFile file(target);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return std::nullopt;
    const QByteArray data = file.read(MaxBytes + 1);
    if (data.isEmpty() || data.size() > MaxBytes)
        return std::nullopt;
    // The content decides, never the name: the reader is given the bytes alone.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.canRead() ? reader.format() : QByteArray();
    const QByteArray type = mimeTypeOfFormat(format);
    if (type.isEmpty() || !reader.size().isValid())
        return std::nullopt;
    // Only the picture travels, never what a file holds after it.
    const qsizetype end = pictureEnd(data, format);
    if (end <= 0)
        return std::nullopt;
    return core::MailImage{path, QString(), data.left(end), type};
}

QString EmbeddedImages::leftOutNote(const QStringList &leftOut)
{
    QStringList large;
    QStringList others;
    for (const QString &source : leftOut)
        (tooLarge(source) ? large : others) << source;
    QStringList notes;
    if (!large.isEmpty())
        notes << translated("These pictures are larger than %1 MB and are not sent with the mail:")
                         .arg(MaxBytes / (1024 * 1024)) +
                     QLatin1Char(' ') + large.join(QStringLiteral(", "));
    if (!others.isEmpty())
        notes << translated("These pictures are not picture files and are not sent with the mail:") +
                     QLatin1Char(' ') + others.join(QStringLiteral(", "));
    return notes.join(QLatin1Char('\n'));
}

EmbeddedImages::Rewritten EmbeddedImages::rewrite(const QString &html, const QString &token)
{
    static const QRegularExpression imgTag(QStringLiteral("<img\\b[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression src(
        QStringLiteral("(\\bsrc\\s*=\\s*)(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    Rewritten out;
    qsizetype from = 0;
    for (auto tags = imgTag.globalMatch(html); tags.hasNext();) {
        const QRegularExpressionMatch tag = tags.next();
        out.html += html.mid(from, tag.capturedStart() - from);
        from = tag.capturedEnd();
        QString text = tag.captured();
        const QRegularExpressionMatch s = src.match(text);
        if (!s.hasMatch()) {
            out.html += text;
            continue;
        }
        const QString value =
            s.captured(3).isNull() ? (s.captured(4).isNull() ? s.captured(5) : s.captured(4)) : s.captured(3);
        const QString path = localPath(value);
        if (path.isEmpty()) {
            out.html += text;
            continue;
        }
        QString cid;
        for (const core::MailImage &image : out.images)
            if (image.path == path)
                cid = image.contentId;
        if (cid.isEmpty() && !out.leftOut.contains(value)) {
            if (std::optional<core::MailImage> image = picture(path)) {
                cid = QStringLiteral("img%1.%2@tarvo").arg(out.images.size() + 1).arg(token);
                image->contentId = cid;
                out.images << *image;
            } else {
                out.leftOut << value;
            }
        }
        if (cid.isEmpty()) {
            out.html += text;
            continue;
        }
        text.replace(s.capturedStart(2), s.capturedLength(2), QStringLiteral("\"cid:%1\"").arg(cid));
        out.html += text;
    }
    out.html += html.mid(from);
    return out;
}

} // namespace tarvo::mail
