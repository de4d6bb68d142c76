#include "platform/runtime/Worker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <climits>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(workerLog, "tarvo.worker")

thread_local Worker::Shared *t_worker = nullptr;

// Every worker's task while it runs, and the threads left to end by themselves until they have:
// what the program's end stops and waits for.
std::mutex g_runningMutex;
std::vector<std::shared_ptr<WorkerStop>> g_running;
std::atomic<int> g_leftToEnd{0};

void started(const std::shared_ptr<WorkerStop> &stop)
{
    std::lock_guard lock(g_runningMutex);
    g_running.push_back(stop);
}

void ended(const std::shared_ptr<WorkerStop> &stop)
{
    std::lock_guard lock(g_runningMutex);
    g_running.erase(std::find(g_running.begin(), g_running.end(), stop));
}

// Qt's event queue hands an event from one thread to another under locks of its own, which the
// thread sanitizer does not see in a Qt built without it: what the sending thread wrote before it
// posted would look unordered with what the receiving thread reads. The sender releases the event,
// and whoever runs or deletes it acquires it first.
void handOver(void *address)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(address);
#else
    Q_UNUSED(address);
#endif
}

void takeOver(void *address)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(address);
#else
    Q_UNUSED(address);
#endif
}

// Unchecked: what the calling thread reads and writes until uncheckedEnd(); its locks and
// hand-overs still count.
void uncheckedBegin()
{
#if defined(__SANITIZE_THREAD__)
    __tsan_ignore_thread_begin();
#endif
}

void uncheckedEnd()
{
#if defined(__SANITIZE_THREAD__)
    __tsan_ignore_thread_end();
#endif
}

const QEvent::Type CallEvent = QEvent::Type(QEvent::registerEventType());

class Call final : public QEvent {
  public:
    explicit Call(std::function<void()> call) : QEvent(CallEvent), m_call(std::move(call)) {}
    ~Call() override { takeOver(this); }
    void run() { m_call(); }

  private:
    std::function<void()> m_call;
};

// The objects whose events are the worker's tasks and its answers.
class Port final : public QObject {
  public:
    bool event(QEvent *event) override
    {
        takeOver(event);
        if (event->type() != CallEvent)
            return QObject::event(event);
        static_cast<Call *>(event)->run();
        return true;
    }
};

} // namespace

void Worker::deliver(QObject *target, std::function<void()> call)
{
    // The event itself is read on the receiving thread before it reaches the port, which takes it
    // over: by Qt and by any filter of the application's events. And the receiving thread's list
    // of posted events, which posting writes, is shared by every thread that posts to it under a
    // lock of Qt's own, as is that thread's wake-up. So the event's own making and its posting go
    // unchecked; what its call carries was made before and is handed over with it.
    uncheckedBegin();
    auto *event = new Call(std::move(call));
    handOver(event);
    QCoreApplication::postEvent(target, event);
    uncheckedEnd();
}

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
    m_context = new Port;
    m_context->moveToThread(m_thread);
    m_relay = new Port;
    // The thread holds what it shares: a thread left to end by itself outlives the worker.
    QObject::connect(
        m_thread, &QThread::started, m_thread, [shared = m_shared.get()] { t_worker = shared; },
        Qt::DirectConnection);
    QObject::connect(
        m_thread, &QThread::finished, m_thread,
        [shared = m_shared, context = m_context, relay = m_relay, thread = m_thread]() mutable {
            // The last registered is closed first: a later one may stand on an earlier one.
            for (auto it = shared->endHooks.rbegin(); it != shared->endHooks.rend(); ++it)
                it->second();
            shared->endHooks.clear();
            t_worker = nullptr;
            bool detached = false;
            {
                std::lock_guard lock(shared->mutex);
                shared->ended = true;
                detached = shared->detached;
            }
            // The connection outlives the thread's end: what the thread shares goes with its
            // last holder from here on, after all the thread did with it.
            shared.reset();
            if (detached) {
                --g_leftToEnd;
                // The worker is gone: the thread takes its own with it, each on its own thread.
                context->deleteLater();
                deliver(relay, [relay, thread] {
                    qCInfo(workerLog, "worker %s: the task left running has ended",
                           qPrintable(thread->objectName()));
                    thread->deleteLater();
                    relay->deleteLater();
                });
            } else {
                // For the worker's end, which frees what the thread used once Qt says it ended.
                handOver(thread);
            }
        },
        Qt::DirectConnection);
    m_thread->start();
}

Worker::~Worker()
{
    cancel();
    m_thread->quit();
    m_thread->wait(QDeadlineTimer(m_endWaitMs));
    {
        // The thread's end hooks take the lock last: taking it here also orders what they did
        // before the frees below.
        std::lock_guard lock(m_shared->mutex);
        if (!m_shared->ended) {
            // A task that does not heed its stop may still use the thread, the objects whose
            // events it posts and what it shares with the worker: they go when it ends, not
            // before. Its results are not taken (the cancel above).
            m_shared->detached = true;
            ++g_leftToEnd;
            qCWarning(workerLog, "worker %s: a task still runs %d ms after its stop; left to end by itself",
                      qPrintable(m_thread->objectName()), m_endWaitMs);
            return;
        }
    }
    // What is left of the thread's end is Qt's own.
    m_thread->wait();
    takeOver(m_thread);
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
    deliver(m_context, [shared = m_shared, relay = m_relay, round, stop, task = std::move(task)]() mutable {
        if (shared->round.load() != round) {
            // Cancelled before it began: what it holds was made on the owner's thread and goes
            // back there to be let go, in an order the thread sanitizer sees (see run()).
            deliver(relay, [unrun = std::move(task)] {});
        } else {
            {
                std::lock_guard lock(shared->mutex);
                shared->running = stop;
            }
            started(stop);
            // A cancel between the check above and the task's start stops it here.
            if (shared->round.load() != round)
                stop->request();
            task(*stop);
            ended(stop);
            std::lock_guard lock(shared->mutex);
            shared->running.reset();
        }
        --shared->pending;
    });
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
    deliver(m_relay, [shared = m_shared, alive = m_alive, round = m_round, call = std::move(call)] {
        if (alive && shared->round.load() == round)
            call();
    });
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
    finish(QDeadlineTimer(QDeadlineTimer::Forever));
}

bool Worker::finish(QDeadlineTimer deadline)
{
    if (t_worker == m_shared.get())
        return true;
    // The thread takes its events in order: once this one ran, every task posted before it did.
    // The semaphore outlives a wait that gave up: the event still comes, later.
    auto ran = std::make_shared<QSemaphore>();
    deliver(m_context, [ran] {
        handOver(ran.get());
        ran->release();
    });
    const bool done = deadline.isForever()
                          ? (ran->acquire(), true)
                          : ran->tryAcquire(1, int(std::min<qint64>(deadline.remainingTime(), INT_MAX)));
    if (done)
        takeOver(ran.get());
    return done;
}

void Worker::takeAnswers()
{
    QCoreApplication::sendPostedEvents(m_relay, CallEvent);
}

bool Worker::endAll(QDeadlineTimer deadline)
{
    const auto idle = [] {
        std::lock_guard lock(g_runningMutex);
        return g_running.empty() && g_leftToEnd.load() == 0;
    };
    for (bool asked = false; !idle(); QThread::msleep(2)) {
        if (deadline.hasExpired())
            return false;
        if (asked)
            continue;
        asked = true;
        std::vector<std::shared_ptr<WorkerStop>> running;
        {
            std::lock_guard lock(g_runningMutex);
            running = g_running;
        }
        for (const auto &stop : running)
            stop->request();
    }
    return true;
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
