/*
 * Composes the issue form's caption and its created and changed lines from an issue record,
 * translating the words and formatting dates and times with pictures.
 */
#include "issues/IssueFormTexts.h"

#include "platform/runtime/Picture.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"

namespace tarvo::issues {

QString IssueFormTexts::caption(const QString &programName, Request request, int category)
{
    static const char *const categories[] = {" Bug...", " Feature...", " Support...", " To-Do..."};
    // An unknown request leaves the word empty, and a category outside 1 to 4 adds none. The
    // phrase is translated as a whole, so Change with category 2 looks up "Change Feature...".
    QString word;
    if (request == Request::Insert)
        word = QStringLiteral("Add");
    else if (request == Request::Change)
        word = QStringLiteral("Change");
    else if (request == Request::View)
        word = QStringLiteral("View");
    if (category >= 1 && category <= 4)
        word += QString::fromLatin1(categories[category - 1]);
    return Text::clip(programName) + QStringLiteral(" - ") + translated(word);
}

QString IssueFormTexts::stampLine(const QString &words, const QString &initials, qint64 date, qint64 time)
{
    // The words and "at" are translated apart and the initials clipped, so initials "JD  " give
    // "Created by JD at ...".
    const Translator &t = Translator::instance();
    return t.translate(words) + QLatin1Char(' ') + Text::clip(initials) + QLatin1Char(' ') +
           t.translate(QStringLiteral("at")) + QLatin1Char(' ') +
           Picture::format(date, QStringLiteral("@D017B")) + QStringLiteral(" - ") +
           Picture::format(time, QStringLiteral("@T08B"));
}

QString IssueFormTexts::createdLine(const data::Record &issue)
{
    // A zero create date means the stamp was never set, so the line is empty.
    if (issue.integer(QStringLiteral("CreateDate")) == 0)
        return {};
    return stampLine(QStringLiteral("Created by"), issue.text(QStringLiteral("CreatedBy")),
                     issue.integer(QStringLiteral("CreateDate")),
                     issue.integer(QStringLiteral("CreateTime")));
}

QString IssueFormTexts::changedLine(const data::Record &issue)
{
    // An issue nobody changed yet has no changed line, rather than "Changed by  at  - ".
    if (issue.integer(QStringLiteral("ChangedDate")) == 0)
        return {};
    return stampLine(QStringLiteral("Changed by"), issue.text(QStringLiteral("ChangedBy")),
                     issue.integer(QStringLiteral("ChangedDate")),
                     issue.integer(QStringLiteral("ChangedTime")));
}

} // namespace tarvo::issues
