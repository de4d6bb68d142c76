#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/PostgresStatements.h"
#include "platform/data/RecordLayout.h"
#include "platform/data/RecordReader.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "platform/data/View.h"

#include <QThreadPool>

#include <memory>
#include <mutex>
#include <vector>

namespace tarvo::data {

namespace {

// What a count's cancel reaches while the statement runs: the way to stop it on its connection.
struct Running {
    std::mutex mutex;
    std::unique_ptr<Connection::Stopper> stopper;
    bool interrupted = false;

    // The statement about to run on `conn` can be stopped from now on; `onServer` tells whether
    // that asks the server. Whether a cancel came before it.
    bool begin(const Connection &conn, bool &onServer)
    {
        std::unique_ptr<Connection::Stopper> made = conn.stopper();
        onServer = made && made->onServer();
        std::lock_guard lock(mutex);
        stopper = std::move(made);
        return interrupted;
    }
    // A cancel asked for from here on finds nothing to stop; one under way is through. Whether
    // the statement was cancelled.
    bool end()
    {
        std::lock_guard lock(mutex);
        stopper.reset();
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
        if (running->stopper)
            running->stopper->stop();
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
        bool onServer = false;
        (void)running->begin(**conn, onServer);
        std::vector<qint64> counts;
        Result<void> r;
        if (PostgresStatements *statements = (*conn)->postgres()) {
            // Planned for its values each time (see runOnce), so that PostgreSQL may scan in parallel.
            if (auto counted = statements->integerOnce(sql, params); !counted)
                r = counted.error();
            else
                counts.push_back(*counted);
        } else {
            r = RecordReader::readIntegers(**conn, sql, params, counts);
        }
        const bool interrupted = running->end();
        if (!r) {
            // A connection the server dropped would fail every later count: the next opens anew.
            // One whose count was only cancelled stays.
            if (onServer ? (*conn)->isLost() : !interrupted)
                store->releaseConnection();
            return r.error();
        }
        return counts.empty() ? qint64(0) : counts.front();
    };
    if (store->dialect().estimatesRows()) {
        const QString plain = QStringLiteral("SELECT 1 FROM %1%2")
                                  .arg(RecordLayout::quote(m_file.layout().table()),
                                       where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
        job.estimate = [store, plain, params]() -> Result<qint64> {
            auto conn = store->connection();
            if (!conn)
                return conn.error();
            PostgresStatements *statements = (*conn)->postgres();
            if (!statements)
                return qint64(-1);
            return statements->plannedRows(plain, params);
        };
    }
    if (store->dialect().cancelsOnServer())
        job.cancel = [running] { cancelOnServer(running); };
    else
        job.cancel = [running] {
            // SQLite stops the statement at its next step; a statement begun after the count's
            // has ended is not reached (its stopper is let go first).
            std::lock_guard lock(running->mutex);
            if (running->stopper) {
                running->interrupted = true;
                running->stopper->stop();
            }
        };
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
        bool onServer = false;
        const bool early = running->begin(**conn, onServer);
        // A cancel before the read began finds nothing to stop: the read is not started then.
        auto ids = early ? Result<std::vector<qint64>>(makeError(ErrorCode::FileSystemError,
                                                                 QStringLiteral("The read was cancelled.")))
                         : view->rowIds(limit);
        const bool interrupted = running->end();
        // A connection the server dropped would fail the next read: that one opens anew.
        if (!ids && !interrupted && (!onServer || (*conn)->isLost()))
            store->releaseConnection();
        if (interrupted && ids)
            return makeError(ErrorCode::FileSystemError, QStringLiteral("The read was cancelled."));
        return ids;
    };
    job.cancel = [running] {
        std::lock_guard lock(running->mutex);
        running->interrupted = true;
        if (running->stopper && running->stopper->onServer())
            cancelOnServer(running);
        else if (running->stopper)
            running->stopper->stop();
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
