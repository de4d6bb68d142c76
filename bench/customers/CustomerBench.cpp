/*
 * Times the customer browse through the program's code against hand-written SQLite statements on
 * the same database. run() first tops the Customer file up to the wanted count through the data
 * layer. It then builds a list of cases, each pairing a lambda that goes through the program (the
 * browse model or the customer search) with one that steps raw prepared statements. runCases runs
 * the two sides of each case in turns and prints the median milliseconds and their ratio. It also
 * checks that both sides returned the same row count, and run() turns any mismatch into exit code
 * 1.
 */
#include "CustomerBench.h"

#include "common/BenchFolder.h"
#include "common/Median.h"
#include "common/RawDb.h"
#include "common/RawStatement.h"
#include "common/Rng.h"
#include "common/Stopwatch.h"
#include "common/TextMaker.h"
#include "listext/ViewRowSource.h"
#include "listext/ui/BrowseListModel.h"
#include "masterdata/customers/CustomerColumns.h"
#include "masterdata/customers/CustomerTasks.h"
#include "platform/data/Transaction.h"
#include "platform/data/View.h"

#include <QDir>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace tarvo::bench {

namespace {

// Rows in the first page on both sides: the model's page size and the raw statement's LIMIT.
constexpr int PageRows = 100;

// Turns a failed data-layer result into an exception carrying its message, so any failure ends the
// benchmark.
void check(const Result<void> &r)
{
    if (!r)
        throw std::runtime_error(r.error().message.toStdString());
}

// Customers through the data layer, in one transaction, until the folder holds `wanted`.
void fill(BenchFolder &folder, int wanted)
{
    data::FileManager &customers = folder.file(QStringLiteral("Customer"));
    // Counted through the key-ID view; when the folder already holds at least `wanted` customers
    // nothing is added, so later runs on the same folder reuse them.
    auto count = data::View(customers, QStringLiteral("CUS:KeyID")).count();
    if (!count)
        throw std::runtime_error(count.error().message.toStdString());
    if (*count >= wanted)
        return;
    std::printf("Adding %lld customers ...\n", static_cast<long long>(wanted - *count));
    std::fflush(stdout);
    auto connection = folder.session().connection();
    if (!connection)
        throw std::runtime_error(connection.error().message.toStdString());
    // All inserts share one transaction that is committed only after the last insert; a failed
    // insert throws before the commit is reached.
    data::Transaction transaction(**connection);
    check(transaction.started());
    // A fixed seed makes the added customers the same on every run.
    Rng rng(4711);
    static const char *const cities[] = {"Berlin", "München", "New York", "London", "Köln", "Paris", "Wien"};
    // Numbering continues from the existing count, so phone numbers and e-mail addresses carry on
    // where an earlier fill stopped: with 300 customers present, the next one gets phone 100300
    // and address c300.
    for (qint64 i = *count; i < wanted; ++i) {
        data::Record r = customers.newRecord();
        const QString name = TextMaker::line(rng, 40);
        r.setValue(QStringLiteral("Searchname"), name);
        r.setValue(QStringLiteral("Lastname"), QString(name + QStringLiteral(" GmbH")));
        r.setValue(QStringLiteral("Firstname"), TextMaker::line(rng, 20));
        // The index picks among the seven cities, which is why a search for one city matches about
        // a seventh of the customers.
        r.setValue(QStringLiteral("City"), QString::fromUtf8(cities[rng.between(0, 6)]));
        r.setValue(QStringLiteral("Address1"),
                   QString(TextMaker::line(rng, 30) + QStringLiteral(" %1").arg(i % 200)));
        r.setValue(QStringLiteral("Phone"), QStringLiteral("+49 89 %1").arg(100000 + i));
        r.setValue(QStringLiteral("EMail"), QStringLiteral("c%1@example.com").arg(i));
        r.setValue(QStringLiteral("Notes"), TextMaker::text(rng, 40, 200));
        r.setValue(QStringLiteral("Direction"), TextMaker::text(rng, 20, 80));
        check(customers.insert(r));
    }
    check(transaction.commit());
}

// One case on each side, timed in turns.
struct Case {
    QString label;
    std::function<qint64()> ours;
    std::function<qint64()> raw;
};

// Times each case `repetitions` times per side and prints one row per case. It returns false if
// any case's sides returned different counts, and only the count of each side's last run is
// compared.
bool runCases(const std::vector<Case> &cases, int repetitions)
{
    bool same = true;
    for (const Case &c : cases) {
        std::vector<double> ours, theirs;
        qint64 ourCount = 0, rawCount = 0;
        for (int r = 0; r < repetitions; ++r) {
            // The sides take turns going first, so that neither always finds the cache warmed.
            for (int side = 0; side < 2; ++side) {
                Stopwatch clock;
                // On even rounds side 0 runs ours and side 1 runs raw; on odd rounds raw goes
                // first.
                if ((side == 0) == (r % 2 == 0)) {
                    ourCount = c.ours();
                    ours.push_back(clock.micros() / 1000.0);
                } else {
                    rawCount = c.raw();
                    theirs.push_back(clock.micros() / 1000.0);
                }
            }
        }
        // Both medians are in milliseconds, and a ratio above 1 means the program's side was
        // slower.
        const double a = median(ours), b = median(theirs);
        same = same && ourCount == rawCount;
        std::printf("  %-28s | %8lld | %9.2f ms | %9.2f ms | %5.2fx%s\n", qPrintable(c.label),
                    static_cast<long long>(ourCount), a, b, a / b, ourCount == rawCount ? "" : "  DIFFERENT");
        std::fflush(stdout);
    }
    return same;
}

// The raw scan: every text field and memo compared by SQLite itself.
std::string rawSearchSql(const data::RecordLayout &layout, bool ignoreCase)
{
    // ORs together a test on every text column, all using the same parameter ?1, so a single bind
    // serves every term. Case-sensitive search uses instr as a plain substring test; any-case
    // search uses LIKE, and the caller wraps the pattern in percent signs. For text columns
    // Searchname and City with ignoreCase, the clause reads Searchname LIKE ?1 OR City LIKE ?1,
    // with the columns as layout.column gives them.
    QStringList terms;
    for (int f = 0; f < layout.fieldCount(); ++f)
        if (layout.isText(f))
            terms << (ignoreCase ? QStringLiteral("%1 LIKE ?1").arg(layout.column(f))
                                 : QStringLiteral("instr(%1, ?1) > 0").arg(layout.column(f)));
    return QStringLiteral("SELECT \"ID\" FROM \"Customer\" WHERE %1")
        .arg(terms.join(QStringLiteral(" OR ")))
        .toStdString();
}

} // namespace

int CustomerBench::run()
{
    BenchFolder folder(m_options.folder);
    fill(folder, m_options.customers);
    data::FileManager &customers = folder.file(QStringLiteral("Customer"));
    // The raw connection opens the same database file after fill has committed, so both sides see
    // the same rows.
    RawDb raw(folder.databasePath().toStdString());

    // The first page as the browse shows it: whole customers in the search-name order.
    listext::ViewRowSource source(customers, QStringLiteral("CUS:KeySearchname"));
    listext::ui::BrowseListModel model(source, masterdata::CustomerColumns::customers());
    model.setPageSize(PageRows);
    // The raw side keeps an index of its own in the order, as a program written for it would.
    raw.exec("CREATE INDEX IF NOT EXISTS bench_raw_searchname ON \"Customer\" (\"Searchname\", \"_rid\")");
    // Orders by Searchname, then _rid, the same column order as the index created just above.
    RawStatement firstPage(raw.handle(),
                           "SELECT * FROM \"Customer\" ORDER BY \"Searchname\", \"_rid\" LIMIT " +
                               std::to_string(PageRows));
    RawStatement count(raw.handle(), "SELECT COUNT(*) FROM \"Customer\"");
    std::vector<Case> cases;
    cases.push_back({QStringLiteral("first page"),
                     [&]() -> qint64 {
                         // Each run reloads the model, then counts the loaded rows that have a
                         // positive ID.
                         check(model.reload());
                         qint64 n = 0;
                         for (int row = 0; row < PageRows && row < model.rowCount(); ++row)
                             n += model.rawValue(row, QStringLiteral("CUS:ID")).toLongLong() > 0;
                         return n;
                     },
                     [&]() -> qint64 {
                         // The list's scroll bar spans every customer, so both sides count them.
                         count.reset();
                         // A failed step or a negative count aborts the run rather than giving a
                         // count that would then be compared.
                         if (!count.step() || count.integer(0) < 0)
                             throw std::runtime_error("the customers cannot be counted");
                         firstPage.reset();
                         qint64 n = 0;
                         while (firstPage.step()) {
                             // Every column is read as text, so the raw side pays for converting
                             // the whole row, not just for stepping.
                             for (int c = 0; c < firstPage.columnCount(); ++c)
                                 (void)firstPage.text(c);
                             ++n;
                         }
                         return n;
                     }});

    const masterdata::CustomerTasks tasks(folder.session());
    struct Search {
        const char *text;
        bool ignoreCase;
    };
    // One customer, a seventh of them, every one, and none.
    for (const Search &s : {Search{"c4711@example.com", false}, Search{"C4711@EXAMPLE.COM", true},
                            Search{"Köln", false}, Search{"BERLIN", true}, Search{"GMBH", true},
                            Search{"nowhere at all", false}, Search{"NOWHERE AT ALL", true}}) {
        const QString text = QString::fromUtf8(s.text);
        // Prepared once per search and held by a shared pointer, so every copy std::function makes
        // of the lambda uses the one statement, which lives as long as the case.
        auto statement =
            std::make_shared<RawStatement>(raw.handle(), rawSearchSql(customers.layout(), s.ignoreCase));
        // Any-case searches wrap the text for LIKE, so BERLIN becomes %BERLIN%; case-sensitive
        // ones pass it unchanged to instr.
        const std::string parameter = (s.ignoreCase ? QStringLiteral("%%1%").arg(text) : text).toStdString();
        cases.push_back({QStringLiteral("search \"%1\"%2")
                             .arg(text, s.ignoreCase ? QStringLiteral(", any case") : QString()),
                         [&tasks, &customers, text, s]() -> qint64 {
                             auto found = masterdata::CustomerTasks::search(
                                 tasks.customers(), data::View(customers, QStringLiteral("CUS:KeyID")), text,
                                 s.ignoreCase);
                             if (!found)
                                 throw std::runtime_error(found.error().message.toStdString());
                             return qint64(found->size());
                         },
                         [statement, parameter]() -> qint64 {
                             // Reset before binding, so a statement stepped to its end in the
                             // previous run can run again.
                             statement->reset();
                             statement->bind(1, parameter);
                             qint64 n = 0;
                             while (statement->step())
                                 ++n;
                             return n;
                         }});
    }

    std::printf("Customer browse on %d customers, %d runs each, median:\n", m_options.customers,
                m_options.repetitions);
    std::printf("  %-28s | %8s | %12s | %12s | %s\n", "case", "rows", "ours", "raw", "ours / raw");
    // Exit code 1 when any case's two sides found different counts.
    return runCases(cases, m_options.repetitions) ? 0 : 1;
}

} // namespace tarvo::bench
