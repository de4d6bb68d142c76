#pragma once

#include "core/services/MailMessage.h"
#include "core/services/MailServices.h"

namespace tarvo::data {
class Session;
}

namespace tarvo::mail {

// The mail of a notification rule, a template or a report as the preview shows it: recipients
// with their roles resolved, subject and text with their placeholders filled from the context's
// buffers; and the finished message EMail_Send takes from what the user confirmed.
class MailComposer final {
  public:
    // The rule in the session's EMailEvents buffer for the issue in its Bugs buffer.
    static core::NotificationMail rule(data::Session &session);
    // A template's or a report's mail: subject and text filled, report recipients resolved.
    static core::NotificationMail other(data::Session &session, core::PreviewKind kind, const QString &to,
                                        const QString &cc, const QString &subject, const QString &priority,
                                        const QString &text, const QString &format);

    // The message of a confirmed notification: a rule about a deleted issue is not logged; the
    // images of an HTML text travel inside the mail.
    static core::MailMessage notification(const core::NotificationMail &mail);
    // The message of a confirmed template or report mail.
    static core::MailMessage message(data::Session &session, core::PreviewKind kind,
                                     const core::NotificationMail &mail, const QStringList &attachments);
};

} // namespace tarvo::mail
