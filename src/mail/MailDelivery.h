#pragma once

#include "core/services/MailMessage.h"
#include "mail/MailSettings.h"
#include "mail/mime/MimeMessage.h"
#include "platform/runtime/Result.h"

#include <functional>

namespace tarvo::mail {

// Hands one finished mail to the transport the settings choose: SMTP, or the system's
// sendmail-compatible command. The network or the command runs on the delivery thread
// (MailDeliveryLine), so no window waits for a server; the outcome comes back on the thread of the
// program's windows.
class MailDelivery final {
  public:
    using Done = std::function<void(const Result<void> &outcome)>;

    // The mail as it travels, made on the calling thread (it reads the translated priority words).
    static MimeContent content(const core::MailMessage &message, const MailSettings &settings);
    static QStringList recipients(const core::MailMessage &message);

    // Queues the delivery and returns at once; done is called with the outcome on the thread of
    // the program's windows, whether or not the window that sent the mail is still open.
    static void start(const core::MailMessage &message, const MailSettings &settings, Done done);
    // Waits up to `timeoutMs` for the deliveries still on their way and runs their continuations,
    // so that a mail sent just before the program ends is logged with its outcome. Answers
    // whether every delivery ended.
    static bool finishPending(int timeoutMs);

    // The mail as the server receives it, after the checks every delivery makes.
    static Result<SmtpEnvelope> envelope(const MimeContent &content, const QStringList &recipients,
                                         const MailSettings &settings);
    // The delivery itself, blocking; for a thread that may wait.
    static Result<void> deliver(const MimeContent &content, const QStringList &recipients,
                                const MailSettings &settings);
};

} // namespace tarvo::mail
