/*
 * Runs one queued job through the blocking MailDelivery::deliver, signals its outcome under the
 * job's id, then runs afterEach if one was given.
 */
#include "mail/MailDeliveryWorker.h"

#include "mail/MailDelivery.h"

namespace tarvo::mail {

MailDeliveryWorker::MailDeliveryWorker(std::function<void()> afterEach) : m_afterEach(std::move(afterEach)) {}

void MailDeliveryWorker::deliver(const DeliveryJob &job)
{
    const Result<void> outcome = MailDelivery::deliver(job.content, job.recipients, job.settings);
    Q_EMIT delivered(job.id, outcome);
    if (m_afterEach)
        m_afterEach();
}

} // namespace tarvo::mail
