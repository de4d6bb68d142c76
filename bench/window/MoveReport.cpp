/*
 * Prints, for each move, the medians of its runs as several tables on standard output, comparing
 * the window with the raw side's page and count, and adds paint, thread time, event gaps, blank
 * rows and the best queries by hand. Moves whose raw filter is "0 = 1", which matches no row, are
 * left out of every table except the first; each later table lists only the moves whose vectors it
 * needs. The rows each side read are then checked against each other, and each mismatch is printed
 * and counted. With `statementsCounted`, it also lists the most frequent statements of each move.
 */
#include "MoveReport.h"

#include "common/Median.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace tarvo::bench {

int printMoves(const std::vector<Move> &moves, bool pg, bool statementsCounted, int repetitions)
{
    std::printf(
        "The issue browse window on %s, %d runs each, median (window: the move until the window is "
        "idle; paint: of it Qt's painting of widgets; count in: from the click until the list's count "
        "was in, with the move or after it from its own thread; page: the best query for the rows "
        "shown, listed below; count: the raw COUNT(*) of the list, where the list counts with the "
        "move; whole / page; outside paint / page; whole / (page + paint)):\n",
        pg ? "PostgreSQL" : "SQLite", repetitions);
    std::printf("  %-44s | %9s | %10s | %9s | %10s | %10s | %10s | %6s | %6s | %6s | %10s\n", "move", "rows",
                "window", "paint", "count in", "page", "count", "whole", "out", "w/p+p", "statements");
    for (const Move &m : moves) {
        // x, the raw page's median, is the denominator of the three ratios printed below.
        const double w = median(m.window), x = median(m.raw), p = median(m.paint);
        std::vector<double> outside;
        // Window and paint are paired run by run, up to the shorter vector, so that the outside
        // time is the median of the differences: runs of 12.0/3.0 and 10.0/1.0 ms give 9.0, not
        // the difference of the two medians.
        for (size_t i = 0; i < m.window.size() && i < m.paint.size(); ++i)
            outside.push_back(m.window[i] - m.paint[i]);
        const double o = median(outside);
        std::vector<double> statements(m.statements.begin(), m.statements.end());
        // The median of the statement counts is truncated to an int: 41.5 prints as 41.
        const std::string counted =
            statementsCounted ? std::to_string(int(median(statements))) : std::string("-");
        char countIn[32] = "-", rawCount[32] = "-";
        // The count is never reported as in before the window is idle: a count median of 5 ms with
        // a window median of 8 ms prints 8.00 ms.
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
    // Only the moves whose count runs with the move are listed here; the estimate is shown as "-"
    // when no run showed one.
    for (const Move &m : moves)
        if (m.rawCounts && !m.countIn.empty() && m.rawWhere != "0 = 1") {
            char estimateIn[32] = "-";
            if (!m.estimateIn.empty())
                std::snprintf(estimateIn, sizeof estimateIn, "%7.2f ms", median(m.estimateIn));
            // The pair in brackets gives the runs that showed an estimate out of all the runs with
            // a count.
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
    std::printf(
        "\nThe moves to the list's end, whose rows come after the move let go of the thread: blank: the "
        "visible rows without an issue 200 ms after the key, highest (runs with any of all); rows in "
        "as above, median and highest; page: the best query by hand for that last page:\n");
    for (const Move &m : moves)
        if (!m.blank.empty()) {
            // These are the runs that had any blank row at all. The highest number of blank rows
            // is printed beside this count.
            const int withBlank =
                int(std::count_if(m.blank.begin(), m.blank.end(), [](int b) { return b > 0; }));
            std::printf(
                "  %-44s | blank %3d (%d of %zu) | rows in %8.2f ms, at most %8.2f ms | page %8.2f ms | "
                "%5.2fx\n",
                m.label, *std::max_element(m.blank.begin(), m.blank.end()), withBlank, m.blank.size(),
                median(m.rowsIn), *std::max_element(m.rowsIn.begin(), m.rowsIn.end()), median(m.raw),
                median(m.rowsIn) / median(m.raw));
        }
    std::printf("\nThe moves that must read more than their page before they show it, against the best "
                "query by hand for all they read (window: until the rows show / best; count in: until the "
                "list's count is in / best):\n");
    for (const Move &m : moves)
        if (!m.rawBestTime.empty()) {
            // As in the first table, the count is taken no earlier than the window's median.
            const double best = median(m.rawBestTime), count = std::max(median(m.countIn), median(m.window));
            std::printf(
                "  %-44s | window %8.2f ms | count in %8.2f ms | best %8.2f ms (%lld rows) | %5.2fx | "
                "%5.2fx | %s\n",
                m.label, median(m.window), count, best, static_cast<long long>(m.rawBestRows),
                median(m.window) / best, count / best, m.rawBest.c_str());
        }
    std::printf("\nThe raw side of each move (the page; its count, timed apart, where the list counts):\n");
    for (const Move &m : moves)
        if (m.rawWhere != "0 = 1")
            std::printf("  %s: %s%s\n", m.label, rawPage(m, pg).c_str(),
                        m.rawCounts ? "; SELECT COUNT(*) ... WHERE <the same>" : "");
    // Both sides must have read the same rows, or the comparison says nothing.
    int differing = 0;
    for (const Move &m : moves) {
        if (m.rawWhere == "0 = 1")
            continue;
        // A negative rawBestRows means no best query was counted for the move, so it is skipped.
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
        // `at` ends at the first index where the IDs differ, or at the shorter length if one list
        // is a prefix of the other. For example, {5,4,3} against {5,4,2} gives 2.
        if (m.windowIds != m.rawIds) {
            size_t at = 0;
            while (at < m.windowIds.size() && at < m.rawIds.size() && m.windowIds[at] == m.rawIds[at])
                ++at;
            std::printf("  %s: the window's rows differ from the raw side's at row %zu of %zu / %zu\n",
                        m.label, at, m.windowIds.size(), m.rawIds.size());
            ++differing;
        }
    }
    // The line printed here is the confirmation, and it appears only when no check below failed.
    if (differing == 0)
        std::printf(
            "  every move: the window shows as many rows as the raw side counts, its rows compared are "
            "the raw side's page\n");
    // On PostgreSQL the run with --plans lists each move's statements on the window's connection.
    if (statementsCounted)
        std::printf("\nThe statements of the last run of each move, the most frequent first:\n");
    for (const Move &m : moves) {
        if (!statementsCounted)
            break;
        std::vector<std::pair<int, std::string>> byCount;
        for (const auto &[text, n] : m.texts)
            byCount.push_back({n, text});
        // Sorting through reverse iterators orders the pairs by count, highest first, and breaks
        // ties by text in descending order.
        std::sort(byCount.rbegin(), byCount.rend());
        std::printf("  %s:\n", m.label);
        // Only the 24 most frequent statements of each move are printed.
        for (size_t i = 0; i < byCount.size() && i < 24; ++i)
            std::printf("    %4d x %s\n", byCount[i].first, byCount[i].second.c_str());
    }
    // This is the number of failed checks, and not the number of moves: one move can add up to
    // three.
    return differing;
}

} // namespace tarvo::bench
