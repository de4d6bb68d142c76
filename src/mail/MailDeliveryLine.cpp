#include "mail/MailDeliveryLine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <atomic>
#include <mutex>

namespace tarvo::mail {

namespace {

std::atomic<MailDeliveryLine *> g_deliveryLine{nullptr};
std::mutex g_deliveryLineMaking;

// How long the application's end waits for a mail still with its server after the program's own
// wait for the queue (see finish) is over.
constexpr int DeliveryLineEndMs = 5000;

} // namespace

MailDeliveryLine::MailDeliveryLine()
{
    qRegisterMetaType<tarvo::Result<void>>();
    m_worker = new MailDeliveryWorker([this] { oneDone(); });
    m_worker->moveToThread(&m_thread);
    connect(m_worker, &MailDeliveryWorker::delivered, this, &MailDeliveryLine::take, Qt::QueuedConnection);
    m_thread.setObjectName(QStringLiteral("MailDelivery"));
    m_thread.start();
}

MailDeliveryLine::~MailDeliveryLine()
{
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

MailDeliveryLine &MailDeliveryLine::instance()
{
    if (MailDeliveryLine *line = g_deliveryLine.load())
        return *line;
    std::lock_guard lock(g_deliveryLineMaking);
    if (MailDeliveryLine *line = g_deliveryLine.load())
        return *line;
    auto *line = new MailDeliveryLine();
    if (QCoreApplication *app = QCoreApplication::instance()) {
        line->moveToThread(app->thread());
        qAddPostRoutine(&MailDeliveryLine::end);
    }
    g_deliveryLine.store(line);
    return *line;
}

MailDeliveryLine *MailDeliveryLine::existing()
{
    return g_deliveryLine.load();
}

void MailDeliveryLine::end()
{
    MailDeliveryLine *line = g_deliveryLine.exchange(nullptr);
    if (!line)
        return;
    line->m_thread.quit();
    // A mail still with a server that does not answer keeps its thread: the process ends
    // around it rather than waiting for it.
    if (!line->m_thread.wait(QDeadlineTimer(DeliveryLineEndMs)))
        return;
    delete line;
}

void MailDeliveryLine::hand(DeliveryJob job, Done done)
{
    {
        QMutexLocker lock(&m_mutex);
        job.id = ++m_lastId;
        m_done.insert(job.id, std::move(done));
        ++m_pending;
    }
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, job = std::move(job)] { w->deliver(job); }, Qt::QueuedConnection);
}

void MailDeliveryLine::oneDone()
{
    QMutexLocker lock(&m_mutex);
    --m_pending;
    m_idle.wakeAll();
}

int MailDeliveryLine::pending() const
{
    QMutexLocker lock(&m_mutex);
    return m_pending;
}

void MailDeliveryLine::take(quint64 id, const Result<void> &outcome)
{
    Done done;
    {
        QMutexLocker lock(&m_mutex);
        done = m_done.take(id);
    }
    if (done)
        done(outcome);
}

bool MailDeliveryLine::finish(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    bool all = true;
    {
        QMutexLocker lock(&m_mutex);
        while (m_pending > 0 && all)
            all = m_idle.wait(&m_mutex, deadline);
    }
    // The outcomes signalled so far wait in this thread's queue: their continuations run now,
    // and only theirs.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    return all;
}

} // namespace tarvo::mail
