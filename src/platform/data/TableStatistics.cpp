#include "platform/data/TableStatistics.h"

#include "platform/data/Connection.h"
#include "platform/data/RecordLayout.h"
#include "platform/data/Store.h"

namespace tarvo::data {

namespace {

const QString kAnalysed = QStringLiteral("\"_tarvo_analysed\"");

// The rows the statistics were taken from, -1 when the table was never analysed: PostgreSQL's
// estimate of the table's rows; on SQLite the row count noted when this program analysed it
// (the counts in sqlite_stat1 are extrapolated from the sample and can be off by three times).
Result<qint64> analysedRows(Connection &connection, const QString &table)
{
    if (connection.store().kind() == StoreKind::Postgres) {
        auto q = connection.exec(
            QStringLiteral("SELECT CAST(reltuples AS BIGINT) FROM pg_class WHERE oid = to_regclass(?)"),
            {RecordLayout::quote(table)});
        if (!q)
            return q.error();
        return q.value()->next() ? q.value()->value(0).toLongLong() : -1;
    }
    auto has =
        connection.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND name "
                                       "IN ('sqlite_stat1', '_tarvo_analysed')"));
    if (!has)
        return has.error();
    if (!has.value()->next() || has.value()->value(0).toInt() < 2)
        return -1;
    auto q = connection.exec(QStringLiteral("SELECT \"rows\" FROM %1 WHERE \"tablename\" = ? AND EXISTS "
                                            "(SELECT 1 FROM sqlite_stat1 WHERE tbl = ?)")
                                 .arg(kAnalysed),
                             {table, table});
    if (!q)
        return q.error();
    return q.value()->next() ? q.value()->value(0).toLongLong() : -1;
}

} // namespace

Result<void> TableStatistics::keepCurrent(Connection &connection, const QString &table, qint64 rows)
{
    if (rows < MinimumRows)
        return {};
    auto analysed = analysedRows(connection, table);
    if (!analysed)
        return analysed.error();
    if (*analysed > 0 && *analysed * 2 >= rows && rows * 2 >= *analysed)
        return {};
    return refresh(connection, table);
}

Result<void> TableStatistics::refresh(Connection &connection, const QString &table)
{
    if (connection.store().kind() == StoreKind::Postgres)
        return connection.execDirect(QStringLiteral("ANALYZE ") + RecordLayout::quote(table));
    // The first rows of each index are enough to choose between them: 0.4 s on a million issues
    // where a full analysis takes 4 s. Not fewer: SQLite's sample is the start of the index, and
    // 1000 rows of the program index held one program, which made every program look rare.
    if (auto r = connection.execDirect(QStringLiteral("PRAGMA analysis_limit = 100000")); !r)
        return r;
    if (auto r = connection.execDirect(QStringLiteral("ANALYZE ") + RecordLayout::quote(table)); !r)
        return r;
    if (auto r = connection.execDirect(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"tablename\" TEXT "
                                                      "PRIMARY KEY, \"rows\" INTEGER NOT NULL)")
                                           .arg(kAnalysed));
        !r)
        return r;
    auto noted = connection.exec(
        QStringLiteral("INSERT INTO %1 (\"tablename\", \"rows\") SELECT ?, COALESCE(MAX(%2), "
                       "0) FROM %3 WHERE 1 = 1 ON CONFLICT (\"tablename\") DO UPDATE SET \"rows\" = "
                       "excluded.\"rows\"")
            .arg(kAnalysed, RecordLayout::rowIdColumn(), RecordLayout::quote(table)),
        {table});
    if (!noted)
        return noted.error();
    return {};
}

} // namespace tarvo::data
