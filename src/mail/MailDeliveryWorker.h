#pragma once

#include "mail/MailSettings.h"
#include "mail/mime/MimeMessage.h"
#include "platform/runtime/Result.h"

#include <QMetaType>
#include <QObject>
#include <QStringList>

#include <functional>

namespace tarvo::mail {

// One mail to hand over, made on the thread that sent it.
struct DeliveryJob final {
    quint64 id = 0;
    MimeContent content;
    QStringList recipients;
    MailSettings settings;
};

// Hands the program's mails to their transport one after the other, on the thread it was moved
// to: a slow or silent server holds up the mails behind it, never a window.
class MailDeliveryWorker final : public QObject {
    Q_OBJECT
  public:
    // afterEach runs on the worker's thread once a mail's outcome has been signalled.
    explicit MailDeliveryWorker(std::function<void()> afterEach);

    void deliver(const tarvo::mail::DeliveryJob &job);

  Q_SIGNALS:
    void delivered(quint64 id, const tarvo::Result<void> &outcome);

  private:
    std::function<void()> m_afterEach;
};

} // namespace tarvo::mail

Q_DECLARE_METATYPE(tarvo::Result<void>)
