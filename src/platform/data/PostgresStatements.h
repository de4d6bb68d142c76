#pragma once

#include "platform/data/RecordReader.h"
#include "platform/runtime/Result.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <memory>
#include <vector>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace tarvo::data {

// Frees a libpq result.
struct PostgresResultDeleter final {
    void operator()(PGresult *result) const;
};
using PostgresResult = std::unique_ptr<PGresult, PostgresResultDeleter>;

// The reads one PostgreSQL connection runs through libpq on the connection of Qt's driver itself
// (so that they see the writes of its open transaction), rather than through the driver, which
// sends each run as a text EXECUTE with the values written in and hands each value over on its
// own. Each SQL text is prepared once for the life of the connection with $n parameters; the
// names cannot meet those of the driver's own prepared statements.
class PostgresStatements final {
  public:
    // `location` names the store in messages.
    PostgresStatements(PGconn *conn, QString location);
    PostgresStatements(const PostgresStatements &) = delete;
    PostgresStatements &operator=(const PostgresStatements &) = delete;

    PGconn *handle() const { return m_conn; }
    // When the statement running on the connection began, in milliseconds of the steady clock; 0
    // while none runs. Read from any thread (a stop's cancel looks at it); set by Busy.
    using BusyClock = std::atomic<qint64>;
    std::shared_ptr<const BusyClock> busyClock() const { return m_busySince; }
    // The steady clock's milliseconds, never 0.
    static qint64 clockNow();
    // While it lives, a statement runs on the connection (through libpq or Qt's driver).
    class [[nodiscard]] Busy final {
      public:
        explicit Busy(PostgresStatements *statements);
        ~Busy();
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

      private:
        BusyClock *m_clock;
    };
    // False while the connection is still busy with a statement of Qt's driver (a query read
    // row by row further up the call chain): such reads must go through the driver.
    bool isFree() const;
    // Drops the results of a statement of the driver still waiting on the connection; whether
    // the connection is free then.
    bool discardPending();
    // Runs the statement prepared for `sql` (its positional ? marks become $n) with `params` as
    // Qt's driver writes them (a null variant as NULL); the rows come as text.
    Result<PostgresResult> run(const QString &sql, const QVariantList &params);
    // As run(), but unprepared: planned for these values every time. A statement kept prepared is
    // planned, after a few runs, once for any values, which gives up the parallel scan a count of
    // many rows is quickest with.
    Result<PostgresResult> runOnce(const QString &sql, const QVariantList &params);
    // RecordReader's reads on this connection, through run(): the column types the stores create
    // read straight from their text, any other the way Qt's driver reads it.
    Result<void> readRecords(const QString &sql, const QVariantList &params, const LayoutPtr &layout,
                             const std::vector<int> &fields, std::vector<Record> &rows);
    Result<void> readValues(const QString &sql, const QVariantList &params, const RecordLayout &layout,
                            const std::vector<int> &fields, const RecordReader::RowValues &row);
    Result<void> readIntegers(const QString &sql, const QVariantList &params, std::vector<qint64> &values);
    // The integer in the first column of the first row (0 for none), through runOnce().
    Result<qint64> integerOnce(const QString &sql, const QVariantList &params);
    // Copies the members of a set of whole numbers into the temporary table of that name (COPY
    // FROM STDIN): the values go as the copy's data, not as a statement's parameter.
    Result<void> copySet(const QString &table, int width, const std::vector<qint64> &numbers);
    // The rows the planner expects of a SELECT with these values, without running it; -1 when its
    // plan tells none.
    Result<qint64> plannedRows(const QString &sql, const QVariantList &params);
    // The SQL with each ? outside quotes replaced by $1, $2, ...
    static QByteArray numberedParameters(const QString &sql);

  private:
    Error resultError(const PGresult *result) const;
    Result<PostgresResult> execute(const QString &sql, const QVariantList &params, bool prepared);

    PGconn *m_conn;
    QString m_location;
    QHash<QString, QByteArray> m_names;
    std::shared_ptr<BusyClock> m_busySince = std::make_shared<BusyClock>(0);
};

} // namespace tarvo::data
