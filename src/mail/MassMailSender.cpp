/*
 * Starts a mass e-mail run on the worker and passes its outcome back as a signal. The run gets a
 * data session built on the worker from the dictionary and context number, and shares only the
 * atomic cancel flag with this object. Progress reaches the owner's thread through the worker's
 * reporter, and only when the whole percent changes.
 */
#include "mail/MassMailSender.h"

#include "platform/data/Session.h"
#include "platform/data/TaskSession.h"

namespace tarvo::mail {

MassMailSender::MassMailSender(const data::Dictionary &dictionary, MailSettings settings, int contextNumber,
                               QObject *parent)
    : QObject(parent), m_dictionary(dictionary), m_settings(std::move(settings)),
      m_contextNumber(contextNumber)
{
}

MassMailSender::~MassMailSender()
{
    // The run logs every recipient it has not reached as not sent before the worker ends.
    m_cancel = true;
    // Per the header, this waits for the run to end, so the run can finish logging the recipients
    // it did not reach.
    m_worker.finish();
}

void MassMailSender::start(qint32 massMailId)
{
    // A second start while a run is going is ignored.
    if (isRunning())
        return;
    m_cancel = false;
    const Worker::Reporter report = m_worker.reporter(this);
    m_worker.run(
        this,
        [this, report, massMailId, task = data::TaskSession(m_dictionary, m_contextNumber)](WorkerStop &) {
            // Built inside the worker, so it uses the task session made for the worker's thread.
            MassMailRun run(task.session(), m_settings);
            int shown = -1;
            return run.run(massMailId, m_cancel, [&](int done, int total) {
                // For example, 3 of 7 done gives 300 / 7 = 42.
                const int percent = done * 100 / total;
                // Because shown starts at -1, the first call always reports; after that a signal
                // goes out only when the percent moves.
                if (percent == shown)
                    return;
                shown = percent;
                report([this, percent] { Q_EMIT progressed(percent); });
            });
        },
        [this](const MassMailOutcome &outcome) { Q_EMIT finished(outcome); });
}

} // namespace tarvo::mail
