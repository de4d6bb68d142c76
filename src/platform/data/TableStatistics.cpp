#include "platform/data/TableStatistics.h"

#include "platform/data/Connection.h"
#include "platform/data/RecordLayout.h"
#include "platform/data/Store.h"

namespace tarvo::data {

namespace {

// The rows the statistics were taken from: SQLite's first number of an index's entry, PostgreSQL's
// estimate of the table's rows; -1 when the table was never analysed.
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
    auto has = connection.exec(
        QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'sqlite_stat1'"));
    if (!has)
        return has.error();
    if (!has.value()->next())
        return -1;
    auto q = connection.exec(
        QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE tbl = ? AND idx IS NOT NULL LIMIT 1"), {table});
    if (!q)
        return q.error();
    if (!q.value()->next())
        return -1;
    return q.value()->value(0).toString().section(QLatin1Char(' '), 0, 0).toLongLong();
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
    // A sample of each index is enough to choose between them, and costs milliseconds where a
    // full analysis of a million rows takes seconds.
    if (auto r = connection.execDirect(QStringLiteral("PRAGMA analysis_limit = 1000")); !r)
        return r;
    return connection.execDirect(QStringLiteral("ANALYZE ") + RecordLayout::quote(table));
}

} // namespace tarvo::data
