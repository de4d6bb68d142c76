#pragma once

#include "platform/ui/FormFrame.h"
#include "platform/ui/WindowManager.h"

class QLineEdit;
class QPlainTextEdit;

namespace tarvo {
class RunOnce;
}

namespace tarvo::core::ui {

// Feedback: a message from the user to the maker's support, mailed as plain text with the
// version and the paths added. Runs once; a mail that could not be sent leaves the text in place.
class FeedbackWindow final : public tarvo::ui::WindowManager {
    Q_OBJECT

  public:
    explicit FeedbackWindow(Context &context);

    // FeedbackThread: the one Feedback window of the run.
    static RunOnce &runOnce();

    bool open() override;
    bool close() override;
    bool askToEnd() override;
    void takeAccepted(const QString &controlName) override;

    // Hands the feedback to the mail core; false when it was refused (or one is still on its
    // way). The window closes once the mail has left and stays open with its text when it could
    // not be sent.
    bool send();
    // True while a mail is on its way.
    bool isSending() const { return m_sending; }

    QLineEdit *sender() const { return m_sender; }
    QPlainTextEdit *text() const { return m_text; }

  private:
    // True when nothing was typed, or the user agreed to throw the text away.
    bool mayDropText() const;

    tarvo::ui::FormFrame m_frame;
    QLineEdit *m_sender = nullptr;
    QPlainTextEdit *m_text = nullptr;
    bool m_sending = false;
};

} // namespace tarvo::core::ui
