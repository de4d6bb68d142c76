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
    const QByteArray type = reader.canRead() ? mimeTypeOfFormat(reader.format()) : QByteArray();
    if (type.isEmpty() || !reader.size().isValid())
        return std::nullopt;
    return core::MailImage{path, QString(), data, type};
}

QString EmbeddedImages::leftOutNote(const QStringList &leftOut)
{
    if (leftOut.isEmpty())
        return {};
    return translated("These pictures are not picture files and are not sent with the mail:") +
           QLatin1Char(' ') + leftOut.join(QStringLiteral(", "));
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
