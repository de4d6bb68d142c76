#include "WindowBench.h"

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
#include "platform/data/Connection.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/ui/MemoryWindowPositionStore.h"
#include "platform/ui/WindowManager.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QSqlDriver>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <cstdio>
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

struct Move {
    const char *label;
    std::string rawWhere; // the rows the window shows after the move
    std::string rawOrder;
    std::function<void()> act;
    // The index the best raw page names on SQLite, where the planner would take another.
    std::string rawIndex{};
    std::vector<double> window{}, raw{}, idle{}, paint{};
    std::vector<double> countIn{}; // from the click until the count from its own thread is shown
    std::vector<int> statements{};
    std::map<std::string, int> texts{};
    qint64 rows = 0;
    qint64 shown = -1; // the rows the window's list holds after the move
};

// One more run of the moves with the window's statements logged: the plans of its count and first
// page of each move beside the raw side's. `close` closes the window after the last move.
std::string planReport(std::vector<Move> &moves, const QSqlDatabase &db, PgDb *pg, RawDb *raw,
                       const std::function<void()> &close)
{
    // The select list of a page is left out.
    const auto brief = [](std::string sql) {
        const size_t from = sql.find(" FROM ");
        if (sql.rfind("SELECT ", 0) == 0 && from != std::string::npos && from > 60)
            sql = "SELECT ..." + sql.substr(from);
        return sql;
    };
    const auto rawPlan = [&](const std::string &sql) {
        if (!pg)
            return raw->queryPlan(sql);
        std::string plan;
        for (const auto &row : pg->query("EXPLAIN " + sql))
            plan += "    " + row.at(0) + "\n";
        return plan;
    };
    std::string out = "\nThe count and the first page of each move, one more run: the window's plan, then "
                      "the raw side's:\n";
    StatementLog log(db);
    for (Move &m : moves) {
        if (m.rawWhere == "0 = 1")
            continue;
        log.clear();
        m.act();
        out += std::string("  ") + m.label + ":\n";
        const StatementLog::Entry count = log.last("SELECT COUNT(*) FROM \"Bugs\"");
        out += "   window count: " + brief(count.sql) + "\n" + log.plan(count);
        const std::string rawCount = "SELECT COUNT(*) FROM \"Bugs\" WHERE " + m.rawWhere;
        out += "   raw count:    " + rawCount + "\n" + rawPlan(rawCount);
        const StatementLog::Entry page = log.last("SELECT", " LIMIT 100");
        out += "   window page:  " + brief(page.sql) + "\n" + log.plan(page);
        const std::string rawPage = "SELECT * FROM \"Bugs\"" + (pg ? std::string() : m.rawIndex) + " WHERE " +
                                    m.rawWhere + " ORDER BY " + m.rawOrder + " LIMIT 100";
        out += "   raw page:     " + rawPage + "\n" + rawPlan(rawPage);
    }
    close();
    return out;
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
    // Reads every value of every row, as a list reads its page.
    const auto page = [&](const std::string &sql) {
        if (pg) {
            (void)pg->query(sql);
        } else {
            RawStatement statement(raw->handle(), sql);
            statement.readIds(false);
        }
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
        {"no program, tab \"all\" + show fixed", "1 = 1" + programs, "\"ID\" DESC",
         [&] {
             QTreeView *tree = browse->programTreeView();
             tree->setCurrentIndex(tree->model()->index(0, 0));
             browse->selectCategory(5);
             browse->setShowFixed(true);
             settle();
         }},
        {"no program, tab 1, fixed hidden", tab1 + programs, "\"Gray\", \"Category\", \"ID\" DESC",
         [&] {
             browse->setShowFixed(false);
             browse->selectCategory(1);
             settle();
         }},
        {"header click on Status", tab1 + programs, byStatus,
         [&] {
             listext::ui::BrowseList &issues = browse->issueList();
             issues.xplore().headerClicked(issues.model().columnOf(QStringLiteral("BUG:Status")));
             settle();
         },
         byStatusIndex},
        {"Ctrl+End", tab1 + programs, "\"Status\" COLLATE tarvo_ci DESC, \"ID\"",
         [&] {
             QTableView *view = browse->issueList().view();
             QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
             QApplication::sendEvent(view, &press);
             settle();
         },
         byStatusIndex},
        {"filter change (Reported by = the last row's)", tab1 + programs + lastReporter, byStatus,
         [&] {
             listext::ui::BrowseList &issues = browse->issueList();
             listext::ui::BrowseListModel &model = issues.model();
             issues.xplore().prepareCell(
                 model.index(model.rowCount() - 1, model.columnOf(QStringLiteral("BUG:ReportedBy"))));
             issues.xplore().takeEvent(listext::ui::XploreEvent::FilterEqual);
             settle();
         }},
        // What waiting for the window to be idle costs when it has nothing to do.
        {"nothing (the wait for idle alone)", "0 = 1", "\"ID\"", [] { settle(); }},
    };

    StatementCount count;
    // Statements are counted on SQLite only; the window runs the same ones on PostgreSQL.
    if (handle)
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &StatementCount::trace, &count);
    for (int r = 0; r < m_options.repetitions; ++r) {
        for (Move &m : moves) {
            for (int side = 0; side < 2; ++side) {
                if ((side == 0) == (r % 2 == 0)) {
                    count = {};
                    settled = 0;
                    PaintClock::reset();
                    Stopwatch clock;
                    CALLGRIND_TOGGLE_COLLECT;
                    m.act();
                    CALLGRIND_TOGGLE_COLLECT;
                    m.window.push_back(clock.micros() / 1000.0);
                    CALLGRIND_DUMP_STATS_AT(m.label);
                    m.idle.push_back(settled);
                    m.paint.push_back(PaintClock::painted());
                    m.statements.push_back(count.statements);
                    if (browse) {
                        // The count that follows the first page is not part of the move; the rows
                        // are compared once it is in.
                        auto &model = browse->issueList().model();
                        const QDeadlineTimer deadline(60000);
                        while (model.countPending() && !deadline.hasExpired())
                            QApplication::processEvents(QEventLoop::AllEvents, 1);
                        m.countIn.push_back(clock.micros() / 1000.0);
                        m.shown = model.rowCount();
                    }
                    m.texts = count.texts;
                } else {
                    Stopwatch clock;
                    m.rows = number("SELECT COUNT(*) FROM \"Bugs\" WHERE " + m.rawWhere);
                    page("SELECT * FROM \"Bugs\"" + (pg ? std::string() : m.rawIndex) + " WHERE " +
                         m.rawWhere + " ORDER BY " + m.rawOrder + " LIMIT 100");
                    m.raw.push_back(clock.micros() / 1000.0);
                }
            }
        }
        registry.post(browse->context().number(), Events::CloseWindow);
        settle();
        browse = nullptr;
    }
    if (handle)
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    const std::string plans =
        m_options.plans ? planReport(moves, connection.database(), pg.get(), raw.get(),
                                     [&] {
                                         registry.post(browse->context().number(), Events::CloseWindow);
                                         settle();
                                         browse = nullptr;
                                     })
                        : std::string();

    std::printf("The issue browse window on %s, %d runs each, median (window: the move until the window is "
                "idle; paint: of it Qt's painting of widgets; raw: COUNT(*) and the first 100 rows of the "
                "same WHERE, the best index named where the planner takes another):\n",
                pg ? "PostgreSQL" : "SQLite", m_options.repetitions);
    std::printf("  %-44s | %9s | %10s | %9s | %9s | %7s | %13s | %10s\n", "move", "rows", "window", "paint",
                "raw", "ratio", "outside paint", "statements");
    for (const Move &m : moves) {
        const double w = median(m.window), x = median(m.raw), p = median(m.paint);
        std::vector<double> outside;
        for (size_t i = 0; i < m.window.size() && i < m.paint.size(); ++i)
            outside.push_back(m.window[i] - m.paint[i]);
        const double o = median(outside);
        std::vector<double> statements(m.statements.begin(), m.statements.end());
        const std::string counted = handle ? std::to_string(int(median(statements))) : std::string("-");
        std::printf("  %-44s | %9lld | %7.2f ms | %6.2f ms | %6.2f ms | %6.1fx | %5.2f ms %4.1fx | %10s\n",
                    m.label, static_cast<long long>(m.rows), w, p, x, w / x, o, o / x, counted.c_str());
    }
    std::printf("\nThe count of the rows beyond the first page, in from the click on (median):\n");
    for (const Move &m : moves)
        if (!m.countIn.empty() && median(m.countIn) > median(m.window) + 0.05)
            std::printf("  %-44s | %7.2f ms\n", m.label, median(m.countIn));
    // Both sides must have read the same rows, or the comparison says nothing.
    int differing = 0;
    for (const Move &m : moves)
        if (m.rawWhere != "0 = 1" && m.shown != m.rows) {
            std::printf("  %s: the window shows %lld rows, the raw side counts %lld\n", m.label,
                        static_cast<long long>(m.shown), static_cast<long long>(m.rows));
            ++differing;
        }
    std::printf("\nThe statements of the last run of each move, the most frequent first:\n");
    for (const Move &m : moves) {
        std::vector<std::pair<int, std::string>> byCount;
        for (const auto &[text, n] : m.texts)
            byCount.push_back({n, text});
        std::sort(byCount.rbegin(), byCount.rend());
        std::printf("  %s:\n", m.label);
        for (size_t i = 0; i < byCount.size() && i < 24; ++i)
            std::printf("    %4d x %s\n", byCount[i].first, byCount[i].second.c_str());
    }
    std::printf("%s", plans.c_str());
    return differing == 0 ? 0 : 1;
}

} // namespace tarvo::bench
