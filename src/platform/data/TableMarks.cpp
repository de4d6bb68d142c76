#include "platform/data/TableMarks.h"

#include "platform/data/Connection.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/RecordReader.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"

#include <atomic>
#include <vector>

namespace tarvo::data {

const QString TableMarks::Table = QStringLiteral("_tarvo_marks");

namespace {

// The marks that stand for nothing: each reading its own, below every mark of a table.
std::atomic<qint64> g_unmarked{0};

Result<bool> setUpCurrent(Connection &connection, int version)
{
    auto q =
        connection.exec(QStringLiteral("SELECT \"version\" FROM \"_tarvo_layouts\" WHERE \"tablename\" = ?"),
                        {TableMarks::Table});
    if (!q)
        return q.error();
    return q.value()->next() && q.value()->value(0).toInt() >= version;
}

} // namespace

Result<void> TableMarks::setUp(Connection &connection, int version)
{
    Store &store = connection.store();
    if (auto current = setUpCurrent(connection, version); !current || *current)
        return current ? Result<void>() : current.error();
    Transaction tx(connection);
    if (!tx.started())
        return tx.started();
    if (auto locked = store.lockMarkSetup(connection); !locked)
        return locked;
    // Another copy may have set them up while this one waited.
    auto current = setUpCurrent(connection, version);
    if (!current)
        return current.error();
    if (*current)
        return tx.commit();
    for (const QString &sql : store.markSetup())
        if (auto r = connection.execDirect(sql); !r)
            return r;
    auto set = connection.exec(
        QStringLiteral("INSERT INTO \"_tarvo_layouts\" (\"tablename\", \"version\") VALUES (?, ?) "
                       "ON CONFLICT (\"tablename\") DO UPDATE SET \"version\" = excluded.\"version\""),
        {Table, version});
    if (!set)
        return set.error();
    store.catalogueChanged();
    return tx.commit();
}

Result<bool> TableMarks::ensure(Connection &connection, const QString &table)
{
    Store &store = connection.store();
    auto present = store.hasMarkTriggers(connection, table);
    if (!present || *present)
        return present;
    // Triggers that wrote into a marks table that is not there would fail every write.
    auto own = store.tableColumns(connection, Table);
    if (!own)
        return own.error();
    if (own->isEmpty() || !store.canWrite(connection, table))
        return false;
    Result<void> made;
    {
        Transaction tx(connection);
        made = tx.started();
        for (const QString &sql : store.markTriggers(table))
            if (made)
                made = connection.execDirect(sql);
        if (made)
            made = tx.commit();
    }
    // Another copy may have made them at the same moment: what counts is that they are there.
    present = store.hasMarkTriggers(connection, table);
    if (present && !*present && !made)
        return made.error();
    return present;
}

Result<qint64> TableMarks::read(Connection &connection, const QString &table)
{
    // Inside a transaction the connection may have written the table itself and may yet roll it
    // back, after which others' writes could bring the mark to the same number: what is read then
    // never stands.
    if (!connection.store().isTableMarked(table) || connection.transactionDepth() > 0)
        return -(++g_unmarked);
    std::vector<qint64> sum;
    if (auto r = RecordReader::readIntegers(
            connection,
            QStringLiteral(
                "SELECT CAST(1 + COALESCE(SUM(\"number\"), 0) AS BIGINT) FROM \"_tarvo_marks\" WHERE "
                "\"tablename\" = ?"),
            {table}, sum);
        !r)
        return r.error();
    if (sum.empty())
        return makeError(ErrorCode::FileSystemError, QStringLiteral("The store told no write mark."));
    return sum.front();
}

} // namespace tarvo::data
