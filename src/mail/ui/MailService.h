#pragma once

#include "core/services/MailServices.h"

namespace tarvo::mail {

// The e-mail subsystem as the core and the issue tracking call it: the mail preview, sending
// with its log, and the notifications of the issue form, which leave in the background so that
// the form is never held while a server answers; the template list, the template popup, the
// form of a logged mail, the pickers of other forms' mail fields (address book, field picker,
// template list), and the lists of notification rules and of mass e-mails.
class MailService final : public core::MailServices {
  public:
    core::MailOutcome emailPreview(int contextNumber, const core::MailRequest &request) override;
    core::NotificationMail decideNotification(int contextNumber,
                                              const core::NotificationRequest &request) override;
    core::MailOutcome sendNotification(int contextNumber, const core::NotificationMail &mail) override;
    void emailSend(int contextNumber, const core::MailMessage &message, MailDone done) override;
    void browseEMailEvents() override;
    void browseMassEMails() override;
    void sendEMail(int contextNumber, const QString &address, const core::PlaceholderSources &sources, int x,
                   int y) override;
    void updateEMails(int contextNumber, qint64 row, core::FormDone done) override;
    void browseEMailTemplates() override;
    void addressbook(int contextNumber, core::AddressbookMode mode, const data::Record &issue,
                     QWidget *caller, Picked picked) override;
    void selectFields(int contextNumber, core::FieldWrap wrap, core::FieldSet fields, QWidget *caller,
                      Picked picked) override;
    void selectTemplate(int contextNumber, QWidget *caller, Picked picked) override;
};

} // namespace tarvo::mail
