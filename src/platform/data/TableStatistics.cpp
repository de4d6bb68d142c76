#include "platform/data/TableStatistics.h"

#include "platform/data/Connection.h"
#include "platform/data/RecordLayout.h"
#include "platform/data/Store.h"

namespace tarvo::data {

Result<void> TableStatistics::keepCurrent(Connection &connection, const QString &table, qint64 rows,
                                          std::optional<qint64> known)
{
    auto analysed = known ? Result<qint64>(*known) : connection.store().analysedRows(connection, table);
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
    return connection.store().analyse(connection, table);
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
