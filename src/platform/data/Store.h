#pragma once

#include "platform/data/Connection.h"
#include "platform/data/FileDecl.h"
#include "platform/data/SqlDialect.h"
#include "platform/runtime/Result.h"

#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

class QThread;
class QSqlQuery;

namespace tarvo::data {

// One SQL store of a data folder ("Tarvo.db", or the schema "tarvo" on a PostgreSQL server):
// its connections (one per OS thread) and the few places where the two SQL dialects differ.
class Store {
  public:
    virtual ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // The store of a data folder: PostgreSQL when the folder holds "Database.ini" with a section
    // [PostgreSQL], else the SQLite file `name`.db in the folder. Nothing is opened yet.
    static Result<std::unique_ptr<Store>> forFolder(const QString &dataFolder,
                                                    const QString &name = QStringLiteral("Tarvo"));

    StoreKind kind() const { return m_kind; }
    // How this store's SQL is spelt where the kinds differ.
    const SqlDialect &dialect() const { return m_dialect; }
    // The file or server the store lives in, for messages.
    virtual QString location() const = 0;
    // Whether the store lives on a database server rather than in a file of the data folder.
    virtual bool onServer() const = 0;
    // Whether the store holds the table, looked up without writing anything (a file that is not
    // a store yet stays as it is).
    virtual Result<bool> hasTable(const QString &table) = 0;

    // The connection of the calling thread, opened (and the store checked) on first use. A store
    // whose file is damaged or not ours fails here with code 36 and is left untouched.
    Result<Connection *> connection();
    // Closes the calling thread's connection (a worker thread calls this before it ends).
    void releaseConnection();
    // The store's number in this process, never reused: it names the store to a thread that may
    // outlive it.
    int id() const { return m_id; }
    // releaseConnection() of the store numbered `id`, if it still exists.
    static void releaseConnectionOf(int id);

    // Dialect.
    virtual QString columnType(FieldType type) const = 0;
    virtual QString columnDefault(FieldType type) const;
    virtual QString rowIdDeclaration() const = 0;
    virtual QString beginSql() const { return QStringLiteral("BEGIN"); }
    static QString collation(bool caseInsensitive);
    // Existing columns of a table (lower case); empty when the table does not exist.
    virtual Result<QStringList> tableColumns(Connection &connection, const QString &table) = 0;
    // Names of the indexes of a table.
    virtual Result<QStringList> tableIndexes(Connection &connection, const QString &table) = 0;
    // Whether the connection may write the table.
    virtual bool canWrite(Connection &connection, const QString &table) = 0;
    // The layout version stored for the table, -1 when none is.
    virtual Result<int> storedVersion(Connection &connection, const QString &table);
    // Called after a statement that may have changed the tables, indexes or versions (a schema
    // change, a version written, a rollback): what the store keeps of its catalogue is read again.
    virtual void catalogueChanged() {}
    // Error code for a failed statement: 40 duplicate key, 36 damaged, 5 locked, else 90.
    virtual Error classify(const QSqlQuery &query) const = 0;
    // Rebuilds the indexes of a table.
    virtual Result<void> reindex(Connection &connection, const QString &table);
    // From now on what a change takes out of the connection's store is overwritten, not left in
    // its free space, where the store keeps such space itself.
    virtual Result<void> eraseRemovedContent(Connection &connection);
    // Moves what was written from the store's log into the store and empties the log, where it
    // keeps one of its own, so that what a change replaced is gone from both.
    virtual void flushLog(Connection &connection);
    // The rows the table's statistics were taken from, -1 when it was never analysed.
    virtual Result<qint64> analysedRows(Connection &connection, const QString &table) = 0;
    // Takes the table's statistics for the planner anew.
    virtual Result<void> analyse(Connection &connection, const QString &table) = 0;
    // The table's highest row id (0 when empty) and, where the store tells them in the same read,
    // the rows its statistics were taken from (-1 when it was never analysed). Reading the last row
    // touches the far end of the table, where a cut-off file shows.
    virtual Result<std::pair<qint64, std::optional<qint64>>> lastRow(Connection &connection,
                                                                     const QString &table);
    // Whether the catalogue the store keeps of its schema shows the index of the table; false
    // where it keeps none, and the caller looks by itself.
    virtual bool cataloguedIndex(Connection &connection, const QString &table, const QString &index);
    // Inside the connection's open transaction: keeps every other connection from claiming a
    // number of `table` until the transaction ends, so that "highest + 1" read next is free.
    // SQLite's write transactions already hold the whole file (BEGIN IMMEDIATE).
    virtual Result<void> lockNumbering(Connection &connection, const QString &table);
    // The write marks of the data tables (see TableMarks). The statements that make the store's
    // marks table and what its triggers call; those that make a table's triggers, which move its
    // mark in the transaction of each write; whether the table has them.
    virtual QStringList markSetup() const = 0;
    virtual QStringList markTriggers(const QString &table) const = 0;
    virtual Result<bool> hasMarkTriggers(Connection &connection, const QString &table) = 0;
    // Inside the connection's open transaction: keeps other copies from setting up marks until it
    // ends, so that two copies opening an old store at once do not make them twice. SQLite's write
    // transactions already hold the whole file.
    virtual Result<void> lockMarkSetup(Connection &connection);

    // Tables already checked against their declaration by some thread of this process.
    bool isTableReady(const QString &table) const;
    void setTableReady(const QString &table, bool ready);
    // Tables whose triggers move their write mark, as the check of the table found them.
    bool isTableMarked(const QString &table) const;
    void setTableMarked(const QString &table, bool marked);

  protected:
    explicit Store(StoreKind kind);
    // Opens a new database connection under the given unique name, set up for this store.
    virtual Result<QSqlDatabase> openDatabase(const QString &connectionName) = 0;
    // Runs once per process on the first connection: refuses a foreign or damaged store and
    // creates the store's own tables (layout versions and holds).
    virtual Result<void> prepare(Connection &connection) = 0;
    Result<void> createOwnTables(Connection &connection);
    // Brings the store's own tables of an older store up to this program's layout.
    Result<void> upgradeOwnTables(Connection &connection);
    Result<void> upgradeHolds(Connection &connection);
    static constexpr int kHoldsLayoutVersion = 3;
    static constexpr int kMarksLayoutVersion = 1;
    // The first column of each row of a query, as texts (the names of columns or indexes).
    Result<QStringList> texts(Connection &connection, const QString &sql, const QVariantList &values) const;

  private:
    StoreKind m_kind;
    const SqlDialect &m_dialect;
    int m_id;
    mutable std::mutex m_mutex;
    std::map<QThread *, std::unique_ptr<Connection>> m_connections;
    QSet<QString> m_readyTables;
    QSet<QString> m_markedTables;
    bool m_prepared = false;
};

} // namespace tarvo::data
