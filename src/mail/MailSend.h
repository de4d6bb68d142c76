#pragma once

#include "core/services/MailMessage.h"
#include "mail/MailSettings.h"
#include "platform/runtime/Result.h"

#include <QObject>

#include <functional>

namespace tarvo::data {
class Session;
}

namespace tarvo::mail {

// EMail_Send: one finished mail handed to its transport, its outcome written to the mail log and
// a failure shown to the user (unless the caller asked for silence). A mail that failed is never
// logged or answered as sent.
class MailSend final {
  public:
    static constexpr int Sent = 1;
    static constexpr int NotSent = 2;

    // Waits for the outcome while the calling thread keeps handling its events; 1 sent, 2 not.
    static int send(data::Session *logSession, const core::MailMessage &message,
                    const MailSettings &settings);
    // Returns at once; the outcome is logged and reported on `receiver`'s thread when it is known,
    // in the session logSession() gives then (the window that asked may have closed meanwhile).
    // done, when given, learns the outcome after that.
    static void sendInBackground(std::function<data::Session *()> logSession,
                                 const core::MailMessage &message, const MailSettings &settings,
                                 QObject *receiver, std::function<void(int)> done = {});

    // Logs the outcome (settling the entry `begun`, when one was begun) and shows a failure; 1 or 2.
    static int finish(data::Session *logSession, const core::MailMessage &message,
                      const MailSettings &settings, const Result<void> &outcome, qint64 begun = 0);

  private:
    // The log entry of a mail about to be handed over; an error when it cannot be written, and
    // then the mail is not handed over (shown to the user unless the caller asked for silence).
    static Result<qint64> begin(data::Session *logSession, const core::MailMessage &message,
                                const MailSettings &settings);
};

} // namespace tarvo::mail
