#include "mail/EmbeddedImages.h"

#include <QRegularExpression>
#include <QUrl>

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

} // namespace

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
        if (cid.isEmpty()) {
            cid = QStringLiteral("img%1.%2@tarvo").arg(out.images.size() + 1).arg(token);
            out.images << core::MailImage{path, cid};
        }
        text.replace(s.capturedStart(2), s.capturedLength(2), QStringLiteral("\"cid:%1\"").arg(cid));
        out.html += text;
    }
    out.html += html.mid(from);
    return out;
}

} // namespace tarvo::mail
