#include "mail/mime/HtmlPlainText.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace tarvo::mail {

namespace {

// A block's text as a reader sees it: Qt keeps a line break inside a paragraph as U+2028, a
// non-breaking space as such and a picture as the object replacement character.
QString readable(const QTextBlock &block)
{
    QString text = block.text();
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

} // namespace

QString HtmlPlainText::of(const QString &html)
{
    return joined(lines(html));
}

QStringList HtmlPlainText::lines(const QString &html)
{
    // Qt's own HTML reader knows every named entity, drops head, style, script and comments, and
    // makes paragraphs, list items and cells blocks of their own.
    QTextDocument document;
    document.setHtml(html);

    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = readable(block);
        // The cells of a table row stay on one line, apart; a cell's later paragraphs and every
        // cell after the row's first continue it.
        const QTextCursor at(block);
        if (const QTextTable *table = at.currentTable(); table && !lines.isEmpty()) {
            const QTextTableCell cell = table->cellAt(block.position());
            const bool firstOfCell = cell.firstPosition() == block.position();
            if (cell.column() > 0 && firstOfCell) {
                lines.last() += QLatin1Char(' ') + text;
                continue;
            }
        }
        lines += text.split(QLatin1Char('\n'));
    }
    return lines;
}

QString HtmlPlainText::joined(const QStringList &lines)
{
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
