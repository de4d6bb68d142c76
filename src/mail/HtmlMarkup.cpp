/*
 * Reduces the HTML a QTextDocument writes to its body content. compact cuts out the body, passes
 * it through cleanStyles, turns paragraphs into divs and keeps only the body's background colour.
 * cleanStyles rewrites each style attribute through cleanStyle, which drops declarations that only
 * repeat the editor's block defaults. loadStyleSheet gives paragraphs zero margins when the
 * compact HTML is loaded back.
 */
#include "mail/HtmlMarkup.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTextDocument>

namespace tarvo::mail {

namespace {

// Declarations that only restate how the editor lays out a block by default.
bool isDefaultDeclaration(const QString &declaration)
{
    // Matches are exact strings, made after cleanStyle has removed blanks around the colon, so
    // "margin-top: 0px" matches but "margin-top:0" does not.
    static const QSet<QString> defaults = {
        QStringLiteral("margin-top:0px"),           QStringLiteral("margin-bottom:0px"),
        QStringLiteral("margin-left:0px"),          QStringLiteral("margin-right:0px"),
        QStringLiteral("-qt-block-indent:0"),       QStringLiteral("text-indent:0px"),
        QStringLiteral("-qt-paragraph-type:empty"), QStringLiteral("-qt-list-indent:1"),
        QStringLiteral("white-space:pre-wrap"),
    };
    return defaults.contains(declaration);
}

QString cleanStyle(const QString &style)
{
    QStringList kept;
    // For example, " margin-top: 0px; font-weight:600;" keeps only "font-weight:600".
    for (QString declaration : style.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        declaration = declaration.trimmed();
        const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
        // A declaration without a colon, or starting with one, is kept as written.
        if (colon > 0)
            declaration =
                declaration.left(colon).trimmed() + QLatin1Char(':') + declaration.mid(colon + 1).trimmed();
        if (!declaration.isEmpty() && !isDefaultDeclaration(declaration))
            kept << declaration;
    }
    return kept.join(QLatin1String("; "));
}

QString cleanStyles(const QString &html)
{
    // The optional leading blank is taken with the attribute, so dropping an emptied style leaves
    // no double blank; only double-quoted attributes match.
    static const QRegularExpression styleAttribute(QStringLiteral(R"re( ?style="([^"]*)")re"));
    QString out;
    out.reserve(html.size());
    qsizetype from = 0;
    auto it = styleAttribute.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(html).mid(from, match.capturedStart() - from);
        const QString style = cleanStyle(match.captured(1));
        // A style with nothing left loses its whole attribute.
        if (!style.isEmpty())
            out += QStringLiteral(" style=\"%1\"").arg(style);
        from = match.capturedEnd();
    }
    out += QStringView(html).mid(from);
    return out;
}

} // namespace

QString HtmlMarkup::compact(const QTextDocument &document)
{
    // An empty document gives an empty string, not an empty body.
    if (document.isEmpty())
        return {};
    const QString full = document.toHtml();
    static const QRegularExpression body(QStringLiteral(R"re(<body([^>]*)>\n?(.*)</body>)re"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = body.match(full);
    // Without a body element the full HTML comes back unchanged.
    if (!match.hasMatch())
        return full;
    QString inner = cleanStyles(match.captured(2));
    // A paragraph of the editor has no margins; a mail reader gives <p> a blank line, <div> none.
    static const QRegularExpression paragraphOpen(QStringLiteral(R"re(<p([ >]))re"));
    // The space or ">" after "p" is required and put back, so "<pre" is untouched.
    inner.replace(paragraphOpen, QStringLiteral("<div\\1"));
    inner.replace(QLatin1String("</p>"), QLatin1String("</div>"));
    static const QRegularExpression background(QStringLiteral(R"re(bgcolor="([^"]*)")re"));
    // Of the body's attributes only bgcolor survives; without it the inner HTML comes back with no
    // body tag.
    const QRegularExpressionMatch colour = background.match(match.captured(1));
    if (colour.hasMatch())
        return QStringLiteral("<body bgcolor=\"%1\">%2</body>").arg(colour.captured(1), inner);
    return inner;
}

QString HtmlMarkup::loadStyleSheet()
{
    return QStringLiteral("p { margin-top: 0px; margin-bottom: 0px; }");
}

} // namespace tarvo::mail
