#include "platform/data/ValueSets.h"

#include "platform/data/Connection.h"
#include "platform/data/RecordLayout.h"
#include "platform/data/Store.h"

#include <algorithm>

namespace tarvo::data {

namespace {

Result<bool> tableExists(Connection &connection, bool postgres, const QString &table)
{
    auto q = connection.exec(postgres ? QStringLiteral("SELECT 1 FROM pg_class WHERE relnamespace = "
                                                       "pg_my_temp_schema() AND relname = ?")
                                      : QStringLiteral("SELECT 1 FROM temp.sqlite_schema WHERE name = ?"),
                             {table});
    if (!q)
        return q.error();
    return q.value()->next();
}

Result<void> create(Connection &connection, bool postgres, const ValueSet &set)
{
    const QString table = RecordLayout::quote(set.table);
    QString create, fill;
    if (set.width > 1) {
        // A set of tuples: one column per value, the tuple its key.
        const char *type = set.kind == ValueSet::Kind::Integer ? (postgres ? "BIGINT" : "INTEGER")
                           : postgres                          ? "DOUBLE PRECISION"
                                                               : "REAL";
        QStringList columns, keys, values;
        for (int c = 0; c < set.width; ++c) {
            const QString name = RecordLayout::quote(ValueSets::column(c));
            columns << name + u' ' + QLatin1String(type) + QStringLiteral(" NOT NULL");
            keys << name;
            values << (postgres ? QStringLiteral("CAST(value->>%1 AS %2)").arg(c).arg(QLatin1String(type))
                                : QStringLiteral("json_extract(value, '$[%1]')").arg(c));
        }
        create = QStringLiteral("CREATE TEMP TABLE %1 (%2, PRIMARY KEY (%3))%4")
                     .arg(table, columns.join(QStringLiteral(", ")), keys.join(QStringLiteral(", ")),
                          postgres ? QString() : QStringLiteral(" WITHOUT ROWID"));
        fill = postgres ? QStringLiteral("INSERT INTO pg_temp.%1 SELECT DISTINCT %2 FROM "
                                         "jsonb_array_elements(CAST(? AS JSONB))")
                              .arg(table, values.join(QStringLiteral(", ")))
                        : QStringLiteral("INSERT OR IGNORE INTO temp.%1 SELECT %2 FROM json_each(?)")
                              .arg(table, values.join(QStringLiteral(", ")));
    } else if (postgres) {
        const char *type = set.kind == ValueSet::Kind::Integer ? "BIGINT"
                           : set.kind == ValueSet::Kind::Real  ? "DOUBLE PRECISION"
                                                               : "TEXT";
        create =
            QStringLiteral("CREATE TEMP TABLE %1 (\"v\" %2 PRIMARY KEY)").arg(table, QLatin1String(type));
        fill = QStringLiteral("INSERT INTO pg_temp.%1 SELECT DISTINCT CAST(value AS %2) FROM "
                              "jsonb_array_elements_text(CAST(? AS JSONB))")
                   .arg(table, QLatin1String(type));
    } else {
        create = set.kind == ValueSet::Kind::Integer
                     ? QStringLiteral("CREATE TEMP TABLE %1 (\"v\" INTEGER PRIMARY KEY)").arg(table)
                     : QStringLiteral("CREATE TEMP TABLE %1 (\"v\" NOT NULL PRIMARY KEY) WITHOUT ROWID")
                           .arg(table);
        fill = QStringLiteral("INSERT OR IGNORE INTO temp.%1 SELECT value FROM json_each(?)").arg(table);
    }
    if (auto r = connection.execDirect(create); !r)
        return r;
    if (auto r = connection.exec(fill, {QString::fromUtf8(set.json)}); !r)
        return r.error();
    // The server knows nothing of a temporary table's rows until it is analysed.
    if (postgres)
        return connection.execDirect(QStringLiteral("ANALYZE pg_temp.") + table);
    return {};
}

// Drops all but the newest sets, keeping those the condition reads.
Result<void> dropOld(Connection &connection, bool postgres, const SqlCondition &condition)
{
    QStringList old;
    {
        auto q = connection.exec(
            postgres ? QStringLiteral("SELECT relname FROM pg_class WHERE relnamespace = "
                                      "pg_my_temp_schema() AND relkind = 'r' AND relname "
                                      "LIKE '\\_tarvo\\_set\\_%' ORDER BY oid DESC")
                     : QStringLiteral("SELECT name FROM temp.sqlite_schema WHERE type = 'table' "
                                      "AND name LIKE '\\_tarvo\\_set\\_%' ESCAPE '\\' "
                                      "ORDER BY rowid DESC"));
        if (!q)
            return q.error();
        for (int n = 0; q.value()->next(); ++n) {
            const QString name = q.value()->value(0).toString();
            const bool read = std::any_of(condition.sets.begin(), condition.sets.end(),
                                          [&](const ValueSet &s) { return s.table == name; });
            if (n >= ValueSets::Kept && !read)
                old << name;
        }
    }
    for (const QString &name : old)
        if (auto r = connection.execDirect(
                QStringLiteral("DROP TABLE IF EXISTS %1%2")
                    .arg(postgres ? QStringLiteral("pg_temp.") : QStringLiteral("temp."),
                         RecordLayout::quote(name)));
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
    const bool postgres = connection.store().kind() == StoreKind::Postgres;
    bool made = false;
    for (const ValueSet &set : condition.sets) {
        auto there = tableExists(connection, postgres, set.table);
        if (!there)
            return there.error();
        if (*there)
            continue;
        if (auto r = create(connection, postgres, set); !r)
            return r;
        made = true;
    }
    return made ? dropOld(connection, postgres, condition) : Result<void>();
}

} // namespace tarvo::data
