#include "core/conversions/CorrectionProgress.h"
#include "core/conversions/CorrectionRun.h"
#include "core/conversions/Corrections.h"
#include "platform/data/Connection.h"
#include "platform/data/FileManager.h"
#include "platform/data/View.h"
#include "platform/runtime/Text.h"

#include <algorithm>
#include <optional>

namespace tarvo::core {

using data::Record;

namespace {

constexpr qint64 kProgramStatusList = 200000000;

// The program-number fields of the files that name their program, in the order they are done.
struct NamedProgramFile {
    const char *label;
    const char *idField;
};

const NamedProgramFile kNamedProgramFiles[] = {
    {"Programfiles", "PRGID"}, {"CustomerPrograms", "PrgID"}, {"Classification", "PrgID"},
    {"Severity", "PrgID"},     {"ReleaseNotes", "PrgID"},
};

constexpr qint64 kIssueBatch = 50000;

// Gives the record the program's number and writes it, when it has another one; a name that
// names no program leaves it as it is.
void setProgram(CorrectionRun &run, data::FileManager &file, Record &record, const QString &idField,
                std::optional<qint64> id)
{
    if (!id || record.integer(idField) == *id)
        return;
    record.setValue(idField, *id);
    (void)run.write(file, record);
}

// Every issue takes the number of the program its name names (the first such program in the name
// key's order), one statement per batch of rows each committed on its own: one transaction over a
// million issues written one at a time grew the write-ahead log past 10 GB. A run stopped part way
// through is simply run again.
void correctIssuePrograms(CorrectionRun &run, qint64 issues)
{
    CorrectionProgress &progress = run.progress();
    data::FileManager &bugs = run.file(QStringLiteral("Bugs"));
    data::FileManager &programs = run.file(QStringLiteral("Programs"));
    data::Connection *conn = run.statementConnection(bugs, programs);
    if (!conn)
        return;
    // A failed batch leaves the correction unfinished, so that the next run takes it up again.
    const auto stop = [&run](const Error &error) {
        run.fail(error);
        CorrectionRun::stop(error);
    };
    const data::RecordLayout &bug = bugs.layout();
    const data::RecordLayout &program = programs.layout();
    const QString bugTable = data::RecordLayout::quote(bug.table());
    const QString rid = data::RecordLayout::rowIdColumn();
    const auto bugColumn = [&](const char *field) {
        return bug.column(bug.fieldIndex(QLatin1String(field)));
    };
    const auto programColumn = [&](const char *field) {
        return program.column(program.fieldIndex(QLatin1String(field)));
    };
    const QString named = QStringLiteral("(SELECT %1 FROM %2 WHERE %3 = %4.%5 ORDER BY %6 LIMIT 1)")
                              .arg(programColumn("ID"), data::RecordLayout::quote(program.table()),
                                   programColumn("PrgName"), bugTable, bugColumn("PrgName"), rid);
    // Only the issues whose number differs are written: on a folder that needs no change this reads
    // every issue and writes none, where writing them all took minutes at a million issues. The
    // program is looked up once per issue (the number is never null): a name that names no
    // program leaves the number as it is.
    const QString update =
        QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 >= ? AND %4 < ? AND COALESCE(%3, %2) <> %2")
            .arg(bugTable, bugColumn("PrgID"), named, rid);
    qint64 first = 0, last = -1;
    {
        auto bounds = conn->exec(QStringLiteral("SELECT MIN(%1), MAX(%1) FROM %2").arg(rid, bugTable));
        if (!bounds)
            return stop(bounds.error());
        if (bounds.value()->next() && !bounds.value()->value(0).isNull()) {
            first = bounds.value()->value(0).toLongLong();
            last = bounds.value()->value(1).toLongLong();
        }
    }
    qint64 changed = 0;
    // Each batch counts as its share of the row ids: counting its rows would read them once more.
    const qint64 span = last - first + 1;
    qint64 stepped = 0;
    for (qint64 from = first; from <= last; from += kIssueBatch) {
        run.inTransaction([&] {
            auto done = conn->exec(update, {from, from + kIssueBatch});
            if (!done)
                return stop(done.error());
            changed += std::max(0, done.value()->numRowsAffected());
        });
        if (run.failure())
            return;
        const qint64 reached =
            from + kIssueBatch > last ? issues : issues * (from + kIssueBatch - first) / span;
        progress.steps(reached - stepped);
        stepped = reached;
    }
    // Statistics only guide the planner; the correction is done whether or not they are taken.
    if (changed > 0)
        (void)run.tookBulkWrites(QStringLiteral("Bugs"));
}

} // namespace

// Programs become a numbered tree: every record that names its program by name gets the
// program's number.
void correctMultiLevelTree(CorrectionRun &run)
{
    const QStringList counted = {
        QStringLiteral("Programs"),       QStringLiteral("Bugs"),         QStringLiteral("Status"),
        QStringLiteral("Releases"),       QStringLiteral("Programfiles"), QStringLiteral("CustomerPrograms"),
        QStringLiteral("Classification"), QStringLiteral("Severity"),     QStringLiteral("ReleaseNotes"),
    };
    qint64 total = 0, issues = 0;
    for (const QString &label : counted) {
        const qint64 records = run.count(label);
        total += records;
        if (label == QLatin1String("Bugs"))
            issues = records;
    }
    CorrectionProgress &progress = run.progress();
    progress.setTotal(total);

    run.inTransaction([&] {
        data::FileManager &programs = run.file(QStringLiteral("Programs"));
        data::View byName(programs, QStringLiteral("KeyPrgName"));
        qint64 sort = 0;
        (void)run.forEach(byName, [&](Record &program) {
            if (program.integer(QStringLiteral("Sort")) != ++sort) {
                program.setValue(QStringLiteral("Sort"), sort);
                (void)run.write(programs, program);
            }
            progress.step();
        });
    });

    correctIssuePrograms(run, issues);

    run.inTransaction([&] {
        data::FileManager &statuses = run.file(QStringLiteral("Status"));
        (void)run.forEach(QStringLiteral("Status"), [&](Record &status) {
            const QString name = Text::clip(status.text(QStringLiteral("PRGNAME")));
            if (name == QLatin1String("^PROGRAMSTATUS^"))
                setProgram(run, statuses, status, QStringLiteral("PrgID"), kProgramStatusList);
            else if (!name.isEmpty())
                setProgram(run, statuses, status, QStringLiteral("PrgID"), run.programId(name));
            progress.step();
        });

        data::FileManager &releases = run.file(QStringLiteral("Releases"));
        (void)run.forEach(QStringLiteral("Releases"), [&](Record &release) {
            setProgram(run, releases, release, QStringLiteral("PRGID"),
                       run.programId(release.text(QStringLiteral("PRGNAME"))));
            progress.step();
        });

        for (const NamedProgramFile &named : kNamedProgramFiles) {
            const QString label = QString::fromLatin1(named.label);
            const QString idField = QString::fromLatin1(named.idField);
            data::FileManager &file = run.file(label);
            (void)run.forEach(label, [&](Record &record) {
                setProgram(run, file, record, idField, run.programId(record.text(QStringLiteral("PRGNAME"))));
                progress.step();
            });
        }
    });
}

} // namespace tarvo::core
