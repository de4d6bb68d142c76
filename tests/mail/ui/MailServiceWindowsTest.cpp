/*
 * Tests the windows MailService opens by itself: the template list started from the menu and the
 * template popup for sending a mail. SetUp installs an in-memory store for window positions,
 * installs the thread hooks once per process, opens the first context and a data folder, and
 * installs SenderAccess. TearDown closes every top-level window and waits until no template list
 * is visible, then removes access, closes the data folder and drops the position store.
 */
#include "core/services/AccessStandIn.h"
#include "core/services/Services.h"
#include "core/startup/TarvoData.h"
#include "core/startup/ThreadHooks.h"
#include "mail/ui/BrowseEMailTemplates.h"
#include "mail/ui/MailService.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/ui/MemoryWindowPositionStore.h"
#include "support/Eventually.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace tarvo::mail {
namespace {

// The access system of a user who has, or has not, an address of his own.
class SenderAccess final : public core::AccessStandIn {
  public:
    QString getValue(const QString &key, const QString &userCode) override
    {
        // Only the current user, passed as an empty user code, can have an address. m_address
        // starts empty, so the user has none until a test sets it.
        return key == QLatin1String("BEN:EMail") && userCode.isEmpty() ? m_address : QString();
    }
    QString m_address;
};

// The windows the service opens for the frame and the issue windows.
class MailServiceWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        tarvo::ui::WindowManager::setDefaultPositionStore(&m_positions);
        // Windows started on contexts of their own get their sessions as in the program.
        static const bool hooked = [] {
            core::ThreadHooks::install(ContextRegistry::instance());
            return true;
        }();
        (void)hooked;
        ContextRegistry::instance().openFirst();
        ASSERT_TRUE(core::TarvoData::open(m_dir.path()).ok());
        core::Services::setAccess(&m_access);
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        // Closing a window need not take effect at once, so the test waits for the template list
        // to disappear before its data folder closes.
        test::eventually([] { return shown(QStringLiteral("BrowseEMailTemplates")) == 0; });
        core::Services::setAccess(nullptr);
        core::TarvoData::close();
        tarvo::ui::WindowManager::setDefaultPositionStore(nullptr);
    }

    // Counts visible widgets with the given object name; a hidden widget left behind by a closed
    // window is not counted.
    static int shown(const QString &name)
    {
        int n = 0;
        for (QWidget *w : QApplication::allWidgets())
            if (w->objectName() == name && w->isVisible())
                ++n;
        return n;
    }

    test::TempDir m_dir;
    test::ScriptedMessages m_messages;
    tarvo::ui::MemoryWindowPositionStore m_positions;
    SenderAccess m_access;
};

TEST_F(MailServiceWindowsTest, TheTemplateListOfTheMenuRunsOnce)
{
    MailService service;
    service.browseEMailTemplates();
    ASSERT_TRUE(test::eventually([] { return shown(QStringLiteral("BrowseEMailTemplates")) == 1; }))
        << m_messages.texts().join('|').toStdString();
    // A second start must not open another list: after events are handled, exactly one is visible
    // and no message was asked.
    service.browseEMailTemplates();
    // The second start only brings the first to the front.
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    EXPECT_EQ(shown(QStringLiteral("BrowseEMailTemplates")), 1);
    EXPECT_TRUE(m_messages.requests().empty());
}

TEST_F(MailServiceWindowsTest, TheTemplatePopupOpensOnlyForAUserWithAnAddress)
{
    MailService service;
    service.sendEMail(ContextRegistry::FrameNumber, QStringLiteral("kunde@example.org"), {}, 10, 10);
    EXPECT_EQ(shown(QStringLiteral("SendEMail")), 0);
    m_access.m_address = QStringLiteral("me@example.org");
    service.sendEMail(ContextRegistry::FrameNumber, QStringLiteral("kunde@example.org"), {}, 10, 10);
    EXPECT_EQ(shown(QStringLiteral("SendEMail")), 1);
}

} // namespace
} // namespace tarvo::mail
