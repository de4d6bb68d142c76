/*
 * Runs the issue-browse benchmark: for each browse order it builds a data-layer pager and a raw
 * pager over one selection, compares the rows both read over a full cycle of moves, then times
 * both in alternation and prints each move's median with the ratio. select picks the program,
 * release and program file from the raw side first, because every pager is built with that
 * selection. Orders whose ratio passes the plan ratio (or every order, when asked) get a plans
 * pass with a statement log on the data layer's connection. measureMemory then pages every order
 * again on each side, and the exit code is 1 when any order's rows differed.
 */
#include "BrowseBench.h"

#include "DataLayerPager.h"
#include "RawPager.h"
#include "RawSide.h"
#include "common/BenchFolder.h"
#include "common/Catalogue.h"
#include "common/Median.h"
#include "common/Memory.h"
#include "common/StatementLog.h"
#include "common/Stopwatch.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace tarvo::bench {

namespace {
// Indexed by Move (First, Next, Previous, Last, Count), so this order must match the enum's, both
// in the table header and in plans' headings.
const char *const kMoveNames[] = {"first page", "next page", "previous page", "last page", "count"};

// The key's components as ORDER BY terms: the quoted column, with the data layer's collation on texts.
std::vector<std::pair<QString, bool>> keyColumns(const data::RecordLayout &layout, const QString &keyName)
{
    std::vector<std::pair<QString, bool>> out;
    // Walks the named key's components in key order; each one's descending flag passes through
    // unchanged as the pair's second value, so the raw ORDER BY sorts the way the key does.
    const data::KeyDecl &key = layout.key(layout.keyIndex(keyName));
    for (const data::KeyComponent &c : key.components) {
        const int f = layout.fieldIndex(c.field);
        QString term = layout.column(f);
        if (layout.isText(f))
            term += QStringLiteral(" COLLATE tarvo_cs");
        out.emplace_back(term, c.descending);
    }
    return out;
}

QString shortKey(const QString &key)
{
    // Drops everything up to and including the first colon: "Bugs:ByDate" gives "ByDate". With no
    // colon, indexOf answers -1 and mid(0) keeps the whole key.
    return key.mid(key.indexOf(QLatin1Char(':')) + 1);
}
} // namespace

BrowseSelection BrowseBench::select(RawSide &raw) const
{
    BrowseSelection s;
    // The limit text is searched below for "|<id>|", so a program counts as visible only when its
    // id stands between two bars in it.
    s.programLimit = Catalogue().programLimit(30);
    s.tab = 1;
    // The largest program the user may see, its most used release and program file.
    for (const qint64 id : raw.programsByIssues()) {
        // programsByIssues comes most issues first, so the first visible id is the visible program
        // with the most issues.
        if (s.programLimit.contains(QStringLiteral("|%1|").arg(id))) {
            s.program = id;
            break;
        }
    }
    // mostUsed skips blank values and answers an empty string when the program has no other value.
    s.release = raw.mostUsed("Version", s.program);
    s.file = raw.mostUsed("Programfile", s.program);
    return s;
}

// The result lists first page, then `pages` next pages, `pages` previous pages, last page and,
// with withCount, the count as a one-element vector. run compares two of these whole, so both
// sides must answer the same ids in the same order for each move.
std::vector<std::vector<qint64>> BrowseBench::cycle(Pager &pager, bool withCount) const
{
    std::vector<std::vector<qint64>> read;
    read.push_back(pager.firstPage());
    for (int p = 0; p < m_options.pages; ++p)
        read.push_back(pager.nextPage());
    for (int p = 0; p < m_options.pages; ++p)
        read.push_back(pager.previousPage());
    read.push_back(pager.lastPage());
    if (withCount)
        read.push_back({pager.count()});
    return read;
}

std::array<double, BrowseBench::MoveCount> BrowseBench::sample(Pager &pager, bool withCount) const
{
    // Zero-initialised, so Count stays 0 when withCount is false.
    std::array<double, MoveCount> ms{};
    Stopwatch clock;
    pager.firstPage();
    ms[First] = clock.micros() / 1000;
    clock.restart();
    for (int p = 0; p < m_options.pages; ++p)
        pager.nextPage();
    // The paging moves report their total divided by m_options.pages, an average per page; first,
    // last and count are single moves.
    ms[Next] = clock.micros() / 1000 / m_options.pages;
    clock.restart();
    for (int p = 0; p < m_options.pages; ++p)
        pager.previousPage();
    ms[Previous] = clock.micros() / 1000 / m_options.pages;
    clock.restart();
    pager.lastPage();
    ms[Last] = clock.micros() / 1000;
    if (withCount) {
        clock.restart();
        pager.count();
        ms[Count] = clock.micros() / 1000;
    }
    return ms;
}

int BrowseBench::run()
{
    BenchFolder folder(m_options.folder);
    data::FileManager &bugs = folder.file(QStringLiteral("Bugs"));
    // The data layer's own connection; plans later attaches a statement log to its QSqlDatabase.
    auto conn = folder.session().connection();
    if (!conn)
        throw std::runtime_error(conn.error().message.toStdString());
    // PostgreSQL when the folder's Database.ini has a PostgreSQL section, otherwise SQLite on the
    // data layer's database file, so both sides read the same store.
    const std::unique_ptr<RawSide> raw = RawSide::forFolder(m_options.folder, folder.databasePath());
    const BrowseSelection selection = select(*raw);
    const qint64 issues = raw->issues();

    std::printf(
        "Issue browse on %s (%s): %lld issues; program limit %s (30 programs); selected program %lld, "
        "release %s, program file %s; tab %d%s\n",
        qPrintable(m_options.folder), qPrintable(folder.session().store().location()),
        static_cast<long long>(issues), qPrintable(selection.programLimit),
        static_cast<long long>(selection.program), qPrintable(selection.release), qPrintable(selection.file),
        selection.tab, m_options.pinInRange ? "; the filters' pinned values passed as range too" : "");
    std::printf("Median of %d runs in ms (paging moves per page of %d rows, %d pages each way); "
                "data layer / %s = ratio\n\n",
                m_options.repetitions, Pager::kPageRows, m_options.pages, raw->name());
    std::printf("%-2s %-34s %8s", "#", "key", "rows");
    for (const char *name : kMoveNames)
        std::printf(" | %-22s", name);
    std::printf("\n");

    int mismatches = 0;
    double worstFirst = 0;
    std::vector<std::string> plans;
    for (const BrowseOrder &order : BrowseOrder::all()) {
        // The data layer compiles the order's filters in the raw side's dialect; the raw pager
        // gets the same select list and key columns, so both read the same columns in the same
        // order.
        DataLayerPager dl(bugs, order, selection, raw->dialect(), m_options.pinInRange);
        const auto rp =
            raw->pager(bugs.layout().selectList(), keyColumns(bugs.layout(), order.key), order, selection);
        // The first pass warms the caches and checks that both sides read the same rows.
        const auto a = cycle(dl, true);
        const auto b = cycle(*rp, true);
        if (a != b) {
            ++mismatches;
            std::printf("!! order %d: the data layer and %s read different rows\n", order.number,
                        raw->name());
        }
        Timing t;
        // Both cycles ran with the count, so b's last entry is the one-element count vector and
        // its value is the number of rows.
        t.rows = b.back().front();
        std::array<std::vector<double>, MoveCount> sd, sr;
        // Counts under the program limit use the index on PrgID, so every run counts too.
        for (int r = 0; r < m_options.repetitions; ++r) {
            // Alternate which side goes first, so neither always finds the warmer cache.
            const auto x = r % 2 ? sample(*rp, true) : sample(dl, true);
            const auto y = r % 2 ? sample(dl, true) : sample(*rp, true);
            const auto &d = r % 2 ? y : x;
            const auto &w = r % 2 ? x : y;
            for (int m = 0; m < MoveCount; ++m) {
                sd[size_t(m)].push_back(d[size_t(m)]);
                sr[size_t(m)].push_back(w[size_t(m)]);
            }
        }
        std::printf("%-2d %-34s %8lld", order.number, qPrintable(shortKey(order.key)),
                    static_cast<long long>(t.rows));
        // Starting at allPlans makes every order print its plans when asked; otherwise any move
        // above the plan ratio does.
        bool slow = m_options.allPlans;
        for (int m = 0; m < MoveCount; ++m) {
            t.dataLayer[size_t(m)] = median(sd[size_t(m)]);
            t.raw[size_t(m)] = median(sr[size_t(m)]);
            // A raw median of 0 gives ratio 0 instead of a division by zero; 0 never passes the
            // plan ratio.
            const double ratio = t.raw[size_t(m)] > 0 ? t.dataLayer[size_t(m)] / t.raw[size_t(m)] : 0;
            std::printf(" | %7.3f %7.3f %5.2fx", t.dataLayer[size_t(m)], t.raw[size_t(m)], ratio);
            // Only the first-page ratio feeds the worst-case line printed after all orders.
            if (m == First)
                worstFirst = std::max(worstFirst, ratio);
            slow = slow || ratio > m_options.planRatio;
        }
        std::printf("\n");
        if (slow) {
            QSqlDatabase &db = conn.value()->database();
            // The log lives only to the end of this block, so only the plans pass runs with the
            // trace attached.
            StatementLog log(db);
            plans.push_back(this->plans(order, t, dl, *rp, log, bugs.layout().selectList()));
        }
    }
    std::printf("\nworst first page: %.2fx %s (target: within 2x)\n", worstFirst, raw->name());
    for (const std::string &p : plans)
        std::printf("\n%s", p.c_str());
    measureMemory(folder, *raw, selection);
    // Only row mismatches set the exit code; slow ratios never do.
    return mismatches ? 1 : 0;
}

std::string BrowseBench::plans(const BrowseOrder &order, const Timing &t, DataLayerPager &dl,
                               RawSidePager &rp, StatementLog &log, const QString &selectList) const
{
    const std::string columns = selectList.toStdString();
    // Replaces the first copy of the full select list with "<all columns>" so each printed
    // statement stays one readable line.
    auto shorten = [&](std::string sql) {
        const size_t at = sql.find(columns);
        if (at != std::string::npos)
            sql.replace(at, columns.size(), "<all columns>");
        return sql;
    };
    // One more pass of the data layer with the log on, to catch its SQL for every move.
    std::array<StatementLog::Entry, MoveCount> dlSql;
    // Emptied first so last() below can only find statements this pass ran.
    log.clear();
    dl.firstPage();
    // After each move, its own SELECT is the most recent one in the log; the count is matched by
    // its longer "SELECT COUNT" prefix.
    dlSql[First] = log.last("SELECT");
    dl.nextPage();
    dlSql[Next] = log.last("SELECT");
    dl.previousPage();
    dlSql[Previous] = log.last("SELECT");
    dl.lastPage();
    dlSql[Last] = log.last("SELECT");
    dl.count();
    dlSql[Count] = log.last("SELECT COUNT");
    // PostgreSQL plans a statement for the values it runs with: the raw side makes the same moves, so
    // that each of its statements last ran with the values the data layer's did.
    rp.firstPage();
    rp.nextPage();
    rp.previousPage();
    rp.lastPage();
    rp.count();
    std::string out;
    for (int m = 0; m < MoveCount; ++m) {
        const double ratio = t.raw[size_t(m)] > 0 ? t.dataLayer[size_t(m)] / t.raw[size_t(m)] : 0;
        if (!m_options.allPlans && ratio <= m_options.planRatio)
            continue;
        // snprintf truncates a heading longer than the 200-byte buffer instead of overrunning it.
        char head[200];
        std::snprintf(head, sizeof head, "order %d %s, %s: data layer %.3f ms, raw %.3f ms (%.2fx)\n",
                      order.number, qPrintable(shortKey(order.key)), kMoveNames[m], t.dataLayer[size_t(m)],
                      t.raw[size_t(m)], ratio);
        out += head;
        const StatementLog::Entry &e = dlSql[size_t(m)];
        // Maps the move index onto the raw pager's statements, so RawSidePager::Statement must
        // list its moves in Move's order.
        const auto statement = RawSidePager::Statement(m);
        out += "  data layer: " + shorten(e.sql) + "\n" + log.plan(e);
        out += "  raw:        " + shorten(rp.sql(statement)) + "\n" + rp.plan(statement);
    }
    return out;
}

void BrowseBench::measureMemory(BenchFolder &folder, RawSide &raw, const BrowseSelection &selection) const
{
    data::FileManager &bugs = folder.file(QStringLiteral("Bugs"));
    // Ten times the timed page count: with pages = 10, each walk makes 100 moves each way.
    const int pages = 10 * m_options.pages;
    auto walk = [&](Pager &pager) {
        pager.firstPage();
        for (int p = 0; p < pages; ++p)
            pager.nextPage();
        pager.lastPage();
        for (int p = 0; p < pages; ++p)
            pager.previousPage();
    };
    // The whole process's peak so far: opening the folder and every timed move of every order.
    const long openPeak = Memory::peakKb();
    // When the peak cannot be reset, the data layer's peak below still contains the set-up, which
    // the report below says.
    const bool reset = Memory::resetPeak();
    const long before = Memory::residentKb();
    for (const BrowseOrder &order : BrowseOrder::all()) {
        DataLayerPager dl(bugs, order, selection, raw.dialect(), m_options.pinInRange);
        walk(dl);
    }
    const long dlPeak = Memory::peakKb();
    // Reset again so the raw side's peak covers only its own walk.
    Memory::resetPeak();
    const long rawBefore = Memory::residentKb();
    for (const BrowseOrder &order : BrowseOrder::all()) {
        const auto rp =
            raw.pager(bugs.layout().selectList(), keyColumns(bugs.layout(), order.key), order, selection);
        walk(*rp);
    }
    const long rawPeak = Memory::peakKb();
    std::printf("\nMemory while paging every order %d pages forward from the top and back from the end%s:\n",
                pages, reset ? "" : " (the peak could not be reset: figures include the set-up)");
    std::printf("  data layer: resident %.1f MiB before, peak %.1f MiB (+%.1f MiB)\n", before / 1024.0,
                dlPeak / 1024.0, (dlPeak - before) / 1024.0);
    std::printf("  %s: resident %.1f MiB before, peak %.1f MiB (+%.1f MiB)\n", raw.name(), rawBefore / 1024.0,
                rawPeak / 1024.0, (rawPeak - rawBefore) / 1024.0);
    std::printf("  process peak before paging (open and every timed move): %.1f MiB\n", openPeak / 1024.0);
}

} // namespace tarvo::bench
