#include "listext/ui/CountWorker.h"

#include "platform/data/Store.h"

#include <QThread>

namespace tarvo::listext::ui {

CountWorker::CountWorker(QObject *parent) : QObject(parent) {}

CountWorker::~CountWorker()
{
    std::function<void()> cancel;
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
        m_pending.reset();
        cancel = m_cancelRunning;
    }
    if (cancel)
        cancel();
    m_wake.notify_one();
    if (m_thread)
        m_thread->wait();
    // An answer posted but not yet taken goes with this object's posted events.
}

void CountWorker::start(Job job, Done done)
{
    // The count under way need not run out: the newer one is what the list waits for.
    std::function<void()> cancel;
    {
        std::lock_guard lock(m_mutex);
        cancel = m_cancelRunning;
    }
    if (cancel)
        cancel();
    {
        std::lock_guard lock(m_mutex);
        m_pending = Pending{std::move(job), std::move(done)};
    }
    m_wake.notify_one();
    if (!m_thread) {
        m_thread.reset(QThread::create([this] { work(); }));
        m_thread->start();
    }
}

void CountWorker::work()
{
    // The store whose connection this thread holds; a connection is closed on the thread that
    // opened it.
    int held = 0;
    for (;;) {
        std::optional<Pending> next;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_ending || m_pending; });
            if (m_ending)
                break;
            next.swap(m_pending);
            m_cancelRunning = next->job.cancel;
        }
        if (next->job.store != 0 && next->job.store != held) {
            if (held != 0)
                data::Store::releaseConnectionOf(held);
            held = next->job.store;
        }
        const Result<qint64> rows = next->job.run();
        {
            std::lock_guard lock(m_mutex);
            m_cancelRunning = nullptr;
        }
        QMetaObject::invokeMethod(
            this, [rows, done = std::move(next->done)] { done(rows); }, Qt::QueuedConnection);
    }
    if (held != 0)
        data::Store::releaseConnectionOf(held);
}

} // namespace tarvo::listext::ui
