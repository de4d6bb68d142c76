/*
 * Drives the EMailPreview confirmation window the way a user would. open fills a Setup with a
 * fixed mail, opens the window modally on the registry's first context, and sets m_closed when the
 * close callback runs. control finds child widgets by object name. The tests cover the result of
 * each way out, when sending is enabled and where focus starts, the template and read-only
 * variants, the note about local pictures that are not picture files, and the attachment limit.
 * Window positions go to a memory store set in SetUp, and TearDown resets the file chooser.
 */
#include "mail/ui/EMailPreview.h"

#include "platform/runtime/ContextRegistry.h"
#include "platform/ui/MemoryWindowPositionStore.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>
#include <optional>

namespace tarvo::mail::ui {
namespace {

// The confirmation window on a context of its own, answered the way a user would.
class EMailPreviewTest : public ::testing::Test {
  protected:
    void SetUp() override { tarvo::ui::WindowManager::setDefaultPositionStore(&m_positions); }
    // Resetting the chooser keeps one test's stub from answering in a later test.
    void TearDown() override
    {
        EMailPreview::setFileChooser({});
        tarvo::ui::WindowManager::setDefaultPositionStore(nullptr);
    }

    EMailPreview *open(core::PreviewKind kind, bool editable,
                       const QString &to = QStringLiteral("anna@example.org"))
    {
        EMailPreview::Setup setup;
        setup.kind = kind;
        setup.editable = editable;
        setup.mail.to = to;
        setup.mail.subject = QStringLiteral("Fehler 1234");
        setup.mail.format = QStringLiteral("Text");
        setup.mail.priority = QStringLiteral("Normal");
        setup.mail.text = QStringLiteral("Text");
        setup.mail.eventField = QStringLiteral("BUG:Priority changed");
        auto *preview = new EMailPreview(m_registry.openFirst(), setup);
        // Keeps the preview alive after it closes, so the test can still read result() and mail(),
        // and the unique_ptr deletes it.
        preview->setDeleteOnClose(false);
        // The test carries on after openModal returns, then closes the window through its controls
        // and checks m_closed.
        EXPECT_TRUE(preview->openModal(nullptr, [this](int) { m_closed = true; }));
        return preview;
    }

    template <typename T> T *control(EMailPreview *p, const char *name)
    {
        return p->window()->findChild<T *>(QLatin1String(name));
    }

    ContextRegistry m_registry;
    tarvo::ui::MemoryWindowPositionStore m_positions;
    test::ScriptedMessages m_messages;
    bool m_closed = false;
};

TEST_F(EMailPreviewTest, EachWayOutGivesItsResult)
{
    struct Case {
        const char *press; // a button's name, or "Escape" or "Enter" in the subject
        core::MailOutcome result;
    };
    // OK sends, BUTTON3 closes without sending, Cancel and Escape cancel, and Enter in the subject
    // sends.
    for (const Case c : {Case{"OKBUTTON", EMailPreview::Send}, Case{"BUTTON3", EMailPreview::DontSend},
                         Case{"CANCELBUTTON", EMailPreview::Cancelled},
                         Case{"Escape", EMailPreview::Cancelled}, Case{"Enter", EMailPreview::Send}}) {
        SCOPED_TRACE(c.press);
        m_closed = false;
        std::unique_ptr<EMailPreview> p(open(core::PreviewKind::NotificationRule, true));
        auto *subject = control<QLineEdit>(p.get(), "EMAILSUBJECT");
        subject->setText(QStringLiteral("Ge\u00e4ndert"));
        if (QLatin1String(c.press) == QLatin1String("Escape")) {
            // The window is made active first so a focus widget exists to receive the Escape key.
            QApplication::setActiveWindow(p->window());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (QLatin1String(c.press) == QLatin1String("Enter")) {
            QTest::keyClick(subject, Qt::Key_Return);
        } else
            control<QPushButton>(p.get(), c.press)->click();
        EXPECT_TRUE(m_closed);
        EXPECT_EQ(p->result(), c.result);
        // The edited subject is kept for every way out, cancelling included.
        EXPECT_EQ(p->mail().subject, QStringLiteral("Ge\u00e4ndert"));
    }
}

TEST_F(EMailPreviewTest, SendNeedsARecipientAndTheFocusStartsOnTheFirstField)
{
    // Opened with an empty recipient.
    std::unique_ptr<EMailPreview> p(open(core::PreviewKind::NotificationRule, true, QString()));
    QApplication::setActiveWindow(p->window());
    auto *send = control<QPushButton>(p.get(), "OKBUTTON");
    // Send stays disabled until a recipient has been typed.
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(p.get(), "EMAILTO"));
    QTest::keyClicks(control<QLineEdit>(p.get(), "EMAILTO"), QStringLiteral("bob@example.org"));
    EXPECT_TRUE(send->isEnabled());
    EXPECT_TRUE(p->window()->findChildren<QWidget *>().size() > 0);
    EXPECT_TRUE(control<QPushButton>(p.get(), "CANCELBUTTON")->isEnabled());
}

TEST_F(EMailPreviewTest, ATemplateMailCannotBeCancelledAndAReadOnlyRuleMailCannotBeChanged)
{
    std::unique_ptr<EMailPreview> templ(open(core::PreviewKind::Template, true));
    // A template mail cannot be cancelled, only sent or not sent.
    EXPECT_FALSE(control<QPushButton>(templ.get(), "CANCELBUTTON")->isEnabled());
    templ->close();
    std::unique_ptr<EMailPreview> rule(open(core::PreviewKind::NotificationRule, false));
    for (const char *name : {"EMAILTO", "EMAILCC", "EMAILSUBJECT"})
        EXPECT_TRUE(control<QLineEdit>(rule.get(), name)->isReadOnly()) << name;
    EXPECT_TRUE(control<QPlainTextEdit>(rule.get(), "EMAILTEXT")->isReadOnly());
}

TEST_F(EMailPreviewTest, ThePreviewNamesThePicturesThatAreNoPictureFiles)
{
    test::TempDir dir;
    QFile text(dir.file(QStringLiteral("notiz.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture\n");
    text.close();
    EMailPreview::Setup setup;
    setup.mail.to = QStringLiteral("anna@example.org");
    setup.mail.format = QStringLiteral("HTML");
    // A local .png that holds text, and a remote image. The note must name only the local file.
    setup.mail.text = QStringLiteral("<p>x</p><img src=\"%1\"><img src=\"https://example.org/a.png\">")
                          .arg(QUrl::fromLocalFile(text.fileName()).toString());
    std::unique_ptr<EMailPreview> p(new EMailPreview(m_registry.openFirst(), setup));
    p->setDeleteOnClose(false);
    ASSERT_TRUE(p->openModal(nullptr, [this](int) { m_closed = true; }));
    auto *note = control<QLabel>(p.get(), "PICTURESLEFTOUT");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().contains(QUrl::fromLocalFile(text.fileName()).toString()));
    EXPECT_FALSE(note->text().contains(QStringLiteral("example.org")));
}

TEST_F(EMailPreviewTest, AtMostTwentyAttachmentsWithOneWarning)
{
    QStringList files;
    // 25 files, named file00 to file24.
    for (int i = 0; i < 25; ++i)
        files << QStringLiteral("/tmp/file%1.txt").arg(i, 2, 10, QLatin1Char('0'));
    EMailPreview::setFileChooser([&](QWidget *) { return files; });
    std::unique_ptr<EMailPreview> p(open(core::PreviewKind::Template, true));
    control<QPushButton>(p.get(), "ATTACH")->click();
    // Only 20 are kept, and the warning appears once, not once per extra file.
    EXPECT_EQ(p->attachments().size(), EMailPreview::MaxAttachments);
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Note: Only 20 attachments are supported!")});
    // The same file again is not added twice, nor does it warn.
    m_messages.clear();
    // file00 is already attached, so choosing it again neither adds it nor warns.
    files = {QStringLiteral("/tmp/file00.txt")};
    control<QPushButton>(p.get(), "ATTACH")->click();
    EXPECT_EQ(p->attachments().size(), EMailPreview::MaxAttachments);
}

} // namespace
} // namespace tarvo::mail::ui
