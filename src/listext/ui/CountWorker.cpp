/*
 * Runs row counts on up to Lanes threads of its own, keeping only the newest job. start() cancels
 * the counts under way, puts its job in the one pending slot (replacing any job not yet taken),
 * and makes a thread only when every existing one is busy. A thread takes the pending job, posts
 * the job's estimate first and then its count to this object's thread as queued calls. The
 * destructor cancels, wakes and joins every thread.
 */
#include "listext/ui/CountWorker.h"

#include "platform/data/Store.h"

#include <QThread>

#include <algorithm>

namespace tarvo::listext::ui {

CountWorker::CountWorker(QObject *parent) : QObject(parent) {}

CountWorker::~CountWorker()
{
    std::vector<std::function<void()>> cancels;
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
        // A job not yet taken is dropped and never answered.
        m_pending.reset();
        for (const auto &cancel : m_cancelRunning)
            if (cancel)
                cancels.push_back(cancel);
    }
    // Cancels are called outside the lock, so a job's cancel can run without holding m_mutex.
    for (const auto &cancel : cancels)
        cancel();
    m_wake.notify_all();
    for (const auto &thread : m_threads)
        thread->wait();
    // An answer posted but not yet taken goes with this object's posted events.
}

void CountWorker::start(Job job, Done done, Done guessed)
{
    // The counts under way need not run out: the newer one is what the list waits for.
    std::vector<std::function<void()>> cancels;
    QThread *spawned = nullptr;
    {
        std::lock_guard lock(m_mutex);
        for (const auto &cancel : m_cancelRunning)
            if (cancel)
                cancels.push_back(cancel);
        m_pending = Pending{std::move(job), std::move(done), std::move(guessed)};
        const size_t busy = size_t(std::count(m_busy.begin(), m_busy.end(), true));
        // With every thread busy and fewer than Lanes threads, a new lane is added; otherwise a
        // waiting thread takes the job.
        if (busy == m_threads.size() && m_threads.size() < Lanes) {
            const size_t lane = m_threads.size();
            m_threads.emplace_back(QThread::create([this, lane] { work(lane); }));
            spawned = m_threads.back().get();
        }
    }
    for (const auto &cancel : cancels)
        cancel();
    m_wake.notify_one();
    // The thread is started after the lock is released; it then waits for m_mutex like any other
    // lane.
    if (spawned)
        spawned->start();
}

void CountWorker::work(size_t lane)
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
            m_cancelRunning[lane] = next->job.cancel;
            m_busy[lane] = true;
        }
        // A job with store 0 keeps the connection already held; a different store releases the old
        // connection on this same thread first.
        if (next->job.store != 0 && next->job.store != held) {
            if (held != 0)
                data::Store::releaseConnectionOf(held);
            held = next->job.store;
        }
        bool overtaken = false;
        if (next->guessed && next->job.estimate) {
            const Result<qint64> guess = next->job.estimate();
            QMetaObject::invokeMethod(
                this, [guess, guessed = std::move(next->guessed)] { guessed(guess); }, Qt::QueuedConnection);
            std::lock_guard lock(m_mutex);
            // A newer job, or the end, arriving while the estimate ran means this job's count is
            // skipped and its done is never called.
            overtaken = m_ending || m_pending.has_value();
        }
        // The 0 stands in only for a skipped count and is never posted.
        const Result<qint64> rows = overtaken ? Result<qint64>(qint64(0)) : next->job.run();
        {
            std::lock_guard lock(m_mutex);
            m_cancelRunning[lane] = nullptr;
            m_busy[lane] = false;
        }
        if (!overtaken)
            QMetaObject::invokeMethod(
                this, [rows, done = std::move(next->done)] { done(rows); }, Qt::QueuedConnection);
    }
    // The connection is released on the thread that held it, before the thread ends.
    if (held != 0)
        data::Store::releaseConnectionOf(held);
}

} // namespace tarvo::listext::ui
