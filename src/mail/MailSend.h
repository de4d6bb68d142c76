#pragma once

#include "core/services/MailMessage.h"
#include "mail/MailSettings.h"
#include "platform/runtime/Result.h"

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

    // The session a mail is logged in, asked for when the mail is handed over and again when its
    // outcome is known (the window that asked may have closed meanwhile).
    using LogSession = std::function<data::Session *()>;

    // Returns at once; the outcome is logged and reported on the thread of the program's windows
    // when it is known, and done, when given, learns it after that (1 sent, 2 not). A mail that
    // cannot be handed over (no way to send chosen, no log entry) is answered before the return.
    static void send(LogSession logSession, const core::MailMessage &message, const MailSettings &settings,
                     std::function<void(int)> done = {});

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
