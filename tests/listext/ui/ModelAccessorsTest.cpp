/*
 * Checks that a BrowseListModel's accessors answer only from rows already held, in each state of
 * its loader. In no state may they run a statement on the window's connection, enter an event loop
 * or block on a loader worker. LoopWatch wraps each accessor call and records two kinds of fault:
 * statements traced on the connection, and any wake or block of the thread's event dispatcher
 * during the call. HeldWorkers installs a ListLoader watcher that parks workers at one kind of
 * read, so the loader stays in that state while the accessors run; a watchdog thread frees them
 * after 20 seconds. Each test parameter drives the list into one state, runs callEveryAccessor
 * under a LoopWatch and expects no faults.
 */
#include "listext/ViewRowSource.h"
#include "listext/ui/BrowseListModel.h"
#include "listext/ui/StatusIssues.h"
#include "listext/ui/XploreClass.h"
#include "platform/data/Connection.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "support/Eventually.h"
#include "support/SmallBugStore.h"
#include "support/StatementTrace.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QTableView>
#include <QThread>

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>

using namespace tarvo;
using namespace tarvo::listext;
using namespace tarvo::listext::ui;
using tarvo::test::eventually;

namespace accessors {
namespace {

// Counts the event loops the window's thread runs, or its events taken, and the statements run
// on the window's connection while a model's accessor runs: any at all is a fault.
class LoopWatch final {
  public:
    // The connection is held by reference, so it must outlive the watch. Both dispatcher signals
    // count only while m_inside is set, so events processed between accessor calls, such as those
    // of eventually(), add no fault.
    explicit LoopWatch(data::Connection &windows) : m_connection(windows)
    {
        // instance() with no argument gives the calling thread's dispatcher, so the watch must be
        // made on the window's thread.
        QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance();
        m_connections[0] = QObject::connect(d, &QAbstractEventDispatcher::awake, [this] { seen(); });
        m_connections[1] = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [this] { seen(); });
    }
    // Both lambdas capture this; without the disconnect, a later wake of the dispatcher would call
    // seen() on a destroyed watch.
    ~LoopWatch()
    {
        for (const auto &c : m_connections)
            QObject::disconnect(c);
    }
    template <typename F> auto inAccessor(const char *what, F call)
    {
        m_what = what;
        m_inside = true;
        // Out's destructor clears m_inside as the function leaves, even if the call or the trace
        // throws, so faults are never charged to later code.
        struct Out {
            LoopWatch *watch;
            ~Out() { watch->m_inside = false; }
        } out{this};
        // The optional lets the answer be of a type with no default constructor; it is filled
        // inside the traced lambda because statementsOn returns the statements, not the call's
        // value.
        std::optional<decltype(call())> answer;
        const QStringList statements =
            tarvo::test::statementsOn(m_connection, [&] { answer.emplace(call()); });
        // Each statement becomes its own fault, such as "rowCount read: " followed by the
        // statement text.
        for (const QString &statement : statements)
            m_faults << QStringLiteral("%1 read: %2").arg(QString::fromLatin1(what), statement);
        return *answer;
    }
    const QStringList &faults() const { return m_faults; }

  private:
    void seen()
    {
        // Both awake and aboutToBlock land here, so one pass of an event loop may add the same
        // name twice.
        if (m_inside)
            m_faults << QString::fromLatin1(m_what);
    }
    std::array<QMetaObject::Connection, 2> m_connections;
    data::Connection &m_connection;
    bool m_inside = false;
    const char *m_what = "";
    QStringList m_faults;
};

// Holds the loader's workers where they start a read, until the test or a watchdog lets them go.
// A model accessor that waits for a worker would keep the window's thread until the watchdog: the
// watchdog's having opened the gate is a fault.
class HeldWorkers final {
  public:
    explicit HeldWorkers(Loading held)
    {
        // The watcher and the watchdog capture a copy of the shared state, not this, so each keeps
        // the state alive for as long as it runs.
        auto state = m_state;
        ListLoader::setWatcher([state, held](Loading what) {
            // A worker reporting any other kind of read passes straight on; one at the held read
            // marks waiting and sleeps in 1 ms steps until open is set by release() or the
            // watchdog.
            if (what != held)
                return;
            state->waiting = true;
            while (!state->open)
                QThread::msleep(1);
        });
        m_watchdog = std::thread([state] {
            const QDeadlineTimer deadline(20000);
            while (!state->released && !deadline.hasExpired())
                QThread::msleep(5);
            // forced is set only when 20000 ms passed without release(). That is what happens when
            // an accessor on the test's thread waits for the parked worker, which can only be
            // freed by timeout.
            if (!state->released)
                state->forced = true;
            state->open = true;
        });
    }
    ~HeldWorkers()
    {
        // Releasing first ends the watchdog's loop within one 5 ms sleep, so join returns quickly;
        // the watcher is cleared only after that.
        release();
        m_watchdog.join();
        ListLoader::setWatcher({});
    }
    bool reached() const
    {
        // True once a worker is parked at the held read; false if none reaches it within
        // eventually's time.
        return eventually([this] { return m_state->waiting.load(); });
    }
    void release()
    {
        m_state->released = true;
        m_state->open = true;
    }
    bool forced() const { return m_state->forced; }

  private:
    struct State {
        // Atomics, since the worker thread, the watchdog and the test thread all read and write
        // these flags.
        std::atomic<bool> waiting{false}, open{false}, released{false}, forced{false};
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::thread m_watchdog;
};

class ModelAccessors : public ::testing::TestWithParam<Loading> {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_store.ok()) << m_store.error().toStdString();
        m_bugs = &m_store.bugs();
        ASSERT_NO_FATAL_FAILURE(tarvo::listext::test::addStatusIssues(
            *m_bugs, 120, {QStringLiteral("b"), QStringLiteral("C"), QStringLiteral("a")}));
        m_source = std::make_unique<ViewRowSource>(*m_bugs, QStringLiteral("BUG:KeyID"));
        // The view is passed as a pointer; m_view is declared before m_xplore, so it is destroyed
        // after it.
        m_xplore = std::make_unique<XploreClass>(&m_view, *m_source, tarvo::listext::test::statusColumns(),
                                                 0x2E1FFEF7);
        // With 25 rows a page, rows 0 and 24 are the first and last of the first page, and row 60
        // lies beyond it.
        model().setPageSize(25);
        model().setCountAfterPage(true);
        model().setRowDecorator([](const SourceRow &) { return RowLook{}; });
        // The limit is process-wide. m_longRows captured its earlier value when the fixture was
        // built, before this line, and TearDown puts it back. The 120 rows added above exceed this
        // limit.
        ListLoader::setLongListRows(100);
        ASSERT_TRUE(model().reload().ok());
        // Each test starts from a finished load, with no worker at work.
        ASSERT_TRUE(eventually([this] { return model().loader().state() == LoadingStates(Loading::Idle); }));
    }
    void TearDown() override
    {
        // Destroys the window while the view, source and store it uses still exist, before the
        // process-wide limit is restored.
        m_xplore.reset();
        ListLoader::setLongListRows(m_longRows);
    }
    BrowseListModel &model() const { return *m_xplore->model(); }
    data::Connection &windowsConnection() const { return *m_bugs->session().store().connection().value(); }

    // Every accessor of the model, on rows held, rows beyond them and the last row.
    void callEveryAccessor(LoopWatch &watch)
    {
        BrowseListModel &m = model();
        const int rows = watch.inAccessor("rowCount", [&] { return m.rowCount(); });
        const int columns = watch.inAccessor("columnCount", [&] { return m.columnCount(); });
        // With 120 rows this visits 0, 24, 60 and 119. Rows out of range are skipped, including
        // rows - 1 = -1 when the model is empty.
        for (const int row : {0, 24, 60, rows - 1}) {
            if (row < 0 || row >= rows)
                continue;
            for (int column = 0; column < columns; ++column) {
                for (const int role :
                     {int(Qt::DisplayRole), int(Qt::ToolTipRole), BrowseListModel::RawValueRole,
                      int(Qt::TextAlignmentRole), int(Qt::ForegroundRole), int(Qt::BackgroundRole),
                      int(Qt::FontRole), int(Qt::DecorationRole)})
                    (void)watch.inAccessor("data", [&] { return m.data(m.index(row, column), role); });
                // A fresh look for each cell, filled by cellLook through its reference argument.
                CellLook look;
                (void)watch.inAccessor("cellLook", [&] { return m.cellLook(row, column, look); });
            }
            (void)watch.inAccessor("sourceRow", [&] { return m.sourceRow(row); });
            (void)watch.inAccessor("rowKey", [&] { return m.rowKey(row); });
            (void)watch.inAccessor("rawValue", [&] { return m.rawValue(row, QStringLiteral("BUG:Status")); });
            (void)watch.inAccessor("cellText", [&] { return m.cellText(row, QStringLiteral("BUG:ID")); });
        }
        for (int column = 0; column < columns; ++column)
            (void)watch.inAccessor("headerData", [&] { return m.headerData(column, Qt::Horizontal); });
        (void)watch.inAccessor("state", [&] {
            // All four state queries run inside one watched call.
            return m.countPending() || m.countEstimated() || m.sortPending() || m.rowsAwaited();
        });
    }

    // Read at fixture construction, before SetUp changes the limit.
    const qint64 m_longRows = ListLoader::longListRows();
    tarvo::test::SmallBugFolder m_store;
    data::FileManager *m_bugs = nullptr;
    std::unique_ptr<ViewRowSource> m_source;
    QTableView m_view;
    std::unique_ptr<XploreClass> m_xplore;
};

// With a worker held in each of the list's states (its first page sorted, the ids of every row
// read, a refresh that waits for them, a count), and with none at work and rows beyond those
// held, no accessor of the model reads on the window's connection, runs an event loop or waits
// for the worker: rows still to come are empty, and come by signal.
TEST_P(ModelAccessors, NeitherReadNorRunAnEventLoopNorWaitForAWorker)
{
    const Loading state = GetParam();
    if (state == Loading::Idle) {
        // One page held of five: the rows beyond it are asked for, never read here.
        model().setWindowPages(1);
        ASSERT_TRUE(model().reload().ok());
        ASSERT_TRUE(eventually([this] { return model().loader().state() == LoadingStates(Loading::Idle); }));
        // Precondition: row 60 is not held, so the accessors below must answer for it without
        // reading.
        ASSERT_EQ(model().loader().heldRow(60), nullptr);
        LoopWatch watch(windowsConnection());
        callEveryAccessor(watch);
        EXPECT_TRUE(watch.faults().isEmpty()) << watch.faults().join(QLatin1Char('\n')).toStdString();
        // For a row not yet held, the answer is an invalid value and empty text.
        EXPECT_FALSE(model().rawValue(60, QStringLiteral("BUG:Status")).isValid());
        EXPECT_TRUE(model().cellText(60, QStringLiteral("BUG:ID")).isEmpty());
        // The row asked for comes, and is then what the accessors answer.
        ASSERT_TRUE(eventually([this] { return model().sourceRow(60) != nullptr; }));
        // Once the row has arrived, the accessors must agree with the value read from the row
        // itself.
        const QVariant id = model().fieldValue(*model().sourceRow(60), QStringLiteral("BUG:ID"));
        ASSERT_TRUE(id.isValid());
        EXPECT_EQ(model().rawValue(60, QStringLiteral("BUG:ID")), id);
        EXPECT_EQ(model().cellText(60, QStringLiteral("BUG:ID")), id.toString());
        return;
    }
    {
        // For Placing, this first hold is released at once; the hold that matters there is the
        // second HeldWorkers, made after the insert.
        HeldWorkers held(state == Loading::Placing ? Loading::AwaitingIds : state);
        switch (state) {
        case Loading::Counting:
            // With count-after-page on, the reload starts a count, and the hold parks that count.
            ASSERT_TRUE(model().reload().ok());
            break;
        case Loading::Placing: {
            // Sorted, then read anew at a row beyond the first page after a write.
            held.release();
            // With the hold released, the sort on column 1 runs through to Idle and row 60 is
            // read.
            m_xplore->headerClicked(1);
            ASSERT_TRUE(
                eventually([this] { return model().loader().state() == LoadingStates(Loading::Idle); }));
            ASSERT_TRUE(eventually([this] { return model().sourceRow(60) != nullptr; }));
            data::Record r = m_bugs->newRecord();
            r.setValue(QStringLiteral("ID"), 500);
            r.setValue(QStringLiteral("Status"), QStringLiteral("0"));
            // A row written after the sort, so the refresh at row 60 runs over changed rows.
            ASSERT_TRUE(m_bugs->insert(r).ok());
            // This replaces the watcher set by held; each destructor clears the watcher.
            HeldWorkers placing(Loading::AwaitingIds);
            auto at = model().refresh(60);
            ASSERT_TRUE(at.ok());
            ASSERT_TRUE(placing.reached());
            // The loader's state is a set of flags; Placing must be among them while the worker is
            // parked.
            ASSERT_TRUE(model().loader().state() & Loading::Placing);
            LoopWatch watch(windowsConnection());
            callEveryAccessor(watch);
            EXPECT_TRUE(watch.faults().isEmpty()) << watch.faults().join(QLatin1Char(' ')).toStdString();
            placing.release();
            EXPECT_FALSE(placing.forced());
            return;
        }
        default:
            // Sorting and AwaitingIds are both reached through a sort on column 1.
            m_xplore->headerClicked(1);
            break;
        }
        ASSERT_TRUE(held.reached());
        if (state == Loading::AwaitingIds) {
            // Here the sort finishes first. The last row is then asked for while the ids are still
            // held back, so the model is left awaiting rows.
            ASSERT_TRUE(eventually([this] { return !(model().loader().state() & Loading::Sorting); }));
            // Asked for before its ids are in.
            ASSERT_EQ(model().sourceRow(model().rowCount() - 1), nullptr);
            ASSERT_TRUE(eventually([this] { return model().rowsAwaited(); }));
        }
        ASSERT_TRUE(model().loader().state() & state);
        LoopWatch watch(windowsConnection());
        callEveryAccessor(watch);
        EXPECT_TRUE(watch.faults().isEmpty()) << watch.faults().join(QLatin1Char(' ')).toStdString();
        // Released before the end of the scope. forced() staying false shows that the watchdog did
        // not have to free the worker, so no accessor waited on it.
        held.release();
        EXPECT_FALSE(held.forced());
    }
    // held's destructor has cleared the watcher, so the loader can finish.
    ASSERT_TRUE(eventually([this] { return model().loader().state() == LoadingStates(Loading::Idle); }));
}

// Idle is named RowsNotHeld because that case checks rows outside the held window. The default
// branch also names any value not listed.
INSTANTIATE_TEST_SUITE_P(States, ModelAccessors,
                         ::testing::Values(Loading::Idle, Loading::Counting, Loading::Sorting,
                                           Loading::AwaitingIds, Loading::Placing),
                         [](const ::testing::TestParamInfo<Loading> &info) {
                             switch (info.param) {
                             case Loading::Idle:
                                 return std::string("RowsNotHeld");
                             case Loading::Counting:
                                 return std::string("Counting");
                             case Loading::Sorting:
                                 return std::string("Sorting");
                             case Loading::AwaitingIds:
                                 return std::string("AwaitingIds");
                             default:
                                 return std::string("Placing");
                             }
                         });

} // namespace
} // namespace accessors
