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

Result<void> TableStatistics::keepCurrent(Connection &connection, const QString &table, qint64 rows,
                                          std::optional<qint64> known)
{
    auto analysed = known ? Result<qint64>(*known) : analysedRows(connection, table);
    if (!analysed)
        return analysed.error();
    const auto near = [&](qint64 n) { return *analysed > 0 && *analysed * 2 >= n && n * 2 >= *analysed; };
    // Small tables are left alone, unless they were analysed when they were large.
    if ((rows < MinimumRows && *analysed < MinimumRows) || near(rows))
        return {};
    // The highest row id stands above the rows there are once old rows were removed: counted
    // before the table is analysed again for nothing.
    if (*analysed > 0) {
        auto q = connection.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(RecordLayout::quote(table)));
        if (!q)
            return q.error();
        const qint64 counted = q.value()->next() ? q.value()->value(0).toLongLong() : 0;
        if (near(counted) || (counted < MinimumRows && *analysed < MinimumRows))
            return {};
    }
    return refresh(connection, table);
}

Result<void> TableStatistics::refresh(Connection &connection, const QString &table)
{
    if (connection.store().kind() == StoreKind::Postgres)
        return connection.execDirect(QStringLiteral("ANALYZE ") + RecordLayout::quote(table));
    // The whole of every index: a sample is the start of each index, whose row counts SQLite
    // extrapolates (1.5 and 2.8 million for one million issues, different per index) and whose
    // spread of values is that of the oldest rows. 4 s on a million issues, once after the table
    // grew or shrank in bulk.
    if (auto r = connection.execDirect(QStringLiteral("PRAGMA analysis_limit = 0")); !r)
        return r;
    if (auto r = connection.execDirect(QStringLiteral("ANALYZE ") + RecordLayout::quote(table)); !r)
        return r;
    if (auto r = connection.execDirect(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"tablename\" TEXT "
                                                      "PRIMARY KEY, \"rows\" INTEGER NOT NULL)")
                                           .arg(kAnalysed));
        !r)
        return r;
    // The rows the analysis counted: each entry of sqlite_stat1 begins with them.
    auto noted = connection.exec(
        QStringLiteral("INSERT INTO %1 (\"tablename\", \"rows\") SELECT ?, COALESCE((SELECT "
                       "CAST(stat AS INTEGER) FROM sqlite_stat1 WHERE tbl = ? LIMIT 1), 0) WHERE 1 = 1 "
                       "ON CONFLICT (\"tablename\") DO UPDATE SET \"rows\" = excluded.\"rows\"")
            .arg(kAnalysed),
        {table, table});
    if (!noted)
        return noted.error();
    return {};
}

Result<void> TableStatistics::keepCurrentAfterChanges(Connection &connection, const QString &table,
                                                      qint64 changedRows)
{
    if (changedRows < MinimumRows || connection.transactionDepth() > 0)
        return {};
    // Counted: rows removed leave the highest row id where it was.
    auto q = connection.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(RecordLayout::quote(table)));
    if (!q)
        return q.error();
    return keepCurrent(connection, table, q.value()->next() ? q.value()->value(0).toLongLong() : 0);
}

} // namespace tarvo::data
