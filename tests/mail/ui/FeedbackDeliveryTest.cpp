#include "core/help/FeedbackMail.h"
#include "core/services/AccessStandIn.h"
#include "core/services/Services.h"
#include "core/startup/SettingsRecord.h"
#include "core/startup/SettingsValues.h"
#include "core/startup/TarvoData.h"
#include "mail/MailSendWaiting.h"
#include "mail/SmtpPeerFixture.h"
#include "mail/ui/MailService.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/ContextRegistry.h"
#include "support/Eventually.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QJsonArray>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace tarvo::mail {
namespace {

// A user who has no mail address in the access system.
class WithoutAddress final : public core::AccessStandIn {
  public:
    // Every lookup answers empty, so the sender can only come from the address typed into the
    // feedback.
    QString getValue(const QString &, const QString &) override { return {}; }
    QString mak() const override { return QStringLiteral("JMU"); }
};

// The feedback leaves through the mail core from the address the user typed.
class FeedbackDelivery : public ::testing::Test, public test::SmtpPeerHarness {
  protected:
    void SetUp() override
    {
        // The first context must be open before the store is opened and before the frame context
        // is looked up.
        ContextRegistry::instance().openFirst();
        ASSERT_TRUE(core::TarvoData::open(m_dir.path()).ok());
        Context *frame = ContextRegistry::instance().context(ContextRegistry::FrameNumber);
        // useServer dereferences this frame, so a missing one must stop the test here.
        ASSERT_NE(frame, nullptr);
        core::Services::setAccess(&m_access);
        startPeer({});
        useServer(m_peer->port());
    }
    void useServer(quint16 port)
    {
        Context *frame = ContextRegistry::instance().context(ContextRegistry::FrameNumber);
        data::Session *session = core::TarvoData::session(*frame);
        // The record is only installed in SettingsRecord, which TearDown clears; a second call, as
        // in the silent-server test, replaces the first.
        core::SettingsValues v(session->file(QStringLiteral("Parameter"))->newRecord());
        v.setEmailType(2);
        v.setEmailServer(QStringLiteral("127.0.0.1"));
        v.setEmailServerPort(port);
        v.setEmailSecurity(3);
        core::SettingsRecord::instance().set(v.record());
    }
    void TearDown() override
    {
        core::Services::setAccess(nullptr);
        core::SettingsRecord::instance().clear();
        core::TarvoData::close();
    }
    // Sends as the feedback window does and waits for the answer.
    static core::MailOutcome send(MailService &service, const core::MailMessage &message)
    {
        test::MailAnswer<core::MailOutcome> answer;
        service.emailSend(ContextRegistry::FrameNumber, message, answer.receiver());
        // If the wait yields no value, the result reads as Cancelled, which matches neither Sent
        // nor NotSent, so any expectation on the outcome fails.
        return answer.wait().value_or(core::MailOutcome::Cancelled);
    }
    core::MailMessage feedback(const QString &sender) const
    {
        core::FeedbackMail mail{sender, QStringLiteral("Please add a dark mode."), QStringLiteral("4.1"),
                                QStringLiteral("/opt/tarvo"), m_dir.path()};
        return mail.message();
    }

    test::TempDir m_dir;
    test::ScriptedMessages m_messages;
    WithoutAddress m_access;
};

TEST_F(FeedbackDelivery, GoesToSupportFromTheTypedAddress)
{
    MailService service;
    // The blanks around the typed address must be gone from the envelope's sender; on failure the
    // collected message texts are printed.
    ASSERT_EQ(send(service, feedback(QStringLiteral(" anna@example.org "))), core::MailOutcome::Sent)
        << m_messages.texts().join('\n').toStdString();
    ASSERT_EQ(m_peer->received(), 1);
    // Received mails are counted from 1, so this is the only one.
    const QJsonObject envelope = m_peer->envelope(1);
    EXPECT_EQ(envelope.value(QStringLiteral("from")).toString(), QStringLiteral("anna@example.org"));
    EXPECT_EQ(envelope.value(QStringLiteral("to")).toArray().first().toString(),
              core::MakerAddresses::support());
    const QJsonObject mail = parsed(1);
    EXPECT_EQ(mail.value(QStringLiteral("subject")).toString(), QStringLiteral("Tarvo Feedback"));
    // A mail that was sent leaves no message for the user.
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

TEST_F(FeedbackDelivery, ASenderThatCouldCarryASecondLineOrAddressIsRefused)
{
    MailService service;
    // One sender carries a line break and a further header, the other a second address after a
    // comma; each must be refused with exactly one message and without reaching the peer.
    for (const QString &sender : {QStringLiteral("anna@example.org\r\nBcc: eve@example.org"),
                                  QStringLiteral("anna@example.org, eve@example.org")}) {
        // Cleared on each pass so the count belongs to this sender alone.
        m_messages.clear();
        EXPECT_EQ(send(service, feedback(sender)), core::MailOutcome::NotSent);
        EXPECT_EQ(m_messages.texts().size(), 1);
    }
    EXPECT_EQ(m_peer->received(), 0);
}

// A server that takes the connection and never greets: the window that sent goes on, its events
// handled, and learns the outcome, with its reason, once the connection is gone.
TEST_F(FeedbackDelivery, TheSenderGoesOnWhileTheServerIsSilentAndLearnsWhyItFailed)
{
    QTcpServer silent;
    // Port 0 lets the system pick a free port, which serverPort then reports to the settings.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    useServer(silent.serverPort());
    MailService service;
    test::MailAnswer<core::MailOutcome> answer;
    bool answeredBeforeReturn = false;
    const auto take = answer.receiver();
    // The callback records that it ran before passing the outcome on, so the test can tell whether
    // the answer came back within emailSend itself.
    service.emailSend(ContextRegistry::FrameNumber, feedback(QStringLiteral("anna@example.org")),
                      [&answeredBeforeReturn, take](core::MailOutcome outcome) {
                          answeredBeforeReturn = true;
                          take(outcome);
                      });
    EXPECT_FALSE(answeredBeforeReturn);
    // The events keep being handled: the connection is taken here while the mail waits for a greeting.
    ASSERT_TRUE(test::eventually([&] { return silent.hasPendingConnections(); }));
    EXPECT_FALSE(answeredBeforeReturn);
    // Aborting the connection before any greeting must yield NotSent and a message whose text says
    // the connection was closed.
    silent.nextPendingConnection()->abort();
    EXPECT_EQ(answer.wait(), core::MailOutcome::NotSent);
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts().first().contains(QStringLiteral("closed the connection")))
        << m_messages.texts().first().toStdString();
    // The settings point at the silent server, so the scripted peer never sees the mail.
    EXPECT_EQ(m_peer->received(), 0);
}

} // namespace
} // namespace tarvo::mail
