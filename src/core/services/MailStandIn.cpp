/*
 * Answers every mail call by showing the not-available notice and then reporting what a user who
 * sent nothing would cause: previews and sends end Cancelled or NotSent, the logged-mail form
 * closes Cancelled, and the pickers hand back an empty choice. Callbacks run before the method
 * returns, so a caller waiting on them goes on at once.
 */
#include "core/services/MailStandIn.h"

#include "core/services/NotAvailable.h"
#include "platform/runtime/Context.h"

namespace tarvo::core {

MailOutcome MailStandIn::emailPreview(int, const MailRequest &)
{
    NotAvailable::say();
    return MailOutcome::Cancelled; // nothing was sent
}

NotificationMail MailStandIn::decideNotification(int, const NotificationRequest &)
{
    NotAvailable::say();
    NotificationMail mail;
    // NotSent rather than the struct's default Cancelled, since Cancelled would make the caller
    // stay where it was instead of going on.
    mail.decision = MailOutcome::NotSent; // not sent, but the save that asked goes on
    return mail;
}

MailOutcome MailStandIn::sendNotification(int, const NotificationMail &)
{
    NotAvailable::say();
    return MailOutcome::NotSent;
}

void MailStandIn::sendEMail(int, const QString &, const PlaceholderSources &, int, int)
{
    NotAvailable::say();
}

void MailStandIn::emailSend(int, const MailMessage &, MailDone done)
{
    NotAvailable::say();
    if (done)
        done(MailOutcome::NotSent); // not sent, so that no caller logs the mail as sent
}

void MailStandIn::updateEMails(int, qint64, FormDone done)
{
    NotAvailable::say();
    if (done)
        done(Response::Cancelled);
}
void MailStandIn::addressbook(int, AddressbookMode, const data::Record &, QWidget *, Picked picked)
{
    NotAvailable::say();
    // An empty text is the interface's sign that nothing was chosen.
    picked({});
}

void MailStandIn::selectFields(int, FieldWrap, FieldSet, QWidget *, Picked picked)
{
    NotAvailable::say();
    picked({});
}

void MailStandIn::selectTemplate(int, QWidget *, Picked picked)
{
    NotAvailable::say();
    picked({});
}

void MailStandIn::browseEMailEvents()
{
    NotAvailable::say();
}
void MailStandIn::browseEMailTemplates()
{
    NotAvailable::say();
}
void MailStandIn::browseMassEMails()
{
    NotAvailable::say();
}

} // namespace tarvo::core
