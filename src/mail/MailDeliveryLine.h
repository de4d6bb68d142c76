#pragma once

#include "mail/MailSettings.h"
#include "mail/mime/MimeMessage.h"
#include "platform/runtime/Result.h"
#include "platform/runtime/Worker.h"

#include <QHash>
#include <QMutex>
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

// The program's one way out for mail: a worker takes the mails in the order they were handed over,
// so that a slow or silent server holds up the mails behind it, never a window, and each outcome
// comes back queued to this object, on the thread of the program's windows, where the mail's
// continuation runs. Nothing waits for a server but the program's end, and that only as long as it
// allows.
class MailDeliveryLine final : public QObject {
  public:
    using Done = std::function<void(const Result<void> &outcome)>;

    // The line, made on first use on the application's thread (mail is sent from the windows),
    // where its outcomes come back; it ends with the application.
    static MailDeliveryLine &instance();
    // The line when one was made, else none (nothing was ever sent).
    static MailDeliveryLine *existing();

    // Queues the mail; done runs with its outcome on the application's thread.
    void hand(DeliveryJob job, Done done);
    // Waits up to `timeoutMs` for the mails handed over so far and runs their continuations;
    // true when every one of them was delivered. Called on the application's thread.
    bool finish(int timeoutMs);

  private:
    MailDeliveryLine();
    ~MailDeliveryLine() override;
    static void end();
    void take(quint64 id, const Result<void> &outcome);

    QMutex m_mutex;
    quint64 m_lastId = 0;
    QHash<quint64, Done> m_done;
    Worker m_worker{QStringLiteral("MailDelivery")}; // last: it ends before what its tasks reach
};

} // namespace tarvo::mail
