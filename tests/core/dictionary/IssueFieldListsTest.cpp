#include "core/dictionary/TarvoDictionary.h"
#include "core/placeholders/TemplateVariables.h"
#include "platform/data/RecordLayout.h"
#include "support/PinnedLines.h"

#include <gtest/gtest.h>

namespace tarvo::core {
namespace {

// The issue's fields as the dictionary lays them out and as the placeholders offer them: a
// field lost, added or moved in any of these lists changes stored files, mails or pickers, so each
// list is pinned in full.
TEST(IssueFieldListsTest, TheIssueRecordKeepsItsFieldsTheirOrderAndTheTextSearch)
{
    const data::FileDecl bugs = bugsFile();
    QStringList lines;
    for (const data::FieldDecl &field : bugs.fields)
        lines << QStringLiteral("%1 type %2 size %3").arg(field.name).arg(int(field.type)).arg(field.size);
    for (const QString &searched : bugs.textIndex)
        lines << QStringLiteral("text search %1").arg(searched);
    test::expectPinnedLines(QStringLiteral("tests/core/golden/issue-record.txt"), lines);
}

TEST(IssueFieldListsTest, IssuePlaceholdersKeepTheirNamesAndOrder)
{
    test::expectPinnedLines(QStringLiteral("tests/core/golden/issue-picker-fields.txt"),
                            TemplateVariables::issueFieldNames());
    test::expectPinnedLines(
        QStringLiteral("tests/core/golden/issue-placeholders.txt"),
        TemplateVariables::names(TemplateVariables::Issue, data::RecordLayout::make(bugsFile())));
}

} // namespace
} // namespace tarvo::core
