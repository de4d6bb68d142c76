#pragma once

#include "platform/data/RecordReader.h"
#include "platform/runtime/Result.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tarvo::data {

// The statements one SQLite connection runs through the sqlite3 C API rather than Qt's driver
// (which reads every text as UTF-16 and copies each row into its own cache): prepared once per
// SQL text for the life of the connection, finalised before the connection closes.
class SqliteStatements final {
  public:
    explicit SqliteStatements(sqlite3 *db);
    ~SqliteStatements();
    SqliteStatements(const SqliteStatements &) = delete;
    SqliteStatements &operator=(const SqliteStatements &) = delete;

    sqlite3 *handle() const { return m_db; }
    // How many stops stand on the connection: while any does, every statement on it stops at its
    // next step, those begun after the stop too. SQLite's own interrupt reaches only a statement
    // that runs when it comes.
    const std::shared_ptr<std::atomic<int>> &stops() const { return m_stops; }

    // The prepared statement for `sql`, reset, with `params` bound as Qt's driver binds them
    // (a null text or byte array as NULL). The caller steps it and calls done() when finished.
    Result<sqlite3_stmt *> start(const QString &sql, const QVariantList &params);
    // Resets the statement so that it holds no read open.
    static void done(sqlite3_stmt *statement);
    // The error of the last call on the connection, classified as the store classifies errors.
    Error lastError() const;

    // RecordReader's reads on this connection: the rows stepped here, texts decoded from UTF-8 once.
    Result<void> readRecords(const QString &sql, const QVariantList &params, const LayoutPtr &layout,
                             const std::vector<int> &fields, std::vector<Record> &rows);
    Result<void> readValues(const QString &sql, const QVariantList &params, const RecordLayout &layout,
                            const std::vector<int> &fields, const RecordReader::RowValues &row);
    Result<void> readIntegers(const QString &sql, const QVariantList &params, std::vector<qint64> &values);
    // Writes the members of a set of whole numbers into the temporary table of that name, one
    // prepared INSERT stepped per member, all in one savepoint.
    Result<void> insertSet(const QString &table, int width, const std::vector<qint64> &numbers);
    // Runs an INSERT and tells the new row's id, without a result set.
    Result<qint64> insert(const QString &sql, const QVariantList &params);

  private:
    sqlite3 *m_db;
    std::shared_ptr<std::atomic<int>> m_stops = std::make_shared<std::atomic<int>>(0);
    QHash<QString, sqlite3_stmt *> m_cache;
};

} // namespace tarvo::data
