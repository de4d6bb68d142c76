/*
 * Runs a statement in a transaction that stays open, on its own thread and connection, so that a
 * test can make another writer wait on it. The constructor blocks on m_ran until the statement ran
 * or no connection was had. run then waits for a waiter and commits, and committed() or the
 * destructor join the thread before m_ok or m_waitedFor are read.
 */
#include "support/DeletionUnderWay.h"

#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QVariant>

namespace tarvo::test {

DeletionUnderWay::DeletionUnderWay(data::Store &store, const QString &sql)
    : m_thread([this, &store, sql] { run(store, sql); })
{
    m_ran.acquire();
}

DeletionUnderWay::~DeletionUnderWay()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool DeletionUnderWay::committed()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_ok;
}

void DeletionUnderWay::run(data::Store &store, const QString &sql)
{
    auto conn = store.connection();
    if (!conn) {
        m_ran.release();
        return;
    }
    {
        data::Transaction transaction(**conn);
        const bool deleted = transaction.started() && (*conn)->execDirect(sql);
        m_ran.release();
        if (deleted) {
            if (store.kind() == data::StoreKind::Postgres) {
                QDeadlineTimer deadline(30000);
                // Polls every 10 ms for a lock that is not granted, and commits anyway after 30 s.
                while (!m_waitedFor && !deadline.hasExpired()) {
                    auto waiting =
                        (*conn)->exec(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted"));
                    m_waitedFor = waiting && (*waiting)->next() && (*waiting)->value(0).toInt() > 0;
                    if (!m_waitedFor)
                        QThread::msleep(10);
                }
            } else {
                QThread::msleep(300);
                m_waitedFor = true;
            }
            m_ok = transaction.commit().ok();
        }
    }
    // The connection is handed back only after the transaction's scope has ended.
    store.releaseConnection();
}

} // namespace tarvo::test
