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

    // Sends the feedback; false (the window stays open with its text) when it was refused or the
    // mail could not be sent.
    bool send();

    QLineEdit *sender() const { return m_sender; }
    QPlainTextEdit *text() const { return m_text; }

  private:
    // True when nothing was typed, or the user agreed to throw the text away.
    bool mayDropText() const;

    tarvo::ui::FormFrame m_frame;
    QLineEdit *m_sender = nullptr;
    QPlainTextEdit *m_text = nullptr;
};

} // namespace tarvo::core::ui
