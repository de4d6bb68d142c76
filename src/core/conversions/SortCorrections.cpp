#include "core/conversions/CorrectionProgress.h"
#include "core/conversions/CorrectionRun.h"
#include "core/conversions/Corrections.h"
#include "platform/data/Connection.h"
#include "platform/data/FileManager.h"
#include "platform/data/View.h"

#include <vector>

namespace tarvo::core {

using data::Record;

namespace {

// Gives the records of each list (one program's) the positions 1, 2, 3 ... in key order. The
// positions of a list are collected first and written afterwards.
void renumberLists(CorrectionRun &run, const QString &label, const QString &keyName)
{
    CorrectionProgress &progress = run.progress();
    progress.setTotal(2 * run.count(label));
    data::FileManager &file = run.file(label);
    const QString sortField = QStringLiteral("SORT");
    const QString listField = QStringLiteral("PrgID");

    std::vector<Record> list;
    auto writeList = [&] {
        // A record that moves to a lower position never lands on one still held by a later
        // record of the same text, nor one moving up on an earlier one, so writing the first
        // kind front to back and the second back to front never meets the unique key.
        const auto position = [&](size_t i) { return qint64(i) + 1; };
        for (size_t i = 0; i < list.size(); ++i)
            if (position(i) < list[i].integer(sortField)) {
                const Record stored = list[i];
                list[i].setValue(sortField, position(i));
                (void)run.write(file, list[i], stored);
            }
        for (size_t i = list.size(); i-- > 0;)
            if (position(i) > list[i].integer(sortField)) {
                const Record stored = list[i];
                list[i].setValue(sortField, position(i));
                (void)run.write(file, list[i], stored);
            }
        for (size_t i = 0; i < list.size(); ++i)
            progress.step();
        list.clear();
    };

    run.inTransaction([&] {
        data::View view(file, keyName);
        (void)run.forEach(view, [&](Record &record) {
            if (!list.empty() && list.front().integer(listField) != record.integer(listField))
                writeList();
            list.push_back(record);
            progress.step();
        });
        writeList();
    });
}

} // namespace

void correctSeveritySort(CorrectionRun &run)
{
    renumberLists(run, QStringLiteral("Severity"), QStringLiteral("KeyPrgIDSortSeverity"));
}

void correctClassificationSort(CorrectionRun &run)
{
    renumberLists(run, QStringLiteral("Classification"), QStringLiteral("KeyPrgIDSortClassification"));
}

// Every issue takes the sort number of its status: from its program's own status list, else
// from the general list (the first such status record by row). It runs on every conversion of this
// version: one statement over the whole file finds the issues whose number is not already right,
// comparing each with the few status records there are, and only those are written, in parts of
// their own transactions.
void correctStatusSort(CorrectionRun &run)
{
    CorrectionProgress &progress = run.progress();
    progress.setTotal(1);
    data::FileManager &bugs = run.file(QStringLiteral("Bugs"));
    data::FileManager &statuses = run.file(QStringLiteral("Status"));
    data::Connection *conn = run.statementConnection(bugs, statuses);
    if (!conn)
        return;
    const data::RecordLayout &bug = bugs.layout();
    const data::RecordLayout &status = statuses.layout();
    const QString rid = data::RecordLayout::rowIdColumn();
    const auto bugColumn = [&](const char *field) -> QString {
        return QStringLiteral("b.") + bug.column(bug.fieldIndex(QLatin1String(field)));
    };
    const auto statusColumn = [&](const QString &alias, const char *field) -> QString {
        return alias + QLatin1Char('.') + status.column(status.fieldIndex(QLatin1String(field)));
    };
    const QString s = QStringLiteral("s"), t = QStringLiteral("t");
    const QString first =
        QStringLiteral("SELECT %1 AS prg, %2 AS status, %3 AS sort FROM %4 s WHERE NOT EXISTS "
                       "(SELECT 1 FROM %4 t WHERE %5 = %1 AND %6 = %2 AND t.%7 < s.%7)")
            .arg(statusColumn(s, "PrgID"), statusColumn(s, "STATUS"), statusColumn(s, "SORT"),
                 data::RecordLayout::quote(status.table()), statusColumn(t, "PrgID"),
                 statusColumn(t, "STATUS"), rid);
    const QString wrong =
        QStringLiteral(
            "WITH firsts AS MATERIALIZED (%1) SELECT b.%2, COALESCE(own.sort, general.sort) FROM %3 b "
            "LEFT JOIN firsts own ON own.prg = %4 AND own.status = %5 "
            "LEFT JOIN firsts general ON general.prg = 0 AND general.status = %5 "
            "WHERE COALESCE(own.sort, general.sort, %6) <> %6 ORDER BY b.%2")
            .arg(first, rid, data::RecordLayout::quote(bug.table()), bugColumn("PrgID"), bugColumn("Status"),
                 bugColumn("StatusSort"));
    const auto rows = run.rowValues(*conn, wrong);
    if (!rows)
        return;
    run.setField(bugs, QStringLiteral("StatusSort"), *rows, CorrectionRun::IssueBatch, 1);
    // Statistics only guide the planner; the correction is done whether or not they are taken.
    if (!rows->empty() && !run.failure())
        (void)run.tookBulkWrites(QStringLiteral("Bugs"));
}

} // namespace tarvo::core
