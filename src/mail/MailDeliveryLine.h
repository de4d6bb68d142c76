#pragma once

#include "mail/MailDeliveryWorker.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QThread>
#include <QWaitCondition>

namespace tarvo::mail {

// The program's one way out for mail: a worker on a thread of its own takes the mails in the order
// they were handed over, and each outcome comes back by queued signal to this object, on the
// thread of the program's windows, where the mail's continuation runs. Nothing waits for a server
// but the program's end, and that only as long as it allows.
class MailDeliveryLine final : public QObject {
  public:
    using Done = std::function<void(const Result<void> &outcome)>;

    // The line, made on first use on the application's thread; it ends with the application.
    static MailDeliveryLine &instance();
    // The line when one was made, else none (nothing was ever sent).
    static MailDeliveryLine *existing();

    // Queues the mail; done runs with its outcome on the application's thread.
    void hand(DeliveryJob job, Done done);
    // Waits up to `timeoutMs` for the mails handed over so far and runs their continuations;
    // true when every one of them was delivered. Called on the application's thread.
    bool finish(int timeoutMs);
    int pending() const;

  private:
    MailDeliveryLine();
    ~MailDeliveryLine() override;
    static void end();
    void take(quint64 id, const Result<void> &outcome);
    void oneDone();

    QThread m_thread;
    MailDeliveryWorker *m_worker = nullptr;
    mutable QMutex m_mutex;
    QWaitCondition m_idle;
    int m_pending = 0;
    quint64 m_lastId = 0;
    QHash<quint64, Done> m_done;
};

} // namespace tarvo::mail
