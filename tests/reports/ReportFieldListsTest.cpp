#include "reports/ReportFields.h"
#include "support/PinnedLines.h"

#include <gtest/gtest.h>

namespace tarvo::reports {
namespace {

// The names a report layout places for an issue, as fields and as variables, and the whole list
// the designer offers for the report types that show issues: a layout made with one of them must
// keep finding it.
TEST(ReportFieldListsTest, IssueNamesKeepTheirOrder)
{
    QStringList lines;
    for (const char *letter : {"F", "V"})
        for (const QString &name : ReportFields::names(QStringLiteral("Bugs"), QLatin1String(letter)))
            lines << QLatin1String(letter) + u' ' + name;
    for (const core::ReportType type : {core::ReportType::Issues, core::ReportType::AttachmentSheet})
        for (const QString &name : ReportFields::reportNames(type))
            lines << QStringLiteral("type %1 %2").arg(int(type)).arg(name);
    test::expectPinnedLines(QStringLiteral("tests/reports/golden/issue-report-names.txt"), lines);
}

} // namespace
} // namespace tarvo::reports
