#include "mail/MailSend.h"

#include "mail/MailDelivery.h"
#include "mail/MailLog.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Messages.h"

namespace tarvo::mail {

int MailSend::finish(data::Session *logSession, const core::MailMessage &message,
                     const MailSettings &settings, const Result<void> &outcome)
{
    const int status = outcome ? MailLog::Sent : MailLog::Failed;
    if (logSession) {
        if (auto logged = MailLog::write(*logSession, message, status, settings.sendBy,
                                         qint32(DayDate::today()), qint32(DayDate::clock()));
            !logged && message.showErrors)
            Messages::show(logged.error().message, QStringLiteral("Tarvo"), MessageIcon::Exclamation);
    }
    if (!outcome && message.showErrors) {
        if (settings.transport == MailSettings::MailCommand) {
            Messages::beep(MessageIcon::Exclamation);
            Messages::show(outcome.error().message, QStringLiteral("MAPI Error"), MessageIcon::Exclamation);
        } else {
            Messages::show(QStringLiteral("A network communication error has occurred.||Error = ") +
                               outcome.error().message,
                           QStringLiteral("NetTalk Object Error"), MessageIcon::Information);
        }
    }
    return outcome ? Sent : NotSent;
}

int MailSend::send(data::Session *logSession, const core::MailMessage &message, const MailSettings &settings)
{
    // Without a chosen way nothing is sent, and so nothing is logged.
    if (settings.transport != MailSettings::Smtp && settings.transport != MailSettings::MailCommand)
        return NotSent;
    return finish(logSession, message, settings, MailDelivery::run(message, settings));
}

void MailSend::sendInBackground(std::function<data::Session *()> logSession, const core::MailMessage &message,
                                const MailSettings &settings, QObject *receiver,
                                std::function<void(int)> done)
{
    if (settings.transport != MailSettings::Smtp && settings.transport != MailSettings::MailCommand) {
        if (done)
            done(NotSent);
        return;
    }
    MailDelivery::start(
        message, settings, receiver,
        [logSession = std::move(logSession), message, settings, done](const Result<void> &outcome) {
            const int result = finish(logSession ? logSession() : nullptr, message, settings, outcome);
            if (done)
                done(result);
        });
}

} // namespace tarvo::mail
