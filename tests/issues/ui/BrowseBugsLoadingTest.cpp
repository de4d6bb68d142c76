#include "issues/ui/BrowseBugs.h"
#include "issues/ui/IssueBrowseFixture.h"
#include "issues/ui/IssueDetailPanel.h"
#include "listext/WorkerGate.h"
#include "listext/ui/IssueFolder.h"
#include "listext/ui/ListsIdle.h"
#include "listext/ui/XploreClass.h"
#include "support/Eventually.h"
#include "support/ShownWindows.h"
#include "support/TestFolder.h"

#include <QDeadlineTimer>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>

#include <atomic>
#include <gtest/gtest.h>
#include <memory>

using namespace tarvo;
using tarvo::listext::ListLoader;
using tarvo::listext::Loading;

namespace {

// The issue browse with its list sorted on the worker from ten rows on (as a long list is), on
// SQLite and on the PostgreSQL test server; the program it opens on holds several pages of issues.
class BrowseBugsLoading : public tarvo::test::IssueBrowseFixture,
                          public ::testing::WithParamInterface<data::StoreKind> {
  protected:
    void SetUp() override
    {
        ListLoader::setLongListRows(10);
        setUpFolder(GetParam());
        if (!issues)
            return;
        // Some issues are fixed, so that the tabs without them leave rows out.
        issues->column(QStringLiteral("UPDATE \"Bugs\" SET \"Gray\"=1 WHERE \"ID\" % 5 = 0"));
        openBrowse();
        ASSERT_TRUE(browse);
        ASSERT_NO_FATAL_FAILURE(addIssues(300));
        browse->setShowFixed(true);
        browse->selectCategory(5);
        ASSERT_TRUE(tarvo::test::listsIdle());
        tarvo::test::drainEvents();
    }
    void TearDown() override
    {
        IssueBrowseFixture::TearDown();
        ListLoader::setWatcher({});
        ListLoader::setLongListRows(m_longRows);
    }
    listext::ui::BrowseList &list() { return browse->issueList(); }
    listext::ui::BrowseListModel &model() { return browse->issueList().model(); }
    // More issues of the program the browse shows, over every category.
    void addIssues(int n)
    {
        data::FileManager &bugs = issues->file(QStringLiteral("Bugs"));
        data::Record bug = bugs.newRecord();
        for (int i = 0; i < n; ++i) {
            bug.clear();
            bug.setValue(QStringLiteral("PrgID"), browse->filter().prgId);
            bug.setValue(QStringLiteral("Category"), 1 + i % 4);
            bug.setValue(QStringLiteral("Priority"), QStringLiteral("Low"));
            bug.setValue(QStringLiteral("PrioritySort"), 1 + (i * 7) % 3);
            bug.setValue(QStringLiteral("Description"), QStringLiteral("Added issue %1").arg(i + 1));
            ASSERT_TRUE(bugs.insert(bug).ok());
        }
    }
    // A click on the priority icons' header: an order (the priority, then the id) that neither a
    // key nor a list index serves, made on the worker.
    void sortByPriority() { list().xplore().headerClicked(model().columnOf(QStringLiteral("PriorityIcon"))); }
    // The list's length as its loader knows it: the model shows the rows a page at a time.
    qint64 length() { return model().loader().length(); }
    qint64 count(const QString &where)
    {
        // The browse shows the issues of the program it opened on.
        return issues
            ->column(QStringLiteral("SELECT COUNT(*) FROM \"Bugs\" WHERE \"PrgID\"=%1 AND (%2)")
                         .arg(browse->filter().prgId)
                         .arg(where))
            .value(0)
            .toLongLong();
    }

    const qint64 m_longRows = ListLoader::longListRows();
};

// Tab All sorted on the worker; a change of tab and, while the worker sorts that tab's first page,
// a header sort again: the sort overtakes the tab's read. The list has the tab's length, the last
// row (Ctrl+End) is the tab's last issue, and no row is left waiting.
TEST_P(BrowseBugsLoading, ASortWhileATabIsReadShowsTheTabsLength)
{
    sortByPriority();
    ASSERT_TRUE(tarvo::test::listsIdle());
    tarvo::test::drainEvents();
    ASSERT_EQ(length(), count(QStringLiteral("1=1")));
    {
        tarvo::test::WorkerGate held(Loading::Sorting);
        browse->selectCategory(1);
        ASSERT_TRUE(held.reached());
        sortByPriority(); // the other way
        held.open();
    }
    ASSERT_TRUE(tarvo::test::listsIdle());
    tarvo::test::drainEvents();
    const qint64 tab = count(QStringLiteral("\"Category\"=1"));
    EXPECT_EQ(length(), tab);
    list().step(3005); // Ctrl+End
    ASSERT_TRUE(tarvo::test::listsIdle());
    tarvo::test::drainEvents();
    EXPECT_EQ(length(), tab);
    EXPECT_EQ(list().currentRow(), tab - 1);
    const qint64 last = model().rawValue(list().currentRow(), QStringLiteral("BUG:ID")).toLongLong();
    EXPECT_EQ(issues->column(QStringLiteral("SELECT \"Category\" FROM \"Bugs\" WHERE \"ID\"=%1").arg(last))
                  .value(0)
                  .toInt(),
              1);
    EXPECT_FALSE(model().rowsAwaited());
}

// Ctrl+End in a list sorted on the worker: once the rows are shown nothing is left waiting.
TEST_P(BrowseBugsLoading, NoRowWaitsOnceTheLastRowsAreShown)
{
    sortByPriority();
    ASSERT_TRUE(tarvo::test::listsIdle());
    tarvo::test::drainEvents();
    list().step(3005);
    ASSERT_TRUE(tarvo::test::listsIdle());
    tarvo::test::drainEvents();
    ASSERT_EQ(list().currentRow(), length() - 1);
    EXPECT_GT(list().currentKey(), 0);
    EXPECT_FALSE(model().rowsAwaited());
}

// A row whose ids are still to come is no issue yet: Change is greyed and opens nothing, Send
// EMail sends nothing and the panel shows none; once the ids are in, they take that row's issue.
TEST_P(BrowseBugsLoading, TheRowActionsTakeOnlyTheCurrentRowsIssue)
{
    QPushButton *change = list().button(Request::Change);
    ASSERT_TRUE(change);
    ASSERT_TRUE(change->isEnabled());
    {
        tarvo::test::WorkerGate held(Loading::AwaitingIds);
        sortByPriority();
        ASSERT_TRUE(held.reached());
        // The first page is in and the rows beyond it counted (the count has a worker of its own).
        ASSERT_TRUE(tarvo::test::eventually(
            [&] { return !(model().loader().state() & (Loading::Sorting | Loading::Counting)); }));
        tarvo::test::drainEvents();
        ASSERT_EQ(list().currentRow(), 0);
        ASSERT_GT(browse->detailPanel()->shownId(), 0);
        // The user scrolls to the end, where the rows shown wait for their ids (as the paint asks
        // for them), and takes the last one.
        list().view()->scrollToBottom();
        (void)model().data(model().index(int(length()) - 1, 0));
        // A page asked for before (the first rows' neighbours) may still be on the pager's way:
        // the rows at the end are asked for once it came.
        ASSERT_TRUE(tarvo::test::eventually([&] { return model().rowsAwaited(); }));
        list().goToRow(length() - 1);
        tarvo::test::drainEvents();
        ASSERT_EQ(list().currentRow(), length() - 1);
        ASSERT_EQ(model().sourceRow(list().currentRow()), nullptr) << "the row waits for its ids";
        EXPECT_EQ(list().currentKey(), -1);
        EXPECT_FALSE(browse->currentIssue().isValid());
        EXPECT_FALSE(change->isEnabled());
        EXPECT_EQ(browse->detailPanel()->shownId(), 0);
        Q_EMIT list().rowActivated();
        tarvo::test::drainEvents();
        EXPECT_EQ(tarvo::test::shownWindow(QStringLiteral("UpdateBugs")), nullptr);
        browse->sendEMail(QString(), QPoint());
        EXPECT_TRUE(messages.texts().isEmpty()) << "a mail for another issue";
        held.open();
    }
    ASSERT_TRUE(tarvo::test::listsIdle());
    tarvo::test::drainEvents();
    const int row = list().currentRow();
    ASSERT_EQ(row, length() - 1);
    const qint64 id = model().rawValue(row, QStringLiteral("BUG:ID")).toLongLong();
    ASSERT_GT(id, 0);
    EXPECT_EQ(browse->currentIssue().integer(QStringLiteral("ID")), id);
    EXPECT_EQ(browse->detailPanel()->shownId(), id);
    EXPECT_TRUE(change->isEnabled());
    EXPECT_FALSE(model().rowsAwaited());
}

INSTANTIATE_TEST_SUITE_P(Stores, BrowseBugsLoading,
                         ::testing::Values(data::StoreKind::Sqlite, data::StoreKind::Postgres),
                         [](const ::testing::TestParamInfo<data::StoreKind> &info) {
                             return info.param == data::StoreKind::Postgres ? std::string("PostgreSQL")
                                                                            : std::string("SQLite");
                         });

} // namespace
