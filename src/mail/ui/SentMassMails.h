#pragma once

#include "mail/MailSettings.h"
#include "platform/runtime/Result.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QTreeWidget;

namespace tarvo {
class Context;
}

namespace tarvo::data {
class Session;
}

namespace tarvo::mail::ui {

// "Sent EMails" of the mass e-mail form: the log entries of the mass e-mail, newest first, with
// their outcome, and the resend of one.
class SentMassMails final : public QWidget {
    Q_OBJECT
  public:
    // The settings a resend goes out with; tests give their own.
    using SettingsSource = std::function<Result<MailSettings>()>;

    SentMassMails(Context &context, data::Session &session, QWidget *parent = nullptr);

    void setMassMail(qint32 id);
    static void setSettingsSource(SettingsSource source);

    Result<void> reload();
    QTreeWidget *list() const { return m_list; }
    QPushButton *resendButton() const { return m_resend; }
    QPushButton *deleteButton() const { return m_delete; }
    // The row's log entry: its status (1 sent, 2 error, 3 forwarded).
    int statusOf(int row) const;
    // Asks, sends the selected entry again and shows the list again.
    void resend();
    // Deletes the selected entry through the form of a logged mail, which asks first.
    void remove();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    Context &m_context;
    data::Session &m_session;
    qint32 m_massMail = 0;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_resend = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace tarvo::mail::ui
