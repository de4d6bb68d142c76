#include "issues/ui/BrowseBugs.h"
#include "issues/ui/IssueBrowseFixture.h"
#include "listext/ListLoader.h"
#include "listext/ui/IssueFolder.h"
#include "listext/ui/ListsIdle.h"
#include "listext/ui/XploreClass.h"
#include "platform/data/Connection.h"
#include "platform/runtime/Worker.h"
#include "support/Eventually.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QThread>

#include <atomic>
#include <gtest/gtest.h>
#include <memory>

using namespace tarvo;
using tarvo::listext::ListLoader;
using tarvo::listext::Loading;

namespace {

// How the list is left: closed right after a move whose read is still on a worker.
enum class Close {
    AfterScroll,      // to the middle: the pager reads the page there
    AfterHeaderClick, // an order no index serves: the worker sorts it
    DuringSearch,     // a search under way beside one that does not end in the close's wait
    AfterCancel,      // a search cancelled by the user that does not end in the close's wait
    AfterScrollLocked // the page read waits for another connection's lock past the worker's end wait
};

struct Closing {
    const char *name;
    data::StoreKind kind;
    Close close;
};

// A read held on its worker until the context of the window that asked for it has ended: it goes on
// only once the session the program gave the window is freed.
struct Held {
    std::atomic<bool> reached{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> done{false};
    void waitForEnd() const
    {
        const QDeadlineTimer deadline(30000);
        while (!ended && !deadline.hasExpired())
            QThread::msleep(1);
    }
};

// The issue list as the program runs it, with the program's own context hooks (the window's session
// goes with its context, before the window and its loader), closed at once after a move: no read
// reaches what went, and the race detector sees nothing. On SQLite and on the PostgreSQL test server.
class IssueListClosing : public tarvo::test::IssueBrowseFixture,
                         public ::testing::WithParamInterface<Closing> {
  protected:
    static constexpr int Rows = 5000;

    void SetUp() override
    {
        setUpFolder(GetParam().kind);
        if (!issues)
            return;
        ASSERT_NO_FATAL_FAILURE(useProgramContexts([held = m_held] {
            // The session is freed: the held read goes on; the close goes on once it read.
            held->ended = true;
            if (held->reached)
                (void)tarvo::test::eventually([&] { return held->done.load(); });
        }));
        openBrowse();
        ASSERT_TRUE(browse);
        // Many issues of the program shown, written in one statement.
        issues->column(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO \"Bugs\" (\"ID\", \"PrgID\", \"Category\", \"Severity\", "
                           "\"Description\") SELECT 100000 + i, %2, 1 + i % 4, "
                           "CASE i % 3 WHEN 0 THEN 'Minor' WHEN 1 THEN 'Major' ELSE 'Crash' END, "
                           "'Closing issue ' || i FROM n")
                .arg(Rows)
                .arg(browse->filter().prgId));
        // The list is read anew with them (another tab first, then All) and counted after its page.
        browse->setShowFixed(true);
        browse->selectCategory(1);
        browse->selectCategory(5);
        ASSERT_TRUE(tarvo::test::eventually([&] { return model().loader().length() >= Rows; }));
        ASSERT_TRUE(tarvo::test::listsIdle());
    }
    void TearDown() override
    {
        ListLoader::setPageWatcher({});
        ListLoader::setWatcher({});
        ListLoader::setSearchWatcher({});
        // Whatever still reads after its window went ends before the folder goes.
        EXPECT_TRUE(Worker::endAll(QDeadlineTimer(30000)));
        IssueBrowseFixture::TearDown();
    }
    listext::ui::BrowseListModel &model() { return browse->issueList().model(); }

    // The pager's next page waits until the context ended, then reads.
    void holdNextPage()
    {
        ListLoader::setPageWatcher([held = m_held](const std::function<void()> &read) {
            if (held->reached.exchange(true)) {
                read();
                return;
            }
            held->waitForEnd();
            read();
            held->done = true;
        });
    }
    // The folder's own connection: another than the window's and its workers'.
    data::Connection &locker() { return **issues->session().connection(); }
    // A search held on its worker until the context ended.
    void holdSearch()
    {
        ListLoader::setSearchWatcher([held = m_held](qint64, qint64) {
            if (!held->reached.exchange(true))
                held->waitForEnd();
        });
        m_held->done = true;
        browse->searchText(QStringLiteral("mi"), true);
        ASSERT_TRUE(tarvo::test::eventually([&] { return m_held->reached.load(); }));
    }
    void scrollToMiddle()
    {
        QScrollBar *bar = browse->issueList().view()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
    }

    std::shared_ptr<Held> m_held = std::make_shared<Held>();
};

TEST_P(IssueListClosing, NoReadReachesTheClosedWindowsSession)
{
    if (!issues)
        return;
    bool locked = false;
    switch (GetParam().close) {
    case Close::AfterScroll:
        holdNextPage();
        scrollToMiddle();
        break;
    case Close::AfterHeaderClick:
        // The sort's first page, on the worker, waits until the context ended (the session went
        // with it), then reads.
        m_held->done = true;
        ListLoader::setWatcher([held = m_held](Loading what) {
            if (what == Loading::Sorting && !held->reached.exchange(true))
                held->waitForEnd();
        });
        // The priority icons: an order that neither a key nor a list index serves.
        browse->issueList().xplore().headerClicked(model().columnOf(QStringLiteral("PriorityIcon")));
        break;
    case Close::DuringSearch:
        // The first search is held until the context ended, past the close's wait for it; the
        // second, asked for meanwhile, runs on a worker of its own.
        ASSERT_NO_FATAL_FAILURE(holdSearch());
        browse->searchText(QStringLiteral("is"), true);
        break;
    case Close::AfterCancel: {
        // The search is held until the context ended; the user cancels it, and closes the window
        // while it still holds on.
        ASSERT_NO_FATAL_FAILURE(holdSearch());
        QPushButton *cancel = nullptr;
        ASSERT_TRUE(tarvo::test::eventually([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *progress = qobject_cast<QProgressDialog *>(w); progress && progress->isVisible())
                    cancel = progress->findChild<QPushButton *>();
            return cancel != nullptr;
        }));
        cancel->click();
        break;
    }
    case Close::AfterScrollLocked:
        // Another connection holds the issues: the page read waits for it, also after its stop
        // unless the stop ends its statement.
        m_held->done = true;
        ASSERT_TRUE(locker().execDirect(QStringLiteral("BEGIN")).ok());
        ASSERT_TRUE(locker().execDirect(QStringLiteral("LOCK TABLE \"Bugs\" IN ACCESS EXCLUSIVE MODE")).ok());
        locked = true;
        ListLoader::setPageWatcher([held = m_held](const std::function<void()> &read) {
            held->reached = true;
            read();
        });
        scrollToMiddle();
        break;
    }
    ASSERT_TRUE(tarvo::test::eventually([&] { return m_held->reached.load(); }));
    closeBrowse();
    EXPECT_TRUE(tarvo::test::eventually([&] { return browse.isNull(); }));
    if (locked) {
        EXPECT_TRUE(locker().execDirect(QStringLiteral("ROLLBACK")).ok());
    }
    EXPECT_TRUE(Worker::endAll(QDeadlineTimer(30000)));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, IssueListClosing,
    ::testing::Values(Closing{"ScrollSqlite", data::StoreKind::Sqlite, Close::AfterScroll},
                      Closing{"ScrollPostgres", data::StoreKind::Postgres, Close::AfterScroll},
                      Closing{"HeaderSqlite", data::StoreKind::Sqlite, Close::AfterHeaderClick},
                      Closing{"HeaderPostgres", data::StoreKind::Postgres, Close::AfterHeaderClick},
                      Closing{"SearchSqlite", data::StoreKind::Sqlite, Close::DuringSearch},
                      Closing{"SearchPostgres", data::StoreKind::Postgres, Close::DuringSearch},
                      Closing{"CancelSqlite", data::StoreKind::Sqlite, Close::AfterCancel},
                      Closing{"CancelPostgres", data::StoreKind::Postgres, Close::AfterCancel},
                      Closing{"LockedPagePostgres", data::StoreKind::Postgres, Close::AfterScrollLocked}),
    [](const ::testing::TestParamInfo<Closing> &info) { return std::string(info.param.name); });

} // namespace
