// tarvo-bench-massupdate: a mass update of every issue of a folder (one field and its history per
// issue, all in one transaction) through the issue mass update against raw SQLite.
#include "common/BenchFolder.h"
#include "common/Median.h"
#include "common/RawDb.h"
#include "common/RawStatement.h"
#include "common/Stopwatch.h"
#include "issues/IssueMassUpdate.h"
#include "platform/data/FileManager.h"
#include "platform/runtime/DayDate.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tarvo;

namespace {

// Every issue read whole, its priority and sort written and one history row added, by hand.
double rawRun(bench::RawDb &db, const std::vector<std::int64_t> &ids, const std::string &priority)
{
    // Every statement is prepared before the stopwatch starts, so preparing is not timed. BEGIN
    // IMMEDIATE takes the write lock at once, and every read, update and history insert falls
    // inside one transaction that ends in COMMIT.
    bench::RawStatement begin(db.handle(), "BEGIN IMMEDIATE");
    // Priority comes first as column 0, followed by the whole row, so each issue is read in full
    // and the old value is at index 0.
    bench::RawStatement read(db.handle(), "SELECT Priority, * FROM Bugs WHERE ID=?1");
    bench::RawStatement update(db.handle(), "UPDATE Bugs SET Priority=?2, PrioritySort=0 WHERE ID=?1");
    bench::RawStatement history(db.handle(),
                                "INSERT INTO History (ID, FIELD, FORMAT, DATE, TIME, INITIALS, Contents_Old, "
                                "Contents_New) VALUES (?1, 'BUG:Priority', '@s10', ?2, ?3, '', ?4, ?5)");
    bench::RawStatement commit(db.handle(), "COMMIT");
    // Date and time are taken once, before timing starts, so every history row of the run carries
    // the same values.
    const std::int64_t today = DayDate::today();
    const std::int64_t now = DayDate::clock();
    bench::Stopwatch watch;
    begin.run();
    for (std::int64_t id : ids) {
        read.reset();
        read.bind(1, id);
        // An id with no row throws before COMMIT runs.
        if (!read.step())
            throw std::runtime_error("issue gone");
        (void)read.readRow();
        const std::string old = read.text(0);
        // The read is reset before its row is updated, so the read statement no longer holds the
        // row.
        read.reset();
        update.reset();
        update.bind(1, id);
        update.bind(2, priority);
        update.run();
        history.reset();
        history.bind(1, id);
        history.bind(2, today);
        history.bind(3, now);
        // Contents_Old holds the priority as it was read before the update, and Contents_New the
        // one just written.
        history.bind(4, old);
        history.bind(5, priority);
        history.run();
    }
    commit.run();
    // The time covers the transaction from BEGIN to COMMIT, in milliseconds.
    return watch.micros() / 1000.0;
}

double layerRun(data::Session &session, const std::vector<std::int64_t> &ids, const QString &priority)
{
    // The mass update gets a new, empty record of Parameter as its settings.
    const data::Record settings = session.file(QStringLiteral("Parameter"))->newRecord();
    issues::IssueMassUpdate run(session, settings);
    auto offered = run.offeredFields();
    if (!offered)
        throw std::runtime_error(offered.error().message.toStdString());
    // Of the offered fields, only BUG:Priority is given a value.
    query::MassUpdate update(*offered, {});
    if (!update.setValue(QStringLiteral("BUG:Priority"), priority))
        throw std::runtime_error("the priority is not offered");
    // The ids are copied into qint64 before the watch starts, so the copy is not timed.
    const std::vector<qint64> list(ids.begin(), ids.end());
    bench::Stopwatch watch;
    auto outcome = run.run(list, update, {}, {});
    const double ms = watch.micros() / 1000.0;
    // Both checks come after the watch stops, so they are not timed; a run that changed 999 of
    // 1000 issues still throws.
    if (!outcome)
        throw std::runtime_error(outcome.error().message.toStdString());
    if (outcome->changed != int(ids.size()))
        throw std::runtime_error("not every issue was changed");
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times a mass update of every issue through the data layer and raw SQLite. It "
                       "writes into the folder: give it a copy."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("folder"),
                      QStringLiteral("A copy of a data folder (from tarvo-generate)."),
                      QStringLiteral("dir")});
    parser.addOption({QStringLiteral("repetitions"), QStringLiteral("Runs per side (3)."),
                      QStringLiteral("r"), QStringLiteral("3")});
    parser.process(app);
    const QString folder = parser.value(QStringLiteral("folder"));
    // A missing or non-numeric value gives 0 from toInt, which is raised to 1.
    const int repetitions = std::max(1, parser.value(QStringLiteral("repetitions")).toInt());
    if (folder.isEmpty()) {
        std::fprintf(stderr, "--folder is required\n");
        // Exit 2 for usage, 1 for any exception thrown during the runs.
        return 2;
    }
    try {
        bench::BenchFolder layer(folder);
        // Bugs and History are opened through the data layer before the raw connection opens the
        // same database file.
        layer.file(QStringLiteral("Bugs"));
        layer.file(QStringLiteral("History"));
        bench::RawDb db(layer.databasePath().toStdString());
        std::vector<std::int64_t> ids;
        {
            // The ids are read once, in ID order; every run of both sides updates the same list.
            bench::RawStatement all(db.handle(), "SELECT ID FROM Bugs ORDER BY ID");
            while (all.step())
                ids.push_back(all.integer(0));
        }
        std::vector<double> layerMs, rawMs;
        for (int r = 0; r < repetitions; ++r) {
            // Each run writes its own priority (L0, R0, L1, R1 ...), so every run changes every
            // issue and adds a history row; e.g. raw run 0 reads L0 as the old value and writes
            // R0.
            layerMs.push_back(layerRun(layer.session(), ids, QStringLiteral("L%1").arg(r)));
            rawMs.push_back(rawRun(db, ids, "R" + std::to_string(r)));
        }
        const double l = bench::median(layerMs);
        const double w = bench::median(rawMs);
        std::printf("%zu issues, median of %d runs\n", ids.size(), repetitions);
        // The factor is data layer over raw, so 300 ms against 100 ms prints 3.00x.
        std::printf("mass update, one field + history   data layer %9.1f ms   raw SQLite %9.1f ms   %.2fx\n",
                    l, w, l / w);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
