#include "core/conversions/CorrectionProgress.h"
#include "core/conversions/CorrectionRun.h"
#include "core/conversions/Corrections.h"
#include "platform/data/Connection.h"
#include "platform/data/FileManager.h"
#include "platform/data/View.h"
#include "platform/runtime/Text.h"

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

// Gives the record the program's number and writes it, when it has another one; a name that
// names no program leaves it as it is.
void setProgram(CorrectionRun &run, data::FileManager &file, Record &record, const QString &idField,
                std::optional<qint64> id)
{
    if (!id || record.integer(idField) == *id)
        return;
    const Record stored = record;
    record.setValue(idField, *id);
    (void)run.write(file, record, stored);
}

// Every issue takes the number of the program its name names (the first such program by row, of
// the few there are): one statement finds the issues whose number differs, and only those are
// written, in parts of their own transactions: one transaction over a million issues written one
// at a time grew the write-ahead log past 10 GB. A run stopped part way through is simply run
// again. A name that names no program leaves the number as it is.
void correctIssuePrograms(CorrectionRun &run, qint64 issues)
{
    data::FileManager &bugs = run.file(QStringLiteral("Bugs"));
    data::FileManager &programs = run.file(QStringLiteral("Programs"));
    data::Connection *conn = run.statementConnection(bugs, programs);
    if (!conn)
        return;
    const data::RecordLayout &bug = bugs.layout();
    const data::RecordLayout &program = programs.layout();
    const QString rid = data::RecordLayout::rowIdColumn();
    const auto bugColumn = [&](const char *field) -> QString {
        return QStringLiteral("b.") + bug.column(bug.fieldIndex(QLatin1String(field)));
    };
    const auto programColumn = [&](const QString &alias, const char *field) -> QString {
        return alias + QLatin1Char('.') + program.column(program.fieldIndex(QLatin1String(field)));
    };
    const QString programTable = data::RecordLayout::quote(program.table());
    // The named programs are gathered first, so that each issue costs one lookup among them; the
    // issues are read in one pass in the order of their rows (CROSS JOIN keeps SQLite from
    // trying the programs first).
    const QString first =
        QStringLiteral("SELECT %1 AS id, %2 AS name FROM %3 p WHERE NOT EXISTS "
                       "(SELECT 1 FROM %3 q WHERE %4 = %2 AND q.%5 < p.%5)")
            .arg(programColumn(QStringLiteral("p"), "ID"), programColumn(QStringLiteral("p"), "PrgName"),
                 programTable, programColumn(QStringLiteral("q"), "PrgName"), rid);
    const QString differing =
        QStringLiteral("WITH named AS MATERIALIZED (%1) SELECT b.%2, named.id FROM %3 b CROSS JOIN named "
                       "WHERE named.name = %4 AND %5 <> named.id ORDER BY b.%2")
            .arg(first, rid, data::RecordLayout::quote(bug.table()), bugColumn("PrgName"),
                 bugColumn("PrgID"));
    const auto rows = run.rowValues(*conn, differing);
    if (!rows)
        return;
    run.setField(bugs, QStringLiteral("PrgID"), *rows, CorrectionRun::IssueBatch, issues);
    // Statistics only guide the planner; the correction is done whether or not they are taken.
    if (!rows->empty() && !run.failure())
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
                const Record stored = program;
                program.setValue(QStringLiteral("Sort"), sort);
                (void)run.write(programs, program, stored);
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
