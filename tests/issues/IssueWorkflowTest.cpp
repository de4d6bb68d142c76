/*
 * Tests the issue workflow against settings and issue records built in memory: which person groups
 * a status opens, how the three person lists fill from each user's option string, how a new issue
 * is primed, when saving closes an issue, how responsible persons are joined, and how status rows
 * set the sort and grey fields. Each test builds its own IssueWorkflow from a fresh settings
 * record, so no state passes from one test to the next.
 */
#include "issues/IssueWorkflow.h"

#include "core/dictionary/TarvoDictionary.h"
#include "issues/IssueStatus.h"
#include "platform/data/RecordLayout.h"

#include <gtest/gtest.h>

namespace tarvo::test {

using issues::IssueWorkflow;
using issues::WorkflowGroups;

namespace {

// WFENABLE is set to 1 before the loop, so a caller that passes WFENABLE 0 overrides it. The
// layout is made once and shared by every call.
core::SettingsValues settingsWith(std::initializer_list<std::pair<const char *, int>> values)
{
    static const auto layout = data::RecordLayout::make(core::parameterFile());
    data::Record settings(layout);
    settings.setValue(QStringLiteral("WFENABLE"), 1);
    for (const auto &[name, value] : values)
        settings.setValue(QString::fromLatin1(name), value);
    return core::SettingsValues(settings);
}

// Category 2 is what makes the close question below name a Feature.
data::Record issueIn(const QString &status)
{
    static const auto layout = data::RecordLayout::make(core::bugsFile());
    data::Record issue(layout);
    issue.setValue(QStringLiteral("Status"), status);
    issue.setValue(QStringLiteral("Category"), 2);
    return issue;
}

// One row of the group table: the stored status, the WFCloseIssue value, and the groups expected
// back, compared as a whole with ==.
struct GroupCase {
    const char *status;
    int closeRule;
    WorkflowGroups groups;
};

class WorkflowGroupsTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(WorkflowGroupsTest, StatusOpensItsGroups)
{
    const IssueWorkflow workflow(settingsWith({{"WFCloseIssue", GetParam().closeRule}}));
    EXPECT_EQ(workflow.groupsFor(QString::fromUtf8(GetParam().status)), GetParam().groups);
}

// Trailing spaces are ignored ("Verified  " still matches) but case is not ("assigned" opens
// nothing). Verified opens only the third group under close rule 1 and also the second under rule
// 2. German names open the same groups as their English ones.
INSTANTIATE_TEST_SUITE_P(Statuses, WorkflowGroupsTest,
                         ::testing::Values(GroupCase{"Assigned", 1, {true, false, false}},
                                           GroupCase{"Verified  ", 1, {false, false, true}},
                                           GroupCase{"Verified", 2, {false, true, true}},
                                           GroupCase{"Closed", 1, {false, true, false}},
                                           GroupCase{"Resolved", 0, {false, true, true}},
                                           GroupCase{"New", 1, {}}, GroupCase{"assigned", 1, {}},
                                           // saved in German, shown in English
                                           GroupCase{"Zugewiesen", 1, {true, false, false}},
                                           GroupCase{"Überprüft", 2, {false, true, true}}));

TEST(IssueWorkflowTest, PersonListsFollowTheUsersOptions)
{
    // An empty list leaves only WFENABLE on.
    const IssueWorkflow workflow(settingsWith({}));
    const std::vector<core::UserQueueEntry> users = {
        {QStringLiteral("NEW"), QStringLiteral("New and verify"), {}},
        {QStringLiteral("ALL"), QStringLiteral("Everything"), {}},
        {QStringLiteral("NON"), QStringLiteral("Nothing"), {}}};
    // Under status New with every group on, the assign list takes all three users, the verified
    // list takes NEW and ALL, and the fixed list takes only ALL. So each list reads a different
    // position of the option string.
    const auto options = [](const QString &user) {
        if (user == QStringLiteral("NEW"))
            return QStringLiteral("10000100");
        if (user == QStringLiteral("ALL"))
            return QStringLiteral("11111111");
        return QStringLiteral("1"); // too short for any option but the first... and the first is New only
    };
    issues::WorkflowLists lists;
    // The lists are filled in place, so reusing the same object shows what a later call leaves
    // alone.
    workflow.fillLists(users, QStringLiteral("New"), {true, true, true}, options, lists);
    ASSERT_EQ(lists.assign.size(), 3u);
    ASSERT_EQ(lists.verified.size(), 2u);
    EXPECT_EQ(lists.verified[0].userMak, QStringLiteral("NEW"));
    ASSERT_EQ(lists.fixed.size(), 1u);
    EXPECT_EQ(lists.fixed[0].userMak, QStringLiteral("ALL"));

    workflow.fillLists(users, QStringLiteral("Assigned"), {true, false, false}, options, lists);
    ASSERT_EQ(lists.assign.size(), 1u);
    EXPECT_EQ(lists.assign[0].userMak, QStringLiteral("ALL"));
    EXPECT_EQ(lists.verified.size(), 2u); // a disabled group keeps its list

    // With no group enabled, assign still holds the one entry from the call before.
    workflow.fillLists(users, QStringLiteral("Assigned"), {}, options, lists);
    EXPECT_EQ(lists.assign.size(), 1u);
}

TEST(IssueWorkflowTest, NewIssuesStartAsNewOrAssigned)
{
    // The status starts empty, so the asserts below show what primeNew writes.
    data::Record issue = issueIn(QString());
    IssueWorkflow(settingsWith({})).primeNew(issue);
    EXPECT_EQ(issue.text(QStringLiteral("Status")), QStringLiteral("New"));
    EXPECT_EQ(issue.integer(QStringLiteral("StatusSort")), 1);
    // The same record is primed again; with WFAssignIssue on, a new issue starts as Assigned with
    // sort 2 instead of New with sort 1.
    IssueWorkflow(settingsWith({{"WFAssignIssue", 1}})).primeNew(issue);
    EXPECT_EQ(issue.text(QStringLiteral("Status")), QStringLiteral("Assigned"));
    EXPECT_EQ(issue.integer(QStringLiteral("StatusSort")), 2);
    data::Record untouched = issueIn(QStringLiteral("Open"));
    // With the workflow off, primeNew leaves an existing status as it was.
    IssueWorkflow(settingsWith({{"WFENABLE", 0}})).primeNew(untouched);
    EXPECT_EQ(untouched.text(QStringLiteral("Status")), QStringLiteral("Open"));
}

TEST(IssueWorkflowTest, SavingClosesResolvedOrVerifiedIssuesByTheSettings)
{
    // Rule 1 closes Resolved but not Verified, rule 2 closes Verified, and rule 3 does not close
    // Resolved.
    EXPECT_TRUE(
        IssueWorkflow(settingsWith({{"WFCloseIssue", 1}})).closesOnSave(issueIn(QStringLiteral("Resolved"))));
    EXPECT_FALSE(
        IssueWorkflow(settingsWith({{"WFCloseIssue", 1}})).closesOnSave(issueIn(QStringLiteral("Verified"))));
    EXPECT_TRUE(
        IssueWorkflow(settingsWith({{"WFCloseIssue", 2}})).closesOnSave(issueIn(QStringLiteral("Verified"))));
    EXPECT_FALSE(
        IssueWorkflow(settingsWith({{"WFCloseIssue", 3}})).closesOnSave(issueIn(QStringLiteral("Resolved"))));
    data::Record issue = issueIn(QStringLiteral("Resolved"));
    // close is static and needs no settings; it sets the status to Closed, StatusSort to 8 and
    // Gray to 1.
    IssueWorkflow::close(issue);
    EXPECT_EQ(issue.text(QStringLiteral("Status")), QStringLiteral("Closed"));
    EXPECT_EQ(issue.integer(QStringLiteral("StatusSort")), 8);
    EXPECT_EQ(issue.integer(QStringLiteral("Gray")), 1);
    EXPECT_EQ(IssueWorkflow::closeQuestion(issue), QStringLiteral("Do you want to close this Feature now?"));
}

TEST(IssueWorkflowTest, AllResponsiblePersonsJoinsAndCutsAtTheFieldWidth)
{
    // The parts are joined with '|', and an empty first person still leaves the leading '|'.
    EXPECT_EQ(IssueWorkflow::allResponsiblePersons(QStringLiteral("JDO"),
                                                   {QStringLiteral("DEF"), QStringLiteral("GHI")}),
              QStringLiteral("JDO|DEF|GHI"));
    EXPECT_EQ(IssueWorkflow::allResponsiblePersons(QString(), {QStringLiteral("DEF")}),
              QStringLiteral("|DEF"));
    // The names run P11 to P99. "JDO" plus nine "|Pnn" parts makes 3 + 36 = 39 characters, so the
    // cut at 35 keeps 3 + 8 × 4 and ends after P88.
    QStringList nine;
    for (int i = 1; i <= 9; ++i)
        nine << QStringLiteral("P%1%1").arg(i);
    const QString all = IssueWorkflow::allResponsiblePersons(QStringLiteral("JDO"), nine);
    EXPECT_EQ(all.size(), 35);
    EXPECT_TRUE(all.endsWith(QStringLiteral("|P88")));
}

TEST(IssueStatusTest, ListRowsBringTheirSortAndGreyFlag)
{
    // Each row carries the status name, a grey flag and a sort value; only "Done" is grey.
    const core::StatusQueue statuses = {{QStringLiteral("Open"), 0, false, 3},
                                        {QStringLiteral("Done"), 0, true, 9}};
    data::Record issue = issueIn(QStringLiteral("Done"));
    // With the workflow off, settleNew leaves the status Done and takes its sort 9 and grey flag
    // from the matching row.
    issues::IssueStatus::settleNew(issue, IssueWorkflow(settingsWith({{"WFENABLE", 0}})), statuses,
                                   {{QStringLiteral("2.0"), 0}, {QStringLiteral("1.0"), 80000}});
    EXPECT_EQ(issue.integer(QStringLiteral("StatusSort")), 9);
    EXPECT_EQ(issue.integer(QStringLiteral("Gray")), 1);
    EXPECT_EQ(issue.text(QStringLiteral("Version")), QStringLiteral("1.0")); // the first with a date

    // Positions count from 1, so 1 picks "Open" and clears Gray; 3 lies past the two rows.
    EXPECT_TRUE(issues::IssueStatus::takePosition(issue, statuses, 1));
    EXPECT_EQ(issue.text(QStringLiteral("Status")), QStringLiteral("Open"));
    EXPECT_EQ(issue.integer(QStringLiteral("Gray")), 0);
    EXPECT_FALSE(issues::IssueStatus::takePosition(issue, statuses, 3)); // beyond the list: unchanged
    EXPECT_EQ(issue.text(QStringLiteral("Status")), QStringLiteral("Open"));
}

} // namespace

} // namespace tarvo::test
