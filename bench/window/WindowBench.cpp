#include "WindowBench.h"

#include "common/BenchFolder.h"
#include "common/Catalogue.h"
#include "common/Median.h"
#include "common/RawDb.h"
#include "common/RawStatement.h"
#include "common/Stopwatch.h"
#include "issues/ui/BrowseBugs.h"
#include "listext/ui/BrowseList.h"
#include "platform/data/Connection.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"

#include <QApplication>
#include <QFile>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <stdexcept>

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
void settle()
{
    for (int i = 0; i < 8; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct Move {
    const char *label;
    std::string rawWhere; // the rows the window shows after the move
    std::string rawOrder;
    std::function<void()> act;
    std::vector<double> window{}, raw{};
    std::vector<int> statements{};
    std::map<std::string, int> texts{};
    qint64 rows = 0;
};

} // namespace

int WindowBench::run()
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    BenchFolder folder(m_options.folder);
    data::Connection &connection = *folder.session().connection().value();
    sqlite3 *handle = *static_cast<sqlite3 *const *>(connection.database().driver()->handle().constData());
    RawDb raw(folder.databasePath().toStdString());

    const QString limit = Catalogue().programLimit(30);
    const std::string in =
        limit.split(QLatin1Char('|'), Qt::SkipEmptyParts).join(QLatin1Char(',')).toStdString();
    qint64 largest = 0, second = 0;
    {
        RawStatement biggest(raw.handle(), "SELECT PrgID FROM Bugs WHERE PrgID IN (" + in +
                                               ") GROUP BY PrgID ORDER BY COUNT(*) DESC LIMIT 2");
        if (biggest.step())
            largest = biggest.integer(0);
        if (biggest.step())
            second = biggest.integer(0);
    }

    issues::ui::BrowseBugsUser user;
    user.mak = QStringLiteral("ABC");
    user.secP = limit;
    user.userIniPath = config.filePath(QStringLiteral("User.ini"));
    user.programIniPath = config.filePath(QStringLiteral("Tarvo.INI"));

    // The window opens on the first program of the tree the user may see.
    qint64 first = 0;
    {
        RawStatement top(raw.handle(), "SELECT ID FROM Programs WHERE P = 0 AND ID IN (" + in +
                                           ") ORDER BY Sort, _rid LIMIT 1");
        if (top.step())
            first = top.integer(0);
    }

    ContextRegistry registry;
    issues::ui::BrowseBugs *browse = nullptr;
    const std::string programs = " AND PrgID IN (" + in + ")";
    const auto program = [](qint64 id) { return "PrgID = " + std::to_string(id); };
    const std::string byKey = "PrgID, Gray, Category, ID DESC";
    std::vector<Move> moves = {
        {"open (on the first program, tab 1)", program(first) + " AND Gray = 0 AND Category = 1", byKey,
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
             browse->frame()->resize(1200, 800);
             browse->frame()->show();
             settle();
             if (browse->filter().prgId != first)
                 throw std::runtime_error("the window opened on another program");
         }},
        {"select the largest program", program(largest) + " AND Gray = 0 AND Category = 1", byKey,
         [&] {
             browse->selectTreeRow(largest);
             settle();
         }},
        {"switch category tab (2)", program(largest) + " AND Gray = 0 AND Category = 2", byKey,
         [&] {
             browse->selectCategory(2);
             settle();
         }},
        {"switch program", program(second) + " AND Gray = 0 AND Category = 2", byKey,
         [&] {
             browse->selectTreeRow(second);
             settle();
         }},
        {"no program, tab \"all\" + show fixed", "1 = 1" + programs, "ID DESC",
         [&] {
             QTreeView *tree = browse->programTreeView();
             tree->setCurrentIndex(tree->model()->index(0, 0));
             browse->selectCategory(5);
             browse->setShowFixed(true);
             settle();
         }},
        {"no program, tab 1, fixed hidden", "Gray = 0 AND Category = 1" + programs, "Gray, Category, ID DESC",
         [&] {
             browse->setShowFixed(false);
             browse->selectCategory(1);
             settle();
         }},
        // What waiting for the window to be idle costs when it has nothing to do.
        {"nothing (the wait for idle alone)", "0 = 1", "ID", [] { settle(); }},
    };

    StatementCount count;
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &StatementCount::trace, &count);
    for (int r = 0; r < m_options.repetitions; ++r) {
        for (Move &m : moves) {
            for (int side = 0; side < 2; ++side) {
                if ((side == 0) == (r % 2 == 0)) {
                    count = {};
                    Stopwatch clock;
                    m.act();
                    m.window.push_back(clock.micros() / 1000.0);
                    m.statements.push_back(count.statements);
                    m.texts = count.texts;
                } else {
                    Stopwatch clock;
                    RawStatement counted(raw.handle(), "SELECT COUNT(*) FROM Bugs WHERE " + m.rawWhere);
                    counted.step();
                    m.rows = counted.integer(0);
                    RawStatement page(raw.handle(), "SELECT * FROM Bugs WHERE " + m.rawWhere + " ORDER BY " +
                                                        m.rawOrder + " LIMIT 100");
                    page.readIds(false);
                    m.raw.push_back(clock.micros() / 1000.0);
                }
            }
        }
        registry.post(browse->context().number(), Events::CloseWindow);
        settle();
        browse = nullptr;
    }
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);

    std::printf(
        "The issue browse window, %d runs each, median (window: the move until the window is idle; raw: "
        "COUNT(*) and the first 100 rows of the same WHERE):\n",
        m_options.repetitions);
    std::printf("  %-40s | %9s | %10s | %9s | %7s | %10s\n", "move", "rows", "window", "raw", "ratio",
                "statements");
    for (const Move &m : moves) {
        const double w = median(m.window), x = median(m.raw);
        std::vector<double> statements(m.statements.begin(), m.statements.end());
        std::printf("  %-40s | %9lld | %7.2f ms | %6.2f ms | %6.1fx | %10.0f\n", m.label,
                    static_cast<long long>(m.rows), w, x, w / x, median(statements));
    }
    std::printf("\nThe statements of the last run of each move, the most frequent first:\n");
    for (const Move &m : moves) {
        std::vector<std::pair<int, std::string>> byCount;
        for (const auto &[text, n] : m.texts)
            byCount.push_back({n, text});
        std::sort(byCount.rbegin(), byCount.rend());
        std::printf("  %s:\n", m.label);
        for (size_t i = 0; i < byCount.size() && i < 6; ++i)
            std::printf("    %4d x %s\n", byCount[i].first, byCount[i].second.c_str());
    }
    return 0;
}

} // namespace tarvo::bench
