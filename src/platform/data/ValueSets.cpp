/*
 * Creates the temporary tables that hold a condition's value sets on one connection, and drops
 * surplus ones. make() asks the connection whether each set's table exists, creates and fills
 * those that do not, and only when it made one lists the connection's set tables to drop the older
 * ones. The connection itself is the only record of what was made, so a repeated call for the same
 * condition costs one existence query per set.
 */
#include "platform/data/ValueSets.h"

#include "platform/data/Connection.h"
#include "platform/data/RecordLayout.h"
#include "platform/data/Store.h"

#include <algorithm>

namespace tarvo::data {

namespace {

Result<bool> tableExists(Connection &connection, const SqlDialect &dialect, const QString &table)
{
    auto q = connection.exec(dialect.temporaryTableExists(), {table});
    if (!q)
        return q.error();
    return q.value()->next();
}

// Numeric sets go in through the connection's fillSet; any other set is bound to the fill
// statement as one JSON text parameter. The dialect's optional after statement runs last, once the
// table is filled.
Result<void> create(Connection &connection, const SqlDialect &dialect, const ValueSet &set)
{
    const SqlDialect::ValueSetStatements sql = dialect.valueSet(set);
    if (auto r = connection.execDirect(sql.create); !r)
        return r;
    if (set.numbers) {
        if (auto r = connection.fillSet(set.table, set.width, *set.numbers); !r)
            return r;
    } else if (auto r = connection.exec(sql.fill, {QString::fromUtf8(set.json)}); !r) {
        return r.error();
    }
    if (!sql.after.isEmpty())
        return connection.execDirect(sql.after);
    return {};
}

// Drops all but the newest sets, keeping those the condition reads.
Result<void> dropOld(Connection &connection, const SqlDialect &dialect, const SqlCondition &condition)
{
    QStringList old;
    {
        auto q = connection.exec(dialect.temporaryTablesNewestFirst(QStringLiteral("\\_tarvo\\_set\\_%")));
        if (!q)
            return q.error();
        for (int n = 0; q.value()->next(); ++n) {
            const QString name = q.value()->value(0).toString();
            const bool read = std::any_of(condition.sets.begin(), condition.sets.end(),
                                          [&](const ValueSet &s) { return s.table == name; });
            // With Kept = 8, the ninth table listed (n = 8) and every later one are dropped unless
            // this condition reads them, so a set just made or still in use stays.
            if (n >= ValueSets::Kept && !read)
                old << name;
        }
    }
    for (const QString &name : old)
        if (auto r = connection.execDirect(QStringLiteral("DROP TABLE IF EXISTS %1%2")
                                               .arg(dialect.temporarySchema(), RecordLayout::quote(name)));
            !r)
            return r;
    return {};
}

} // namespace

QString ValueSets::column(int index)
{
    return index == 0 ? QStringLiteral("v") : QStringLiteral("v%1").arg(index + 1);
}

Result<void> ValueSets::make(Connection &connection, const SqlCondition &condition)
{
    const SqlDialect &dialect = connection.store().dialect();
    bool made = false;
    for (const ValueSet &set : condition.sets) {
        auto there = tableExists(connection, dialect, set.table);
        if (!there)
            return there.error();
        if (*there)
            continue;
        if (auto r = create(connection, dialect, set); !r)
            return r;
        made = true;
    }
    return made ? dropOld(connection, dialect, condition) : Result<void>();
}

} // namespace tarvo::data
