#pragma once

#include "core/services/MailServices.h"

namespace tarvo::core {

// The e-mail subsystem while it is not built: every window says so and nothing is sent.
class MailStandIn : public MailServices {
  public:
    MailOutcome emailPreview(int contextNumber, const MailRequest &request) override;
    NotificationMail decideNotification(int contextNumber, const NotificationRequest &request) override;
    MailOutcome sendNotification(int contextNumber, const NotificationMail &mail) override;
    void sendEMail(int contextNumber, const QString &address, const PlaceholderSources &sources, int x,
                   int y) override;
    // done may be empty, because the definition checks it before calling it, so callers need not
    // pass one.
    void emailSend(int contextNumber, const MailMessage &message, MailDone done) override;
    void updateEMails(int contextNumber, qint64 row, FormDone done) override;
    void addressbook(int contextNumber, AddressbookMode mode, const data::Record &issue, QWidget *caller,
                     Picked picked) override;
    void selectFields(int contextNumber, FieldWrap wrap, FieldSet fields, QWidget *caller,
                      Picked picked) override;
    void selectTemplate(int contextNumber, QWidget *caller, Picked picked) override;
    void browseEMailEvents() override;
    void browseEMailTemplates() override;
    void browseMassEMails() override;
};

} // namespace tarvo::core
