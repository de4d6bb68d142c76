/*
 * Tests FillStatusList, which refills a StatusQueue either from a status source or, when the
 * workflow is on, from workflow transitions that depend on the user's rights. From the source, the
 * list is the program's own statuses, then an empty separator entry, then the general statuses.
 * TableStatuses is a fake source that counts its reads, so the workflow tests can show that the
 * source is never consulted. Most tests seed the queue with a stale entry to show that filling
 * replaces the old content instead of appending to it.
 */
#include "core/lists/FakeAccessServices.h"
#include "core/lists/FillStatusList.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace tarvo::core;

namespace {

// Fake status source: hands out the fixed rows and counts each call in reads.
class TableStatuses final : public StatusSource {
  public:
    std::vector<StatusRow> rows;
    int reads = 0;

    RowsRead<StatusRow> statuses() override
    {
        ++reads;
        return {rows, std::nullopt};
    }
};

// General statuses G1, G2; program 7 has A and B; program 8 has C; note statuses of the
// reserved program numbers are passed over. File order deliberately scrambled.
TableStatuses statusFile()
{
    TableStatuses file;
    // Row fields are program, sort, status, gray and color; a queue entry holds status, color,
    // gray and sort, so {7, 1, "A", false, 11} becomes {"A", 11, false, 1}.
    file.rows = {{7, 2, "B", false, 22},           {0, 2, "G2", true, 2},  {8, 1, "C", false, 3},
                 {200000001, 1, "Note", false, 9}, {7, 1, "A", false, 11}, {0, 1, "G1", false, 1}};
    return file;
}

TEST(FillStatusList, WithoutWorkflowOwnStatusesThenEmptyThenGeneral)
{
    TableStatuses file = statusFile();
    StatusQueue queue{{"stale", 0, false, 0}};
    // Traced: program 7's rows A (sort 1) and B (sort 2) come first, in sort order despite the
    // file order, then the empty entry, then G1 and G2; the Note row is not offered.
    ASSERT_TRUE(FillStatusList(queue, 0, true, {7, "A"}, {}, file, {}).ok());
    const StatusQueue expected{
        {"A", 11, false, 1}, {"B", 22, false, 2}, {}, {"G1", 1, false, 1}, {"G2", 2, true, 2}};
    EXPECT_EQ(queue, expected);

    // The same queue is filled again and must hold only the new result; program 9 has no rows, so
    // no separator is added.
    ASSERT_TRUE(FillStatusList(queue, 9, false, {7, "A"}, {}, file, {}).ok());
    EXPECT_EQ(queue, StatusQueue({{"G1", 1, false, 1}, {"G2", 2, true, 2}}))
        << "no own statuses: no empty entry";

    ASSERT_TRUE(FillStatusList(queue, 0, false, {}, {}, file, {}).ok());
    // With program 0 the general statuses come first and the empty entry comes last.
    EXPECT_EQ(queue, StatusQueue({{"G1", 1, false, 1}, {"G2", 2, true, 2}, {}})) << "program 0";
}

// Projection of a queue entry without its color, so the expectations compare status, sort and
// gray; the color is checked on its own.
struct Offered final {
    QString status;
    int sort;
    bool gray;
    bool operator==(const Offered &) const = default;
};

// The status is the current issue's stored text; assignIssue and allowChange go into the workflow
// settings.
struct WorkflowCase final {
    const char *name;
    const char *status;
    int assignIssue;
    bool allowChange;
    QSet<int> rights; // the user's BEN:UserByte numbers
    std::vector<Offered> expected;
};

// Going by the cases, right N allows the status whose sort is N-1: {4, 5} offers Postponed (3) and
// Investigated (4) but not Resolved (5).
const QSet<int> kAll{2, 3, 4, 5, 6, 7, 8, 9};

class WorkflowTransitions : public testing::TestWithParam<WorkflowCase> {};

TEST_P(WorkflowTransitions, OffersAllowedStatusesTheUserMaySet)
{
    const WorkflowCase &c = GetParam();
    TableStatuses file = statusFile();
    tarvo::test::FakeAccessServices access;
    for (int right : c.rights)
        access.values[QString("BEN:UserByte%1").arg(right)] = "1";
    StatusQueue queue{{"stale", 0, false, 0}};
    // Compared with the first test, passing these settings makes the list come from the workflow
    // instead of the status file.
    ASSERT_TRUE(FillStatusList(queue, 0, true, {7, c.status}, {true, c.assignIssue, c.allowChange}, file,
                               accessWorkflowRights(access))
                    .ok());
    std::vector<Offered> offered;
    for (const auto &entry : queue) {
        offered.push_back({entry.status, entry.statusSort, entry.statusGray});
        // Workflow entries carry no color.
        EXPECT_EQ(entry.statusColor, 0);
    }
    EXPECT_EQ(offered, c.expected);
    EXPECT_EQ(file.reads, 0) << "the workflow never reads the status file";
}

const Offered kNew{"New", 1, false}, kAssigned{"Assigned", 2, false}, kPostponed{"Postponed", 3, false},
    kInvestigated{"Investigated", 4, false}, kResolved{"Resolved", 5, false}, kVerified{"Verified", 6, false},
    kFailed{"Failed", 7, false}, kClosed{"Closed", 8, true};

// For a new issue, assignIssue 1 offers Assigned even with no rights, 2 offers New and Assigned,
// and 3 offers only New. Trailing blanks are ignored, and a status text in another letter case
// matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkflowTransitions,
    testing::Values(
        WorkflowCase{"NewIssueAssignRequiredNeedsNoRight", "", 1, false, {}, {kAssigned}},
        WorkflowCase{"NewIssueAssignAllowed", "", 2, false, kAll, {kNew, kAssigned}},
        WorkflowCase{"NewIssueAssignAllowedOnlyNewRight", "", 2, false, {2}, {kNew}},
        WorkflowCase{"NewIssueAssignNotAllowed", "", 3, false, kAll, {kNew}},
        WorkflowCase{"NewIssueAssignNotAllowedWithoutRight", "", 3, false, {3}, {}},
        WorkflowCase{"BlankStatusIsANewIssue", "   ", 3, false, {2}, {kNew}},
        WorkflowCase{"NewWithoutChangesBeforeAssignment", "New", 1, false, kAll, {kAssigned, kPostponed}},
        WorkflowCase{"NewWithChangesBeforeAssignment",
                     "New",
                     1,
                     true,
                     kAll,
                     {kAssigned, kPostponed, kInvestigated, kResolved}},
        WorkflowCase{"Assigned", "Assigned", 1, false, kAll, {kPostponed, kInvestigated, kResolved}},
        WorkflowCase{
            "AssignedWithoutResolveRight", "Assigned", 1, false, {4, 5}, {kPostponed, kInvestigated}},
        WorkflowCase{"Postponed", "Postponed", 1, false, kAll, {kAssigned}},
        WorkflowCase{"Investigated", "Investigated", 1, false, kAll, {kPostponed, kResolved}},
        WorkflowCase{"Resolved", "Resolved", 1, false, kAll, {kVerified, kFailed}},
        WorkflowCase{"Verified", "Verified", 1, false, kAll, {kClosed}},
        WorkflowCase{"ClosedStaysClosable", "Closed", 1, false, {9}, {kClosed}},
        WorkflowCase{"FailedWithTwoRights", "Failed", 1, false, {3, 6}, {kAssigned, kResolved}},
        WorkflowCase{"TrailingBlanksDoNotCount", "Failed   ", 1, false, {3}, {kAssigned}},
        WorkflowCase{"OtherLetterCaseMatchesNothing", "failed", 1, false, kAll, {}},
        WorkflowCase{"UnknownStatus", "Whatever", 1, false, kAll, {}}),
    [](const testing::TestParamInfo<WorkflowCase> &info) { return std::string(info.param.name); });

TEST(FillStatusList, WorkflowKnowsTheStatusInEitherLanguage)
{
    // A folder changes its language, its issues keep the words they were saved with: the status
    // keeps its place in the workflow, and the list offers the words of the interface.
    TableStatuses file = statusFile();
    const auto german = [](const QString &text) {
        if (text == "Assigned")
            return QStringLiteral("Zugewiesen");
        if (text == "Postponed")
            return QStringLiteral("Zurückgestellt");
        return text;
    };
    // A default TranslateFn leaves the workflow's English words as they are.
    const TranslateFn english;
    const auto everyRight = [](const QString &) { return true; };
    const struct {
        const char *stored;
        const TranslateFn &shown;
        QStringList offered;
    } cases[] = {
        {"New", german, {"Zugewiesen", "Zurückgestellt"}},
        {"Neu", german, {"Zugewiesen", "Zurückgestellt"}},
        {"Neu   ", english, {"Assigned", "Postponed"}},
        {"Zurückgestellt", english, {"Assigned"}},
        {"Nouveau", german, {}},
    };
    // "Neu" and "Zurückgestellt" are recognized although the given function translates only
    // Assigned and Postponed, so recognizing a stored word does not depend on the function that
    // shows the offered words.
    for (const auto &c : cases) {
        StatusQueue queue;
        ASSERT_TRUE(
            FillStatusList(queue, 0, true, {7, c.stored}, {true, 1, false}, file, everyRight, c.shown).ok());
        QStringList offered;
        for (const auto &entry : queue)
            offered << entry.status;
        EXPECT_EQ(offered, c.offered) << c.stored;
    }
}

TEST(FillStatusList, WorkflowWithoutCurrentIssueIsEmpty)
{
    TableStatuses file = statusFile();
    StatusQueue queue{{"stale", 0, false, 0}};
    // With the third argument false, the queue ends up empty even with the workflow on and every
    // right granted.
    ASSERT_TRUE(FillStatusList(queue, 7, false, {7, "New"}, {true, 1, true}, file, [](const QString &) {
                    return true;
                }).ok());
    EXPECT_TRUE(queue.empty());
}

} // namespace
