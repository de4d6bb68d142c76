#include "core/ui/help/FeedbackWindow.h"

#include "CoreWindowsFixture.h"
#include "core/services/MailStandIn.h"
#include "core/ui/usersettings/UserSettingsWindow.h"
#include "platform/runtime/Messages.h"
#include "support/Eventually.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace tarvo::core::ui::test {
namespace {

// The mail core as the feedback sees it: notes each mail and answers as told.
class FeedbackMailService final : public MailStandIn {
  public:
    // The answer comes as a server's does: later, from the events.
    void emailSend(int, const MailMessage &message, MailDone done) override
    {
        // The message is noted before the answer is queued, so a test can count sends while the
        // window is still waiting.
        sent.push_back(message);
        // The answer is captured when the mail is sent and delivered only when the event loop next
        // runs, so isSending stays true between the press and the answer, and a later change of
        // answer affects only later sends.
        QMetaObject::invokeMethod(
            &m_events, [done, answer = answer] { done(answer); }, Qt::QueuedConnection);
    }
    std::vector<MailMessage> sent;
    // Tests set this before pressing Send; by default the mail goes out.
    MailOutcome answer = MailOutcome::Sent;

  private:
    // The queued answer is tied to this object, and Qt does not run a queued functor whose context
    // object is gone, so no answer arrives after the service is destroyed.
    QObject m_events;
};

class Feedback : public CoreWindowsFixture {
  protected:
    void SetUp() override
    {
        CoreWindowsFixture::SetUp();
        // The mail service is installed after the base fixture has set access and the dictionary.
        Services::setMail(&m_mail);
    }
    void TearDown() override
    {
        CoreWindowsFixture::TearDown();
        // The service is removed only after the base TearDown has closed the windows, so a window
        // closing there can still reach it.
        Services::setMail(nullptr);
    }
    FeedbackWindow *openFeedback()
    {
        // This gives null when the window did not open and deleted itself.
        return start<FeedbackWindow>([](Context &context) { return new FeedbackWindow(context); });
    }
    static void press(FeedbackWindow *window, const char *button)
    {
        // The button is found by object name and clicked at once, so a name the window does not
        // use would dereference null.
        window->window()->findChild<QPushButton *>(QLatin1String(button))->click();
    }

    FeedbackMailService m_mail;
};

TEST_F(Feedback, IsRefusedWithoutAnAddressOrATextAndStaysOpen)
{
    FeedbackWindow *feedback = openFeedback();
    EXPECT_TRUE(feedback->sender()->text().isEmpty()); // the user has no address in the access library
    feedback->text()->setPlainText(QStringLiteral("Please add a dark mode."));
    // The first press has a text but no address, which gives the first message.
    press(feedback, "SendFeedback");
    feedback->sender()->setText(QStringLiteral("anna@example.org"));
    feedback->text()->clear();
    // The second press has an address but no text, which gives the second message; neither press
    // reaches the mail service.
    press(feedback, "SendFeedback");
    EXPECT_EQ(m_messages.texts(), (QStringList{QStringLiteral("You have to enter your EMail address!"),
                                               QStringLiteral("You have to enter an EMail text!")}));
    EXPECT_TRUE(m_mail.sent.empty());
    EXPECT_TRUE(feedback->isOpen());
}

TEST_F(Feedback, AMailThatDidNotLeaveKeepsTheTextAndOneThatLeftCloses)
{
    FeedbackWindow *feedback = openFeedback();
    feedback->sender()->setText(QStringLiteral("anna@example.org"));
    feedback->text()->setPlainText(QStringLiteral("Please add a dark mode."));
    // The first answer reports failure, so the window must stay open and keep the text.
    m_mail.answer = MailOutcome::NotSent;
    press(feedback, "SendFeedback");
    // A second press while the mail is on its way sends nothing more.
    EXPECT_TRUE(feedback->isSending());
    press(feedback, "SendFeedback");
    // This waits for the queued answer to arrive and end the sending state.
    ASSERT_TRUE(tarvo::test::eventually([&] { return !feedback->isSending(); }));
    // Two presses gave only one mail, because the second came while the first was pending.
    ASSERT_EQ(m_mail.sent.size(), 1u);
    EXPECT_TRUE(feedback->isOpen());
    EXPECT_EQ(feedback->text()->toPlainText(), QStringLiteral("Please add a dark mode."));

    m_mail.answer = MailOutcome::Sent;
    // A guarded pointer is used because the window may delete itself on closing, which would leave
    // feedback dangling.
    QPointer<FeedbackWindow> window(feedback);
    press(feedback, "SendFeedback");
    // Either a deleted window or a closed one counts as closed.
    ASSERT_TRUE(tarvo::test::eventually([&] { return !window || !window->isOpen(); }));
    ASSERT_EQ(m_mail.sent.size(), 2u);
    const MailMessage &mail = m_mail.sent.back();
    EXPECT_EQ(mail.subject, QStringLiteral("Tarvo Feedback"));
    // The body starts with lines joined by CRLF, with the address on the second line, and ends
    // with a blank line followed by the text as typed.
    EXPECT_TRUE(mail.text.startsWith(QStringLiteral("Version: 4.1\r\nEMail: anna@example.org\r\n")));
    EXPECT_TRUE(mail.text.endsWith(QStringLiteral("\r\n\r\nPlease add a dark mode.")));
    // The body also carries the data folder that the fixture gave the access library.
    EXPECT_TRUE(mail.text.contains(QStringLiteral("Data path: ") + m_dir.path()));
    EXPECT_TRUE(m_messages.texts().isEmpty()); // nothing asked on the close after sending
}

TEST_F(Feedback, ClosingAsksOnlyWhenTextWasWritten)
{
    FeedbackWindow *feedback = openFeedback();
    feedback->text()->setPlainText(QStringLiteral("Half a thought"));
    // The scripted No answers the close question, so the window stays open.
    m_messages.answer(Button::No);
    press(feedback, "Close");
    EXPECT_TRUE(feedback->isOpen());
    EXPECT_EQ(m_messages.texts(),
              QStringList{QStringLiteral("Are you sure you want to close without sending the feedback?")});
    feedback->text()->clear();
    // With the text cleared, Close goes through without asking, so the message count stays at one.
    press(feedback, "Close");
    EXPECT_FALSE(feedback->isOpen());
    EXPECT_EQ(m_messages.texts().size(), 1);
}

// No to the question, on Escape or on the dialog's own way out, keeps the window in front of the
// user with the text; Help > Send Feedback then brings that window forward.
TEST_F(Feedback, NoKeepsTheWindowShownAndReachable)
{
    FeedbackWindow *feedback = openFeedback();
    feedback->text()->setPlainText(QStringLiteral("Half a thought"));
    feedback->text()->setFocus();
    m_messages.answer(Button::No);
    // Escape in the text edit goes the same way as Close: the question is asked, and No keeps the
    // window.
    QTest::keyClick(feedback->text(), Qt::Key_Escape);
    EXPECT_TRUE(feedback->isOpen());
    EXPECT_TRUE(feedback->window()->isVisible());
    m_messages.answer(Button::No);
    // The dialog's own reject asks the same question; settle lets any posted work finish before
    // the window is checked.
    qobject_cast<QDialog *>(feedback->window())->reject();
    settle();
    EXPECT_TRUE(feedback->isOpen());
    EXPECT_TRUE(feedback->window()->isVisible());
    EXPECT_EQ(m_messages.texts().size(), 2);

    // A second start either gives no window or one that is not open, while the first stays visible
    // with its text.
    FeedbackWindow *second = openFeedback();
    EXPECT_TRUE(!second || !second->isOpen());
    EXPECT_TRUE(feedback->window()->isVisible());
    EXPECT_EQ(feedback->text()->toPlainText(), QStringLiteral("Half a thought"));
}

// Feedback and user settings run once: a second start brings the first to the front.
TEST_F(Feedback, ASecondStartOfARunOnceWindowOpensNoOther)
{
    // The same check runs on both run-once windows, first the feedback and then the user settings.
    for (const bool settings : {false, true}) {
        const auto make = [this, settings](Context &context) -> tarvo::ui::WindowManager * {
            if (settings)
                return new UserSettingsWindow(context, userIni(), {}, true);
            return new FeedbackWindow(context);
        };
        tarvo::ui::WindowManager *first = start<tarvo::ui::WindowManager>(make);
        ASSERT_TRUE(first->isOpen());
        // The first window is minimized so the test can see the second start restore it.
        first->window()->showMinimized();
        tarvo::ui::WindowManager *second = start<tarvo::ui::WindowManager>(make);
        EXPECT_TRUE(!second || !second->isOpen());
        // The restore happens later, from the events, so the test waits for it.
        EXPECT_TRUE(tarvo::test::eventually([first]() { return !first->window()->isMinimized(); }));
        // The qualified call runs the base close directly rather than any override, so the next
        // round starts with neither window open.
        first->WindowManager::close();
        settle();
    }
}

} // namespace
} // namespace tarvo::core::ui::test
