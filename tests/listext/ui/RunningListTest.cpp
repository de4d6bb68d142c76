#include "core/dictionary/TarvoDictionary.h"
#include "listext/ViewRowSource.h"
#include "listext/WorkerGate.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/BrowseListModel.h"
#include "listext/ui/IssueFolder.h"
#include "listext/ui/ListsIdle.h"
#include "listext/ui/StatusIssues.h"
#include "platform/data/Connection.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "platform/net/PeerDirectory.h"
#include "support/Eventually.h"
#include "support/ScriptedMessages.h"
#include "support/SmallBugStore.h"
#include "support/StatementTrace.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <sqlite3.h>

using namespace tarvo;
using namespace tarvo::listext;
using namespace tarvo::listext::ui;
using tarvo::listext::test::IssueFolder;
using tarvo::test::eventually;
using tarvo::test::listsIdle;

namespace {

const std::vector<SortKey> byDescription{{QStringLiteral("BUG:Description"), false, false}};
const std::vector<SortKey> byDescriptionDown{{QStringLiteral("BUG:Description"), true, false}};
// An order the list index serves: its first and last pages come by the index, its places by ids.
const std::vector<SortKey> byStatus{{QStringLiteral("BUG:Status"), false, true}};
const std::vector<SortKey> byStatusDown{{QStringLiteral("BUG:Status"), true, true}};

// The issue list as the program runs it: the issues of a real data folder in a list window's list,
// in an order no index serves (sorted, its ids read and its pages read on the list's workers), while
// the program's peer directory beats on the same store and a second copy, with a connection of its
// own, writes to it.
class RunningList : public ::testing::TestWithParam<data::StoreKind> {
  protected:
    void SetUp() override
    {
        issues = IssueFolder::forTest(dir, GetParam());
        if (!issues)
            return;
        ListLoader::setLongListRows(100);
        const QString folder = issues->session().dictionary().dataFolder();
        peers = std::make_unique<net::PeerDirectory>(folder, net::PeerDirectory::Timing{100, 4000, 0});
        net::PeerEntry self;
        self.runId = QByteArray(16, 'w');
        self.service = QStringLiteral("Tarvo");
        self.computer = QStringLiteral("here");
        self.port = 1;
        peers->announce(self);
        auto dictionary = data::Dictionary::open(core::tarvoDictionary(), folder);
        ASSERT_TRUE(dictionary.ok()) << dictionary.error().message.toStdString();
        otherDictionary = std::move(dictionary.value());
        otherSession = otherDictionary->createSession(2, &reporter);

        rows = std::make_unique<ViewRowSource>(issues->file(QStringLiteral("Bugs")),
                                               QStringLiteral("BUG:KeyID"));
        ListDeclaration declaration;
        declaration.columns = tarvo::listext::test::statusColumns();
        declaration.pageSize = 20;
        list = std::make_unique<BrowseList>(std::move(declaration), *rows, QString());
        list->model().setWindowPages(3);
        list->model().setCountAfterPage(true);
        list->panel()->resize(400, 300);
        list->panel()->show();
        ASSERT_TRUE(list->reload().ok());
        ASSERT_TRUE(list->model().setOrder(byDescription).ok());
        ASSERT_TRUE(listsIdle());
        ASSERT_EQ(list->model().rowCount(), IssueFolder::Issues);
    }
    void TearDown() override
    {
        list.reset();
        peers.reset();
        ListLoader::setWatcher({});
        ListLoader::setPageWatcher({});
        ListLoader::setLongListRows(longRows);
    }
    bool ready() const { return list != nullptr; }
    data::Connection &windowsConnection() { return *issues->session().store().connection().value(); }
    BrowseListModel &model() { return list->model(); }
    QTableView &view() { return *list->view(); }

    // The rows on screen: every one of them held and shown with its ID.
    void expectShownRowsFilled()
    {
        const int top = view().rowAt(0);
        int bottom = view().rowAt(view().viewport()->height() - 1);
        if (bottom < 0)
            bottom = model().rowCount() - 1;
        ASSERT_GE(top, 0);
        for (int r = top; r <= bottom; ++r) {
            EXPECT_NE(model().loader().heldRow(r), nullptr) << "row " << r << " not held";
            const QString id = model().data(model().index(r, 0)).toString();
            EXPECT_TRUE(!id.isEmpty() && id != QStringLiteral("0"))
                << "row " << r << " shows \"" << id.toStdString() << '"';
        }
    }
    // The IDs of the rows on screen, as shown.
    QStringList shownIds()
    {
        QStringList ids;
        const int top = view().rowAt(0);
        const int bottom = view().rowAt(view().viewport()->height() - 1);
        for (int r = top; r >= 0 && r <= (bottom < 0 ? model().rowCount() - 1 : bottom); ++r)
            ids << model().data(model().index(r, 0)).toString();
        return ids;
    }
    // The statements a move runs on the window's connection until the list is idle again.
    QStringList onWindow(const std::function<void()> &move)
    {
        return tarvo::test::statementsOn(windowsConnection(), [&] {
            move();
            EXPECT_TRUE(listsIdle());
            EXPECT_TRUE(eventually([&] { return !model().countPending(); }));
            EXPECT_TRUE(listsIdle());
        });
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&view(), Qt::Key(key), modifiers);
    }
    // Counts the reads of every id of the list, on the list's reader and on its pager; holds the
    // reader before it sorts a first page while holdSort is set, and the pager before it reads a
    // page asked for while holdPages is set.
    void countIdReads()
    {
        ListLoader::setWatcher([this](Loading what) {
            if (what == Loading::AwaitingIds)
                ++idReads;
            if (what != Loading::Sorting || !holdSort)
                return;
            sortHeld = true;
            const QDeadlineTimer deadline(30000);
            while (holdSort && !deadline.hasExpired())
                QThread::msleep(1);
            sortHeld = false;
        });
        ListLoader::setPageWatcher([this](const std::function<void()> &read) {
            const QDeadlineTimer deadline(30000);
            while (holdPages && !deadline.hasExpired())
                QThread::msleep(1);
            auto connection = issues->session().store().connection();
            const QStringList statements = tarvo::test::statementsOn(*connection.value(), read);
            idReads +=
                int(statements.filter(QRegularExpression(QStringLiteral("SELECT \"_rid\" FROM"))).size());
        });
    }
    // The moves of a user who reads the list.
    void moveAbout()
    {
        for (const auto &[k, modifiers] :
             std::vector<std::pair<int, Qt::KeyboardModifiers>>{{Qt::Key_PageDown, Qt::NoModifier},
                                                                {Qt::Key_End, Qt::ControlModifier},
                                                                {Qt::Key_PageUp, Qt::NoModifier},
                                                                {Qt::Key_Home, Qt::ControlModifier},
                                                                {Qt::Key_Down, Qt::NoModifier}}) {
            key(k, modifiers);
            EXPECT_TRUE(listsIdle());
            expectShownRowsFilled();
        }
    }
    // A statement of the second copy's, on its connection.
    void otherRuns(const QString &sql)
    {
        auto connection = otherSession->connection();
        ASSERT_TRUE(connection.ok());
        auto done = (*connection)->execDirect(sql);
        ASSERT_TRUE(done.ok()) << done.error().message.toStdString();
    }
    // The second copy adds a customer, a table the list does not read.
    void otherAddsACustomer()
    {
        data::FileManager *customers = otherSession->file(QStringLiteral("Customer"));
        ASSERT_TRUE(customers->open().ok());
        data::Record customer = customers->newRecord();
        customer.setValue(QStringLiteral("Searchname"), QStringLiteral("another copy's"));
        ASSERT_TRUE(customers->insert(customer).ok());
    }
    // The second copy changes a field of an issue of the list.
    void otherChanges(int id, const QString &field, const QString &value)
    {
        data::FileManager *bugs = otherSession->file(QStringLiteral("Bugs"));
        ASSERT_TRUE(bugs->open().ok());
        data::Record issue = bugs->newRecord();
        issue.setValue(QStringLiteral("ID"), id);
        ASSERT_TRUE(bugs->fetch(QStringLiteral("BUG:KeyID"), issue).ok());
        const data::Record stored = issue;
        issue.setValue(field, value);
        ASSERT_TRUE(bugs->update(issue, stored).ok());
    }

    const qint64 longRows = ListLoader::longListRows();
    tarvo::test::TempDir dir;
    tarvo::test::ScriptedMessages messages;
    tarvo::test::SilentReporter reporter;
    std::unique_ptr<IssueFolder> issues;
    std::unique_ptr<net::PeerDirectory> peers;
    std::unique_ptr<data::Dictionary> otherDictionary;
    std::unique_ptr<data::Session> otherSession;
    std::unique_ptr<ViewRowSource> rows;
    std::unique_ptr<BrowseList> list;
    std::atomic<int> idReads{0};
    std::atomic<bool> holdSort{false};
    std::atomic<bool> sortHeld{false};
    std::atomic<bool> holdPages{false};
};

// The user's moves in an order no index serves, with the heartbeat and the second copy's writes
// between them, and a read of the ids that fails: not one statement runs on the window's
// connection, from the move until the list is idle again, and then every row on screen shows. So
// too when the second copy changes the current issue in an order an index serves, and the list is
// read anew as the copy's notice has it: the rows shown stay until the new replace them, and a
// failure of that read is shown and read again at the next move. In that order the last page is
// read by the index, without the ids of every row. A header click into that order, and in the
// list's key order a refresh, the form's hand-back of the row it saved and a refresh after the
// current issue was deleted, read on the pager as well, the rows and the current row shown
// meanwhile; the row asked for, or its neighbour, is current once the answer came.
TEST_P(RunningList, MovesRunNoStatementOnTheWindowsConnection)
{
    if (!ready())
        GTEST_SKIP();
    const QString changed = QStringLiteral("Changed elsewhere");
    const QString movedLast = QStringLiteral("Zz elsewhere");
    const auto currentIssue = [&] { return model().data(model().index(list->currentRow(), 0)).toString(); };
    QString changedIssue;
    // A read anew asked for by the window: read on the pager, while the rows shown and the current
    // row stay as the user sees them until the answer comes.
    const auto keptMeanwhile = [&](const std::function<void()> &ask) {
        const QStringList shown = shownIds();
        const QString current = currentIssue();
        {
            tarvo::test::WorkerGate gate(Loading::Placing);
            ask();
            EXPECT_TRUE(gate.reached()) << "not read on the pager";
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            EXPECT_EQ(shownIds(), shown) << "the rows shown while the list is read anew";
            EXPECT_EQ(currentIssue(), current);
        }
        ASSERT_TRUE(listsIdle());
    };
    // The issue the form saved, and the one the second copy deleted and its neighbour after it.
    QString savedIssue;
    qint64 savedKey = -1;
    QString neighbour;
    int issuesLeft = IssueFolder::Issues;
    const struct {
        const char *what;
        std::function<void()> move;
        std::function<void()> before = {}; // what leads to the move, its statements not looked at
    } moves[] = {
        {"a row clicked", [&] { view().setCurrentIndex(model().index(3, 0)); }},
        {"PageDown", [&] { key(Qt::Key_PageDown); }},
        {"Ctrl+End", [&] { key(Qt::Key_End, Qt::ControlModifier); }},
        {"PageUp", [&] { key(Qt::Key_PageUp); }},
        {"Ctrl+Home", [&] { key(Qt::Key_Home, Qt::ControlModifier); }},
        {"a row far down", [&] { list->goToRow(170); }},
        {"the locator", [&] { ASSERT_TRUE(list->locate(QStringLiteral("Issue number 25")).ok()); }},
        {"the Status header clicked twice, the second before the first's rows came",
         [&] {
             keptMeanwhile([&] {
                 ASSERT_TRUE(model().setOrder(byStatusDown).ok());
                 ASSERT_TRUE(model().setOrder(byStatus).ok());
             });
             // The screen spans two statuses: in the last click's order, the earlier first.
             const QStringList shown = shownIds();
             const int top = view().rowAt(0);
             for (int r = top + 1; r < top + int(shown.size()); ++r)
                 EXPECT_LE(QString::compare(model().data(model().index(r - 1, 1)).toString(),
                                            model().data(model().index(r, 1)).toString(),
                                            Qt::CaseInsensitive),
                           0)
                     << "rows " << r - 1 << " and " << r << " not in Status order";
         }},
        {"Ctrl+End in Status order",
         [&] {
             key(Qt::Key_End, Qt::ControlModifier);
             ASSERT_TRUE(listsIdle());
             EXPECT_EQ(idReads.load(), 0) << "the last page waited for every id";
         },
         [&] {
             // The ids of the order, if held, no longer stand.
             ASSERT_NO_FATAL_FAILURE(otherChanges(1, QStringLiteral("Description"), changed));
             countIdReads();
         }},
        {"the current issue changed by the second copy, in Status order",
         [&] {
             const QStringList shown = shownIds();
             {
                 tarvo::test::WorkerGate gate(Loading::Placing);
                 // The call the window makes for each of its lists on the copy's notice.
                 ASSERT_TRUE(list->refresh().ok());
                 EXPECT_TRUE(gate.reached());
                 for (int i = 0; i < 5; ++i)
                     QCoreApplication::processEvents();
                 EXPECT_EQ(shownIds(), shown) << "the rows shown while the list is read anew";
                 expectShownRowsFilled();
                 EXPECT_TRUE(eventually([&] {
                     return model().data(model().index(list->currentRow(), 1)).toString() == movedLast;
                 })) << "the change shows only with the row's new place";
                 // No page read after the answer: the rows on screen come with it.
                 holdPages = true;
             }
             ASSERT_TRUE(eventually([&] { return !model().loader().locating(); }));
             QCoreApplication::processEvents();
             expectShownRowsFilled();
             holdPages = false;
             ASSERT_TRUE(listsIdle());
             EXPECT_EQ(currentIssue(), changedIssue);
             EXPECT_EQ(model().data(model().index(list->currentRow(), 1)).toString(), movedLast);
             // Back above the end, where a move moves.
             view().setCurrentIndex(model().index(3, 0));
             ASSERT_TRUE(listsIdle());
         },
         [&] {
             // The current issue below the top of the screen, as the user left it; the change moves
             // it to the end of the list, where the rows above it are not held.
             view().setCurrentIndex(model().index(3, 0));
             view().scrollToTop();
             ASSERT_TRUE(listsIdle());
             changedIssue = currentIssue();
             ASSERT_NO_FATAL_FAILURE(otherChanges(changedIssue.toInt(), QStringLiteral("Status"), movedLast));
             countIdReads();
         }},
        {"a read anew in Status order that fails, then a move",
         [&] {
             messages.clear();
             {
                 tarvo::test::WorkerGate gate(Loading::Placing);
                 ASSERT_TRUE(list->refresh().ok());
                 EXPECT_TRUE(gate.reached());
                 otherRuns(QStringLiteral("ALTER TABLE \"Bugs\" RENAME TO \"Gone\""));
             }
             EXPECT_TRUE(eventually([&] { return !messages.texts().isEmpty(); }));
             ASSERT_TRUE(listsIdle());
             expectShownRowsFilled();
             otherRuns(QStringLiteral("ALTER TABLE \"Gone\" RENAME TO \"Bugs\""));
             // The move reads the list anew again, on the pager.
             key(Qt::Key_Down);
             ASSERT_TRUE(listsIdle());
             EXPECT_EQ(model().loader().lastError().code, 0);
             EXPECT_EQ(model().rowCount(), IssueFolder::Issues);
         }},
        {"the header sorted the other way", [&] { ASSERT_TRUE(model().setOrder(byDescriptionDown).ok()); }},
        {"Down", [&] { key(Qt::Key_Down); }},
        {"the sorts removed", [&] { keptMeanwhile([&] { ASSERT_TRUE(model().setOrder({}).ok()); }); }},
        {"a refresh in key order",
         [&] {
             const QString current = currentIssue();
             keptMeanwhile([&] { ASSERT_TRUE(list->refresh().ok()); });
             EXPECT_EQ(currentIssue(), current);
         },
         [&] {
             list->goToRow(3);
             ASSERT_TRUE(listsIdle());
         }},
        {"a row gone to while a refresh in key order is read",
         [&] {
             {
                 tarvo::test::WorkerGate gate(Loading::Placing);
                 ASSERT_TRUE(list->refresh().ok());
                 EXPECT_TRUE(gate.reached()) << "not read on the pager";
                 list->goToRow(9);
             }
             ASSERT_TRUE(listsIdle());
             EXPECT_EQ(list->currentRow(), 9) << "the read anew took the row back from the user";
         }},
        {"the form's hand-back in key order",
         [&] {
             keptMeanwhile([&] { ASSERT_TRUE(list->refresh(savedKey).ok()); });
             EXPECT_EQ(currentIssue(), savedIssue);
         },
         [&] {
             // The form saved an issue the list shows below the current row.
             list->goToRow(2);
             ASSERT_TRUE(listsIdle());
             savedIssue = model().data(model().index(7, 0)).toString();
             savedKey = model().rowKey(7);
             ASSERT_GE(savedKey, 0);
         }},
        {"the current issue deleted by the second copy, in key order",
         [&] {
             keptMeanwhile([&] { ASSERT_TRUE(list->refresh().ok()); });
             EXPECT_EQ(currentIssue(), neighbour);
             EXPECT_EQ(model().rowCount(), issuesLeft);
         },
         [&] {
             list->goToRow(4);
             ASSERT_TRUE(listsIdle());
             neighbour = model().data(model().index(5, 0)).toString();
             data::FileManager *bugs = otherSession->file(QStringLiteral("Bugs"));
             ASSERT_TRUE(bugs->open().ok());
             data::Record issue = bugs->newRecord();
             issue.setValue(QStringLiteral("ID"), currentIssue().toInt());
             ASSERT_TRUE(bugs->fetch(QStringLiteral("BUG:KeyID"), issue).ok());
             ASSERT_TRUE(bugs->remove(issue).ok());
             --issuesLeft;
         }},
    };
    for (const auto &m : moves) {
        SCOPED_TRACE(m.what);
        // Time for the heartbeat, and a write of the second copy's elsewhere.
        QTest::qWait(150);
        otherAddsACustomer();
        if (m.before) {
            ASSERT_NO_FATAL_FAILURE(m.before());
        }
        const QStringList statements = onWindow(m.move);
        EXPECT_TRUE(statements.isEmpty()) << statements.join(QLatin1Char('\n')).toStdString();
        expectShownRowsFilled();
    }
    EXPECT_TRUE(model().data(model().index(list->currentRow(), 0)).isValid());

    // A filter only memory can run (read anew here, a page): its pages and its count are read by
    // a copy of the list on a worker.
    ASSERT_TRUE(model().setFilter(QStringLiteral("FORMAT(BUG:ID,@N05) <> ''")).ok());
    ASSERT_TRUE(listsIdle());
    for (const auto &[k, modifiers] :
         std::vector<std::pair<int, Qt::KeyboardModifiers>>{{Qt::Key_End, Qt::ControlModifier},
                                                            {Qt::Key_PageUp, Qt::NoModifier},
                                                            {Qt::Key_Home, Qt::ControlModifier}}) {
        const QStringList statements = onWindow([&] { key(k, modifiers); });
        EXPECT_TRUE(statements.isEmpty()) << statements.join(QLatin1Char('\n')).toStdString();
        expectShownRowsFilled();
    }
    EXPECT_EQ(model().rowCount(), issuesLeft);
    ASSERT_TRUE(model().setFilter({}).ok());
    ASSERT_TRUE(listsIdle());

    // The ids of a new sort fail to come (the table is gone meanwhile): the failure is shown, the
    // rows held stay, and the next moves read the ids again on the worker, until they come.
    messages.clear();
    {
        tarvo::test::WorkerGate gate(Loading::AwaitingIds);
        const QStringList sorted = tarvo::test::statementsOn(windowsConnection(), [&] {
            ASSERT_TRUE(model().setOrder(byDescription).ok());
            ASSERT_TRUE(gate.reached());
        });
        EXPECT_TRUE(sorted.isEmpty()) << sorted.join(QLatin1Char('\n')).toStdString();
        otherRuns(QStringLiteral("ALTER TABLE \"Bugs\" RENAME TO \"Gone\""));
        gate.open();
    }
    const QStringList failed = onWindow([&] {
        ASSERT_TRUE(eventually([&] { return !messages.texts().isEmpty(); }));
        key(Qt::Key_PageDown);
    });
    EXPECT_TRUE(failed.isEmpty()) << failed.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(messages.texts().size(), 1);
    otherRuns(QStringLiteral("ALTER TABLE \"Gone\" RENAME TO \"Bugs\""));
    const QStringList again = onWindow([&] { key(Qt::Key_PageDown); });
    EXPECT_TRUE(again.isEmpty()) << again.join(QLatin1Char('\n')).toStdString();
    expectShownRowsFilled();
    EXPECT_EQ(model().rowCount(), issuesLeft);
}

// Ten seconds of moves while only the program's bookkeeping is written (the peer directory's
// heartbeat, a second copy's own): the ids of the list are not read again.
TEST_P(RunningList, OnlyBookkeepingWrittenReadsNoIdAgain)
{
    if (!ready())
        GTEST_SKIP();
    net::PeerDirectory secondCopy(issues->session().dictionary().dataFolder(), {100, 4000, 0});
    net::PeerEntry entry;
    entry.runId = QByteArray(16, 's');
    entry.service = QStringLiteral("Tarvo");
    entry.computer = QStringLiteral("there");
    entry.port = 2;
    secondCopy.announce(entry);
    countIdReads();
    QElapsedTimer moving;
    moving.start();
    while (moving.elapsed() < 10000) {
        QTest::qWait(200);
        moveAbout();
    }
    EXPECT_EQ(idReads.load(), 0);
}

// Writes by the second copy, then the user's moves: a write to another table of the data folder,
// or to another data folder's store beside it, reads the list's ids again not once; a write to
// the list's own table reads them once, on a worker, as the list is read anew on the copy's notice,
// and the rows on screen stay shown meanwhile.
TEST_P(RunningList, OnlyAWriteToTheListsTableReadsItsIdsAgainOnceOnAWorker)
{
    if (!ready())
        GTEST_SKIP();
    const bool sqlite = GetParam() == data::StoreKind::Sqlite;
    const auto elsewhere = [&] {
        if (!sqlite) {
            otherRuns(QStringLiteral("CREATE SCHEMA IF NOT EXISTS elsewhere"));
            otherRuns(QStringLiteral("CREATE TABLE IF NOT EXISTS elsewhere.marks (n INTEGER)"));
            otherRuns(QStringLiteral("INSERT INTO elsewhere.marks VALUES (1)"));
            return;
        }
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.file(QStringLiteral("elsewhere.db")).toUtf8().constData(), &db),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db,
                               "CREATE TABLE IF NOT EXISTS marks (n INTEGER); INSERT INTO marks VALUES (1)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    };
    countIdReads();
    const struct {
        const char *what;
        std::function<void()> write;
    } writes[] = {
        {"another table", [&] { otherAddsACustomer(); }},
        {"another data folder's store", elsewhere},
    };
    for (const auto &w : writes) {
        SCOPED_TRACE(w.what);
        w.write();
        moveAbout();
        EXPECT_EQ(idReads.load(), 0);
    }

    // An issue near the top of the screen moves to its end: the list is read anew keeping the
    // current row, as the copy's notice has it read, while the rows shown stay until the new come.
    key(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_TRUE(listsIdle());
    const QStringList before = shownIds();
    ASSERT_GE(before.size(), 3);
    ASSERT_NO_FATAL_FAILURE(
        otherChanges(before.at(1).toInt(), QStringLiteral("Description"), QStringLiteral("zzz last")));
    holdSort = true;
    ASSERT_TRUE(list->refresh().ok());
    ASSERT_TRUE(eventually([&] { return sortHeld.load(); }));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(shownIds(), before) << "the rows shown while the list is read anew";
    holdSort = false;
    ASSERT_TRUE(listsIdle());
    EXPECT_EQ(idReads.load(), 1);
    EXPECT_FALSE(shownIds().contains(before.at(1)));
    expectShownRowsFilled();
    moveAbout();
    EXPECT_EQ(idReads.load(), 1);
    key(Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(listsIdle());
    EXPECT_EQ(shownIds().last(), before.at(1));
}

INSTANTIATE_TEST_SUITE_P(Stores, RunningList,
                         ::testing::Values(data::StoreKind::Sqlite, data::StoreKind::Postgres),
                         [](const ::testing::TestParamInfo<data::StoreKind> &info) {
                             return info.param == data::StoreKind::Postgres ? std::string("PostgreSQL")
                                                                            : std::string("SQLite");
                         });

} // namespace
