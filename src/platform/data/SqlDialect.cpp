#include "platform/data/SqlDialect.h"

namespace tarvo::data {

namespace {

// The embedded file: one writer at a time holds the whole file, and a failed statement is undone
// alone.
class SqliteDialect final : public SqlDialect {
  public:
    expr::Dialect expressions() const override { return expr::Dialect::Sqlite; }
    QString temporarySchema() const override { return QStringLiteral("temp."); }
    QString lockForUpdate() const override { return QString(); }
    QString lockKeyShare() const override { return QString(); }
    bool keepsNulInText() const override { return true; }
    bool preparesTransactionControl() const override { return true; }
    bool insertReturnsRowId() const override { return false; }
    bool failedStatementSpoilsTransaction() const override { return false; }
    bool walksOrderIndex() const override { return true; }
    bool likeIgnoresAsciiCase() const override { return true; }
    QString holdsText(const QString &column) const override
    {
        return QStringLiteral("instr(%1, ?) > 0").arg(column);
    }
    bool estimatesRows() const override { return false; }
    bool cancelsOnServer() const override { return false; }
    bool scansPartsSideBySide() const override { return false; }
};

// The server: row locks, savepoints around a statement that may fail, parallel scans.
class PostgresDialect final : public SqlDialect {
  public:
    expr::Dialect expressions() const override { return expr::Dialect::PostgreSql; }
    QString temporarySchema() const override { return QStringLiteral("pg_temp."); }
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
    bool scansPartsSideBySide() const override { return true; }
};

} // namespace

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
    return sqlite;
}

} // namespace tarvo::data
