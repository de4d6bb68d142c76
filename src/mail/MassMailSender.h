#pragma once

#include "mail/MailSettings.h"
#include "mail/MassMailRun.h"
#include "platform/data/Dictionary.h"
#include "platform/runtime/Worker.h"

#include <QObject>

#include <atomic>

namespace tarvo::mail {

// Runs one mass e-mail on a worker of its own, with a data session and database connection of the
// worker's thread, and reports through signals on the thread that made it: the window that started
// it stays usable while the mails go out.
class MassMailSender final : public QObject {
    Q_OBJECT
  public:
    MassMailSender(const data::Dictionary &dictionary, MailSettings settings, int contextNumber,
                   QObject *parent = nullptr);
    // Cancels a run still going and waits for it: the log of every recipient is written.
    ~MassMailSender() override;

    void start(qint32 massMailId);
    // The recipients not reached yet are logged as not sent; finished() follows.
    void cancel() { m_cancel = true; }
    bool isRunning() const { return m_worker.busy(); }
    // The worker's thread (tests ask where the mails went from).
    QThread *thread() const { return m_worker.thread(); }

  Q_SIGNALS:
    // The percent of the recipients done, whenever it grows.
    void progressed(int percent);
    void finished(const tarvo::mail::MassMailOutcome &outcome);

  private:
    data::Dictionary m_dictionary; // a handle of the data: each run makes its task's session of it
    MailSettings m_settings;
    int m_contextNumber;
    std::atomic_bool m_cancel{false};
    Worker m_worker{QStringLiteral("SendMassEMails")}; // last: it ends before what its run reads
};

} // namespace tarvo::mail
