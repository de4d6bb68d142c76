#pragma once

#include "platform/runtime/Result.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tarvo::data {

class PostgresStatements;
class SqliteStatements;
class Store;

// One database connection of one OS thread: its prepared statements, cached by their SQL for
// the life of the connection, and its transaction depth (nested levels are savepoints). While a
// transaction is open the thread's messages are held (see Messages::hold).
class Connection final {
  public:
    // A statement in use; finished when the handle goes, so no read stays open by accident.
    class Statement final {
      public:
        Statement() = default;
        Statement(Statement &&other) noexcept;
        Statement &operator=(Statement &&other) = delete;
        Statement(const Statement &) = delete;
        ~Statement();
        QSqlQuery *operator->() const { return m_query; }
        QSqlQuery &operator*() const { return *m_query; }

      private:
        friend class Connection;
        QSqlQuery *m_query = nullptr;
        bool *m_busy = nullptr;
        int *m_live = nullptr;
        std::unique_ptr<QSqlQuery> m_owned;
    };

    // Stops, from another thread, the statement that runs on the connection it was made for:
    // SQLite's at its next step, at once, and every one begun there later while the stopper lives;
    // PostgreSQL's by a cancel request to the server, which is a connection of its own and waits
    // for the server's answer.
    class Stopper {
      public:
        virtual ~Stopper() = default;
        virtual void stop() = 0;
        // Whether stop() asks the server (and so waits for it).
        virtual bool onServer() const = 0;
        // When the statement running on the connection began (PostgresStatements::clockNow()); 0
        // while none runs, or where it is not known.
        virtual qint64 busySince() const { return 0; }
    };

    Connection(Store &store, QSqlDatabase db);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    Store &store() const { return m_store; }
    QSqlDatabase &database() { return m_db; }
    // The statements run on the sqlite3 handle itself; null on any store but SQLite.
    SqliteStatements *sqlite() const { return m_sqlite.get(); }
    // The reads run through libpq on the same PostgreSQL connection; null on any other store and
    // while Qt's driver is still reading a result on the connection.
    PostgresStatements *postgres() const;
    // A way to stop the statements about to run on this connection, made on its thread; valid
    // while the connection stays open. Null where none can be stopped (a PostgreSQL connection
    // still busy with a statement of the driver).
    std::unique_ptr<Stopper> stopper() const;
    // Whether the server dropped the connection, so that every later statement on it fails;
    // never on SQLite.
    bool isLost() const;

    // Prepares (once) and runs a statement with positional parameters.
    Result<Statement> exec(const QString &sql, const QVariantList &params = {});
    // Runs a statement that gives no rows (prepared once) and tells how many rows it changed; on
    // SQLite without the driver's result.
    Result<qint64> write(const QString &sql, const QVariantList &params = {});
    // Runs a query (prepared once) and tells whether it gives any row; on SQLite without the
    // driver's result.
    Result<bool> exists(const QString &sql, const QVariantList &params = {});
    // Writes the members of a set of whole numbers (`width` values each) into the connection's
    // temporary table of that name, as they are: no statement text or parameter holds them all.
    Result<void> fillSet(const QString &table, int width, const std::vector<qint64> &numbers);
    // Runs a statement that is not worth caching (schema changes, one-off checks).
    Result<void> execDirect(const QString &sql);

    Result<void> begin();
    Result<void> commit();
    void rollback();
    int transactionDepth() const { return m_depth; }
    // Facts about the database a reader looked up on this connection (an index's presence, a
    // table's highest row id), by the reader's key, kept with the database's change mark when they
    // were read and valid while it stands: on SQLite the mark moves with each commit of this
    // connection and, from its next read of a table on, with those of other connections. Nothing
    // is kept on other stores.
    std::optional<QVariant> kept(const QString &key) const;
    void keep(const QString &key, const QVariant &value);
    // A table the open transaction made ready (created or converted): a rollback undoes that, so
    // the store must then no longer count it as ready.
    void readyUntilRollback(const QString &table) { m_readyInTransaction << table; }

  private:
    Result<void> control(const QString &sql);
    // One step of a statement prepared once, on SQLite's own API: SQLITE_ROW or SQLITE_DONE.
    Result<int> stepOnce(const QString &sql, const QVariantList &params);

    struct Entry {
        std::unique_ptr<QSqlQuery> query;
        bool busy = false;
    };

    Store &m_store;
    QSqlDatabase m_db;
    QHash<QString, Entry *> m_cache;
    std::unique_ptr<SqliteStatements> m_sqlite;
    std::unique_ptr<PostgresStatements> m_postgres;
    int m_depth = 0;
    QStringList m_readyInTransaction;
    std::pair<qint64, qint64> changeMark() const;
    QHash<QString, std::pair<std::pair<qint64, qint64>, QVariant>> m_kept;
    int m_liveStatements = 0; // Statements not yet gone
};

} // namespace tarvo::data
