#include "platform/data/StatementStop.h"

#include "platform/data/Connection.h"
#include "platform/data/PostgresStatements.h"
#include "platform/data/SqliteStatements.h"

#include <QCoreApplication>

#include <condition_variable>
#include <libpq-fe.h>
#include <mutex>
#include <sqlite3.h>

namespace tarvo::data {

namespace {

// The thread that sends the servers' cancel requests: each is a connection of its own to the
// server, which the thread that asks for the stop must not wait for.
Worker &serverCancels()
{
    static Worker *worker = [] {
        auto *w = new Worker(QStringLiteral("ServerCancel"));
        if (QCoreApplication::instance())
            qAddPostRoutine([] { delete &serverCancels(); });
        return w;
    }();
    return *worker;
}

} // namespace

struct StatementStop::State : std::enable_shared_from_this<StatementStop::State> {
    std::mutex mutex;
    std::condition_variable sent;
    sqlite3 *sqlite = nullptr;
    PGcancel *cancel = nullptr;
    bool onItsWay = false;
    bool stopped = false;

    void interrupt()
    {
        std::lock_guard lock(mutex);
        stopped = true;
        if (sqlite)
            sqlite3_interrupt(sqlite);
        if (!cancel || onItsWay)
            return;
        onItsWay = true;
        serverCancels().post([self = shared_from_this()](WorkerStop &) {
            char message[256];
            (void)PQcancel(self->cancel, message, int(sizeof message));
            std::lock_guard lock(self->mutex);
            self->onItsWay = false;
            self->sent.notify_all();
        });
    }
};

StatementStop::StatementStop(WorkerStop &stop, Connection &connection) : m_state(std::make_shared<State>())
{
    if (SqliteStatements *s = connection.sqlite())
        m_state->sqlite = s->handle();
    else if (PostgresStatements *p = connection.postgres())
        m_state->cancel = PQgetCancel(p->handle());
    m_guard.emplace(stop.interruptWith([state = m_state] { state->interrupt(); }));
}

StatementStop::~StatementStop()
{
    // No stop reaches the statement from here on; one under way is waited for.
    m_guard.reset();
    std::unique_lock lock(m_state->mutex);
    m_state->sent.wait(lock, [this] { return !m_state->onItsWay; });
    if (m_state->cancel)
        PQfreeCancel(m_state->cancel);
    m_state->cancel = nullptr;
    m_state->sqlite = nullptr;
}

bool StatementStop::stopped() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->stopped;
}

} // namespace tarvo::data
