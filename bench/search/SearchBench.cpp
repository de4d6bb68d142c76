/*
 * Times a text search over every text field and memo of Bugs, for a fixed set of cases, in up to
 * three ways: the search layer's TextSearch over a View, a raw scan written in SQL, and the issue
 * browse window. The raw scan runs on libpq when the folder is on PostgreSQL, and otherwise on the
 * SQLite file with a case-folding SQL function registered. For each case the ids found by the
 * search and by the raw scan are sorted and compared, and any difference is marked in the row.
 * TaggedBench then runs two case-sensitive cases on SQLite only, and the exit code is 1 if any
 * comparison failed.
 */
#include "SearchBench.h"

#include "TaggedBench.h"
#include "WindowSearch.h"
#include "common/BenchFolder.h"
#include "common/Catalogue.h"
#include "common/Median.h"
#include "common/PgDb.h"
#include "common/RawDb.h"
#include "common/RawStatement.h"
#include "common/Stopwatch.h"
#include "issues/IssueFields.h"
#include "platform/data/View.h"
#include "platform/query/TextSearch.h"

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

namespace tarvo::bench {

namespace {

// One search to time: the label is printed and also matched against the --only filter; ignoreCase
// chooses which SQL form the raw side uses.
struct Case {
    const char *label;
    QString text;
    bool ignoreCase;
};

// Case folding for the raw side's searches of texts beyond ASCII, the comparison the search makes.
void foldFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // An SQL NULL comes through as a null pointer and is folded as an empty string, so instr on it
    // finds nothing.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray folded = QString::fromUtf8(text ? text : "").toCaseFolded().toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because folded is destroyed when the function
    // returns.
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

bool isAscii(const QString &text)
{
    // An empty text counts as ASCII.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
}

QString likePattern(const QString &text)
{
    // Backslash is escaped first so that the backslashes added for % and _ are not doubled again;
    // e.g. 50%_a\b becomes %50\%\_a\\b%.
    QString p = text;
    p.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'%', QStringLiteral("\\%"))
        .replace(u'_', QStringLiteral("\\_"));
    return u'%' + p + u'%';
}

// The raw scan: every text field and memo of every issue, compared by SQLite itself.
std::string rawSql(const data::RecordLayout &layout, const Case &c)
{
    QStringList terms;
    for (int f = 0; f < layout.fieldCount(); ++f) {
        // Only text columns are searched, and each adds one term; the terms are joined with OR.
        if (!layout.isText(f))
            continue;
        const QString col = layout.column(f);
        // Case-sensitive searches use instr; ASCII searches without regard to case use LIKE, which
        // in SQLite ignores case only for ASCII; any other text is compared through tarvo_fold,
        // and the parameter is case-folded to match.
        if (!c.ignoreCase)
            terms << QStringLiteral("instr(%1, ?1) > 0").arg(col);
        else if (isAscii(c.text))
            terms << QStringLiteral("%1 LIKE ?1 ESCAPE '\\'").arg(col);
        else
            terms << QStringLiteral("instr(tarvo_fold(%1), ?1) > 0").arg(col);
    }
    // Every term refers to the same ?1, so one bind serves the whole statement; rawParameter gives
    // the value that fits the chosen form.
    return QStringLiteral("SELECT \"ID\" FROM \"Bugs\" WHERE %1")
        .arg(terms.join(QStringLiteral(" OR ")))
        .toStdString();
}

// The same scan on PostgreSQL, one statement that the server may run in parallel: `strpos` per
// field, ILIKE for a text of ASCII without regard to case, else the fields lower-cased as ICU does.
std::string pgSql(const data::RecordLayout &layout, const Case &c, const PgDb &pg)
{
    QStringList terms;
    for (int f = 0; f < layout.fieldCount(); ++f) {
        if (!layout.isText(f))
            continue;
        const QString col = layout.column(f);
        // Here the text is quoted into the SQL by pg.literal instead of being bound, and it is
        // repeated in every term.
        if (!c.ignoreCase)
            terms << QStringLiteral("strpos(%1, %2) > 0")
                         .arg(col, QString::fromStdString(pg.literal(c.text.toStdString())));
        else if (isAscii(c.text))
            terms << QStringLiteral("%1 ILIKE %2")
                         .arg(col, QString::fromStdString(pg.literal(likePattern(c.text).toStdString())));
        else
            terms << QStringLiteral("strpos(lower(%1 COLLATE \"und-x-icu\"), %2) > 0")
                         .arg(col, QString::fromStdString(pg.literal(c.text.toLower().toStdString())));
    }
    return QStringLiteral("SELECT \"ID\" FROM \"Bugs\" WHERE %1")
        .arg(terms.join(QStringLiteral(" OR ")))
        .toStdString();
}

std::string rawParameter(const Case &c)
{
    if (!c.ignoreCase)
        return c.text.toStdString();
    // E.g. FREEZE becomes %FREEZE% for LIKE, while ÜBERSICHT, ÄNDERUNG is case-folded for instr
    // over tarvo_fold.
    return isAscii(c.text) ? likePattern(c.text).toStdString() : c.text.toCaseFolded().toStdString();
}

} // namespace

int SearchBench::run()
{
    BenchFolder folder(m_options.folder);
    data::FileManager &bugs = folder.file(QStringLiteral("Bugs"));
    auto registered = issues::registeredIssues(bugs.layoutPtr());
    // If the registered issue fields cannot be built, the whole bench aborts with that error.
    if (!registered)
        throw std::runtime_error(registered.error().message.toStdString());
    const query::TextSearch search(*registered, QStringLiteral("BUG:ID"));
    // On a folder kept on PostgreSQL the raw side is libpq on the same server.
    std::unique_ptr<PgDb> pg = PgDb::forFolder(m_options.folder);
    std::unique_ptr<RawDb> raw;
    // A null PgDb means the folder is on SQLite: the raw side opens the database file itself and
    // needs tarvo_fold registered before any statement that uses it is prepared.
    if (!pg) {
        raw = std::make_unique<RawDb>(folder.databasePath().toStdString());
        // Registered as deterministic, with one argument and UTF-8 text.
        if (sqlite3_create_function_v2(raw->handle(), "tarvo_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       nullptr, foldFunction, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error("tarvo_fold could not be registered");
    }

    // Short searches fall back to a scan; a common word is in half the issues, so any search reads
    // them all; the others find a few.
    const Case cases[] = {
        {"short", QStringLiteral("zy"), false},
        {"short, any case", QStringLiteral("QX"), true},
        {"common word", QStringLiteral("freeze"), false},
        {"common, any case", QStringLiteral("FREEZE"), true},
        {"phrase", QStringLiteral("printer fails"), false},
        {"phrase, any case", QStringLiteral("PRINTER Fails"), true},
        {"long", QStringLiteral("screenshot attached twice"), false},
        {"long, any case", QStringLiteral("Screenshot Attached TWICE"), true},
        {"umlauts", QStringLiteral("Straße Größe"), false},
        {"umlauts, any case", QStringLiteral("ÜBERSICHT, ÄNDERUNG"), true},
        {"no hit", QStringLiteral("nowhere at all"), false},
        {"no hit, any case", QStringLiteral("NOWHERE AT ALL"), true},
    };

    // The issue browse itself, for the searches no index serves and for the search that tags.
    std::unique_ptr<WindowSearch> window;
    if (m_options.window)
        window = std::make_unique<WindowSearch>(folder, Catalogue().programLimit(30));
    std::printf("Text search over every text field and memo of Bugs, %d runs each, median (window: the "
                "same search in the issue browse, no program selected, until it is idle):\n",
                m_options.repetitions);
    std::printf("  %-20s | %-18s | %8s | %10s | %10s | %12s | %10s | %s\n", "case", "text", "found", "search",
                "raw scan", "raw / search", "window", "window / raw scan");
    bool same = true;
    for (const Case &c : cases) {
        // A case runs only when its label contains the --only text; an empty filter matches every
        // label.
        if (!QString::fromUtf8(c.label).contains(m_options.only))
            continue;
        // The SQLite statement is prepared once per case, outside the timed runs, and only reset
        // and bound on each run; the PostgreSQL SQL is built once as a string.
        std::unique_ptr<RawStatement> statement =
            raw ? std::make_unique<RawStatement>(raw->handle(), rawSql(bugs.layout(), c)) : nullptr;
        const std::string pgScan = pg ? pgSql(bugs.layout(), c, *pg) : std::string();
        const std::string parameter = rawParameter(c);
        std::vector<double> ours, theirs, shown;
        std::vector<qint64> ourIds, rawIds;
        // The window runs the searches that read every record: on its worker, with the progress.
        const bool inWindow = window && query::TextSearch::readsEveryRecord(c.text);
        for (int r = 0; r < m_options.repetitions; ++r) {
            // The sides take turns going first, so that neither always finds the cache warmed.
            for (int turn = 0; turn < 3; ++turn) {
                // The order of the sides rotates: an even r runs search, raw, window; an odd r
                // runs raw, window, search. A side that does not take part is skipped.
                const int side = r % 2 == 0 ? turn : (turn + 1) % 3;
                if (side == 2) {
                    if (!inWindow)
                        continue;
                    Stopwatch clock;
                    (void)window->search(c.text, c.ignoreCase);
                    shown.push_back(clock.micros() / 1000.0);
                } else if (side == 0) {
                    Stopwatch clock;
                    auto found =
                        search.search(data::View(bugs, QStringLiteral("BUG:KeyID")), c.text, c.ignoreCase);
                    ours.push_back(clock.micros() / 1000.0);
                    if (!found)
                        throw std::runtime_error(found.error().message.toStdString());
                    // Only the ids of the last run are kept for the comparison.
                    ourIds = *found;
                } else {
                    Stopwatch clock;
                    // Cleared on each run, so only the last run's ids remain, as on the search
                    // side.
                    rawIds.clear();
                    if (pg) {
                        // libpq returns the ID column as text, so it is parsed here.
                        for (const auto &row : pg->query(pgScan))
                            rawIds.push_back(std::stoll(row.at(0)));
                    } else {
                        statement->reset();
                        statement->bind(1, parameter);
                        while (statement->step())
                            rawIds.push_back(statement->integer(0));
                    }
                    theirs.push_back(clock.micros() / 1000.0);
                }
            }
        }
        // Both lists are sorted, because the two sides may return ids in different orders.
        std::sort(ourIds.begin(), ourIds.end());
        std::sort(rawIds.begin(), rawIds.end());
        const bool equal = ourIds == rawIds;
        same = same && equal;
        const double a = median(ours), b = median(theirs), w = median(shown);
        const std::string windowed =
            inWindow ? QStringLiteral("%1 ms | %2x").arg(w, 7, 'f', 1).arg(w / b, 6, 'f', 2).toStdString()
                     : std::string("        -  |");
        // raw / search above 1 means the search was faster than the raw scan; e.g. 40 ms against
        // 10 ms prints 4.0x.
        std::printf("  %-20s | %-18s | %8zu | %7.1f ms | %7.1f ms | %11.1fx | %s%s\n", c.label,
                    qPrintable(c.text), ourIds.size(), a, b, b / a, windowed.c_str(),
                    equal ? "" : "  DIFFERENT ISSUES");
        // Flushed after each case so every row shows as soon as it is done.
        std::fflush(stdout);
    }
    // Only the case-sensitive freeze and printer fails cases, and only if they pass the --only
    // filter, go on to the tagged bench.
    std::vector<TaggedBench::Case> tagged;
    for (const Case &c : cases)
        if (!c.ignoreCase &&
            (c.text == QLatin1String("freeze") || c.text == QLatin1String("printer fails")) &&
            QString::fromUtf8(c.label).contains(m_options.only))
            tagged.push_back({c.label, c.text});
    // The tagged bench needs the SQLite connection, so it is skipped on PostgreSQL; a false result
    // from it also makes the exit code 1.
    if (!tagged.empty() && raw) {
        same = TaggedBench(bugs, search, *raw, m_options.repetitions).run(tagged, window.get()) && same;
    }
    return same ? 0 : 1;
}

} // namespace tarvo::bench
