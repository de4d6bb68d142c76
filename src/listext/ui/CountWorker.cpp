#include "listext/ui/CountWorker.h"

#include <QThread>

#include <algorithm>

namespace tarvo::listext::ui {

CountWorker::CountWorker(QObject *parent) : QObject(parent) {}

CountWorker::~CountWorker()
{
    for (auto &thread : m_threads)
        thread->wait();
}

void CountWorker::start(Job job, Done done)
{
    reap();
    std::unique_ptr<QThread> thread(QThread::create([this, job = std::move(job), done = std::move(done)] {
        const Result<qint64> rows = job();
        QMetaObject::invokeMethod(
            this,
            [this, rows, done] {
                reap();
                done(rows);
            },
            Qt::QueuedConnection);
    }));
    thread->start();
    m_threads.push_back(std::move(thread));
}

void CountWorker::reap()
{
    for (auto &thread : m_threads)
        if (thread->isFinished())
            thread->wait();
    m_threads.erase(std::remove_if(m_threads.begin(), m_threads.end(),
                                   [](const std::unique_ptr<QThread> &t) { return t->isFinished(); }),
                    m_threads.end());
}

} // namespace tarvo::listext::ui
