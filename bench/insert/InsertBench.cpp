/*
 * Times inserting the configured number of issues into an empty Bugs table in two ways: through
 * the data layer's file manager, and through a raw SQLite prepared insert. Each way runs once with
 * one transaction per record and once with one transaction around all. Both sides copy from the
 * same pool of 1000 records, generated from the same seed, so they write the same contents. run
 * makes a fresh folder for each side and run, alternates which side goes first, and checks the
 * stored row count. It then prints the median times and the ratio of file-manager time to raw
 * time.
 */
#include "InsertBench.h"

#include "common/BenchFolder.h"
#include "common/Catalogue.h"
#include "common/IssueMaker.h"
#include "common/Median.h"
#include "common/RawDb.h"
#include "common/RawStatement.h"
#include "common/Stopwatch.h"
#include "platform/data/Connection.h"
#include "platform/data/Transaction.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <variant>

namespace tarvo::bench {

namespace {
// Insert i reuses pool entry i % kPool, so insert 2500 copies entry 500.
constexpr int kPool = 1000; // distinct issues, inserted over and over

std::vector<data::Record> makePool(data::FileManager &bugs, std::uint64_t seed, qint64 total)
{
    Catalogue catalogue;
    IssueMaker maker(catalogue);
    Rng rng(seed);
    std::vector<data::Record> pool;
    for (int i = 0; i < kPool; ++i) {
        data::Record r = bugs.newRecord();
        // The third argument spreads evenly from 0 towards total across the pool: with total
        // 50000, entry 0 gets 0 and entry 999 gets 49950.
        maker.fillIssue(r, rng, total * i / kPool, total);
        pool.push_back(r);
    }
    return pool;
}

void check(const Result<void> &r, const char *what)
{
    // Turns a failed data-layer result into an exception that names the step, such as "insert: "
    // followed by the error message, so a failure stops the timed loop.
    if (!r)
        throw std::runtime_error(std::string(what) + ": " + r.error().message.toStdString());
}

qint64 countRows(const QString &folder)
{
    RawDb db(QDir(folder).filePath(QStringLiteral("Tarvo.db")).toStdString());
    RawStatement st(db.handle(), "SELECT COUNT(*) FROM Bugs");
    // Gives -1 when the query yields no row, which never equals the expected count checked in run.
    return st.step() ? st.integer(0) : -1;
}
} // namespace

double InsertBench::fileManager(const QString &folder, bool oneTransaction)
{
    BenchFolder bf(folder);
    data::FileManager &bugs = bf.file(QStringLiteral("Bugs"));
    // The pool is built before the clock starts, so only the inserts and their transaction are
    // timed.
    const std::vector<data::Record> pool = makePool(bugs, m_options.seed, m_options.issues);
    const int id = bugs.layout().fieldIndex(QStringLiteral("BUG:ID"));
    auto conn = bf.session().connection();
    if (!conn)
        throw std::runtime_error(conn.error().message.toStdString());
    data::Record bug;
    Stopwatch clock;
    std::optional<data::Transaction> tx;
    // Without oneTransaction, no Transaction is opened here, so each insert runs without a BEGIN
    // from this code.
    if (oneTransaction) {
        tx.emplace(**conn);
        check(tx->started(), "BEGIN");
    }
    for (qint64 i = 0; i < m_options.issues; ++i) {
        bug = pool[size_t(i % kPool)];
        // Each copy goes in with BUG:ID 0 rather than the pool's value; the raw side instead binds
        // i + 1 to its first column.
        bug.setValue(id, 0);
        check(bugs.insert(bug), "insert");
    }
    if (tx)
        check(tx->commit(), "COMMIT");
    return clock.micros() / 1e6;
}

double InsertBench::raw(const QString &folder, bool oneTransaction)
{
    // Each pool record is flattened to one value per layout field: text fields as strings, all
    // other fields as 64-bit integers.
    std::vector<std::vector<std::variant<std::int64_t, std::string>>> pool;
    QString columns, marks;
    {
        // The table and its indexes as the data layer declares them.
        BenchFolder bf(folder);
        data::FileManager &bugs = bf.file(QStringLiteral("Bugs"));
        for (const data::Record &r : makePool(bugs, m_options.seed, m_options.issues)) {
            std::vector<std::variant<std::int64_t, std::string>> values;
            for (int f = 0; f < bugs.layout().fieldCount(); ++f) {
                if (bugs.layout().isText(f))
                    values.emplace_back(r.value(f).toString().toStdString());
                else
                    values.emplace_back(std::int64_t(r.value(f).toLongLong()));
            }
            pool.push_back(std::move(values));
        }
        // Builds the column list and the placeholders in layout order, so three fields give
        // "A,B,C" and "?,?,?", and bind position f + 1 matches field f.
        for (int f = 0; f < bugs.layout().fieldCount(); ++f) {
            columns += (f ? QStringLiteral(",") : QString()) + bugs.layout().column(f);
            marks += f ? QStringLiteral(",?") : QStringLiteral("?");
        }
    }
    // The inner scope has already ended the BenchFolder and its data-layer objects before this raw
    // connection opens the same database file.
    RawDb db(QDir(folder).filePath(QStringLiteral("Tarvo.db")).toStdString());
    // Raw SQLite is the table and its key indexes: the text index, the write mark and their
    // triggers are the data layer's own work.
    db.exec("DROP TRIGGER IF EXISTS \"Bugs_text_ai\"; DROP TRIGGER IF EXISTS \"Bugs_text_ad\"; "
            "DROP TRIGGER IF EXISTS \"Bugs_text_au\"; DROP TABLE IF EXISTS \"Bugs_text\"; "
            "DROP TRIGGER IF EXISTS \"_tarvo_mark_i_Bugs\"; DROP TRIGGER IF EXISTS \"_tarvo_mark_u_Bugs\"; "
            "DROP TRIGGER IF EXISTS \"_tarvo_mark_d_Bugs\";");
    // Prepared once, outside the clock; in per-record mode, begin and commit run around every
    // insert.
    RawStatement begin(db.handle(), "BEGIN");
    RawStatement commit(db.handle(), "COMMIT");
    RawStatement insert(db.handle(), "INSERT INTO \"Bugs\" (" + columns.toStdString() + ") VALUES (" +
                                         marks.toStdString() + ")");
    Stopwatch clock;
    if (oneTransaction)
        begin.run();
    for (qint64 i = 0; i < m_options.issues; ++i) {
        const auto &values = pool[size_t(i % kPool)];
        if (!oneTransaction)
            begin.run();
        // Reset before rebinding, so the one prepared insert is reused for every row.
        insert.reset();
        for (size_t f = 0; f < values.size(); ++f) {
            // Column 0 gets i + 1 instead of the pool value, so the numbers stay distinct even
            // though pool entries repeat every 1000 rows.
            if (f == 0)
                insert.bind(1, std::int64_t(i + 1)); // the issue number, counted here
            else if (const auto *text = std::get_if<std::string>(&values[f]))
                insert.bind(int(f) + 1, *text);
            else
                insert.bind(int(f) + 1, std::get<std::int64_t>(values[f]));
        }
        insert.run();
        if (!oneTransaction)
            commit.run();
    }
    if (oneTransaction)
        commit.run();
    return clock.micros() / 1e6;
}

int InsertBench::run()
{
    // With no folder given, runs go under a temporary directory, which QTemporaryDir removes with
    // its contents when temp is destroyed at return.
    std::optional<QTemporaryDir> temp;
    QString parent = m_options.folder;
    if (parent.isEmpty()) {
        temp.emplace();
        parent = temp->path();
    }
    const qint64 n = m_options.issues;
    const int repetitions = m_options.repetitions;
    // Makes an empty folder for each side and run: "fm-per-record" for a single repetition, or
    // "fm-per-record-2" for run 1 of several. An existing folder is an error, so earlier results
    // are never mixed in.
    auto fresh = [&](const char *name, int run) {
        QString leaf = QString::fromLatin1(name);
        if (repetitions > 1)
            leaf += QStringLiteral("-%1").arg(run + 1);
        const QString path = QDir(parent).filePath(leaf);
        if (QDir(path).exists())
            throw std::runtime_error(path.toStdString() + " exists already");
        QDir().mkpath(path);
        return path;
    };
    std::printf("Inserting %lld issues into an empty Bugs file (18 keys, 18 memos)",
                static_cast<long long>(n));
    if (repetitions > 1)
        std::printf(", median of %d runs, sides alternating", repetitions);
    std::printf(":\n  %-28s | %-20s | %-20s | ratio\n", "", "file manager", "raw SQLite");
    std::fflush(stdout);
    double perRecordRatio = 0;
    // The per-record mode runs first, then the one-transaction mode.
    for (bool one : {false, true}) {
        std::vector<double> fms, raws, ratios;
        for (int run = 0; run < repetitions; ++run) {
            const QString fmFolder = fresh(one ? "fm-one-transaction" : "fm-per-record", run);
            const QString rawFolder = fresh(one ? "raw-one-transaction" : "raw-per-record", run);
            // Alternate which side goes first, so that neither always meets a warmer machine.
            double f = 0, r = 0;
            if (run % 2) {
                r = raw(rawFolder, one);
                f = fileManager(fmFolder, one);
            } else {
                f = fileManager(fmFolder, one);
                r = raw(rawFolder, one);
            }
            // Both folders must hold exactly n Bugs rows, or the timings are thrown away.
            if (countRows(fmFolder) != n || countRows(rawFolder) != n)
                throw std::runtime_error("a run did not store every issue");
            fms.push_back(f);
            raws.push_back(r);
            // A ratio above 1 means the file manager was slower than raw SQLite.
            ratios.push_back(f / r);
            // With several repetitions, each run's folders are removed at once; a single run
            // leaves them in place.
            if (repetitions > 1) {
                QDir(fmFolder).removeRecursively();
                QDir(rawFolder).removeRecursively();
            }
        }
        // The printed ratio is taken from the median times, while the bracketed range is taken
        // over the per-run ratios.
        const double f = median(fms), r = median(raws);
        std::printf("  %-28s | %7.2f s %7.0f /s | %7.2f s %7.0f /s | %.2fx",
                    one ? "one transaction around all" : "one transaction per record", f, double(n) / f, r,
                    double(n) / r, f / r);
        if (repetitions > 1)
            std::printf(" (runs %.2fx-%.2fx)", *std::min_element(ratios.begin(), ratios.end()),
                        *std::max_element(ratios.begin(), ratios.end()));
        std::printf("\n");
        std::fflush(stdout);
        // Kept from the per-record pass for the closing target line.
        if (!one)
            perRecordRatio = f / r;
    }
    std::printf("  file manager with one transaction per record against raw SQLite with one transaction per "
                "record: %.2fx (target: within 3x)\n",
                perRecordRatio);
    return 0;
}

} // namespace tarvo::bench
