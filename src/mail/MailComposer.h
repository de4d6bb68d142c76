#pragma once

#include "core/services/MailMessage.h"
#include "core/services/MailServices.h"
#include "mail/RecipientRoles.h"

namespace tarvo::mail {

// The mail of a notification rule, a template or a report as the preview shows it: recipients
// with their roles resolved, subject and text with their placeholders filled from the records the
// caller handed over; and the finished message EMail_Send takes from what the user confirmed.
class MailComposer final {
  public:
    // A notification rule's mail for the issue in `sources`.
    static core::NotificationMail rule(const data::Record &rule, const core::PlaceholderSources &sources,
                                       const RecipientRoles::Lookups &lookups);
    // A template's or a report's mail: subject and text filled, report recipients resolved. A
    // template's copy recipients are not taken.
    static core::NotificationMail other(const core::MailRequest &request, const QString &format,
                                        const RecipientRoles::Lookups &lookups);

    // The message of a confirmed notification: a rule about a deleted issue is not logged; the
    // images of an HTML text travel inside the mail.
    static core::MailMessage notification(const core::NotificationMail &mail);
    // The message of a confirmed template or report mail, logged for the request's owner.
    static core::MailMessage message(const core::MailRequest &request, const core::NotificationMail &mail,
                                     const QStringList &attachments);
};

} // namespace tarvo::mail
