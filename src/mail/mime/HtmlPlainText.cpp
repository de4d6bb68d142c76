#include "mail/mime/HtmlPlainText.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace tarvo::mail {

namespace {

// Tags whose end (or the tag itself, for a break) ends a line of text.
bool endsLine(const QString &name, bool closing)
{
    static const QStringList blocks{
        QStringLiteral("p"),  QStringLiteral("div"), QStringLiteral("h1"),         QStringLiteral("h2"),
        QStringLiteral("h3"), QStringLiteral("h4"),  QStringLiteral("h5"),         QStringLiteral("h6"),
        QStringLiteral("li"), QStringLiteral("tr"),  QStringLiteral("table"),      QStringLiteral("ul"),
        QStringLiteral("ol"), QStringLiteral("pre"), QStringLiteral("blockquote"), QStringLiteral("title")};
    if (name == QStringLiteral("br") || name == QStringLiteral("hr"))
        return true;
    return closing && blocks.contains(name);
}

QString decodeEntity(const QString &entity)
{
    static const QHash<QString, QString> named{{QStringLiteral("amp"), QStringLiteral("&")},
                                               {QStringLiteral("lt"), QStringLiteral("<")},
                                               {QStringLiteral("gt"), QStringLiteral(">")},
                                               {QStringLiteral("quot"), QStringLiteral("\"")},
                                               {QStringLiteral("apos"), QStringLiteral("'")},
                                               {QStringLiteral("nbsp"), QStringLiteral(" ")},
                                               {QStringLiteral("euro"), QStringLiteral("\u20ac")},
                                               {QStringLiteral("copy"), QStringLiteral("\u00a9")},
                                               {QStringLiteral("auml"), QStringLiteral("\u00e4")},
                                               {QStringLiteral("ouml"), QStringLiteral("\u00f6")},
                                               {QStringLiteral("uuml"), QStringLiteral("\u00fc")},
                                               {QStringLiteral("Auml"), QStringLiteral("\u00c4")},
                                               {QStringLiteral("Ouml"), QStringLiteral("\u00d6")},
                                               {QStringLiteral("Uuml"), QStringLiteral("\u00dc")},
                                               {QStringLiteral("szlig"), QStringLiteral("\u00df")}};
    if (entity.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint code =
            entity.size() > 1 && (entity.at(1) == QLatin1Char('x') || entity.at(1) == QLatin1Char('X'))
                ? entity.mid(2).toUInt(&ok, 16)
                : entity.mid(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return QString();
        const char32_t character = code == 0xA0 ? U' ' : char32_t(code);
        return QString::fromUcs4(&character, 1);
    }
    return named.value(entity, QLatin1Char('&') + entity + QLatin1Char(';'));
}

QString decodeEntities(const QString &text)
{
    static const QRegularExpression entity(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z]{2,8});"));
    QString out;
    qsizetype from = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        out += decodeEntity(m.captured(1));
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

} // namespace

QString HtmlPlainText::of(const QString &html)
{
    static const QRegularExpression hidden(QStringLiteral("<(head|style|script)\\b.*?</\\1\\s*>|<!--.*?-->"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)\\b[^>]*>|<[^>]*>"));
    static const QRegularExpression space(QStringLiteral("[ \\t\\r\\n\\f]+"));

    QString source = html;
    source.remove(hidden);
    // Outside tags, white space in HTML is one space wherever it stands; lines come from the tags.
    source.replace(space, QStringLiteral(" "));

    QStringList lines{QString()};
    qsizetype from = 0;
    for (auto it = tag.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        lines.last() += decodeEntities(source.mid(from, m.capturedStart() - from));
        from = m.capturedEnd();
        const QString name = m.captured(2).toLower();
        const bool closing = !m.captured(1).isEmpty();
        if (endsLine(name, closing))
            lines << QString();
        else if (closing && (name == QStringLiteral("td") || name == QStringLiteral("th")))
            lines.last() += QLatin1Char(' '); // cells of a row stay apart
    }
    lines.last() += decodeEntities(source.mid(from));

    // Each line without the spaces around it; no more than one empty line in a row, none at the ends.
    QStringList kept;
    for (const QString &line : lines) {
        const QString trimmed = line.simplified();
        if (trimmed.isEmpty() && (kept.isEmpty() || kept.last().isEmpty()))
            continue;
        kept << trimmed;
    }
    while (!kept.isEmpty() && kept.last().isEmpty())
        kept.removeLast();
    return kept.join(QLatin1Char('\n'));
}

} // namespace tarvo::mail
