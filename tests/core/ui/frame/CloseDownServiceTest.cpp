#include "core/ui/frame/CloseDownService.h"

#include "platform/net/NetNode.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/WindowManager.h"
#include "support/Eventually.h"
#include "support/TempDir.h"
#include "support/WindowTextFaults.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace tarvo::core::ui {
namespace {

using tarvo::test::eventually;

// The frame's close-down listener with the frame's own settings, fed packets as the network would
// hand them over, on a registry of its own.
class CloseDownReceiver : public ::testing::Test {
  protected:
    void SetUp() override
    {
        net::NetNode::Settings s;
        s.dataFolder = m_dir.path();
        s.keys = net::NetKeys::generate();
        s.computer = QStringLiteral("pc");
        s.bindAddress = QHostAddress(QHostAddress::LocalHost);
        m_node = std::make_unique<net::NetNode>(s);
        ASSERT_TRUE(m_node->start().ok());
        m_service = std::make_unique<CloseDownService>(*m_node, m_registry.openFirst());
        m_service->setThreadPoster([this](int thread, int event) { m_posted << std::pair{thread, event}; });
        m_service->setShowsFailures(false);
        m_service->setNotices({QStringLiteral("Owner's warning."),
                               QStringLiteral("This application is being closed down by an administrator."),
                               4500, 1});
        m_service->init(QStringLiteral("NetCloseAppTarvo"));
    }
    void TearDown() override
    {
        m_service.reset();
        m_node.reset();
        m_registry.end(ContextRegistry::FrameNumber);
        tarvo::ui::WindowManager::setEnding(false);
    }

    void receive(qint32 command, const QByteArray &text)
    {
        net::NetPacket packet;
        packet.command = command;
        packet.binData = text;
        packet.fromNetName = QStringLiteral("admin-pc");
        m_service->process(packet);
    }
    MaintenanceNotice *shown()
    {
        return eventually([&] { return m_service->notice() != nullptr; }) ? m_service->notice() : nullptr;
    }
    static QString text(MaintenanceNotice *notice, const QString &control)
    {
        if (auto *edit = notice->window()->findChild<QPlainTextEdit *>(control))
            return edit->toPlainText();
        if (auto *label = notice->window()->findChild<QLabel *>(control))
            return label->text();
        return QStringLiteral("missing");
    }

    tarvo::test::TempDir m_dir;
    ContextRegistry m_registry;
    std::unique_ptr<net::NetNode> m_node;
    std::unique_ptr<CloseDownService> m_service;
    QList<std::pair<int, int>> m_posted;
};

TEST_F(CloseDownReceiver, AWarningShowsItsTextCutTo400OrTheOwnersDefaultAndWhoSentIt)
{
    const struct {
        QByteArray sent;
        QString shown;
    } cases[] = {
        {{}, QStringLiteral("Owner's warning.")},
        {QByteArray(450, 'w'), QString(400, u'w')},
        {QByteArrayLiteral("Backup at noon"), QStringLiteral("Backup at noon")},
    };
    for (const auto &c : cases) {
        receive(1, c.sent);
        MaintenanceNotice *notice = shown();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->kind(), MaintenanceNotice::Kind::Warning);
        EXPECT_EQ(text(notice, QStringLiteral("DISPLAYTEXT")), c.shown);
        EXPECT_EQ(text(notice, QStringLiteral("WARNINGMESSAGEFROM")),
                  QStringLiteral("Message sent from admin-pc"));
        ASSERT_TRUE(notice->close());
        ASSERT_TRUE(eventually([&] { return m_service->notice() == nullptr; }));
    }
    EXPECT_TRUE(m_posted.isEmpty());
    receive(3, QByteArrayLiteral("other"));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_service->notice(), nullptr);
}

TEST_F(CloseDownReceiver, ACloseDownEndsAnOpenWarningThenClosesTheFrameFirst)
{
    receive(1, QByteArrayLiteral("Backup at noon"));
    MaintenanceNotice *warning = shown();
    ASSERT_NE(warning, nullptr);
    // The next request's network event ends the warning before it is taken.
    EXPECT_TRUE(m_service->takeEvent(m_service->event()));
    ASSERT_TRUE(eventually([&] { return m_service->notice() == nullptr; }));
    // Long enough for the notice to be seen before its timer ends it, however slow the machine.
    auto notices = m_service->notices();
    notices.closeDownTimer = 200;
    m_service->setNotices(notices);
    receive(2, {});
    MaintenanceNotice *closing = shown();
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->kind(), MaintenanceNotice::Kind::CloseDown);
    EXPECT_EQ(text(closing, QStringLiteral("DISPLAYTEXT:2")),
              QStringLiteral("This application is being closed down by an administrator."));
    // It says when the copy ends; until then every window is left as it is, and asks as before.
    EXPECT_TRUE(text(closing, QStringLiteral("CLOSESAT"))
                    .startsWith(QStringLiteral("Tarvo closes for maintenance at ")))
        << text(closing, QStringLiteral("CLOSESAT")).toStdString();
    EXPECT_FALSE(tarvo::ui::WindowManager::isEnding());
    // Its short timer runs out and every window is asked to close, the frame's first.
    ASSERT_TRUE(eventually([&] { return !m_posted.isEmpty(); }));
    EXPECT_EQ(m_posted.front(), (std::pair{1, Events::CloseWindow}));
    EXPECT_EQ(m_posted.size(), 2 + 2 * 64 * 6);
    // From then on no window asks a question whose answer could not keep it open.
    EXPECT_TRUE(tarvo::ui::WindowManager::isEnding());
}

// In a German session the program's notices speak German throughout: the window's title and
// heading, its button, the text shown when the administrator sent none, when the copy ends and
// who sent it.
TEST_F(CloseDownReceiver, TheNoticesSpeakTheSessionsLanguage)
{
    Translator::instance().addTable();
    auto notices = CloseDownService::programNotices();
    notices.closeDownTimer = 200;
    m_service->setNotices(notices);
    const struct {
        qint32 command;
        const char *title;
        const char *control;
        const char *text;
    } cases[] = {
        {1, "Warnung", "DISPLAYTEXT",
         "Aus Wartungsgründen muss dieses Programm beendet werden. Bitte speichern Sie sofort, woran Sie "
         "arbeiten, und beenden Sie das Programm."},
        {2, "Programm wird beendet", "DISPLAYTEXT:2",
         "Dieses Programm wird von einem Administrator beendet."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        receive(c.command, {});
        MaintenanceNotice *notice = shown();
        ASSERT_NE(notice, nullptr);
        QWidget *window = notice->window();
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(text(notice, QString::fromLatin1(c.control)), QString::fromUtf8(c.text));
        const QStringList faults = tarvo::test::windowTextFaults(window, &tarvo::test::untranslated);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        if (c.command == 1) {
            ASSERT_TRUE(notice->close());
            ASSERT_TRUE(eventually([&] { return m_service->notice() == nullptr; }));
        }
    }
    Translator::instance().clear();
}

} // namespace
} // namespace tarvo::core::ui
