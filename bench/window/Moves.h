#pragma once

#include <QSqlDatabase>
#include <QtGlobal>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tarvo::bench {

class PgDb;
class RawDb;

// Which rows of the list the move shows, compared with the raw side's page: the first ones, those
// from the first row on screen (a jump into the list), or the last ones (the raw side reads them
// from the end, in the reverse order).
enum class Shown { First, OnScreen, Last };

struct Move {
    const char *label;
    std::string rawWhere; // the rows the window shows after the move
    std::string rawOrder;
    std::function<void()> act;
    // The index the best raw page names on SQLite, where the planner would take another.
    std::string rawIndex{};
    Shown compared = Shown::First;
    // Whether the list counts its rows with the move: the raw side's count is then timed as a
    // figure of its own, beside the page. A move that shows other rows of the same list (a jump,
    // the last row) needs no count, and the window does not count again.
    bool rawCounts = true;
    // Done before the window's side of each run and not timed (a column shown for the move).
    std::function<void()> prepare{};
    // The rows a jump passes, where the planner's own choice is not the best: one arm per value
    // of a column list of the filter, each "_rid" and the order's columns of its range.
    std::vector<std::string> passedArms{};
    // The best query by hand for everything the move must read before it can show its rows (the
    // IDs of every hit of a search), timed on the raw side beside its page; empty where the page
    // is all the move reads.
    std::string rawBest{};
    // Whether the move's rows come after it let go of the thread (a jump the pager reads): the
    // visible rows still blank 200 ms after it are counted, and its rows in are looked at as the
    // events come.
    bool countsBlank = false;
    std::vector<double> window{}, raw{}, idle{}, paint{};
    std::vector<double> rawCount{};    // the raw side's count, timed apart from its page
    std::vector<double> rawBestTime{}; // the raw side's best query, where the move has one
    qint64 rawBestRows = -1;
    std::vector<double> held{};       // the longest the window's thread went without taking its events
    std::vector<double> cpu{};        // the window thread's own time during the move
    std::vector<double> tablePaint{}; // the issue table's own paint events, the thread's time
    std::vector<double> countIn{};    // from the click until the count from its own thread is shown
    std::vector<double> estimateIn{}; // from the click until the list showed a guess of its length
    std::vector<double> rowsIn{};     // from the click until every row on screen is held and painted
    std::vector<int> blank{};         // the visible rows with no issue 200 ms after the move (countsBlank)
    std::vector<int> statements{};
    std::map<std::string, int> texts{};
    qint64 rows = 0;
    qint64 shown = -1; // the rows the window's list holds after the move
    qint64 offset = 0; // of the raw page: the window's first row on screen, for Shown::OnScreen
    std::vector<qint64> windowIds{}, rawIds{}; // the IDs of the rows compared, the last run's
};

// The raw side's page of a move, "ID" first to compare the rows with the window's.
std::string rawPage(const Move &m, bool pg);

// One more run of the moves with the window's statements logged: the plans of its count and first
// page of each move beside the raw side's. `close` closes the window after the last move.
std::string planReport(std::vector<Move> &moves, const QSqlDatabase &db, PgDb *pg, RawDb *raw,
                       const std::function<void()> &waitForCount, const std::function<void()> &close);

} // namespace tarvo::bench
