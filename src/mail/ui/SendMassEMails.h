#pragma once

#include "mail/MassMailSender.h"
#include "platform/ui/WindowManager.h"

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tarvo::mail::ui {

// "Sending Mass EMails...": the run of one mass e-mail on its worker thread, with its progress
// and a Cancel, and at its end the message how many mails went out. Every other window stays
// usable meanwhile.
class SendMassEMails final : public tarvo::ui::WindowManager {
    Q_OBJECT
  public:
    SendMassEMails(Context &context, const data::Dictionary &dictionary, qint32 massMailId,
                   MailSettings settings, QObject *parent = nullptr);
    ~SendMassEMails() override;

    bool open() override;
    // Closing the window cancels the run; it closes when the run has logged every recipient.
    bool close() override;
    void takeAccepted(const QString &controlName) override;

    QProgressBar *progressBar() const { return m_bar; }
    QLabel *percentText() const { return m_percent; }
    QPushButton *cancelButton() const { return m_cancel; }
    MassMailSender &sender() const { return *m_sender; }

    // The message at the end of a run.
    static QString resultText(const MassMailOutcome &outcome);

  private:
    void progressed(int percent);
    void finished(const MassMailOutcome &outcome);

    qint32 m_massMailId;
    std::unique_ptr<MassMailSender> m_sender;
    QProgressBar *m_bar = nullptr;
    QLabel *m_percent = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_done = false;
};

} // namespace tarvo::mail::ui
