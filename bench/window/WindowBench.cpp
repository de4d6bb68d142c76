#include "WindowBench.h"

#include "BrowseDriver.h"
#include "CancelMove.h"
#include "EventGaps.h"
#include "MoveReport.h"
#include "MoveTable.h"
#include "Moves.h"
#include "OtherCopy.h"
#include "PaintClock.h"
#include "ProcessStatements.h"
#include "RawSide.h"
#include "RunningCopy.h"
#include "SessionRun.h"
#include "common/BenchFolder.h"
#include "common/PgDb.h"
#include "common/RawDb.h"
#include "common/Stopwatch.h"
#include "core/services/Services.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/BrowseListModel.h"
#include "platform/data/Connection.h"

#include <QApplication>
#include <QDir>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <sqlite3.h>

// Under callgrind (`valgrind --tool=callgrind --collect-atstart=no`) only the window's side of each
// move is collected, and each move is dumped on its own; elsewhere the requests do nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(label) (void)(label)
#endif

namespace tarvo::bench {

namespace {

// Counts the statements run on one sqlite3 handle, by their text (the select list left out).
struct StatementCount {
    int statements = 0;
    std::map<std::string, int> texts;

    static int trace(unsigned type, void *context, void *statement, void *)
    {
        if (type != SQLITE_TRACE_STMT)
            return 0;
        auto *self = static_cast<StatementCount *>(context);
        ++self->statements;
        if (const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement))) {
            std::string text = sql;
            const size_t from = text.find(" FROM ");
            if (text.rfind("SELECT ", 0) == 0 && from != std::string::npos && from > 60)
                text = "SELECT ..." + text.substr(from);
            ++self->texts[text.substr(0, 160)];
        }
        return 0;
    }
};

double threadCpuMs()
{
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return double(cpu.tv_sec) * 1000.0 + double(cpu.tv_nsec) / 1e6;
}

// The window's side of every move: the window, the statements it runs, its thread's gaps.
struct WindowSide {
    explicit WindowSide(BrowseDriver &driver) : window(driver) {}
    BrowseDriver &window;
    StatementCount count;
    EventGaps gaps;
};

// One run of a move's window side, from its click until the window is idle, then until its rows
// and its count are in; the rows it shows kept for the comparison. `grabDir`: where its pixels
// are saved as `grabNumber`, empty: none.
void timeWindowSide(Move &m, WindowSide &side, const QString &grabDir, int grabNumber)
{
    BrowseDriver &window = side.window;
    if (m.prepare)
        m.prepare();
    side.count = {};
    window.resetSettled();
    PaintClock::reset();
    Stopwatch clock;
    side.gaps.restart();
    CALLGRIND_TOGGLE_COLLECT;
    // When the list first shows a guess of its length (the open's list is made by
    // the move: a guess still shown after it came within it).
    double estimateIn = -1;
    QMetaObject::Connection estimated;
    if (window.browse())
        estimated = QObject::connect(&window.browse()->issueList().model(),
                                     &listext::ui::BrowseListModel::countEstimateShown,
                                     [&] { estimateIn = clock.micros() / 1000.0; });
    const double cpu0 = threadCpuMs();
    m.act();
    CALLGRIND_TOGGLE_COLLECT;
    m.cpu.push_back(threadCpuMs() - cpu0);
    if (window.browse() && !estimated && window.browse()->issueList().model().countEstimated())
        estimateIn = clock.micros() / 1000.0;
    m.window.push_back(clock.micros() / 1000.0);
    m.held.push_back(side.gaps.longest());
    CALLGRIND_DUMP_STATS_AT(m.label);
    m.idle.push_back(window.settled());
    if (window.browse()) {
        // Where the rows come after the move let go, what the user sees 200 ms after it; the
        // rows on screen looked at until then as the events come, so that rows in stays theirs.
        double filled = -1;
        if (m.countsBlank) {
            constexpr qint64 look = 200000;
            for (qint64 now = clock.micros(); now < look; now = clock.micros()) {
                if (filled < 0 && window.blankRows() == 0)
                    filled = double(now) / 1000.0;
                QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            int(std::max<qint64>((look - now) / 1000, 1)));
            }
            m.blank.push_back(window.blankRows());
        }
        // The move's rows are on screen once no page the view asked for is on its
        // way: a jump's page comes from its worker after the move let go.
        window.waitForShown();
        m.rowsIn.push_back(filled >= 0 ? filled : clock.micros() / 1000.0);
    }
    m.paint.push_back(PaintClock::painted());
    m.tablePaint.push_back(PaintClock::paintedBy());
    m.statements.push_back(side.count.statements);
    if (window.browse()) {
        // The count that follows the first page is not part of the move; the rows
        // are compared once it is in.
        auto &model = window.browse()->issueList().model();
        window.waitForCount();
        m.countIn.push_back(clock.micros() / 1000.0);
        QObject::disconnect(estimated);
        if (estimateIn >= 0)
            m.estimateIn.push_back(estimateIn);
        m.shown = model.rowCount();
        if (m.rawWhere != "0 = 1") {
            window.waitForSort();
            m.windowIds = window.shownIds(m);
        }
        if (!grabDir.isEmpty()) {
            window.settle();
            window.grab(grabDir, grabNumber);
        }
    }
    m.texts = side.count.texts;
}

// One run of a move's raw side. The page alone is what the window shows; the count, where the
// list counts with the move, is a figure of its own, after the page.
void timeRawSide(Move &m, const RawSide &raw)
{
    Stopwatch clock;
    std::vector<qint64> ids = raw.page(rawPage(m, raw.pg() != nullptr));
    m.raw.push_back(clock.micros() / 1000.0);
    m.rawIds = std::move(ids);
    const std::string counting = "SELECT COUNT(*) FROM \"Bugs\" WHERE " + m.rawWhere;
    Stopwatch counted;
    m.rows = raw.number(counting);
    if (m.rawCounts)
        m.rawCount.push_back(counted.micros() / 1000.0);
    if (!m.rawBest.empty()) {
        Stopwatch best;
        m.rawBestRows = qint64(raw.column(m.rawBest).size());
        m.rawBestTime.push_back(best.micros() / 1000.0);
    }
}

} // namespace

int WindowBench::run()
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // Every connection of the process from here on is counted.
    ProcessStatements::install();
    BenchFolder folder(m_options.folder);
    data::Connection &connection = *folder.session().connection().value();
    const RawSide raw(m_options.folder, folder.databasePath());
    if (raw.raw())
        ProcessStatements::leaveOut(raw.raw()->handle());
    // Statements are counted by move on SQLite only; the window runs the same ones on PostgreSQL.
    sqlite3 *handle =
        raw.pg() ? nullptr
                 : *static_cast<sqlite3 *const *>(connection.database().driver()->handle().constData());
    int windowPid = 0;
    if (raw.pg()) {
        QSqlQuery pid(connection.database());
        if (pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next())
            windowPid = pid.value(0).toInt();
    }
    ProcessStatements statements(raw.pg(), m_options.serverLog, windowPid);

    const MoveTargets targets = MoveTargets::find(folder, raw);
    BrowseDriver window(folder, targets.limit, config.path());
    std::vector<Move> moves = issueMoves(window, targets);

    // The same search cancelled once its progress window shows, after the moves of each run.
    std::unique_ptr<CancelMove> cancel;
    if (m_options.only.isEmpty() || QString::fromLatin1(CancelMove::label).contains(m_options.only))
        cancel = std::make_unique<CancelMove>(m_options.folder, raw.pg(), raw.raw(), targets.hitsBest);

    if (!m_options.only.isEmpty())
        moves.erase(std::remove_if(
                        moves.begin() + 1, moves.end(),
                        [&](const Move &m) { return !QString::fromUtf8(m.label).contains(m_options.only); }),
                    moves.end());

    if (!m_options.grab.isEmpty())
        QDir().mkpath(m_options.grab);

    // The issue list's table, by the name the window's first list gives it (its control "?Browse:1").
    PaintClock::watch(QStringLiteral("Browse:1"));

    // This process among the folder's running copies, as the program's frame joins them, and the
    // other copy beside it.
    std::unique_ptr<RunningCopy> node;
    std::unique_ptr<OtherCopy> copy;
    std::unique_ptr<SessionRun> session;
    if (!m_options.alone) {
        const net::NetKeys keys = net::NetKeys::generate();
        node = std::make_unique<RunningCopy>(
            m_options.folder, keys, QSysInfo::machineHostName(),
            [&window](int thread, int event) { (void)window.registry().post(thread, event); });
        core::Services::setRefreshNotices(node.get());
        copy = std::make_unique<OtherCopy>(m_options.folder, keys);
        if (m_options.only.isEmpty() || QStringLiteral("session").contains(m_options.only))
            session = std::make_unique<SessionRun>(window, *node, *copy, statements);
    }

    WindowSide side(window);
    if (handle)
        ProcessStatements::alsoTrace(handle, &StatementCount::trace, &side.count);
    for (int r = 0; r < m_options.repetitions; ++r) {
        const bool lastRun = r == m_options.repetitions - 1;
        for (Move &m : moves) {
            // The window's side first in even runs, the raw side first in odd ones.
            const QString grab = lastRun ? m_options.grab : QString();
            const int number = int(&m - moves.data()) + 1;
            if (r % 2 == 0) {
                timeWindowSide(m, side, grab, number);
                timeRawSide(m, raw);
            } else {
                timeRawSide(m, raw);
                timeWindowSide(m, side, grab, number);
            }
        }
        if (cancel)
            cancel->run(r, *window.browse(), [&] { window.readySearch(); });
        if (session)
            for (const char *field : {"BUG:Severity", "BUG:Status"})
                session->run(field);
        window.close();
    }
    if (handle)
        ProcessStatements::alsoTrace(nullptr, nullptr, nullptr);
    const std::string plans = m_options.plans ? planReport(
                                                    moves, connection.database(), raw.pg(), raw.raw(),
                                                    [&] { window.waitForCount(); }, [&] { window.close(); })
                                              : std::string();

    const int differing = printMoves(moves, raw.pg() != nullptr, handle != nullptr, m_options.repetitions);
    if (cancel)
        cancel->print();
    if (session)
        session->print();
    std::printf("%s", plans.c_str());
    core::Services::setRefreshNotices(nullptr);
    return differing == 0 ? 0 : 1;
}

} // namespace tarvo::bench
