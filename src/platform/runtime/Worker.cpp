#include "platform/runtime/Worker.h"

#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <climits>

namespace tarvo {

namespace {

thread_local Worker::Shared *t_worker = nullptr;

} // namespace

void WorkerStop::request()
{
    m_requested.store(true, std::memory_order_release);
    std::lock_guard lock(m_mutex);
    if (m_interrupt)
        m_interrupt();
}

WorkerStop::Interruptible WorkerStop::interruptWith(std::function<void()> interrupt)
{
    std::lock_guard lock(m_mutex);
    m_interrupt = std::move(interrupt);
    // A stop that came before finds the task still running: it is interrupted now.
    if (requested() && m_interrupt)
        m_interrupt();
    return Interruptible(this);
}

WorkerStop::Interruptible::~Interruptible()
{
    if (!m_stop)
        return;
    std::lock_guard lock(m_stop->m_mutex);
    m_stop->m_interrupt = nullptr;
}

Worker::Worker(const QString &name) : m_shared(std::make_shared<Shared>())
{
    m_thread = new QThread;
    m_thread->setObjectName(name);
    m_context = new QObject;
    m_context->moveToThread(m_thread);
    m_relay = new QObject;
    Shared *shared = m_shared.get();
    QObject::connect(
        m_thread, &QThread::started, m_thread, [shared] { t_worker = shared; }, Qt::DirectConnection);
    QObject::connect(
        m_thread, &QThread::finished, m_thread,
        [shared] {
            // The last registered is closed first: a later one may stand on an earlier one.
            for (auto it = shared->endHooks.rbegin(); it != shared->endHooks.rend(); ++it)
                it->second();
            shared->endHooks.clear();
            t_worker = nullptr;
        },
        Qt::DirectConnection);
    m_thread->start();
}

Worker::~Worker()
{
    cancel();
    m_thread->quit();
    m_thread->wait();
    // The tasks still queued go with the object whose events they are, unrun; results not yet
    // taken go with theirs.
    delete m_context;
    delete m_relay;
    delete m_thread;
}

std::shared_ptr<WorkerStop> Worker::post(std::function<void(WorkerStop &stop)> task)
{
    ++m_shared->pending;
    const quint64 round = m_shared->round.load();
    auto stop = std::make_shared<WorkerStop>();
    QMetaObject::invokeMethod(
        m_context,
        [shared = m_shared, round, stop, task = std::move(task)] {
            if (shared->round.load() == round) {
                {
                    std::lock_guard lock(shared->mutex);
                    shared->running = stop;
                }
                // A cancel between the check above and the task's start stops it here.
                if (shared->round.load() != round)
                    stop->request();
                task(*stop);
                std::lock_guard lock(shared->mutex);
                shared->running.reset();
            }
            --shared->pending;
        },
        Qt::QueuedConnection);
    return stop;
}

Worker::Reporter Worker::reporter(QObject *receiver) const
{
    Reporter r;
    r.m_shared = m_shared;
    r.m_relay = m_relay;
    r.m_alive = receiver;
    r.m_round = m_shared->round.load();
    return r;
}

void Worker::Reporter::operator()(std::function<void()> call) const
{
    QMetaObject::invokeMethod(
        m_relay,
        [shared = m_shared, alive = m_alive, round = m_round, call = std::move(call)] {
            if (alive && shared->round.load() == round)
                call();
        },
        Qt::QueuedConnection);
}

void Worker::cancel()
{
    ++m_shared->round;
    std::shared_ptr<WorkerStop> running;
    {
        std::lock_guard lock(m_shared->mutex);
        running = m_shared->running;
    }
    if (running)
        running->request();
}

void Worker::finish()
{
    if (t_worker == m_shared.get())
        return;
    // The thread takes its events in order: once this one ran, every task posted before it did.
    QMetaObject::invokeMethod(
        m_context, [] {}, Qt::BlockingQueuedConnection);
}

bool Worker::finish(QDeadlineTimer deadline)
{
    if (t_worker == m_shared.get())
        return true;
    // The semaphore outlives a wait that gave up: the event still comes, later.
    auto ran = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        m_context, [ran] { ran->release(); }, Qt::QueuedConnection);
    return ran->tryAcquire(1, int(std::min<qint64>(deadline.remainingTime(), INT_MAX)));
}

QThread *Worker::thread() const
{
    return m_thread;
}

bool Worker::atEnd(quintptr key, std::function<void()> cleanup)
{
    Shared *shared = t_worker;
    if (!shared)
        return false;
    for (const auto &hook : shared->endHooks)
        if (hook.first == key)
            return true;
    shared->endHooks.emplace_back(key, std::move(cleanup));
    return true;
}

bool Worker::onWorker()
{
    return t_worker != nullptr;
}

} // namespace tarvo
