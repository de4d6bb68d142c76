/*
 * Describes where the SQLite and PostgreSQL stores differ: catalogue queries for temporary tables,
 * the statements that create and fill a ValueSet's temporary table, row-lock suffixes, and a set
 * of capability flags that other code branches on. Both dialects hold no state and exist once
 * each, returned by SqlDialect::of. valueSet returns three statements in order: create, fill and a
 * follow-up. The fill is empty when the set carries its numbers directly and otherwise takes the
 * set's JSON as its single parameter. The follow-up is empty on SQLite and an analyse block on
 * PostgreSQL.
 */
#include "platform/data/SqlDialect.h"

#include "platform/data/RecordLayout.h"
#include "platform/data/ValueSets.h"

namespace tarvo::data {

namespace {

// The embedded file: one writer at a time holds the whole file, and a failed statement is undone
// alone.
class SqliteDialect final : public SqlDialect {
  public:
    expr::Dialect expressions() const override { return expr::Dialect::Sqlite; }
    // The prefix that names a table in the connection's temporary schema.
    QString temporarySchema() const override { return QStringLiteral("temp."); }
    QString temporaryTableExists() const override
    {
        return QStringLiteral("SELECT 1 FROM temp.sqlite_schema WHERE name = ?");
    }
    // The pattern is pasted into the LIKE literal rather than bound, with backslash declared as
    // its escape character. The highest rowid comes first.
    QString temporaryTablesNewestFirst(const QString &pattern) const override
    {
        return QStringLiteral("SELECT name FROM temp.sqlite_schema WHERE type = 'table' AND name LIKE '%1' "
                              "ESCAPE '\\' ORDER BY rowid DESC")
            .arg(pattern);
    }
    ValueSetStatements valueSet(const ValueSet &set) const override
    {
        const QString table = RecordLayout::quote(set.table);
        // A tuple set has one column per position, named by ValueSets::column(c). The whole tuple
        // is the primary key, and WITHOUT ROWID makes the table itself the key index.
        if (set.width > 1) {
            // A set of tuples: one column per value, the tuple its key.
            const char *type = set.kind == ValueSet::Kind::Integer ? "INTEGER" : "REAL";
            QStringList columns, keys, values;
            for (int c = 0; c < set.width; ++c) {
                const QString name = RecordLayout::quote(ValueSets::column(c));
                // For example, a Real set of width 2 gives two REAL NOT NULL columns, filled by
                // json_extract(value, '$[0]') and json_extract(value, '$[1]') from each member
                // array.
                columns << name + u' ' + QLatin1String(type) + QStringLiteral(" NOT NULL");
                keys << name;
                values << QStringLiteral("json_extract(value, '$[%1]')").arg(c);
            }
            return {QStringLiteral("CREATE TEMP TABLE %1 (%2, PRIMARY KEY (%3)) WITHOUT ROWID")
                        .arg(table, columns.join(QStringLiteral(", ")), keys.join(QStringLiteral(", "))),
                    set.numbers ? QString()
                                : QStringLiteral("INSERT OR IGNORE INTO temp.%1 SELECT %2 FROM json_each(?)")
                                      .arg(table, values.join(QStringLiteral(", "))),
                    QString()};
        }
        return {
            set.kind == ValueSet::Kind::Integer
                ? QStringLiteral("CREATE TEMP TABLE %1 (\"v\" INTEGER PRIMARY KEY)").arg(table)
                : QStringLiteral("CREATE TEMP TABLE %1 (\"v\" NOT NULL PRIMARY KEY) WITHOUT ROWID")
                      .arg(table),
            set.numbers
                ? QString()
                : QStringLiteral("INSERT OR IGNORE INTO temp.%1 SELECT value FROM json_each(?)").arg(table),
            QString()};
    }
    // Both lock suffixes are empty, so SELECTs on SQLite carry no lock clause.
    QString lockForUpdate() const override { return QString(); }
    QString lockKeyShare() const override { return QString(); }
    bool keepsNulInText() const override { return true; }
    bool preparesTransactionControl() const override { return true; }
    bool insertReturnsRowId() const override { return false; }
    bool failedStatementSpoilsTransaction() const override { return false; }
    bool walksOrderIndex() const override { return true; }
    bool likeIgnoresAsciiCase() const override { return true; }
    // instr here and strpos in PostgreSQL both give a 1-based position, or 0 when the text is
    // absent, so "> 0" tests containment.
    QString holdsText(const QString &column) const override
    {
        return QStringLiteral("instr(%1, ?) > 0").arg(column);
    }
    bool estimatesRows() const override { return false; }
    bool cancelsOnServer() const override { return false; }
    bool namesIndexToRead() const override { return true; }
    bool ordersCompoundAsWhole() const override { return true; }
    bool textIndexIsTable() const override { return true; }
    bool scansPartsSideBySide() const override { return false; }
};

// The server: row locks, savepoints around a statement that may fail, parallel scans.
class PostgresDialect final : public SqlDialect {
  public:
    expr::Dialect expressions() const override { return expr::Dialect::PostgreSql; }
    QString temporarySchema() const override { return QStringLiteral("pg_temp."); }
    QString temporaryTableExists() const override
    {
        return QStringLiteral(
            "SELECT 1 FROM pg_class WHERE relnamespace = pg_my_temp_schema() AND relname = ?");
    }
    QString temporaryTablesNewestFirst(const QString &pattern) const override
    {
        // Newest first by oid. The pattern is pasted in as on SQLite, but with LIKE's default
        // escape.
        return QStringLiteral("SELECT relname FROM pg_class WHERE relnamespace = pg_my_temp_schema() AND "
                              "relkind = 'r' AND relname LIKE '%1' ORDER BY oid DESC")
            .arg(pattern);
    }
    ValueSetStatements valueSet(const ValueSet &set) const override
    {
        const QString table = RecordLayout::quote(set.table);
        // The server knows nothing of a temporary table's rows until it is analysed. What the
        // planner needs of a set is its length and that each member is there once: a sample of a
        // few hundred rows tells that; the default one of 30 000 costs half as much as sending the set.
        QStringList sampled;
        // Adds one ALTER COLUMN clause per set column, using the same names the CREATE statement
        // gives them.
        for (int c = 0; c < set.width; ++c)
            sampled << QStringLiteral("ALTER COLUMN %1 SET STATISTICS 1")
                           .arg(RecordLayout::quote(ValueSets::column(c)));
        // The DO block runs the ALTER and the ANALYZE as one statement string. Both %1
        // placeholders are replaced by the table name.
        const QString analyse =
            QStringLiteral("DO $$BEGIN ALTER TABLE pg_temp.%1 %2; ANALYZE pg_temp.%1; END$$")
                .arg(table, sampled.join(QStringLiteral(", ")));
        if (set.width > 1) {
            // A set of tuples: one column per value, the tuple its key.
            const char *type = set.kind == ValueSet::Kind::Integer ? "BIGINT" : "DOUBLE PRECISION";
            QStringList columns, keys, values;
            for (int c = 0; c < set.width; ++c) {
                const QString name = RecordLayout::quote(ValueSets::column(c));
                columns << name + u' ' + QLatin1String(type) + QStringLiteral(" NOT NULL");
                keys << name;
                // ->> takes element c of the member array as text, which is then cast back to the
                // column type.
                values << QStringLiteral("CAST(value->>%1 AS %2)").arg(c).arg(QLatin1String(type));
            }
            // Whole numbers are copied in as they are, each member once: a key would only cost the copy.
            if (set.numbers)
                return {QStringLiteral("CREATE TEMP TABLE %1 (%2)")
                            .arg(table, columns.join(QStringLiteral(", "))),
                        QString(), analyse};
            return {QStringLiteral("CREATE TEMP TABLE %1 (%2, PRIMARY KEY (%3))")
                        .arg(table, columns.join(QStringLiteral(", ")), keys.join(QStringLiteral(", "))),
                    QStringLiteral("INSERT INTO pg_temp.%1 SELECT DISTINCT %2 FROM "
                                   "jsonb_array_elements(CAST(? AS JSONB))")
                        .arg(table, values.join(QStringLiteral(", "))),
                    analyse};
        }
        // A single column takes the type of its kind: BIGINT, DOUBLE PRECISION or TEXT.
        const char *type = set.kind == ValueSet::Kind::Integer ? "BIGINT"
                           : set.kind == ValueSet::Kind::Real  ? "DOUBLE PRECISION"
                                                               : "TEXT";
        if (set.numbers)
            return {
                QStringLiteral("CREATE TEMP TABLE %1 (\"v\" %2 NOT NULL)").arg(table, QLatin1String(type)),
                QString(), analyse};
        // SELECT DISTINCT removes duplicates before the insert, because a plain INSERT without
        // ignore would fail on the primary key.
        return {QStringLiteral("CREATE TEMP TABLE %1 (\"v\" %2 PRIMARY KEY)").arg(table, QLatin1String(type)),
                QStringLiteral("INSERT INTO pg_temp.%1 SELECT DISTINCT CAST(value AS %2) FROM "
                               "jsonb_array_elements_text(CAST(? AS JSONB))")
                    .arg(table, QLatin1String(type)),
                analyse};
    }
    // Row-lock suffixes appended to a SELECT.
    QString lockForUpdate() const override { return QStringLiteral(" FOR UPDATE"); }
    QString lockKeyShare() const override { return QStringLiteral(" FOR KEY SHARE"); }
    bool keepsNulInText() const override { return false; }
    bool preparesTransactionControl() const override { return false; }
    bool insertReturnsRowId() const override { return true; }
    bool failedStatementSpoilsTransaction() const override { return true; }
    bool walksOrderIndex() const override { return false; }
    bool likeIgnoresAsciiCase() const override { return false; }
    QString holdsText(const QString &column) const override
    {
        return QStringLiteral("strpos(%1, ?) > 0").arg(column);
    }
    bool estimatesRows() const override { return true; }
    bool cancelsOnServer() const override { return true; }
    bool namesIndexToRead() const override { return false; }
    bool ordersCompoundAsWhole() const override { return false; }
    bool textIndexIsTable() const override { return false; }
    bool scansPartsSideBySide() const override { return true; }
};

} // namespace

// Each dialect is built on the first call and kept for the life of the program, so callers may
// hold the returned reference.
const SqlDialect &SqlDialect::of(StoreKind kind)
{
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    switch (kind) {
    case StoreKind::Sqlite:
        return sqlite;
    case StoreKind::Postgres:
        return postgres;
    }
    // Reached only with a value outside the enum, where it returns the SQLite dialect.
    return sqlite;
}

} // namespace tarvo::data
