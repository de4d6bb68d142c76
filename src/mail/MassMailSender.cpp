#include "mail/MassMailSender.h"

#include "platform/data/Dictionary.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"

#include <QPointer>

namespace tarvo::mail {

MassMailSender::MassMailSender(const data::Dictionary &dictionary, MailSettings settings, int contextNumber,
                               QObject *parent)
    : QObject(parent), m_dictionary(dictionary), m_settings(std::move(settings)),
      m_contextNumber(contextNumber)
{
}

MassMailSender::~MassMailSender()
{
    m_cancel = true;
    if (m_thread)
        m_thread->wait();
}

void MassMailSender::start(qint32 massMailId)
{
    if (isRunning())
        return;
    m_cancel = false;
    QPointer<MassMailSender> self(this);
    m_thread.reset(QThread::create([this, self, massMailId] {
        MassMailOutcome outcome;
        {
            data::Session session(m_dictionary, m_contextNumber, nullptr);
            MassMailRun run(session, m_settings);
            int shown = -1;
            outcome = run.run(massMailId, m_cancel, [&](int done, int total) {
                const int percent = done * 100 / total;
                if (percent == shown)
                    return;
                shown = percent;
                QMetaObject::invokeMethod(
                    this,
                    [self, percent] {
                        if (self)
                            Q_EMIT self->progressed(percent);
                    },
                    Qt::QueuedConnection);
            });
        }
        m_dictionary.store().releaseConnection();
        QMetaObject::invokeMethod(
            this,
            [self, outcome] {
                if (self)
                    Q_EMIT self->finished(outcome);
            },
            Qt::QueuedConnection);
    }));
    m_thread->setObjectName(QStringLiteral("SendMassEMails"));
    m_thread->start();
}

} // namespace tarvo::mail
