/*
 * Times what follows a text search with no program selected: the hits are tagged and only tagged
 * rows are listed under the program limit. Three sides are compared: the application's path (text
 * search, tag queue, an expression compiled to SQL, then a view's count and first page), a raw
 * SQLite path (hits into a temporary table, then the same count and page by hand), and optionally
 * the live window. Sides take turns in an order that reverses each run. One table row of medians
 * is printed per case. run returns true only if every case's counts and first 100 IDs agree across
 * the sides. After every run, the set tables the search left on the connection are dropped so the
 * next run builds them anew.
 */
#include "TaggedBench.h"

#include "WindowSearch.h"
#include "common/Catalogue.h"
#include "common/Median.h"
#include "common/RawDb.h"
#include "common/RawStatement.h"
#include "common/Stopwatch.h"
#include "listext/TagQueue.h"
#include "platform/data/Connection.h"
#include "platform/data/FileManager.h"
#include "platform/data/View.h"
#include "platform/data/expr/Expression.h"
#include "platform/data/expr/NameTable.h"
#include "platform/query/TextSearch.h"

#include <cstdio>
#include <stdexcept>

namespace tarvo::bench {

namespace {

// Unwraps a Result; an error becomes a runtime_error carrying its message, which run lets
// propagate to its caller.
template <typename T> T checked(Result<T> r)
{
    if (!r)
        throw std::runtime_error(r.error().message.toStdString());
    return std::move(r).value();
}

// What one side read: the number of matching rows and the IDs of at most the first 100, in the
// order read, compared between sides.
struct Outcome {
    std::vector<qint64> page;
    qint64 count = 0;
};

} // namespace

bool TaggedBench::run(const std::vector<Case> &cases, WindowSearch *window)
{
    // The limit is a '|'-separated list: a limit of the form |3|7| gives programs {3, 7} and the
    // raw side's IN list "3,7", while the framed form itself is bound to SecP.
    const QString limit = Catalogue().programLimit(30);
    QStringList programs = limit.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    const std::string in = programs.join(QLatin1Char(',')).toStdString();
    const data::RecordLayout &layout = m_bugs.layout();
    data::Connection &connection = *checked(m_bugs.connection());

    std::printf("\nSearch, tag the hits, show only tagged records (no program selected: the program limit "
                "of 30 programs), %d runs each, median:\n",
                m_repetitions);
    std::printf("  %-14s | %8s | %10s | %16s | %10s | %13s | %16s | %s | %10s | %s\n", "case", "shown",
                "search", "tag + only tagged", "total", "total / search", "raw: set + count + page",
                "ours / raw", "window", "window / total");
    bool same = true;
    for (const Case &c : cases) {
        std::vector<double> searched, tagged, raw, shown;
        Outcome ours, theirs, inWindow;
        for (int r = 0; r < m_repetitions; ++r) {
            std::vector<qint64> hits;
            // Run 0 goes through sides 0, 1, 2 and run 1 through 2, 1, 0, so the window always
            // sits in the middle and ours and raw swap first place.
            for (int turn = 0; turn < 3; ++turn) {
                // ours, window, raw; the next run the other way round
                const int side = r % 2 == 0 ? turn : 2 - turn;
                if (side == 1) {
                    // Without a window, side 1 is skipped, so shown stays empty and the window
                    // columns print as 0.
                    if (!window)
                        continue;
                    Stopwatch clock;
                    const WindowSearch::Shown got = window->search(c.text);
                    shown.push_back(clock.micros() / 1000.0);
                    inWindow.count = got.count;
                    inWindow.page = got.page;
                } else if (side == 0) {
                    Stopwatch clock;
                    hits = checked(
                        m_search.search(data::View(m_bugs, QStringLiteral("BUG:KeyID")), c.text, false));
                    searched.push_back(clock.micros() / 1000.0);
                    // Restarted so the tagging and listing are timed apart from the search.
                    clock.restart();
                    listext::TagQueue tags;
                    tags.addAll(hits);
                    // The IDs are framed as |1|5|9| so that '|' & BUG:ID & '|' matches whole IDs
                    // only: ID 5 looks for |5|, which is not found inside |15|.
                    QString taggedIds = QStringLiteral("|");
                    for (qint64 id : tags.ids())
                        taggedIds += QString::number(id) + QLatin1Char('|');
                    data::expr::NameTable names;
                    // Every field's full name is mapped to its column and type so the expression
                    // can name BUG:PrgID and BUG:ID.
                    for (int i = 0; i < layout.fieldCount(); ++i)
                        names.addColumn(layout.fullFieldName(i), layout.column(i),
                                        layout.isText(i) ? data::expr::ValueType::Text
                                                         : data::expr::ValueType::Number);
                    names.bind(QStringLiteral("SecP"), limit);
                    names.bind(QStringLiteral("TaggedIDs"), taggedIds);
                    auto expression = checked(data::expr::Expression::parse(
                        QStringLiteral("(INSTRING('|' & BUG:PrgID & '|',SecP,1,1)) AND "
                                       "(INSTRING('|' & BUG:ID & '|',TaggedIDs,1,1))"),
                        names));
                    data::View view(m_bugs, QStringLiteral("BUG:KeyID"));
                    view.setFilter(checked(expression.toSql(data::expr::Dialect::Sqlite, names)));
                    ours.count = checked(view.count());
                    ours.page.clear();
                    // These IDs are compared with the raw page, which is ordered by ID descending,
                    // so the view must yield them in that same order for the case to count as
                    // equal.
                    for (const data::Record &row : checked(view.rowsAfter(nullptr, 100)))
                        ours.page.push_back(row.integer(QStringLiteral("BUG:ID")));
                    // This time covers the tag queue, building and translating the expression, the
                    // count and the first page.
                    tagged.push_back(clock.micros() / 1000.0);
                } else {
                    // The hits as the search found them; the raw side starts from there.
                    if (hits.empty())
                        hits = checked(
                            m_search.search(data::View(m_bugs, QStringLiteral("BUG:KeyID")), c.text, false));
                    Stopwatch clock;
                    // One transaction holds all the inserts. INTEGER PRIMARY KEY with INSERT OR
                    // IGNORE drops duplicate hits, as the tag queue does.
                    m_raw.exec("BEGIN; CREATE TEMP TABLE tagged (v INTEGER PRIMARY KEY)");
                    {
                        RawStatement insert(m_raw.handle(), "INSERT OR IGNORE INTO tagged VALUES (?1)");
                        for (qint64 id : hits) {
                            insert.reset();
                            insert.bind(1, std::int64_t(id));
                            insert.run();
                        }
                    }
                    m_raw.exec("COMMIT");
                    // The unary plus on ID keeps SQLite from using an index for that term, so the
                    // plan is driven by the PrgID condition.
                    const std::string where =
                        " WHERE \"PrgID\" IN (" + in + ") AND +\"ID\" IN (SELECT v FROM tagged)";
                    {
                        RawStatement count(m_raw.handle(), "SELECT COUNT(*) FROM \"Bugs\"" + where);
                        count.step();
                        theirs.count = count.integer(0);
                        RawStatement page(m_raw.handle(), "SELECT \"ID\", * FROM \"Bugs\"" + where +
                                                              " ORDER BY \"ID\" DESC LIMIT 100");
                        std::vector<std::int64_t> ids = page.readIds(false);
                        theirs.page.assign(ids.begin(), ids.end());
                    }
                    raw.push_back(clock.micros() / 1000.0);
                    // Dropped after the clock is read, so the next run creates the table anew,
                    // untimed.
                    m_raw.exec("DROP TABLE temp.tagged");
                }
            }
            // The next run makes its set anew, as a new search does.
            QStringList made;
            {
                // Underscore is a LIKE wildcard, hence the escapes. The names are collected and
                // the result released before any table is dropped.
                auto sets = checked(connection.exec(
                    QStringLiteral("SELECT name FROM temp.sqlite_schema WHERE type = 'table' AND name LIKE "
                                   "'\\_tarvo\\_set\\_%' ESCAPE '\\'")));
                while (sets->next())
                    made << sets->value(0).toString();
            }
            for (const QString &name : made)
                if (auto d = connection.execDirect(QStringLiteral("DROP TABLE temp.\"%1\"").arg(name)); !d)
                    throw std::runtime_error(d.error().message.toStdString());
        }
        // Ours must match raw, and the window must match ours when there is one.
        const bool equal = ours.count == theirs.count && ours.page == theirs.page &&
                           (!window || (inWindow.count == ours.count && inWindow.page == ours.page));
        same = same && equal;
        // Columns: total is s + t, total / search is (s + t) / s, ours / raw is t / w, and window
        // / total is x / (s + t). With s = 20, t = 5 and w = 2, the row shows 25 ms, 1.25x and
        // 2.50x.
        const double s = median(searched), t = median(tagged), w = median(raw);
        const double x = window ? median(shown) : 0;
        std::printf(
            "  %-14s | %8lld | %7.1f ms | %13.1f ms | %7.1f ms | %12.2fx | %20.1f ms | %6.2fx | %7.1f ms | "
            "%6.2fx%s\n",
            c.label, static_cast<long long>(ours.count), s, t, s + t, (s + t) / s, w, t / w, x, x / (s + t),
            equal ? "" : "  DIFFERENT ISSUES");
        if (window && (inWindow.count != ours.count || inWindow.page != ours.page))
            std::printf("    the window shows %lld rows, ours %lld\n", static_cast<long long>(inWindow.count),
                        static_cast<long long>(ours.count));
        std::fflush(stdout);
    }
    // One differing case makes the result false, but the later cases still run and print.
    return same;
}

} // namespace tarvo::bench
