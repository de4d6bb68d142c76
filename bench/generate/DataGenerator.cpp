/*
 * Builds a benchmark data folder from nothing through the data layer's file managers. run()
 * refuses a folder that already has a database, then writes the reference lists and the program
 * tree. It then adds the issues in transactions of `batch` issues, each issue followed by its
 * history rows and notes from IssueMaker, and finally closes the three files filled in bulk. All
 * randomness comes from Rng streams seeded from the options, so the same seed and count give the
 * same content. Each failed write throws std::runtime_error labelled with its file or step.
 */
#include "DataGenerator.h"

#include "common/BenchFolder.h"
#include "common/IssueMaker.h"
#include "common/Rng.h"
#include "common/Stopwatch.h"
#include "common/TextMaker.h"
#include "platform/data/Connection.h"
#include "platform/data/FileManager.h"
#include "platform/data/RecordLayout.h"
#include "platform/data/TableStatistics.h"
#include "platform/data/Transaction.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <stdexcept>

namespace tarvo::bench {

namespace {
// Puts the failing file or step in front of the data layer's message before throwing.
void check(const Result<void> &r, const char *what)
{
    if (!r)
        throw std::runtime_error(std::string(what) + ": " + r.error().message.toStdString());
}

// The session's connection, which the transactions here run on; throws when the session cannot
// give one.
data::Connection &connectionOf(BenchFolder &folder)
{
    auto conn = folder.session().connection();
    if (!conn)
        throw std::runtime_error(conn.error().message.toStdString());
    return **conn;
}

// Callers reuse one Record for many rows, so the row id is reset before each insert; each call
// then adds a new row instead of carrying the previous row's id.
void insertAll(data::FileManager &fm, data::Record &record, const char *what)
{
    record.setRowId(0);
    check(fm.insert(record), what);
}
} // namespace

DataGenerator::Totals DataGenerator::run()
{
    // Both checks come before any writing, because writePrograms later compares assigned program
    // ids with the catalogue's, which only match in a new database.
    if (!QDir().mkpath(m_options.folder))
        throw std::runtime_error("cannot create " + m_options.folder.toStdString());
    if (QFileInfo::exists(QDir(m_options.folder).filePath(QStringLiteral("Tarvo.db"))))
        throw std::runtime_error(m_options.folder.toStdString() +
                                 " already holds Tarvo.db: give a new folder");

    Stopwatch clock;
    BenchFolder folder(m_options.folder);
    // The lists and the programs are written before any issue, each in its own transaction.
    writeLists(folder);
    writePrograms(folder);

    data::FileManager &bugs = folder.file(QStringLiteral("Bugs"));
    data::FileManager &history = folder.file(QStringLiteral("History"));
    data::FileManager &notes = folder.file(QStringLiteral("Notes"));
    // One record per file, refilled by IssueMaker for every row instead of being created per row.
    data::Record bug = bugs.newRecord();
    data::Record his = history.newRecord();
    data::Record note = notes.newRecord();
    IssueMaker maker(m_catalogue);
    Rng rng(m_options.seed);
    Totals totals;
    const qint64 n = m_options.issues;
    // A progress line goes out after a commit once the issues written reach the next tenth; with n
    // under 10 the step is 0 and nothing is reported.
    qint64 nextReport = n / 10;
    // With 2500 issues in batches of 1000, the loop commits rows 0-999, 1000-1999 and 2000-2499,
    // and std::min cuts the last batch short.
    for (qint64 start = 0; start < n; start += m_options.batch) {
        data::Transaction tx(connectionOf(folder));
        check(tx.started(), "BEGIN");
        const qint64 end = std::min<qint64>(n, start + m_options.batch);
        for (qint64 i = start; i < end; ++i) {
            maker.fillIssue(bug, rng, i, n);
            insertAll(bugs, bug, "Bugs");
            ++totals.issues;
            // h counts down from the number drawn, and fillHistory receives each value in turn,
            // such as 3, 2, 1.
            for (int h = rng.between(1, 5); h > 0; --h) {
                maker.fillHistory(his, bug, rng, h);
                insertAll(history, his, "History");
                ++totals.history;
            }
            for (int k = rng.below(3); k > 0; --k) {
                maker.fillNote(note, bug, rng, k);
                insertAll(notes, note, "Notes");
                ++totals.notes;
            }
        }
        check(tx.commit(), "COMMIT");
        // At most one line per batch: when batches are larger than a tenth, the reports fall
        // behind and one line follows each batch.
        if (m_options.progress && end >= nextReport && nextReport > 0) {
            std::fprintf(stderr, "  %lld of %lld issues, %.0f s\n", static_cast<long long>(end),
                         static_cast<long long>(n), clock.micros() / 1e6);
            nextReport += n / 10;
        }
    }
    // Closed, the files filled in bulk leave the planner's statistics for the rows they now hold, as
    // after an import: the folder is as the program would leave it, and its first open or
    // conversion does not take them.
    for (data::FileManager *fm : {&bugs, &history, &notes})
        fm->close();
    // The total also covers the lists, the programs and the closing of the files.
    totals.seconds = clock.micros() / 1e6;
    return totals;
}

// Opens the folder anew and, for the three files filled in bulk, asks the data layer to keep their
// planner statistics current, passing MinimumRows. Each failure is labelled with its file.
void DataGenerator::takeStatistics(const QString &folderPath)
{
    BenchFolder folder(folderPath);
    for (const char *label : {"Bugs", "History", "Notes"}) {
        data::FileManager &fm = folder.file(QString::fromLatin1(label));
        check(data::TableStatistics::keepCurrentAfterChanges(connectionOf(folder), fm.layout().table(),
                                                             data::TableStatistics::MinimumRows),
              label);
    }
}

// Writes every reference list in one transaction. Status, Severity and Classification rows go
// under PrgID 0; each list's sorts follow the catalogue order from 1 upward.
void DataGenerator::writeLists(BenchFolder &folder)
{
    data::Transaction tx(connectionOf(folder));
    check(tx.started(), "BEGIN");
    data::FileManager &status = folder.file(QStringLiteral("Status"));
    data::Record r = status.newRecord();
    for (const Catalogue::Status &s : Catalogue::statuses()) {
        // Cleared for each row, so no value of the previous row carries into this one.
        r.clear();
        r.setValue(QStringLiteral("PrgID"), 0);
        r.setValue(QStringLiteral("SORT"), s.sort);
        r.setValue(QStringLiteral("STATUS"), s.text);
        r.setValue(QStringLiteral("GRAY"), s.gray ? 1 : 0);
        r.setValue(QStringLiteral("COLOR"), s.gray ? 0x808080 : -1);
        insertAll(status, r, "Status");
    }
    data::FileManager &priority = folder.file(QStringLiteral("Priority"));
    // A new record for each file, since each list has its own layout.
    r = priority.newRecord();
    for (int i = 0; i < Catalogue::priorities().size(); ++i) {
        r.clear();
        r.setValue(QStringLiteral("PRIORITY"), Catalogue::priorities().at(i));
        r.setValue(QStringLiteral("PRIORITYSORT"), i + 1);
        r.setValue(QStringLiteral("COLOR"), -1);
        insertAll(priority, r, "Priority");
    }
    const std::pair<const char *, const QStringList *> lists[] = {
        {"Severity", &Catalogue::severities()}, {"Classification", &Catalogue::classifications()}};
    for (const auto &[label, texts] : lists) {
        data::FileManager &fm = folder.file(QString::fromLatin1(label));
        r = fm.newRecord();
        for (int i = 0; i < texts->size(); ++i) {
            r.clear();
            r.setValue(QStringLiteral("PrgID"), 0);
            r.setValue(QStringLiteral("SORT"), i + 1);
            // The text field is named after the list in upper case: SEVERITY or CLASSIFICATION.
            r.setValue(QString::fromLatin1(label).toUpper(), texts->at(i));
            insertAll(fm, r, label);
        }
    }
    check(tx.commit(), "COMMIT");
}

// Writes each program of the catalogue, with its releases and files, in catalogue order and in one
// transaction, so the ids the data layer assigns can be checked against the catalogue's.
void DataGenerator::writePrograms(BenchFolder &folder)
{
    data::Transaction tx(connectionOf(folder));
    check(tx.started(), "BEGIN");
    data::FileManager &programs = folder.file(QStringLiteral("Programs"));
    data::FileManager &releases = folder.file(QStringLiteral("Releases"));
    data::FileManager &files = folder.file(QStringLiteral("Programfiles"));
    data::Record prg = programs.newRecord();
    data::Record rel = releases.newRecord();
    data::Record fil = files.newRecord();
    // A separate stream derived from the seed keeps the program texts reproducible without drawing
    // from the issues' stream.
    Rng rng(m_options.seed ^ 0x5052474dULL);
    for (const ProgramEntry &e : m_catalogue.programs()) {
        prg.clear();
        prg.setValue(QStringLiteral("P"), e.parent);
        prg.setValue(QStringLiteral("Sort"), e.sort);
        prg.setValue(QStringLiteral("PrgName"), e.name);
        // A program named Bug Viewer gets a homepage ending in bug-viewer.
        prg.setValue(QStringLiteral("Homepage"), QString(QStringLiteral("https://example.org/") +
                                                         QString(e.name).replace(u' ', u'-').toLower()));
        prg.setValue(QStringLiteral("Description"), TextMaker::text(rng, 100, 400));
        insertAll(programs, prg, "Programs");
        // The insert leaves the assigned ID in the record. Releases and files below are written
        // with e.id, so a mismatch aborts the run.
        if (prg.integer(QStringLiteral("ID")) != e.id)
            throw std::runtime_error("the program tree was numbered unexpectedly: is the folder new?");
        for (int i = 0; i < e.releases.size(); ++i) {
            rel.clear();
            rel.setValue(QStringLiteral("PRGNAME"), e.name);
            rel.setValue(QStringLiteral("PRGID"), e.id);
            rel.setValue(QStringLiteral("Release"), e.releases.at(i));
            // Spreads the releases evenly from firstDay: with kDays 1000 and four releases, the
            // dates fall 0, 250, 500 and 750 days in. Multiplying before dividing, in 64 bits,
            // keeps each offset exact to the day.
            rel.setValue(QStringLiteral("ReleaseDate"),
                         IssueMaker::firstDay() + IssueMaker::kDays * qint64(i) / e.releases.size());
            rel.setValue(QStringLiteral("Description"), TextMaker::text(rng, 40, 200));
            insertAll(releases, rel, "Releases");
        }
        for (const QString &file : e.files) {
            fil.clear();
            fil.setValue(QStringLiteral("PRGNAME"), e.name);
            fil.setValue(QStringLiteral("PRGID"), e.id);
            fil.setValue(QStringLiteral("FILE"), file);
            // Each file is recorded as present since the program's first release.
            fil.setValue(QStringLiteral("SINCERELEASE"), e.releases.first());
            insertAll(files, fil, "Programfiles");
        }
    }
    check(tx.commit(), "COMMIT");
}

} // namespace tarvo::bench
