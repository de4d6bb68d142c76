#pragma once

#include "platform/data/Store.h"

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace tarvo::data {

// The embedded store: one SQLite file in the data folder, in WAL mode, shared by every copy of
// the program that works on the folder.
class SqliteStore final : public Store {
  public:
    // A SQLite file opened on its own, outside any store and with the store's collations and
    // functions, for checking a damaged file and copying what can still be read out of it.
    class File final {
      public:
        enum class Access { ReadOnly, ReadWrite, Create };

        // One statement of the file, finalised when it goes.
        class Statement final {
          public:
            enum class Step { Row, Done, Failed };
            explicit operator bool() const { return m_statement != nullptr; }
            Step step();
            void reset();
            void bindInteger(int index, qint64 value);
            // Binds columns 0 ... count of the row `row` stands on to parameters 1 ... count + 1,
            // as they are stored.
            void bindColumns(const Statement &row, int count);
            qint64 integer(int column) const;
            QString text(int column) const;

          private:
            friend class File;
            struct Finalize {
                void operator()(sqlite3_stmt *statement) const;
            };
            std::unique_ptr<sqlite3_stmt, Finalize> m_statement;
        };

        // Opens `name` (a path or a file: URI). Whether it opened, and whether the functions are
        // there, the file tells.
        File(const QString &name, Access access);
        bool isOpen() const { return m_opened; }
        bool hasFunctions() const { return m_functions; }
        // A statement that could not be prepared is empty; errorText() tells why.
        Statement prepare(const QString &sql) const;
        // Runs statements that give no rows; false when one failed.
        bool exec(const QString &sql);
        // The message of the last call that failed; null when the file could not even be tried.
        QString errorText() const;
        // Whether the last call failed because another connection holds the file.
        bool isBusy() const;
        // What PRAGMA integrity_check reports: "ok" alone for a sound file.
        QStringList integrityCheck(int limit) const;

      private:
        struct Close {
            void operator()(sqlite3 *db) const;
        };
        std::unique_ptr<sqlite3, Close> m_db;
        bool m_opened = false;
        bool m_functions = false;
    };

    explicit SqliteStore(QString path);

    QString location() const override { return m_path; }
    bool onServer() const override { return false; }
    // Looks at the file read-only (see tablesOnDisk).
    Result<bool> hasTable(const QString &table) override;
    QString columnType(FieldType type) const override;
    QString columnDefault(FieldType type) const override;
    QString rowIdDeclaration() const override;
    // Writers take the file's write lock at once, so two copies never deadlock upgrading a read.
    QString beginSql() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    Result<QStringList> tableColumns(Connection &connection, const QString &table) override;
    Result<QStringList> tableIndexes(Connection &connection, const QString &table) override;
    bool canWrite(Connection &connection, const QString &table) override;
    Error classify(const QSqlQuery &query) const override;
    // The same for an sqlite3 result code (extended or primary) and its text.
    // An error that says the file is damaged names the file (`file`, when given): many readers
    // report a store's errors, and most of them know no file name.
    static Error classifyNative(int code, const QString &text, const QString &file = QString());
    // Lets statements on `db` wait for another's lock by LockWait's rule.
    static void waitForLocks(sqlite3 *db);
    // Tells the copies waiting for the write lock that the write holding it, a statement of an open
    // transaction on `db`, is at work rather than left standing: they wait for it on.
    static void showWriting(sqlite3 *db);
    // The sqlite3 handle under a connection of Qt's SQLite driver; null for any other.
    static sqlite3 *handle(const QSqlDatabase &db);
    Result<void> reindex(Connection &connection, const QString &table) override;
    // The row count noted when this program analysed the table: the counts in sqlite_stat1 are
    // extrapolated from the sample and can be off by three times.
    Result<qint64> analysedRows(Connection &connection, const QString &table) override;
    Result<void> analyse(Connection &connection, const QString &table) override;
    Result<void> eraseRemovedContent(Connection &connection) override;
    void flushLog(Connection &connection) override;
    // One writer at a time: one row per table, moved by each row written.
    QStringList markSetup() const override;
    QStringList markTriggers(const QString &table) const override;
    Result<bool> hasMarkTriggers(Connection &connection, const QString &table) override;
    // The file's tables, looked at read-only so that nothing is written to it: none for a missing
    // or empty file, code 36 for a damaged one or one holding tables but not ours.
    Result<QStringList> tablesOnDisk() const;

  protected:
    Result<QSqlDatabase> openDatabase(const QString &connectionName) override;
    Result<void> prepare(Connection &connection) override;

  private:
    // The file's tables (none for a new file); code 36 for a file that holds tables but not ours.
    Result<QStringList> ownTables(const QSqlDatabase &db) const;

    QString m_path;
};

} // namespace tarvo::data
