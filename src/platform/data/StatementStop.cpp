#include "platform/data/StatementStop.h"

#include "platform/data/Connection.h"

#include <QCoreApplication>

#include <condition_variable>
#include <mutex>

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
    std::unique_ptr<Connection::Stopper> stopper;
    bool onItsWay = false;
    bool stopped = false;

    void interrupt()
    {
        std::lock_guard lock(mutex);
        stopped = true;
        if (stopper && !stopper->onServer())
            stopper->stop();
        if (!stopper || !stopper->onServer() || onItsWay)
            return;
        onItsWay = true;
        serverCancels().post([self = shared_from_this()](WorkerStop &) {
            self->stopper->stop();
            std::lock_guard lock(self->mutex);
            self->onItsWay = false;
            self->sent.notify_all();
        });
    }
};

StatementStop::StatementStop(WorkerStop &stop, Connection &connection) : m_state(std::make_shared<State>())
{
    m_state->stopper = connection.stopper();
    m_guard.emplace(stop.interruptWith([state = m_state] { state->interrupt(); }));
}

StatementStop::~StatementStop()
{
    // No stop reaches the statement from here on; one under way is waited for.
    m_guard.reset();
    std::unique_lock lock(m_state->mutex);
    m_state->sent.wait(lock, [this] { return !m_state->onItsWay; });
    m_state->stopper.reset();
}

bool StatementStop::stopped() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->stopped;
}

} // namespace tarvo::data
