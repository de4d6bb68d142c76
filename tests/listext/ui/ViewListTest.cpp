#include "listext/PlaceOf.h"
#include "listext/ViewRowSource.h"
#include "listext/ui/CountedRowsLayout.h"
#include "listext/ui/ListsIdle.h"
#include "listext/ui/ModelCheck.h"
#include "listext/ui/StatusIssues.h"
#include "listext/ui/XploreClass.h"
#include "support/ScriptedMessages.h"
#include "support/SmallBugStore.h"
#include "support/StatementTrace.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace tarvo;
using namespace tarvo::listext;
using namespace tarvo::listext::ui;

namespace {

ColumnDefinitions bugColumns()
{
    return tarvo::listext::test::statusColumns();
}

// A small store of issues, its file of issues open.
// 120 issues over the real view, paged 25 at a time and read once; start() then has sorts of 100
// rows and more made on the worker. The worker's settings are put back at the end.
struct WorkerSortedList {
    explicit WorkerSortedList(data::FileManager &bugs)
        : source(bugs, QStringLiteral("BUG:KeyID")),
          owned(std::make_unique<XploreClass>(&view, source, bugColumns(), 0x2E1FFEF7)), xplore(*owned),
          model(*xplore.model())
    {
        model.setPageSize(25);
        check = std::make_unique<tarvo::listext::test::ModelCheck>(&model);
    }
    ~WorkerSortedList()
    {
        // The list and its workers end before what their watcher reaches.
        check.reset();
        owned.reset();
        ListLoader::setWatcher({});
        ListLoader::setLongListRows(longRows);
    }
    bool start()
    {
        const bool read = model.reload().ok();
        ListLoader::setLongListRows(100);
        return read;
    }
    // The row a read anew made current, as its answer told it.
    Result<int> placed(const Result<quint64> &request)
    {
        return tarvo::test::placeOf(model.loader(), request);
    }

    const qint64 longRows = ListLoader::longListRows();
    ViewRowSource source;
    QTableView view;
    std::unique_ptr<XploreClass> owned;
    XploreClass &xplore;
    BrowseListModel &model;
    std::unique_ptr<tarvo::listext::test::ModelCheck> check;
};

// The Cancel of the sort window, asked for on the worker as one of the reads watched starts while
// cancelling: the worker waits before it reads until the window's thread clicked it. The request
// and its answer pass through atomics, which the thread sanitizer sees, unlike Qt's event queue.
// The list's end (WorkerSortedList) takes the watcher away, once its workers ended.
class CancelOnWorker {
  public:
    explicit CancelOnWorker(std::vector<Loading> watched)
    {
        // On the window's thread: the Cancel the worker asked for.
        QObject::connect(&m_canceller, &QTimer::timeout, [seen = m_seen] {
            if (!seen->wanted.exchange(false))
                return;
            for (QWidget *w : QApplication::allWidgets())
                if (auto *progress = qobject_cast<QProgressDialog *>(w);
                    progress && progress->objectName() == QStringLiteral("SORTWINDOW"))
                    if (auto *button = progress->findChild<QPushButton *>())
                        button->click();
            seen->answered = true;
        });
        m_canceller.start(5);
        ListLoader::setWatcher([seen = m_seen, watched = std::move(watched)](Loading what) {
            if (std::find(watched.begin(), watched.end(), what) == watched.end())
                return;
            ++seen->reads;
            if (!seen->cancel)
                return;
            seen->answered = false;
            seen->wanted = true;
            const QDeadlineTimer deadline(30000);
            while (!seen->answered && !deadline.hasExpired())
                QThread::msleep(5);
        });
    }
    CancelOnWorker(const CancelOnWorker &) = delete;
    CancelOnWorker &operator=(const CancelOnWorker &) = delete;

    // How many reads watched started.
    int reads() const { return m_seen->reads; }
    // Whether the reads that start from now on are cancelled.
    void cancel(bool on) { m_seen->cancel = on; }
    // Whether the last Cancel asked for was clicked.
    bool answered() const { return m_seen->answered; }

  private:
    struct Seen {
        std::atomic<int> reads{0};
        std::atomic<bool> cancel{false}, wanted{false}, answered{false};
    };
    std::shared_ptr<Seen> m_seen = std::make_shared<Seen>();
    QTimer m_canceller;
};

class ViewList : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_store.ok()) << m_store.error().toStdString();
        m_bugs = &m_store.bugs();
    }

    // Issues 1 to n, issue i with the status statuses[i % statuses.size()].
    void addIssues(int n, const QStringList &statuses)
    {
        tarvo::listext::test::addStatusIssues(*m_bugs, n, statuses);
    }

    // The statements with an ORDER BY that work runs on the issues' own connection (the window's).
    QStringList sortsOf(const std::function<void()> &work)
    {
        auto conn = m_bugs->connection();
        EXPECT_TRUE(conn.ok());
        if (!conn.ok())
            return {};
        return tarvo::test::sqliteStatementsOf(*conn.value(), work).filter(QStringLiteral("ORDER BY"));
    }

    // Every row in Status order without regard to case, ties in the order of the list's key.
    static void expectStatusOrder(const BrowseListModel &model, int rows, bool descending = false)
    {
        ASSERT_EQ(model.rowCount(), rows);
        for (int row = 1; row < rows; ++row) {
            const QString a =
                tarvo::test::heldValue(model, row - 1, QStringLiteral("BUG:Status")).toString().toUpper();
            const QString b =
                tarvo::test::heldValue(model, row, QStringLiteral("BUG:Status")).toString().toUpper();
            const int idA = tarvo::test::heldValue(model, row - 1, QStringLiteral("BUG:ID")).toInt();
            const int idB = tarvo::test::heldValue(model, row, QStringLiteral("BUG:ID")).toInt();
            ASSERT_TRUE((descending ? a > b : a < b) || (a == b && idA < idB)) << "row " << row;
        }
    }

    tarvo::test::SmallBugFolder m_store;
    data::FileManager *m_bugs = nullptr;
};

// The browse extension over a real view of an SQLite store.
TEST_F(ViewList, PagesSortsAndFiltersAViewOfTheStore)
{
    tarvo::test::ScriptedMessages messages;
    data::FileManager &bugs = *m_bugs;
    const QStringList statuses{QStringLiteral("open"), QStringLiteral("Open"), QStringLiteral("<>odd*'s")};
    for (int i = 1; i <= 120; ++i) {
        data::Record r = bugs.newRecord();
        r.setValue(QStringLiteral("ID"), i);
        r.setValue(QStringLiteral("Status"), statuses.at(i % 3));
        r.setValue(QStringLiteral("Description"), QStringLiteral("Issue %1").arg(i));
        ASSERT_TRUE(bugs.insert(r).ok());
    }

    ViewRowSource source(bugs, QStringLiteral("BUG:KeyID"));
    QTableView view;
    XploreClass xplore(&view, source, bugColumns(), 0x2E1FFEF7);
    xplore.model()->setPageSize(25);
    xplore.buildPopup();
    tarvo::listext::test::ModelCheck check(xplore.model());
    ASSERT_TRUE(xplore.model()->reload().ok());
    EXPECT_EQ(xplore.model()->rowCount(), 120);
    EXPECT_EQ(xplore.model()->heldCount(), 25);

    xplore.headerClicked(0);
    xplore.headerClicked(0);
    EXPECT_EQ(xplore.model()->rowCount(), 120);
    EXPECT_EQ(tarvo::test::heldValue(*xplore.model(), 0, QStringLiteral("BUG:ID")).toInt(), 120);
    EXPECT_EQ(tarvo::test::heldValue(*xplore.model(), 119, QStringLiteral("BUG:ID")).toInt(), 1);

    const int odd = 1; // ID 119 in descending order: status "<>odd*'s"
    ASSERT_EQ(tarvo::test::heldValue(*xplore.model(), odd, QStringLiteral("BUG:Status")).toString(),
              QStringLiteral("<>odd*'s"));
    xplore.prepareCell(xplore.model()->index(odd, 1));
    xplore.takeEvent(XploreEvent::FilterEqual);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(source.count().value(), 40);
    xplore.prepareCell(xplore.model()->index(0, 0));
    xplore.takeEvent(XploreEvent::FilterLess); // ID < 119, beside the status filter
    EXPECT_EQ(source.count().value(), 39);
    xplore.takeEvent(XploreEvent::VoidFilters);
    EXPECT_EQ(source.count().value(), 120);

    // "open" without regard to case: both spellings.
    xplore.prepareCell(xplore.model()->index(2, 1));
    ASSERT_EQ(tarvo::test::heldValue(*xplore.model(), 2, QStringLiteral("BUG:Status")).toString().toUpper(),
              QStringLiteral("OPEN"));
    xplore.takeEvent(XploreEvent::FilterEqual);
    EXPECT_EQ(source.count().value(), 80);
}

} // namespace

// A list that counts after its first page counts on a thread of its own: the page is shown at
// once and the count arrives with the events; of two reloads only the later one's count is shown;
// a jump before the count arrives counts at once.
TEST_F(ViewList, CountsBeyondTheFirstPageOnAThreadOfItsOwn)
{
    data::FileManager &bugs = *m_bugs;
    const auto add = [&bugs](int from, int to) {
        for (int i = from; i <= to; ++i) {
            data::Record r = bugs.newRecord();
            r.setValue(QStringLiteral("ID"), i);
            r.setValue(QStringLiteral("Status"), QStringLiteral("open"));
            ASSERT_TRUE(bugs.insert(r).ok());
        }
    };
    add(1, 120);

    ViewRowSource source(bugs, QStringLiteral("BUG:KeyID"));
    BrowseListModel model{source, bugColumns()};
    tarvo::listext::test::ModelCheck check{&model};
    model.setPageSize(25);
    model.setCountAfterPage(true);
    const auto waitForCount = [&model] {
        const QDeadlineTimer deadline(60000);
        while (model.countPending() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };

    ASSERT_TRUE(model.reload().ok());
    EXPECT_EQ(model.rowCount(), 25);
    EXPECT_TRUE(model.countPending());
    waitForCount();
    EXPECT_FALSE(model.countPending());
    EXPECT_EQ(model.rowCount(), 120);

    ASSERT_TRUE(model.reload().ok());
    add(121, 150);
    ASSERT_TRUE(model.reload().ok());
    waitForCount();
    EXPECT_EQ(model.rowCount(), 150);
    // The first reload's answer, whenever it came, was dropped.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(model.rowCount(), 150);

    ASSERT_TRUE(model.reload().ok());
    EXPECT_EQ(model.locate({QStringLiteral("10")}).value(), 9);
    EXPECT_FALSE(model.countPending());
    EXPECT_EQ(model.rowCount(), 150);
    EXPECT_EQ(tarvo::test::heldValue(model, 149, QStringLiteral("BUG:ID")).toInt(), 150);
}

// A header sort of a long list that no index serves sorts on the list's worker, under a progress
// window whose Cancel keeps the order the list had and its headers as they were.
TEST_F(ViewList, ALongSortNoIndexServesRunsOnAWorkerThatCancelKeepsFromIt)
{
    data::FileManager &bugs = *m_bugs;
    ASSERT_NO_FATAL_FAILURE(addIssues(120, {QStringLiteral("b"), QStringLiteral("C"), QStringLiteral("a")}));
    WorkerSortedList list(bugs);
    ASSERT_TRUE(list.start());
    XploreClass &xplore = list.xplore;
    // As the sort starts on the worker.
    CancelOnWorker canceller({Loading::Sorting});
    const auto statusAt = [&](int row) {
        return tarvo::test::heldValue(*xplore.model(), row, QStringLiteral("BUG:Status")).toString();
    };

    xplore.headerClicked(1); // Status, a to C without regard to case
    ASSERT_TRUE(tarvo::test::listsIdle());
    EXPECT_EQ(canceller.reads(), 1);
    EXPECT_EQ(xplore.model()->rowCount(), 120);
    EXPECT_EQ(statusAt(0), QStringLiteral("a"));
    EXPECT_EQ(statusAt(40), QStringLiteral("b"));
    EXPECT_EQ(statusAt(119), QStringLiteral("C"));

    // Reversed, and cancelled: the list and its header keep the ascending order.
    const std::vector<SortKey> before = xplore.sortKeys();
    const QString header = xplore.model()->headerData(1, Qt::Horizontal).toString();
    canceller.cancel(true);
    xplore.headerClicked(1);
    ASSERT_TRUE(tarvo::test::listsIdle());
    EXPECT_EQ(canceller.reads(), 2);
    EXPECT_TRUE(canceller.answered());
    EXPECT_EQ(xplore.sortKeys().size(), before.size());
    EXPECT_EQ(xplore.sortKeys().front().descending, before.front().descending);
    EXPECT_EQ(xplore.model()->headerData(1, Qt::Horizontal).toString(), header);
    EXPECT_EQ(xplore.model()->rowCount(), 120);
    EXPECT_EQ(statusAt(0), QStringLiteral("a"));
    EXPECT_EQ(statusAt(119), QStringLiteral("C"));

    // A short list sorts at once, on the window's thread.
    ListLoader::setLongListRows(1000);
    canceller.cancel(false);
    xplore.headerClicked(1);
    EXPECT_EQ(canceller.reads(), 2);
    EXPECT_EQ(statusAt(0), QStringLiteral("C"));
}

// The worker reads the sort's first page, which the list shows, and then, in the background, the
// ids of every row, which the list pages through: the window's connection sorts nothing. A new
// order before those ids are in drops them; a write after them is read in its place on a refresh.
TEST_F(ViewList, ASortOnTheWorkerShowsItsFirstPageAndPagesThroughTheIdsItReadsAfter)
{
    data::FileManager &bugs = *m_bugs;
    ASSERT_NO_FATAL_FAILURE(addIssues(120, {QStringLiteral("b"), QStringLiteral("C"), QStringLiteral("a")}));
    WorkerSortedList list(bugs);
    ASSERT_TRUE(list.start());
    XploreClass &xplore = list.xplore;
    BrowseListModel &model = list.model;
    const auto sorts = [this](const std::function<void()> &work) { return sortsOf(work); };
    const auto expectOrder = [&](bool descending, int rows) { expectStatusOrder(model, rows, descending); };

    // Clicked twice at once: the ascending sort's ids, if they come, are not the list's.
    QStringList sorted = sorts([&] {
        xplore.headerClicked(1);
        xplore.headerClicked(1);
        EXPECT_TRUE(model.sortPending());
        EXPECT_TRUE(tarvo::test::listsIdle());
    });
    EXPECT_TRUE(sorted.isEmpty()) << sorted.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(model.rowCount(), 120);
    EXPECT_EQ(tarvo::test::heldValue(model, 0, QStringLiteral("BUG:Status")).toString(), QStringLiteral("C"));
    EXPECT_EQ(tarvo::test::heldValue(model, 0, QStringLiteral("BUG:ID")).toInt(), 1);
    EXPECT_FALSE(model.sortPending());
    sorted = sorts([&] { expectOrder(true, 120); });
    EXPECT_TRUE(sorted.isEmpty()) << sorted.join(QLatin1Char('\n')).toStdString();

    // A new issue, and the list read again at the row shown first.
    data::Record added = bugs.newRecord();
    added.setValue(QStringLiteral("ID"), 500);
    added.setValue(QStringLiteral("Status"), QStringLiteral("d"));
    ASSERT_TRUE(bugs.insert(added).ok());
    ASSERT_TRUE(list.placed(model.refresh(0)).ok());
    ASSERT_TRUE(tarvo::test::listsIdle());
    expectOrder(true, 121);
    EXPECT_EQ(tarvo::test::heldValue(model, 0, QStringLiteral("BUG:ID")).toInt(), 500);
}

// A long list sorted on the worker and read anew (a refresh that keeps a row beyond the first page
// or on it), or moved beyond its first page before the ids of every row are in (a jump, Ctrl+End),
// has every row id read on the worker: the window's connection sorts nothing, and the window's
// thread never waits for the worker. The rows come in the list's order after.
TEST_F(ViewList, AListSortedOnTheWorkerIsReadAnewAndMovedWithoutSortingOnTheWindowsThread)
{
    data::FileManager &bugs = *m_bugs;
    ASSERT_NO_FATAL_FAILURE(addIssues(120, {QStringLiteral("b"), QStringLiteral("C"), QStringLiteral("a")}));
    WorkerSortedList list(bugs);
    ASSERT_TRUE(list.start());
    QTableView &view = list.view;
    XploreClass &xplore = list.xplore;
    BrowseListModel &model = list.model;
    const auto sorts = [this](const std::function<void()> &work) { return sortsOf(work); };
    // As each read starts on the worker.
    CancelOnWorker canceller({Loading::Sorting, Loading::AwaitingIds});
    const auto id = [&](int row) {
        return tarvo::test::heldValue(model, row, QStringLiteral("BUG:ID")).toInt();
    };
    const auto expectOrder = [&](int rows) { expectStatusOrder(model, rows); };
    const auto add = [&](int number, const QString &status) {
        data::Record r = bugs.newRecord();
        r.setValue(QStringLiteral("ID"), number);
        r.setValue(QStringLiteral("Status"), status);
        ASSERT_TRUE(bugs.insert(r).ok());
    };

    xplore.headerClicked(1); // Status, a to C
    ASSERT_TRUE(tarvo::test::listsIdle());
    ASSERT_NO_FATAL_FAILURE(expectOrder(120));

    // Read anew, at a row beyond the first page and at one on it, after an issue was added before
    // them: each keeps its issue, now a row further down.
    struct Kept {
        int row;
        const char *what;
    };
    for (const Kept kept : {Kept{60, "beyond the first page"}, Kept{3, "on the first page"}}) {
        SCOPED_TRACE(kept.what);
        const int number = id(kept.row);
        ASSERT_NO_FATAL_FAILURE(add(1000 + kept.row, QStringLiteral("0")));
        const int reads = canceller.reads();
        Result<int> at = 0;
        const QStringList sorted = sorts([&] {
            const Result<quint64> request = model.refresh(kept.row);
            // The worker finds the row's place.
            EXPECT_TRUE(model.loader().state() & (Loading::Sorting | Loading::Placing));
            at = list.placed(request);
        });
        EXPECT_TRUE(sorted.isEmpty()) << sorted.join(QLatin1Char('\n')).toStdString();
        EXPECT_GT(canceller.reads(), reads);
        ASSERT_TRUE(at.ok()) << at.error().message.toStdString();
        EXPECT_EQ(at.value(), kept.row + 1);
        EXPECT_EQ(id(at.value()), number);
        ASSERT_TRUE(tarvo::test::listsIdle());
        ASSERT_NO_FATAL_FAILURE(expectOrder(model.rowCount()));
    }
    const int rows = model.rowCount();

    // A refresh that comes while the list is read anew (a change reported during its reload)
    // overtakes the reload: the refresh's issue kept.
    const int kept = id(60);
    ASSERT_TRUE(model.reload().ok());
    const Result<int> at = list.placed(model.refresh(60));
    ASSERT_TRUE(at.ok());
    ASSERT_TRUE(tarvo::test::listsIdle());
    EXPECT_EQ(id(at.value()), kept);
    ASSERT_NO_FATAL_FAILURE(expectOrder(rows));

    // Reversed, then at once the last row, before the ids of every row are in: it is shown empty
    // and read once they came, without a sort on the window's connection.
    QSignalSpy rowsIn(&model, &BrowseListModel::sortedRowsIn);
    QStringList sorted = sorts([&] {
        xplore.headerClicked(1);
        ASSERT_TRUE(tarvo::test::eventually([&] { return !(model.loader().state() & Loading::Sorting); }));
        if (!model.sortPending())
            return; // the ids came with the page already: nothing to wait for
        EXPECT_EQ(model.sourceRow(rows - 1), nullptr);
        EXPECT_FALSE(model.data(model.index(rows - 1, 1), BrowseListModel::RawValueRole).isValid());
        // The row's page, asked for once the events are next processed, waits for the ids (unless
        // they came first), and nothing waits once they are in.
        ASSERT_TRUE(tarvo::test::eventually([&] { return model.rowsAwaited() || !model.sortPending(); }));
        ASSERT_TRUE(tarvo::test::listsIdle());
        EXPECT_FALSE(model.rowsAwaited());
        EXPECT_EQ(rowsIn.count(), 1);
    });
    EXPECT_TRUE(sorted.isEmpty()) << sorted.join(QLatin1Char('\n')).toStdString();
    const SourceRow *last = tarvo::test::heldRow(model, rows - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(model.fieldValue(*last, QStringLiteral("BUG:Status")).toString(), QStringLiteral("0"));

    // Ascending again, and Ctrl+End in the table: the last row comes once its ids are in.
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    sorted = sorts([&] {
        xplore.headerClicked(1);
        view.setCurrentIndex(model.index(0, 0));
        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(view.currentIndex().row(), rows - 1);
        ASSERT_TRUE(tarvo::test::listsIdle());
        EXPECT_EQ(tarvo::test::heldValue(model, rows - 1, QStringLiteral("BUG:Status")).toString(),
                  QStringLiteral("C"));
    });
    EXPECT_TRUE(sorted.isEmpty()) << sorted.join(QLatin1Char('\n')).toStdString();
    ASSERT_NO_FATAL_FAILURE(expectOrder(rows));

    // Read anew at a row beyond the first page, cancelled while the worker reads: the list has no
    // rows, then those of its own order, the sort gone from its header.
    canceller.cancel(true);
    QSignalSpy emptied(&model, &BrowseListModel::sortCancelled);
    const Result<int> cancelled = list.placed(model.refresh(60));
    ASSERT_FALSE(cancelled.ok());
    EXPECT_EQ(cancelled.error().code, ListLoader::Cancelled);
    EXPECT_EQ(emptied.count(), 1);
    ASSERT_TRUE(tarvo::test::eventually([&] { return xplore.sortKeys().empty(); }));
    EXPECT_EQ(model.rowCount(), rows);
    EXPECT_EQ(id(0), 1);
}

namespace {

struct PaintCount final : QObject {
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
    int paints = 0;
};

} // namespace

// A count that comes in after the table painted its first page makes the scroll range reach the
// last row; it paints the rows on screen again only where the new rows come onto the screen.
TEST_F(ViewList, ACountAfterThePaintRepaintsOnlyWhereItsRowsAreShown)
{
    data::FileManager &bugs = *m_bugs;
    for (int i = 1; i <= 120; ++i) {
        data::Record r = bugs.newRecord();
        r.setValue(QStringLiteral("ID"), i);
        ASSERT_TRUE(bugs.insert(r).ok());
    }
    ViewRowSource source(bugs, QStringLiteral("BUG:KeyID"));
    // The first page of 25 rows fills the short view and ends above the bottom of the tall one.
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "tall" : "short");
        BrowseListModel model{source, bugColumns()};
        model.setPageSize(25);
        model.setCountAfterPage(true);
        QTableView view;
        view.setModel(&model);
        new CountedRowsLayout(model, &view);
        // As the lists show it: no row numbers, the scroll bar in its place from the start.
        view.verticalHeader()->hide();
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view.resize(300, tall ? 25 * view.verticalHeader()->defaultSectionSize() + 400 : 200);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_TRUE(model.reload().ok());
        ASSERT_TRUE(model.countPending());
        view.doItemsLayout();
        view.viewport()->repaint();
        PaintCount count;
        view.viewport()->installEventFilter(&count);
        const QDeadlineTimer deadline(60000);
        while (model.countPending() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(model.rowCount(), 120);
        if (tall) {
            EXPECT_GE(count.paints, 1);
            EXPECT_LT(view.rowViewportPosition(30), view.viewport()->height());
        } else {
            EXPECT_EQ(count.paints, 0);
        }
        view.scrollToBottom();
        EXPECT_GE(view.rowViewportPosition(119), 0);
        EXPECT_LT(view.rowViewportPosition(119), view.viewport()->height());
    }
}
