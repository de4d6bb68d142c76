#include "platform/data/Transaction.h"

#include "platform/data/ErrorCode.h"
#include "platform/runtime/Messages.h"

#include <QRandomGenerator>
#include <QThread>

namespace tarvo::data {

Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    m_started = m_connection.begin();
    m_open = m_started.ok();
}

Transaction::~Transaction()
{
    if (m_open)
        m_connection.rollback();
}

Result<void> Transaction::commit()
{
    if (!m_open)
        return m_started.ok() ? Result<void>(makeError(90, QStringLiteral("Transaction already ended")))
                              : m_started;
    m_open = false;
    return m_connection.commit();
}

Result<void> Transaction::run(Connection &connection, const std::function<Result<void>()> &work)
{
    constexpr int kAttempts = 5;
    const bool outermost = connection.transactionDepth() == 0;
    // What a collided attempt said is kept back and forgotten when the work runs again: the user
    // hears only of the attempt that counts.
    Messages::hold();
    const int before = Messages::kept();
    Result<void> done;
    for (int attempt = 1;; ++attempt) {
        {
            Transaction tx(connection);
            done = tx.started();
            if (done)
                done = work();
            if (done)
                done = tx.commit();
        }
        if (done || done.error().code != ErrorCode::Collision || !outermost || attempt == kAttempts)
            break;
        Messages::forgetKeptAfter(before);
        // The copies that collided wait apart before they meet again.
        QThread::msleep(10 * attempt + QRandomGenerator::global()->bounded(20));
    }
    Messages::release();
    return done;
}

} // namespace tarvo::data
