/*
 * Sends one mail in three steps: begin, MailDelivery::start and finish. begin writes a log entry
 * before the hand-over, the delivery reports its outcome later, and finish either settles that
 * entry or writes a whole one before showing any failure. The session function is called at the
 * hand-over and again at the outcome, so each step uses the session that is alive at that time.
 */
#include "mail/MailSend.h"

#include "mail/MailDelivery.h"
#include "mail/MailLog.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"

namespace tarvo::mail {

Result<qint64> MailSend::begin(data::Session *logSession, const core::MailMessage &message,
                               const MailSettings &settings)
{
    // With no session, no entry is begun and the row is 0; finish then writes a complete entry if
    // a session exists by then.
    if (!logSession)
        return qint64(0);
    auto begun = MailLog::begin(*logSession, message, settings.sendBy, qint32(DayDate::today()),
                                qint32(DayDate::clock()));
    if (!begun && message.showErrors)
        tarvo::data::showError(begun.error());
    return begun;
}

int MailSend::finish(data::Session *logSession, const core::MailMessage &message,
                     const MailSettings &settings, const Result<void> &outcome, qint64 begun)
{
    const int status = outcome ? MailLog::Sent : MailLog::Failed;
    if (logSession) {
        // A begun row (above 0) only gets its status; with 0, a full entry is written, dated at
        // the moment of the outcome.
        auto logged = begun > 0 ? MailLog::settle(*logSession, begun, status)
                                : MailLog::write(*logSession, message, status, settings.sendBy,
                                                 qint32(DayDate::today()), qint32(DayDate::clock()));
        if (!logged && message.showErrors)
            tarvo::data::showError(logged.error());
    }
    if (!outcome && message.showErrors) {
        // The failure speaks the user's words already: which server or program, and why; the title
        // says what did not happen, whichever way the mail was to leave.
        if (settings.transport == MailSettings::MailCommand)
            Messages::beep(MessageIcon::Exclamation);
        tarvo::data::showError(outcome.error(), {}, translated("EMail not sent"));
    }
    return outcome ? Sent : NotSent;
}

void MailSend::send(LogSession logSession, const core::MailMessage &message, const MailSettings &settings,
                    std::function<void(int)> done)
{
    // This captures done by reference, so it is used only on the early returns, before done is
    // moved into the delivery's callback.
    const auto answer = [&done](int result) {
        if (done)
            done(result);
    };
    // Without a chosen way nothing is sent, and so nothing is logged.
    if (settings.transport != MailSettings::Smtp && settings.transport != MailSettings::MailCommand) {
        answer(NotSent);
        return;
    }
    const Result<qint64> begun = begin(logSession ? logSession() : nullptr, message, settings);
    if (!begun) {
        answer(NotSent);
        return;
    }
    // The message and settings are copied into the callback because send returns before the
    // outcome arrives.
    MailDelivery::start(message, settings,
                        [logSession = std::move(logSession), message, settings, done = std::move(done),
                         row = *begun](const Result<void> &outcome) {
                            const int result =
                                finish(logSession ? logSession() : nullptr, message, settings, outcome, row);
                            if (done)
                                done(result);
                        });
}

} // namespace tarvo::mail
