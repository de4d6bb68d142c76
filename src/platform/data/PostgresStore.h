#pragma once

#include "platform/data/Store.h"

#include <QHash>

#include <memory>
#include <mutex>

typedef struct pg_conn PGconn;

namespace tarvo::data {

// Where a shared data folder keeps its store on a PostgreSQL server. The password is never
// part of it: the client library takes it from ~/.pgpass or PGPASSWORD.
struct PostgresSettings final {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString schema; // one schema per store: "tarvo", "vuvuzu"
};

// The store of a data folder shared by several computers: one schema on a PostgreSQL server.
class PostgresStore final : public Store {
  public:
    explicit PostgresStore(PostgresSettings settings);

    QString location() const override;
    bool onServer() const override { return true; }
    Result<bool> hasTable(const QString &table) override;
    QString columnType(FieldType type) const override;
    QString columnDefault(FieldType type) const override;
    QString rowIdDeclaration() const override;
    Result<QStringList> tableColumns(Connection &connection, const QString &table) override;
    Result<QStringList> tableIndexes(Connection &connection, const QString &table) override;
    bool canWrite(Connection &connection, const QString &table) override;
    Result<int> storedVersion(Connection &connection, const QString &table) override;
    void catalogueChanged() override;
    Error classify(const QSqlQuery &query) const override;
    // Error code for a server error of this SQLSTATE.
    static Error classifyNative(const QString &state, const QString &text);
    // The libpq connection under a connection of Qt's PostgreSQL driver; null for any other.
    static PGconn *handle(const QSqlDatabase &db);
    Result<void> lockNumbering(Connection &connection, const QString &table) override;
    // A table's triggers move the row of the writing connection's slot, once per transaction.
    QStringList markSetup() const override;
    QStringList markTriggers(const QString &table) const override;
    Result<bool> hasMarkTriggers(Connection &connection, const QString &table) override;
    Result<void> lockMarkSetup(Connection &connection) override;
    // The server's estimate of the table's rows.
    Result<qint64> analysedRows(Connection &connection, const QString &table) override;
    Result<void> analyse(Connection &connection, const QString &table) override;
    // With the server's estimate of the rows, in one statement run once.
    Result<std::pair<qint64, std::optional<qint64>>> lastRow(Connection &connection,
                                                             const QString &table) override;
    bool cataloguedIndex(Connection &connection, const QString &table, const QString &index) override;

  protected:
    Result<QSqlDatabase> openDatabase(const QString &connectionName) override;
    Result<void> prepare(Connection &connection) override;

  private:
    // What the schema holds, read at once: each table's columns (lower case, in order), its
    // indexes and triggers, whether this user may write it, the layout versions and the
    // collations.
    struct Catalogue {
        QHash<QString, QStringList> columns;
        QHash<QString, QStringList> indexes;
        QHash<QString, bool> writable;
        QHash<QString, QStringList> triggers;
        QHash<QString, int> versions;
        QStringList collations;
    };
    // The catalogue as last read, read again (two statements, neither prepared) when a change
    // since may have made it stale.
    Result<std::shared_ptr<const Catalogue>> catalogue(Connection &connection);
    // Whether the schema holds everything this program's own tables need, as they are now.
    static bool ownTablesCurrent(const Catalogue &catalogue);

    PostgresSettings m_settings;
    std::mutex m_catalogueMutex;
    std::shared_ptr<const Catalogue> m_catalogue;
};

} // namespace tarvo::data
