#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/PostgresStatements.h"
#include "platform/data/RecordLayout.h"
#include "platform/data/RecordReader.h"
#include "platform/data/Session.h"
#include "platform/data/SqliteStatements.h"
#include "platform/data/Store.h"
#include "platform/data/View.h"

#include <QThreadPool>

#include <libpq-fe.h>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <vector>

namespace tarvo::data {

namespace {

// What a count's cancel reaches while the statement runs: the server's key for it, or the
// SQLite connection it runs on.
struct Running {
    std::mutex mutex;
    PGcancel *cancel = nullptr;
    sqlite3 *sqlite = nullptr;
    bool interrupted = false;

    // The statement about to run on `conn` can be cancelled from now on; its PostgreSQL
    // connection, or null. Whether a cancel came before it.
    bool begin(const Connection &conn, PGconn *&pg)
    {
        pg = conn.postgres() ? conn.postgres()->handle() : nullptr;
        std::lock_guard lock(mutex);
        if (pg)
            cancel = PQgetCancel(pg);
        else if (conn.sqlite())
            sqlite = conn.sqlite()->handle();
        return interrupted;
    }
    // A cancel asked for from here on finds nothing to stop; one under way is through. Whether
    // the statement was cancelled.
    bool end(PGconn *pg)
    {
        std::lock_guard lock(mutex);
        if (pg)
            PQfreeCancel(cancel);
        cancel = nullptr;
        sqlite = nullptr;
        return interrupted;
    }
};

// Asks the server to stop the statement `running` holds. The cancel is a connection of its own to
// the server: made on another thread, so that the click that asks for it does not wait. The run,
// once its statement is through, waits for a cancel under way before its thread runs anything
// else on the connection.
void cancelOnServer(const std::shared_ptr<Running> &running)
{
    QThreadPool::globalInstance()->start([running] {
        std::lock_guard lock(running->mutex);
        if (running->cancel) {
            char message[256];
            (void)PQcancel(running->cancel, message, int(sizeof message));
        }
    });
}

} // namespace

CountJob View::countJob()
{
    // Value sets live in temporary tables of this connection; a predicate runs here.
    if (m_predicate || !m_filter.sets.empty() || !m_valid)
        return {};
    QVariantList params;
    const QString where = whereBase(params);
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1%2")
                            .arg(RecordLayout::quote(m_file.layout().table()),
                                 where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    Store *store = &m_file.session().store();
    CountJob job;
    job.store = store->id();
    auto running = std::make_shared<Running>();
    job.run = [store, sql, params, running]() -> Result<qint64> {
        // The connection stays open for the thread's next count (see CountJob).
        auto conn = store->connection();
        if (!conn)
            return conn.error();
        PGconn *pg = nullptr;
        (void)running->begin(**conn, pg);
        std::vector<qint64> counts;
        Result<void> r;
        if (PostgresStatements *statements = (*conn)->postgres()) {
            // Planned for its values each time (see runOnce), so that PostgreSQL may scan in parallel.
            if (auto result = statements->runOnce(sql, params); !result)
                r = result.error();
            else if (PQntuples(result->get()) > 0)
                counts.push_back(QByteArray(PQgetvalue(result->get(), 0, 0)).toLongLong());
        } else {
            r = RecordReader::readIntegers(**conn, sql, params, counts);
        }
        const bool interrupted = running->end(pg);
        if (!r) {
            // A connection the server dropped would fail every later count: the next opens anew.
            // One whose count was only cancelled stays.
            if (pg ? PQstatus(pg) != CONNECTION_OK : !interrupted)
                store->releaseConnection();
            return r.error();
        }
        return counts.empty() ? qint64(0) : counts.front();
    };
    if (store->kind() == StoreKind::Postgres) {
        const QString explain = QStringLiteral("EXPLAIN SELECT 1 FROM %1%2")
                                    .arg(RecordLayout::quote(m_file.layout().table()),
                                         where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
        job.estimate = [store, explain, params]() -> Result<qint64> {
            auto conn = store->connection();
            if (!conn)
                return conn.error();
            PostgresStatements *statements = (*conn)->postgres();
            if (!statements)
                return qint64(-1);
            // Unprepared, as the count: a kept statement per list's filter would pile up on the connection.
            auto plan = statements->runOnce(explain, params);
            if (!plan)
                return plan.error();
            // The plan's first line is its top node, with the rows the planner expects of it.
            const PGresult *r = plan->get();
            const QByteArray top = PQntuples(r) > 0 ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray();
            const qsizetype at = top.indexOf(" rows=");
            if (at < 0)
                return qint64(-1);
            bool ok = false;
            const qint64 rows = top.mid(at + 6, top.indexOf(' ', at + 6) - at - 6).toLongLong(&ok);
            return ok ? rows : qint64(-1);
        };
    }
    if (store->kind() == StoreKind::Sqlite)
        job.cancel = [running] {
            // SQLite stops the statement at its next step; a statement begun after the count's
            // has ended is not reached (the handle is let go first).
            std::lock_guard lock(running->mutex);
            if (running->sqlite) {
                running->interrupted = true;
                sqlite3_interrupt(running->sqlite);
            }
        };
    if (store->kind() == StoreKind::Postgres)
        job.cancel = [running] { cancelOnServer(running); };
    return job;
}

View::IdsJob View::rowIdsJob() const
{
    if (m_predicate || !m_filter.sets.empty() || !m_valid)
        return {};
    Store *store = &m_file.session().store();
    auto view = std::make_shared<View>(*this);
    auto running = std::make_shared<Running>();
    IdsJob job;
    job.store = store->id();
    job.run = [store, view, running](qint64 limit) -> Result<std::vector<qint64>> {
        auto conn = store->connection();
        if (!conn)
            return conn.error();
        PGconn *pg = nullptr;
        const bool early = running->begin(**conn, pg);
        // A cancel before the read began finds nothing to stop: the read is not started then.
        auto ids = early ? Result<std::vector<qint64>>(makeError(ErrorCode::FileSystemError,
                                                                 QStringLiteral("The read was cancelled.")))
                         : view->rowIds(limit);
        const bool interrupted = running->end(pg);
        // A connection the server dropped would fail the next read: that one opens anew.
        if (!ids && !interrupted && (!pg || PQstatus(pg) != CONNECTION_OK))
            store->releaseConnection();
        if (interrupted && ids)
            return makeError(ErrorCode::FileSystemError, QStringLiteral("The read was cancelled."));
        return ids;
    };
    job.cancel = [running] {
        std::lock_guard lock(running->mutex);
        running->interrupted = true;
        if (running->sqlite)
            sqlite3_interrupt(running->sqlite);
        if (running->cancel)
            cancelOnServer(running);
    };
    return job;
}

void View::countedElsewhere(qint64 rows)
{
    // As count() does: the rows counted choose how the next pages are read.
    if (auto w = lookUpWalk(); !w)
        return;
    m_counted = rows;
}

} // namespace tarvo::data
