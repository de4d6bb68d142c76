#include "issues/IssueFieldTable.h"

#include "core/dictionary/TarvoDictionary.h"
#include "issues/IssueFieldCaption.h"
#include "issues/IssueFields.h"
#include "platform/query/RegisteredFile.h"
#include "support/PinnedLines.h"

#include <gtest/gtest.h>

namespace tarvo::issues {
namespace {

const char *valueTextName(ValueText text)
{
    switch (text) {
    case ValueText::Text:
        return "text";
    case ValueText::Memo:
        return "memo";
    case ValueText::Digits:
        return "digits";
    case ValueText::SignedThousands:
        return "signed thousands";
    case ValueText::Date:
        return "date";
    case ValueText::Time:
        return "time";
    }
    return "?";
}

// Which labels reach which field, for every field of the record and for labels written in
// another case or with trailing blanks: the form finds its fields in any case, rules only as
// stored.
TEST(IssueFieldTableTest, FormAndRuleLabelsReachTheirFields)
{
    QStringList lines;
    for (const data::FieldDecl &field : core::bugsFile().fields) {
        const QString label = QStringLiteral("BUG:") + field.name;
        lines << QStringLiteral("%1 form [%2] [%3] rule [%4] [%5]")
                     .arg(label, IssueFieldTable::formField(label.toLower() + QStringLiteral("  ")),
                          IssueFieldTable::formField(QStringLiteral("NOTE:") + field.name),
                          IssueFieldTable::ruleField(label + QStringLiteral(" ")),
                          IssueFieldTable::ruleField(label.toUpper()));
    }
    test::expectPinnedLines(QStringLiteral("tests/issues/golden/issue-form-and-rule-fields.txt"), lines);
}

TEST(IssueFieldTableTest, NotificationsCompareTheirFieldsInOrder)
{
    QStringList lines;
    for (const QString &memo : IssueFieldTable::memos())
        lines << QStringLiteral("memo %1").arg(memo);
    for (const ComparedField &field : IssueFieldTable::compared())
        lines
            << QStringLiteral("compared %1 as %2").arg(field.label, QLatin1String(valueTextName(field.text)));
    test::expectPinnedLines(QStringLiteral("tests/issues/golden/issue-compared-fields.txt"), lines);
}

// The caption of every field as the history, the filters and the wizards show it.
TEST(IssueFieldTableTest, EveryFieldKeepsItsCaption)
{
    QStringList lines;
    for (const data::FieldDecl &field : core::bugsFile().fields)
        lines << field.name + QStringLiteral(": ") + issueFieldCaption(QStringLiteral("bug:") + field.name);
    test::expectPinnedLines(QStringLiteral("tests/issues/golden/issue-field-captions.txt"), lines);
}

// The pictures and notes the query, export, import and mass-update wizards show for the fields.
TEST(IssueFieldTableTest, TheWizardsShowEachFieldWithItsPicture)
{
    QStringList lines = issueFieldInformation().split(QChar(query::RegisteredFile::EntryEnd));
    for (QString &line : lines)
        line.replace(QChar(query::RegisteredFile::PartSeparator), QLatin1Char('|'));
    test::expectPinnedLines(QStringLiteral("tests/issues/golden/issue-wizard-fields.txt"), lines);
}

} // namespace
} // namespace tarvo::issues
