#include "mail/MailDeliveryLine.h"

#include "mail/MailDelivery.h"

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

MailDeliveryLine::MailDeliveryLine() = default;

MailDeliveryLine::~MailDeliveryLine() = default;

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
    // The mails not begun stay unsent. One still with a server that does not answer keeps its
    // thread: the process ends around it rather than waiting for it.
    line->m_worker.cancel();
    if (!line->m_worker.finish(QDeadlineTimer(DeliveryLineEndMs)))
        return;
    delete line;
}

void MailDeliveryLine::hand(DeliveryJob job, Done done)
{
    {
        QMutexLocker lock(&m_mutex);
        job.id = ++m_lastId;
        m_done.insert(job.id, std::move(done));
    }
    // The outcome comes back through the worker's own hand-over, to the thread that made the line
    // (the application's: see instance()), where the mail's continuation runs.
    const quint64 id = job.id;
    m_worker.run(
        this,
        [job = std::move(job)](WorkerStop &) {
            return MailDelivery::deliver(job.content, job.recipients, job.settings);
        },
        [this, id](const Result<void> &outcome) { take(id, outcome); });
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
    const bool all = m_worker.finish(QDeadlineTimer(timeoutMs));
    // The outcomes handed back so far wait in this thread's queue: their continuations run now,
    // and only theirs.
    m_worker.takeAnswers();
    return all;
}

} // namespace tarvo::mail
