#pragma once

#include "core/services/MailServices.h"
#include "platform/ui/FormFrame.h"
#include "platform/ui/WindowManager.h"

#include <QStringList>

#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tarvo::mail::ui {

class HtmlEditor;

// EMail_Preview's confirmation window "EMail Notification": the mail as it will leave, which the
// user sends, does not send, or cancels (the caller then stays where it was). What may be changed
// depends on the settings and the kind of mail.
class EMailPreview final : public tarvo::ui::WindowManager {
    Q_OBJECT

  public:
    // Results, as the callers read them.
    static constexpr core::MailOutcome Cancelled = core::MailOutcome::Cancelled;
    static constexpr core::MailOutcome Send = core::MailOutcome::Sent;
    static constexpr core::MailOutcome DontSend = core::MailOutcome::NotSent;
    static constexpr int MaxAttachments = 20;

    struct Setup final {
        core::PreviewKind kind = core::PreviewKind::NotificationRule;
        core::NotificationMail mail;
        QStringList attachments;
        bool editable = true; // the recipients, subject and text may be changed
        // The issue the mail is about: its customer and that customer's contacts are offered as
        // recipients.
        data::Record issue;
    };

    // The file chooser of "Attach file..." (tests answer it); the platform's dialog when unset.
    using FileChooser = std::function<QStringList(QWidget *parent)>;
    static void setFileChooser(FileChooser chooser);

    EMailPreview(Context &context, Setup setup);

    bool open() override;
    // The program ends while the question is open: the mail goes as it stands, so that the save
    // that asks stores its record and its notification (without a recipient it is not sent).
    bool takeEvent(int event, const QVariant &data) override;
    void takeAccepted(const QString &controlName) override;

    core::MailOutcome result() const { return m_result; }
    // The mail as the user left it.
    core::NotificationMail mail() const;
    QStringList attachments() const;

    // Runs the window modally and answers its result.
    static core::MailOutcome run(Context &context, Setup &setup);

  private:
    void build();
    void attachFiles();
    void pickRecipient(QLineEdit *field);
    void updateSendButton();
    // Closes with the result; Send only with a recipient.
    void finish(core::MailOutcome result);
    QString eventLine() const;

    Setup m_setup;
    core::MailOutcome m_result = Cancelled;
    QLineEdit *m_to = nullptr;
    QLineEdit *m_cc = nullptr;
    QLineEdit *m_subject = nullptr;
    QPlainTextEdit *m_text = nullptr;
    HtmlEditor *m_html = nullptr;
    QComboBox *m_priority = nullptr;
    QListWidget *m_attachments = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_dontSend = nullptr;
    QPushButton *m_cancel = nullptr;
    tarvo::ui::FormFrame m_frame;
};

} // namespace tarvo::mail::ui
