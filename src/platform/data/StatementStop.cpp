#include "platform/data/StatementStop.h"

#include "platform/data/Connection.h"
#include "platform/data/PostgresStatements.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace tarvo::data {

namespace {

// The threads that send the servers' cancel requests: each request is a connection of its own to
// the server, which the thread that asks for the stop must not wait for. A stop that covers the
// readers of a search beside its own statement sends one per reader: on threads side by side, so
// that the last is not sent only after the others' connections were made.
constexpr size_t kCancelLanes = 4;

Worker &serverCancels(size_t lane)
{
    static Worker **workers = [] {
        auto **w = new Worker *[kCancelLanes];
        for (size_t i = 0; i < kCancelLanes; ++i)
            w[i] = new Worker(QStringLiteral("ServerCancel"));
        if (QCoreApplication::instance())
            qAddPostRoutine([] {
                for (size_t i = 0; i < kCancelLanes; ++i)
                    delete workers[i];
            });
        return w;
    }();
    return *workers[lane % kCancelLanes];
}

thread_local StatementStop *t_current = nullptr;

// A server's cancel that comes before the statement it was meant for (sent by then, but not yet
// there) finds nothing to cancel, and the statement runs to its end. While a stop stands, a
// statement it covers that still runs this long after it began, and after the last cancel, is
// cancelled again; a short one run on the way out (a rollback) is left to end.
constexpr qint64 kCancelAgainMs = 100;
constexpr unsigned long kWatchMs = 25;

} // namespace

struct StatementStopState;

// The stops that stand, looked at on a thread of their own while there are any.
class CancelWatch final {
  public:
    static CancelWatch &instance()
    {
        static CancelWatch *watch = [] {
            // The cancels' threads first: their end comes after the watch's, which posts to them.
            (void)serverCancels(0);
            auto *w = new CancelWatch;
            if (QCoreApplication::instance())
                qAddPostRoutine([] { delete watch; });
            return w;
        }();
        return *watch;
    }

    void add(const std::shared_ptr<StatementStopState> &state)
    {
        std::lock_guard lock(m_mutex);
        m_stops.push_back(state);
        if (std::exchange(m_running, true))
            return;
        m_worker.post([this](WorkerStop &stop) { watch(stop); });
    }

  private:
    void watch(WorkerStop &stop);

    std::mutex m_mutex;
    std::vector<std::weak_ptr<StatementStopState>> m_stops;
    bool m_running = false;
    // Last, so that it ends first: its end stops the watch and waits for it, before what the
    // watch reads goes.
    Worker m_worker{QStringLiteral("ServerCancelWatch")};
};

// The connections a stop covers: its own and those of the readers beside it.
struct StatementStopState : std::enable_shared_from_this<StatementStopState> {
    struct Covered {
        quint64 id = 0;
        std::shared_ptr<Connection::Stopper> stopper;
        // A cancel request of it is on its way; set under the mutex, cleared by the request's
        // thread once sent. Waited for on the atomic itself, not with a condition variable:
        // that one's wait lies in the C++ library's own code, where the thread sanitizer does not
        // see it let go of the mutex and take it again, and so loses the mutex's order.
        std::atomic<bool> onItsWay{false};
        // When the last cancel request was posted (PostgresStatements::clockNow()); under the mutex.
        qint64 sentAt = 0;
    };
    std::mutex mutex;
    std::vector<std::shared_ptr<Covered>> covered;
    quint64 lastId = 0;
    bool stopped = false;
    // Whether the watch looks at the stop: once a cancel request went to a server. A SQLite
    // connection's stop stands by itself.
    bool watched = false;

    void interrupt()
    {
        bool watch = false;
        {
            std::lock_guard lock(mutex);
            if (std::exchange(stopped, true))
                return;
            bool sent = false;
            for (const auto &c : covered)
                sent |= stop(c);
            watch = sent && !std::exchange(watched, true);
        }
        if (watch)
            CancelWatch::instance().add(shared_from_this());
    }

    // Cancels again what still runs long after it began and after the last cancel.
    void cancelAgain()
    {
        std::lock_guard lock(mutex);
        const qint64 now = PostgresStatements::clockNow();
        for (const auto &c : covered) {
            const qint64 since = c->stopper ? c->stopper->busySince() : 0;
            if (since > 0 && now - since >= kCancelAgainMs && now - c->sentAt >= kCancelAgainMs)
                stop(c);
        }
    }

    // Under the lock. Tells whether the stop went to a server.
    bool stop(const std::shared_ptr<Covered> &c)
    {
        if (!c->stopper)
            return false;
        if (!c->stopper->onServer()) {
            c->stopper->stop();
            return false;
        }
        if (c->onItsWay.load())
            return true;
        c->onItsWay.store(true);
        c->sentAt = PostgresStatements::clockNow();
        serverCancels(size_t(c->id)).post([c](WorkerStop &) {
            c->stopper->stop();
            c->onItsWay.store(false, std::memory_order_release);
            c->onItsWay.notify_all();
        });
        return true;
    }

    quint64 add(Connection &connection)
    {
        auto c = std::make_shared<Covered>();
        c->stopper = connection.stopper();
        bool watch = false;
        {
            std::lock_guard lock(mutex);
            c->id = ++lastId;
            covered.push_back(c);
            watch = stopped && stop(c) && !std::exchange(watched, true);
        }
        if (watch)
            CancelWatch::instance().add(shared_from_this());
        return c->id;
    }

    // No stop reaches the connection from here on; one under way is waited for.
    void remove(quint64 id)
    {
        std::shared_ptr<Covered> c;
        {
            std::lock_guard lock(mutex);
            const auto at =
                std::find_if(covered.begin(), covered.end(), [id](const auto &c) { return c->id == id; });
            if (at == covered.end())
                return;
            c = *at;
            covered.erase(at);
        }
        // Out of the list no new request is sent; one on its way is waited for.
        while (c->onItsWay.load(std::memory_order_acquire))
            c->onItsWay.wait(true, std::memory_order_acquire);
    }
};

void CancelWatch::watch(WorkerStop &stop)
{
    for (;;) {
        QThread::msleep(kWatchMs);
        std::vector<std::shared_ptr<StatementStopState>> standing;
        {
            std::lock_guard lock(m_mutex);
            std::erase_if(m_stops, [](const auto &s) { return s.expired(); });
            for (const auto &s : m_stops)
                if (auto state = s.lock())
                    standing.push_back(std::move(state));
            // A stop added from here on posts the watch anew.
            if (standing.empty() || stop.requested()) {
                m_running = false;
                return;
            }
        }
        for (const auto &state : standing)
            state->cancelAgain();
    }
}

StatementStop::StatementStop(WorkerStop &stop, Connection &connection)
    : m_state(std::make_shared<StatementStopState>()), m_previous(t_current)
{
    m_ownId = m_state->add(connection);
    m_guard.emplace(stop.interruptWith([state = m_state] { state->interrupt(); }));
    t_current = this;
}

StatementStop::~StatementStop()
{
    t_current = m_previous;
    // No stop reaches the statement from here on; one under way is waited for.
    m_guard.reset();
    m_state->remove(m_ownId);
}

bool StatementStop::stopped() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->stopped;
}

StatementStop *StatementStop::current()
{
    return t_current;
}

StatementStop::Cover StatementStop::cover(Connection &connection)
{
    return Cover(m_state, m_state->add(connection));
}

StatementStop::Cover::~Cover()
{
    if (m_state)
        m_state->remove(m_id);
}

} // namespace tarvo::data
