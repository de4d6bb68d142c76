#include "WindowBench.h"

#include "CancelMove.h"
#include "Moves.h"
#include "PaintClock.h"
#include "common/BenchFolder.h"
#include "common/Catalogue.h"
#include "common/Median.h"
#include "common/PgDb.h"
#include "common/RawDb.h"
#include "common/RawStatement.h"
#include "common/StatementLog.h"
#include "common/Stopwatch.h"
#include "issues/ui/BrowseBugs.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/BrowseListModel.h"
#include "listext/ui/XploreClass.h"
#include "platform/data/Connection.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/ui/MemoryWindowPositionStore.h"
#include "platform/ui/WindowManager.h"

#include <QApplication>
#include <QBackingStore>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSqlDriver>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <stdexcept>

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

// Lets the window do everything it queued: posted events, timers due now, the deferred deletes.
double settled = 0; // ms spent in settle() since the last reset

void settle()
{
    Stopwatch clock;
    for (int i = 0; i < 8; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    settled += clock.micros() / 1000.0;
}

} // namespace

int WindowBench::run()
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    BenchFolder folder(m_options.folder);
    data::Connection &connection = *folder.session().connection().value();
    // The raw side: libpq on a folder kept on PostgreSQL, else the sqlite3 C API on its file.
    std::unique_ptr<PgDb> pg = PgDb::forFolder(m_options.folder);
    std::unique_ptr<RawDb> raw;
    sqlite3 *handle = nullptr;
    if (!pg) {
        raw = std::make_unique<RawDb>(folder.databasePath().toStdString());
        handle = *static_cast<sqlite3 *const *>(connection.database().driver()->handle().constData());
    }
    // The first column of each row, as texts.
    const auto column = [&](const std::string &sql) {
        std::vector<std::string> values;
        if (pg) {
            for (const auto &row : pg->query(sql))
                values.push_back(row.at(0));
        } else {
            RawStatement statement(raw->handle(), sql);
            while (statement.step())
                values.push_back(statement.text(0));
        }
        return values;
    };
    // Reads every value of every row, as a list reads its page; the first column of each row.
    const auto page = [&](const std::string &sql) {
        std::vector<qint64> ids;
        if (pg) {
            for (const auto &row : pg->query(sql))
                ids.push_back(std::stoll(row.at(0)));
        } else {
            RawStatement statement(raw->handle(), sql);
            for (const std::int64_t id : statement.readIds(false))
                ids.push_back(id);
        }
        return ids;
    };
    const auto number = [&](const std::string &sql) {
        const std::vector<std::string> values = column(sql);
        return values.empty() ? qint64(0) : qint64(std::stoll(values.front()));
    };

    const QString limit = Catalogue().programLimit(30);
    const std::string in =
        limit.split(QLatin1Char('|'), Qt::SkipEmptyParts).join(QLatin1Char(',')).toStdString();
    qint64 largest = 0, second = 0;
    {
        const std::vector<std::string> biggest =
            column("SELECT \"PrgID\" FROM \"Bugs\" WHERE \"PrgID\" IN (" + in +
                   ") GROUP BY \"PrgID\" ORDER BY COUNT(*) DESC LIMIT 2");
        if (biggest.size() == 2) {
            largest = std::stoll(biggest[0]);
            second = std::stoll(biggest[1]);
        }
    }

    issues::ui::BrowseBugsUser user;
    user.mak = QStringLiteral("ABC");
    user.secP = limit;
    user.userIniPath = config.filePath(QStringLiteral("User.ini"));
    user.programIniPath = config.filePath(QStringLiteral("Tarvo.INI"));

    // The window opens on the first program of the tree the user may see.
    const qint64 first = number("SELECT \"ID\" FROM \"Programs\" WHERE \"P\" = 0 AND \"ID\" IN (" + in +
                                ") ORDER BY \"Sort\", \"_rid\" LIMIT 1");

    // The column filter the user sets from the last row in Status order: its reporter.
    std::string lastReporter;
    {
        const std::vector<std::string> last = column(
            "SELECT \"ReportedBy\" FROM \"Bugs\" WHERE \"Gray\" = 0 AND \"Category\" = 1 AND \"PrgID\" IN (" +
            in + ") ORDER BY \"Status\" COLLATE tarvo_ci DESC, \"ID\" LIMIT 1");
        // The list compares without regard to case, as the column filter does.
        if (!last.empty())
            lastReporter = " AND UPPER(\"ReportedBy\") = '" +
                           QString::fromStdString(last.front()).toUpper().toStdString() + "'";
    }

    // The rows that hold "freeze" as the user's search finds them, written by hand for each store:
    // SQLite's trigram index asked for the word as a phrase of its trigrams (the index keeps their
    // case), PostgreSQL's trigram index over the folded texts narrowing the rows that each text
    // field is then compared in.
    std::string hitsWhere;
    // The best query by hand for every hit, which the search must read before it shows any: on
    // PostgreSQL each text field compared with `strpos`, which the server scans in parallel (the
    // text index's route, narrowed by the program key, takes four times as long for a common word);
    // on SQLite the trigram index asked for the word as a phrase.
    std::string hitsBest;
    {
        const data::RecordLayout &layout = folder.file(QStringLiteral("Bugs")).layout();
        QStringList exact;
        for (int f = 0; f < layout.fieldCount(); ++f)
            if (layout.isText(f))
                exact << QStringLiteral("strpos(%1, 'freeze') > 0").arg(layout.column(f));
        if (pg) {
            const std::vector<std::string> folded = column(
                "SELECT pg_get_expr(i.indexprs, i.indrelid) FROM pg_index i JOIN pg_class c ON c.oid = "
                "i.indexrelid WHERE c.relname = 'bugs_text'");
            if (folded.empty())
                throw std::runtime_error("the folder's issues have no text index");
            hitsWhere = "(" + folded.front() + ") LIKE '%freeze%' AND (" +
                        exact.join(QStringLiteral(" OR ")).toStdString() + ")";
            hitsBest = "(" + exact.join(QStringLiteral(" OR ")).toStdString() + ")";
        } else {
            hitsWhere =
                "\"_rid\" IN (SELECT rowid FROM \"Bugs_text\" WHERE \"Bugs_text\" MATCH '\"freeze\"')";
            hitsBest = hitsWhere;
        }
    }

    ContextRegistry registry;
    // The window opens at the size it is measured at, as the program's frame gives it its size at
    // once: shown first at another size, it would be laid out and painted twice.
    tarvo::ui::MemoryWindowPositionStore positions;
    positions.save(QStringLiteral("BrowseBugs"), tarvo::ui::WindowPosition{QRect(0, 0, 1400, 900), false});
    tarvo::ui::WindowManager::setDefaultPositionStore(&positions);
    issues::ui::BrowseBugs *browse = nullptr;
    const std::string programs = " AND \"PrgID\" IN (" + in + ")";
    const auto program = [](qint64 id) { return "\"PrgID\" = " + std::to_string(id); };
    const std::string tab1 = "\"Gray\" = 0 AND \"Category\" = 1";
    // A new user sees the fixed issues too ("Display fixed records" is on until he turns it off).
    const std::string withFixed1 = "\"Category\" = 1";
    const std::string byKey = "\"PrgID\", \"Category\", \"ID\" DESC";
    // A header click sorts without regard to case, ties newest first (the list's own key).
    const std::string byStatus = "\"Status\" COLLATE tarvo_ci, \"ID\" DESC";
    // The best page of that order walks the Status index: SQLite's planner, weighing the rows the
    // program index finds against a sort, reads and sorts the whole range instead.
    const std::string byStatusIndex = " INDEXED BY \"Bugs_ListStatus\"";
    // No index holds Severity: both sides read the range and keep its first rows (a top-N sort).
    const std::string bySeverity = "\"Severity\" COLLATE tarvo_ci, \"ID\" DESC";
    // The all-issues order, newest first: its last page walks the primary key's index. A jump into
    // its middle is best passed on the program's index with the ID, which holds all the filter needs:
    // walking the primary key's index reads each row passed from the table for its program (twice as
    // long at 100 000 issues).
    const std::string allIndex = " INDEXED BY \"Bugs_KeyID\"";
    const auto headerClick = [&](const char *field) {
        listext::ui::BrowseList &issues = browse->issueList();
        issues.xplore().headerClicked(issues.model().columnOf(QString::fromLatin1(field)));
        settle();
    };
    const auto ctrlEnd = [&] {
        QTableView *view = browse->issueList().view();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(view, &press);
        settle();
    };
    // Severity is not among the list's first columns: the user shows it for its header click and
    // hides it again after.
    const auto showSeverity = [&](bool on) {
        listext::ui::XploreClass &xplore = browse->issueList().xplore();
        const QString field = QStringLiteral("BUG:Severity");
        listext::ColumnStates columns = xplore.columnStates();
        const auto it = std::find_if(columns.begin(), columns.end(), [&](const listext::ColumnState &c) {
            return c.field.compare(field, Qt::CaseInsensitive) == 0;
        });
        if (on == (it != columns.end()))
            return;
        if (on) {
            const listext::ColumnDefinition *d = browse->issueList().model().definition(field);
            listext::ColumnState c;
            c.field = d->field;
            c.header = d->header;
            c.picture = d->picture;
            c.width = 70;
            c.dataJustification = c.headerJustification = d->justification;
            columns.push_back(c);
        } else {
            columns.erase(it);
        }
        xplore.applyColumnStates(columns);
        settle();
    };
    // The waits below sleep until the next event (the millisecond tick at the latest), so that the
    // window thread's time is its own work, not the wait's.
    // The ids of every row of a list sorted on the worker are in.
    const auto waitForSort = [&] {
        const auto &model = browse->issueList().model();
        const QDeadlineTimer deadline(60000);
        while ((model.sortPending() || model.rowsAwaited()) && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        settle();
    };
    // The rows a worker reads for the list are shown: the first page of a new order or of a read
    // anew (first), or also the rows asked for while every row's id was still on its way. The
    // user waits for them; the window's thread stays free meanwhile.
    const auto waitForRows = [&](bool first) {
        const auto &loader = browse->issueList().model().loader();
        const listext::LoadingStates shown =
            first ? listext::LoadingStates(listext::Loading::Sorting | listext::Loading::Placing)
                  : listext::LoadingStates(listext::Loading::Sorting | listext::Loading::Placing |
                                           listext::Loading::RowsAwaited);
        const QDeadlineTimer deadline(60000);
        while ((loader.state() & shown) && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        settle();
    };
    // The search's hits are all in: tagged, and the list shows only them.
    const auto waitForSearch = [&] {
        const auto &loader = browse->issueList().model().loader();
        const QDeadlineTimer deadline(120000);
        while ((loader.state() & (listext::Loading::Searching | listext::Loading::Sorting)) &&
               !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        settle();
    };
    // Before the search: the filter and the sort of the moves before (Reported by, Status) are
    // voided, as the search reads every issue, and its hits show newest first.
    const auto readySearch = [&] {
        browse->issueList().xplore().takeEvent(listext::ui::XploreEvent::VoidFilters);
        browse->issueList().xplore().removeSort(QStringLiteral("BUG:Status"));
        QTreeView *tree = browse->programTreeView();
        tree->setCurrentIndex(tree->model()->index(0, 0));
        browse->selectCategory(5);
        browse->setShowFixed(true);
        browse->untagAll();
        settle();
        // The user opens the search's question and types the word, as the window's search
        // button has it: its worker readies the search's connection meanwhile.
        browse->issueList().model().loader().readySearch();
        QEventLoop typing;
        QTimer::singleShot(500, &typing, &QEventLoop::quit);
        typing.exec();
    };
    std::vector<Move> moves = {
        {"open (on the first program, tab 1)", program(first) + " AND " + withFixed1, byKey,
         [&] {
             // Every run opens as a new user would: no choices kept from the run before.
             QFile::remove(user.userIniPath);
             QFile::remove(user.programIniPath);
             if (!registry.start([&](Context &c) {
                     browse = new issues::ui::BrowseBugs(c, folder.session(), user);
                     browse->open();
                 }))
                 throw std::runtime_error("the window did not start");
             settle();
             if (!browse)
                 throw std::runtime_error("the window did not open");
             browse->frame()->resize(1400, 900);
             browse->frame()->show();
             settle();
             if (browse->filter().prgId != first)
                 throw std::runtime_error("the window opened on another program");
         }},
        {"select the largest program", program(largest) + " AND " + withFixed1, byKey,
         [&] {
             browse->selectTreeRow(largest);
             settle();
         }},
        {"switch category tab (2)", program(largest) + " AND \"Category\" = 2", byKey,
         [&] {
             browse->selectCategory(2);
             settle();
         }},
        {"switch program", program(second) + " AND \"Category\" = 2", byKey,
         [&] {
             browse->selectTreeRow(second);
             settle();
         }},
        // The user's clicks one by one, each its own move against its own page: the tree's
        // "Programs" row (no program; the tab and the fixed issues as they were), the tab "all",
        // the fixed issues hidden and shown again.
        {"no program (the tree's first row)", "\"Category\" = 2" + programs, "\"Category\", \"ID\" DESC",
         [&] {
             QTreeView *tree = browse->programTreeView();
             tree->setCurrentIndex(tree->model()->index(0, 0));
             settle();
         }},
        {"tab \"all\"", "1 = 1" + programs, "\"ID\" DESC",
         [&] {
             browse->selectCategory(5);
             settle();
         }},
        {"hide fixed (tab \"all\")", "\"Gray\" = 0" + programs, "\"Gray\", \"ID\" DESC",
         [&] {
             browse->setShowFixed(false);
             settle();
         }},
        {"show fixed (tab \"all\")", "1 = 1" + programs, "\"ID\" DESC",
         [&] {
             browse->setShowFixed(true);
             settle();
         }},
        {"jump to the middle (scroll bar to 50 %)", "1 = 1" + programs, "\"ID\" DESC",
         [&] {
             QScrollBar *bar = browse->issueList().view()->verticalScrollBar();
             bar->setValue(bar->maximum() / 2);
             settle();
         },
         "", Shown::OnScreen, false},
        {"Ctrl+End (all issues, newest first)", "1 = 1" + programs, "\"ID\" DESC", ctrlEnd, allIndex,
         Shown::Last, false},
        {"tab 1 (fixed shown)", withFixed1 + programs, "\"Category\", \"ID\" DESC",
         [&] {
             browse->selectCategory(1);
             settle();
         }},
        {"hide fixed (tab 1)", tab1 + programs, "\"Gray\", \"Category\", \"ID\" DESC",
         [&] {
             browse->setShowFixed(false);
             settle();
         }},
        {"header click on Severity (no index)", tab1 + programs, bySeverity,
         [&] {
             headerClick("BUG:Severity");
             waitForRows(true);
         },
         "", Shown::First, true, [&] { showSeverity(true); }},
        // The list sorted on Severity read anew, as after a change another copy reported: its
        // issue stays current.
        {"refresh of the Severity-sorted list", tab1 + programs, bySeverity,
         [&] {
             (void)browse->issueList().refresh();
             waitForRows(true);
         },
         "", Shown::First, false, waitForSort},
        // Its last row asked for before the ids of every row are in: the Severity sort made again
        // (removed first, with the header's popup), then at once the last row.
        {"Ctrl+End right after the Severity click", tab1 + programs, bySeverity,
         [&] {
             headerClick("BUG:Severity");
             ctrlEnd();
             waitForRows(false);
         },
         "", Shown::Last, false,
         [&] {
             waitForSort();
             browse->issueList().xplore().removeSort(QStringLiteral("BUG:Severity"));
             settle();
         }},
        // The list sorts by several columns: the Severity sort is removed first (the header's popup).
        {"header click on Status", tab1 + programs, byStatus, [&] { headerClick("BUG:Status"); },
         byStatusIndex, Shown::First, true,
         [&] {
             waitForSort();
             browse->issueList().xplore().removeSort(QStringLiteral("BUG:Severity"));
             showSeverity(false);
         }},
        {"Ctrl+End", tab1 + programs, byStatus, ctrlEnd, byStatusIndex, Shown::Last, false},
        {"filter change (Reported by = the last row's)", tab1 + programs + lastReporter, byStatus,
         [&] {
             listext::ui::BrowseList &issues = browse->issueList();
             listext::ui::BrowseListModel &model = issues.model();
             issues.xplore().prepareCell(
                 model.index(model.rowCount() - 1, model.columnOf(QStringLiteral("BUG:ReportedBy"))));
             issues.xplore().takeEvent(listext::ui::XploreEvent::FilterEqual);
             settle();
         }},
        // The text search for a common word over every program the user may see, every tab and
        // the fixed issues: its hits tagged, and only they shown, newest first. The raw side is the
        // search by hand: the hits' first page in that order, and their count.
        {"search \"freeze\" + tag + only tagged", hitsWhere + programs, "\"ID\" DESC",
         [&] {
             browse->searchText(QStringLiteral("freeze"), false);
             waitForSearch();
         },
         "", Shown::First, true, readySearch},
        // What waiting for the window to be idle costs when it has nothing to do.
        {"nothing (the wait for idle alone)", "0 = 1", "\"ID\"", [] { settle(); }},
    };

    for (Move &m : moves)
        if (std::string(m.label).rfind("search", 0) == 0)
            m.rawBest = "SELECT \"ID\" FROM \"Bugs\" WHERE " + hitsBest + programs;

    // The same search cancelled once its progress window shows, after the moves of each run.
    std::unique_ptr<CancelMove> cancel;
    if (m_options.only.isEmpty() || QString::fromLatin1(CancelMove::label).contains(m_options.only))
        cancel = std::make_unique<CancelMove>(m_options.folder, pg.get(), raw.get(),
                                              "SELECT \"ID\" FROM \"Bugs\" WHERE " + hitsBest + programs);

    if (!m_options.only.isEmpty())
        moves.erase(std::remove_if(
                        moves.begin() + 1, moves.end(),
                        [&](const Move &m) { return !QString::fromUtf8(m.label).contains(m_options.only); }),
                    moves.end());

    // Both planners walk the primary key's index for the jump, reading each row passed from the
    // table for its program, and know no skip over the program index's ranges: the best statement
    // merges each program's range of that index, newest first, read from the index alone.
    for (Move &m : moves) {
        if (m.compared != Shown::OnScreen)
            continue;
        for (const QString &id : limit.split(QLatin1Char('|'), Qt::SkipEmptyParts))
            m.passedArms.push_back("SELECT \"_rid\", \"ID\" FROM \"Bugs\" WHERE \"PrgID\" = " +
                                   id.toStdString());
    }

    // The IDs of the rows the move shows, as the raw side's page holds them; for a jump, the first
    // row on screen is where the raw side's page begins.
    const auto shownIds = [&](Move &m) {
        listext::ui::BrowseListModel &model = browse->issueList().model();
        const int rows = model.rowCount(), n = std::min(rows, 100);
        int from = 0;
        if (m.compared == Shown::OnScreen)
            m.offset = from = std::max(browse->issueList().view()->rowAt(0), 0);
        std::vector<qint64> ids;
        // Read here where the window holds fewer rows than compared: a check after the move.
        for (int i = 0; i < n && from + i < rows; ++i) {
            const int row = m.compared == Shown::Last ? rows - 1 - i : from + i;
            const listext::SourceRow *read = model.loader().row(row);
            ids.push_back(read ? model.fieldValue(*read, QStringLiteral("BUG:ID")).toLongLong() : 0);
        }
        return ids;
    };

    const auto waitForShown = [&] {
        const listext::ListLoader &loader = browse->issueList().model().loader();
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            settle();
            if (!loader.asking() && !(loader.state() & listext::Loading::RowsAwaited))
                break;
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
    };

    const auto waitForCount = [&] {
        if (!browse)
            return;
        const auto &model = browse->issueList().model();
        const QDeadlineTimer deadline(60000);
        while (model.countPending() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    };

    // The pixels the window painted, as they stand in its backing store once the move is settled.
    const auto grab = [&](int number) {
        QWidget *frame = browse ? browse->frame() : nullptr;
        QBackingStore *store = frame ? frame->backingStore() : nullptr;
        const auto *image = store ? dynamic_cast<const QImage *>(store->paintDevice()) : nullptr;
        if (!image)
            return;
        const QString name = QStringLiteral("%1.png").arg(number, 2, 10, QLatin1Char('0'));
        if (!image->save(QDir(m_options.grab).filePath(name)))
            std::fprintf(stderr, "tarvo-bench-window: %s not saved\n", qPrintable(name));
    };
    if (!m_options.grab.isEmpty())
        QDir().mkpath(m_options.grab);

    // The issue list's table, by the name the window's first list gives it (its control "?Browse:1").
    PaintClock::watch(QStringLiteral("Browse:1"));

    // The longest stretch the window's thread spent without taking its events during a move: a
    // timer due every millisecond notes the time since it last ran.
    double lastTick = 0, longestGap = 0;
    Stopwatch ticks;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double now = ticks.micros() / 1000.0;
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    tick.start();

    StatementCount count;
    // Statements are counted on SQLite only; the window runs the same ones on PostgreSQL.
    if (handle)
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &StatementCount::trace, &count);
    for (int r = 0; r < m_options.repetitions; ++r) {
        for (Move &m : moves) {
            for (int side = 0; side < 2; ++side) {
                if ((side == 0) == (r % 2 == 0)) {
                    if (m.prepare)
                        m.prepare();
                    count = {};
                    settled = 0;
                    PaintClock::reset();
                    Stopwatch clock;
                    lastTick = ticks.micros() / 1000.0;
                    longestGap = 0;
                    CALLGRIND_TOGGLE_COLLECT;
                    // When the list first shows a guess of its length (the open's list is made by
                    // the move: a guess still shown after it came within it).
                    double estimateIn = -1;
                    QMetaObject::Connection estimated;
                    if (browse)
                        estimated = QObject::connect(&browse->issueList().model(),
                                                     &listext::ui::BrowseListModel::countEstimateShown,
                                                     [&] { estimateIn = clock.micros() / 1000.0; });
                    timespec cpu0{};
                    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
                    m.act();
                    CALLGRIND_TOGGLE_COLLECT;
                    timespec cpu1{};
                    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
                    m.cpu.push_back(double(cpu1.tv_sec - cpu0.tv_sec) * 1000.0 +
                                    double(cpu1.tv_nsec - cpu0.tv_nsec) / 1e6);
                    if (browse && !estimated && browse->issueList().model().countEstimated())
                        estimateIn = clock.micros() / 1000.0;
                    m.window.push_back(clock.micros() / 1000.0);
                    longestGap = std::max(longestGap, ticks.micros() / 1000.0 - lastTick);
                    m.held.push_back(longestGap);
                    CALLGRIND_DUMP_STATS_AT(m.label);
                    m.idle.push_back(settled);
                    if (browse) {
                        // The move's rows are on screen once no page the view asked for is on its
                        // way: a jump's page comes from its worker after the move let go.
                        waitForShown();
                        m.rowsIn.push_back(clock.micros() / 1000.0);
                    }
                    m.paint.push_back(PaintClock::painted());
                    m.tablePaint.push_back(PaintClock::paintedBy());
                    m.statements.push_back(count.statements);
                    if (browse) {
                        // The count that follows the first page is not part of the move; the rows
                        // are compared once it is in.
                        auto &model = browse->issueList().model();
                        waitForCount();
                        m.countIn.push_back(clock.micros() / 1000.0);
                        QObject::disconnect(estimated);
                        if (estimateIn >= 0)
                            m.estimateIn.push_back(estimateIn);
                        m.shown = model.rowCount();
                        if (m.rawWhere != "0 = 1") {
                            waitForSort();
                            m.windowIds = shownIds(m);
                        }
                        if (!m_options.grab.isEmpty() && r == m_options.repetitions - 1) {
                            settle();
                            grab(int(&m - moves.data()) + 1);
                        }
                    }
                    m.texts = count.texts;
                } else {
                    // The page alone is what the window shows; the count, where the list counts
                    // with the move, is a figure of its own, after the page.
                    Stopwatch clock;
                    std::vector<qint64> ids = page(rawPage(m, pg != nullptr));
                    m.raw.push_back(clock.micros() / 1000.0);
                    m.rawIds = std::move(ids);
                    const std::string counting = "SELECT COUNT(*) FROM \"Bugs\" WHERE " + m.rawWhere;
                    Stopwatch counted;
                    m.rows = number(counting);
                    if (m.rawCounts)
                        m.rawCount.push_back(counted.micros() / 1000.0);
                    if (!m.rawBest.empty()) {
                        Stopwatch best;
                        m.rawBestRows = qint64(column(m.rawBest).size());
                        m.rawBestTime.push_back(best.micros() / 1000.0);
                    }
                }
            }
        }
        if (cancel)
            cancel->run(r, *browse, readySearch);
        registry.post(browse->context().number(), Events::CloseWindow);
        settle();
        browse = nullptr;
    }
    if (handle)
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    const std::string plans =
        m_options.plans ? planReport(moves, connection.database(), pg.get(), raw.get(), waitForCount,
                                     [&] {
                                         registry.post(browse->context().number(), Events::CloseWindow);
                                         settle();
                                         browse = nullptr;
                                     })
                        : std::string();

    std::printf(
        "The issue browse window on %s, %d runs each, median (window: the move until the window is "
        "idle; paint: of it Qt's painting of widgets; count in: from the click until the list's count "
        "was in, with the move or after it from its own thread; page: the best query for the rows "
        "shown, listed below; count: the raw COUNT(*) of the list, where the list counts with the "
        "move; whole / page; outside paint / page; whole / (page + paint)):\n",
        pg ? "PostgreSQL" : "SQLite", m_options.repetitions);
    std::printf("  %-44s | %9s | %10s | %9s | %10s | %10s | %10s | %6s | %6s | %6s | %10s\n", "move", "rows",
                "window", "paint", "count in", "page", "count", "whole", "out", "w/p+p", "statements");
    for (const Move &m : moves) {
        const double w = median(m.window), x = median(m.raw), p = median(m.paint);
        std::vector<double> outside;
        for (size_t i = 0; i < m.window.size() && i < m.paint.size(); ++i)
            outside.push_back(m.window[i] - m.paint[i]);
        const double o = median(outside);
        std::vector<double> statements(m.statements.begin(), m.statements.end());
        const std::string counted = handle ? std::to_string(int(median(statements))) : std::string("-");
        char countIn[32] = "-", rawCount[32] = "-";
        if (m.rawCounts && !m.countIn.empty())
            std::snprintf(countIn, sizeof countIn, "%7.2f ms", std::max(median(m.countIn), w));
        if (!m.rawCount.empty())
            std::snprintf(rawCount, sizeof rawCount, "%7.2f ms", median(m.rawCount));
        std::printf("  %-44s | %9lld | %7.2f ms | %6.2f ms | %10s | %7.2f ms | %10s | %5.2fx | %5.2fx | "
                    "%5.2fx | %10s\n",
                    m.label, static_cast<long long>(m.rows), w, p, countIn, x, rawCount, w / x, o / x,
                    w / (x + p), counted.c_str());
    }
    std::printf("\nThe list's length while its count runs: estimate in: from the click until the list showed "
                "the database's guess of its rows, runs that showed one of all runs; count in as above:\n");
    for (const Move &m : moves)
        if (m.rawCounts && !m.countIn.empty() && m.rawWhere != "0 = 1") {
            char estimateIn[32] = "-";
            if (!m.estimateIn.empty())
                std::snprintf(estimateIn, sizeof estimateIn, "%7.2f ms", median(m.estimateIn));
            std::printf("  %-44s | estimate in %10s (%zu of %zu) | count in %7.2f ms\n", m.label, estimateIn,
                        m.estimateIn.size(), m.countIn.size(), std::max(median(m.countIn), median(m.window)));
        }
    std::printf(
        "\nThe issue table's own paint events, median of the window thread's own time (the time the "
        "machine gave other processes left out); cpu: the window thread's own time for the whole move; "
        "the longest the window's thread went without taking its events during the move, median and "
        "highest of the runs; rows in: from the click until every row on screen was held and painted "
        "(a page the view asked for comes from its worker after the move let go of the thread):\n");
    for (const Move &m : moves)
        if (m.rawWhere != "0 = 1")
            std::printf(
                "  %-44s | %6.2f ms | cpu %6.2f ms | held %7.2f ms, at most %7.2f ms | rows in %8.2f ms\n",
                m.label, median(m.tablePaint), median(m.cpu), median(m.held),
                *std::max_element(m.held.begin(), m.held.end()), median(m.rowsIn));
    std::printf("\nThe moves that must read more than their page before they show it, against the best "
                "query by hand for all they read (window / best):\n");
    for (const Move &m : moves)
        if (!m.rawBestTime.empty())
            std::printf("  %-44s | window %8.2f ms | best %8.2f ms (%lld rows) | %5.2fx | %s\n", m.label,
                        median(m.window), median(m.rawBestTime), static_cast<long long>(m.rawBestRows),
                        median(m.window) / median(m.rawBestTime), m.rawBest.c_str());
    std::printf("\nThe raw side of each move (the page; its count, timed apart, where the list counts):\n");
    for (const Move &m : moves)
        if (m.rawWhere != "0 = 1")
            std::printf("  %s: %s%s\n", m.label, rawPage(m, pg != nullptr).c_str(),
                        m.rawCounts ? "; SELECT COUNT(*) ... WHERE <the same>" : "");
    // Both sides must have read the same rows, or the comparison says nothing.
    int differing = 0;
    for (const Move &m : moves) {
        if (m.rawWhere == "0 = 1")
            continue;
        if (m.rawBestRows >= 0 && m.rawBestRows != m.rows) {
            std::printf("  %s: the best query by hand finds %lld rows, the raw side counts %lld\n", m.label,
                        static_cast<long long>(m.rawBestRows), static_cast<long long>(m.rows));
            ++differing;
        }
        if (m.shown != m.rows) {
            std::printf("  %s: the window shows %lld rows, the raw side counts %lld\n", m.label,
                        static_cast<long long>(m.shown), static_cast<long long>(m.rows));
            ++differing;
        }
        if (m.windowIds != m.rawIds) {
            size_t at = 0;
            while (at < m.windowIds.size() && at < m.rawIds.size() && m.windowIds[at] == m.rawIds[at])
                ++at;
            std::printf("  %s: the window's rows differ from the raw side's at row %zu of %zu / %zu\n",
                        m.label, at, m.windowIds.size(), m.rawIds.size());
            ++differing;
        }
    }
    if (differing == 0)
        std::printf(
            "  every move: the window shows as many rows as the raw side counts, its rows compared are "
            "the raw side's page\n");
    // On PostgreSQL the run with --plans lists each move's statements on the window's connection.
    if (handle)
        std::printf("\nThe statements of the last run of each move, the most frequent first:\n");
    for (const Move &m : moves) {
        if (!handle)
            break;
        std::vector<std::pair<int, std::string>> byCount;
        for (const auto &[text, n] : m.texts)
            byCount.push_back({n, text});
        std::sort(byCount.rbegin(), byCount.rend());
        std::printf("  %s:\n", m.label);
        for (size_t i = 0; i < byCount.size() && i < 24; ++i)
            std::printf("    %4d x %s\n", byCount[i].first, byCount[i].second.c_str());
    }
    if (cancel)
        cancel->print();
    std::printf("%s", plans.c_str());
    return differing == 0 ? 0 : 1;
}

} // namespace tarvo::bench
