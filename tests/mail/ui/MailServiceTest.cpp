/*
 * Tests MailService's notification path end to end against a local SMTP peer from SmtpPeerHarness.
 * Each test opens a fresh data folder in a temporary directory, installs MailAccess as the access
 * service, and points the Parameter settings at the peer's port. request builds a rule and an
 * issue as plain records, decideNotification composes the mail from them, and sendNotification
 * hands it on. log reads the EMails file, and awaitOutcome runs the event loop until its single
 * entry leaves Uncertain, which is how the tests see that sending finished without holding the
 * caller. TearDown removes the access service, settings and data folder again.
 */
#include "mail/ui/MailService.h"

#include "core/services/AccessStandIn.h"
#include "core/services/Services.h"
#include "core/startup/SettingsRecord.h"
#include "core/startup/TarvoData.h"
#include "mail/MailLog.h"
#include "mail/SmtpPeerFixture.h"
#include "platform/data/Cursor.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/View.h"
#include "platform/runtime/ContextRegistry.h"
#include "support/ScriptedMessages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace tarvo::mail {
namespace {

// The access system as far as mail asks it: the sender's and the users' addresses.
class MailAccess final : public core::AccessStandIn {
  public:
    // Only the BEN:EMail key is answered, compared without regard to case. An empty user code asks
    // for the sender, and of the user codes only AB has an address, so a placeholder resolving to
    // any other user gives an empty address.
    QString getValue(const QString &key, const QString &userCode) override
    {
        if (key.compare(QLatin1String("BEN:EMail"), Qt::CaseInsensitive) != 0)
            return {};
        if (userCode.isEmpty())
            return QStringLiteral("J\u00fcrgen <juergen@example.org>");
        return userCode == QLatin1String("AB") ? QStringLiteral("anna@example.org") : QString();
    }
    // This value appears as SendBy on the logged entry, as the first test checks.
    QString mak() const override { return QStringLiteral("JMU"); }
};

// The issue form's notification as the service sends it: composed from the rule and the issue it
// is handed, handed to the background, logged when the server has answered.
class MailServiceTest : public ::testing::Test, public test::SmtpPeerHarness {
  protected:
    void SetUp() override
    {
        // The first context has to be open before the data folder, since the session is then taken
        // from the frame context that every test sends under.
        ContextRegistry::instance().openFirst();
        ASSERT_TRUE(core::TarvoData::open(m_dir.path()).ok());
        Context *frame = ContextRegistry::instance().context(ContextRegistry::FrameNumber);
        ASSERT_NE(frame, nullptr);
        // m_session belongs to TarvoData and stays usable only until close in TearDown.
        m_session = core::TarvoData::session(*frame);
        core::Services::setAccess(&m_access);
    }
    void TearDown() override
    {
        // Access is removed before the folder closes, and the settings singleton is cleared so the
        // server chosen by useServer does not leak into the next test.
        core::Services::setAccess(nullptr);
        core::SettingsRecord::instance().clear();
        core::TarvoData::close();
    }

    void useServer(quint16 port)
    {
        // A new Parameter record carries email type 2, the loopback server, the peer's port and
        // security 3, with asking turned off; it becomes the process-wide settings record without
        // being stored in the file.
        core::SettingsValues v(m_session->file(QStringLiteral("Parameter"))->newRecord());
        v.setEmailType(2);
        v.setEmailServer(QStringLiteral("127.0.0.1"));
        v.setEmailServerPort(port);
        v.setEmailSecurity(3);
        v.setAskEmail(false);
        core::SettingsRecord::instance().set(v.record());
    }

    // The rule and the issue as the issue form hands them over: as values, in no buffer.
    core::NotificationRequest request(const QString &eventField)
    {
        data::Record issue = m_session->file(QStringLiteral("Bugs"))->newRecord();
        issue.setValue(QStringLiteral("ID"), 7);
        // The description mixes umlauts with markup characters so the tests can see where they are
        // escaped: the HTML body escapes them, while the subject keeps them as typed.
        issue.setValue(QStringLiteral("Description"), QStringLiteral("Gr\u00f6\u00dfe <b> & mehr"));
        issue.setValue(QStringLiteral("Responsible"), QStringLiteral("AB"));
        data::Record rule = m_session->file(QStringLiteral("EMailEvents"))->newRecord();
        rule.setValue(QStringLiteral("EventField"), eventField);
        rule.setValue(QStringLiteral("EventValue"), QStringLiteral("Any"));
        rule.setValue(QStringLiteral("EMailFormat"), QStringLiteral("HTML"));
        rule.setValue(QStringLiteral("EMailPriority"), QStringLiteral("Normal"));
        // There are three recipients: a fixed address, ^Responsible^, which MailAccess resolves
        // for user AB, and ^Fixed by^, which the issue never sets. The decided To line holds only
        // the first two, so a recipient that resolves to nothing drops out.
        rule.setValue(QStringLiteral("EMailAddress"),
                      QStringLiteral("qa@example.org, ^Responsible^, ^Fixed by^"));
        rule.setValue(QStringLiteral("EMailSubject"), QStringLiteral("Vorgang ^BUG:ID^: ^BUG:DESCRIPTION^"));
        // ^NOSUCH^ names no field and comes through unchanged in the composed text.
        rule.setValue(QStringLiteral("EMailText"), QStringLiteral("<p>^BUG:DESCRIPTION^ ^NOSUCH^</p>"));
        // The rule and the sources are returned as values, so a test may still change either
        // before deciding.
        return {rule, core::PlaceholderSources::forIssue(*m_session, issue)};
    }

    std::vector<data::Record> log()
    {
        // An empty key list reads the file without a key order. At most 100 rows are read, which
        // is plenty for the single entry these tests write, and a failed read counts as an empty
        // log.
        data::View view(*m_session->file(QStringLiteral("EMails")), std::vector<data::KeyComponent>{});
        data::Cursor cursor(view);
        auto rows = cursor.nextPage(100);
        return rows ? *rows : std::vector<data::Record>{};
    }

    // Waits, handling events, until the log holds one entry with the mail's outcome.
    bool awaitOutcome()
    {
        const auto settled = [this] {
            const std::vector<data::Record> entries = log();
            // Settled means exactly one entry whose status has moved past Uncertain; a second
            // entry would keep it from ever settling.
            return entries.size() == 1 &&
                   entries.front().integer(QStringLiteral("Status")) != MailLog::Uncertain;
        };
        // The wait lasts up to two minutes, handling events in 50 ms slices because the outcome
        // arrives through this thread's events. The final check reports whether the log settled,
        // not merely whether time ran out.
        const QDeadlineTimer deadline(120000);
        while (!settled() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return settled();
    }

    test::TempDir m_dir;
    // m_messages collects the messages shown to the user; a successful send expects none of them,
    // and a failed one expects exactly one.
    test::ScriptedMessages m_messages;
    MailAccess m_access;
    data::Session *m_session = nullptr;
};

TEST_F(MailServiceTest, ANotificationLeavesInTheBackgroundAndIsLoggedAsSent)
{
    // startPeer is given no options here, while the failure test passes one that refuses a
    // recipient.
    startPeer({});
    useServer(m_peer->port());
    MailService service;
    const core::NotificationMail decided =
        service.decideNotification(ContextRegistry::FrameNumber, request(QStringLiteral("Record entered")));
    EXPECT_EQ(decided.decision, core::MailOutcome::Sent);
    // ^Fixed by^ is missing from the To line, because the issue leaves that field empty.
    EXPECT_EQ(decided.to, QStringLiteral("qa@example.org, anna@example.org"));
    // In the HTML body, <, > and & become entities, and the unknown placeholder stays literal.
    EXPECT_EQ(decided.text, QStringLiteral("<p>Gr\u00f6\u00dfe &lt;b&gt; &amp; mehr ^NOSUCH^</p>"));
    // sendNotification returns Sent once the mail is handed off, before the server answers, which
    // is why the entry still reads Uncertain just after.
    EXPECT_EQ(service.sendNotification(ContextRegistry::FrameNumber, decided), core::MailOutcome::Sent);
    // The entry is written before the mail leaves, and its outcome from this thread's events, so the
    // caller was not held for it.
    ASSERT_EQ(log().size(), 1u);
    EXPECT_EQ(log().front().integer(QStringLiteral("Status")), MailLog::Uncertain);
    // If the wait times out, the shown messages are printed to explain why.
    ASSERT_TRUE(awaitOutcome()) << m_messages.texts().join('\n').toStdString();
    const data::Record entry = log().front();
    EXPECT_EQ(entry.integer(QStringLiteral("Status")), MailLog::Sent);
    EXPECT_EQ(entry.integer(QStringLiteral("ID")), 7);
    EXPECT_EQ(entry.text(QStringLiteral("SendBy")), QStringLiteral("JMU"));
    // The peer received one mail. Its subject has the placeholders filled but the description's
    // markup unescaped, and its envelope lists two recipients: the fixed one and the resolved
    // Responsible.
    ASSERT_EQ(m_peer->received(), 1);
    const QJsonObject mail = parsed(1);
    EXPECT_EQ(mail.value(QStringLiteral("subject")).toString(),
              QStringLiteral("Vorgang 7: Gr\u00f6\u00dfe <b> & mehr"));
    EXPECT_EQ(m_peer->envelope(1).value(QStringLiteral("to")).toArray().size(), 2);
    // A mail the server accepts shows the user nothing.
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

TEST_F(MailServiceTest, AFailedNotificationIsLoggedAsFailedAndShown)
{
    // The peer refuses the fixed recipient, so the failure comes from the server after the
    // hand-off.
    startPeer({QStringLiteral("--refuse"), QStringLiteral("qa@example.org")});
    useServer(m_peer->port());
    MailService service;
    // The call still returns Sent, because it reports only the hand-off; the refusal shows up
    // later in the log and in a message.
    EXPECT_EQ(service.sendNotification(ContextRegistry::FrameNumber,
                                       service.decideNotification(ContextRegistry::FrameNumber,
                                                                  request(QStringLiteral("Record changed")))),
              core::MailOutcome::Sent);
    ASSERT_TRUE(awaitOutcome());
    EXPECT_EQ(log().front().integer(QStringLiteral("Status")), MailLog::Failed);
    ASSERT_EQ(m_messages.texts().size(), 1);
    // The single message carries the server's 550 reply code.
    EXPECT_TRUE(m_messages.texts().first().contains(QStringLiteral("550")));
}

// The buffers are cleared before deciding and checked afterwards, which proves that composing
// reads the records in the request and never the session's file buffers.
TEST_F(MailServiceTest, ANotificationIsFilledFromTheRuleAndIssueItIsHandedNotFromTheBuffers)
{
    // A program whose name the issue's placeholder looks up in the data files.
    data::FileManager *programs = m_session->file(QStringLiteral("Programs"));
    // The program is stored in the Programs file so that ^BUG:PRGNAME^ can find its name through
    // the issue's PrgID of 5.
    ASSERT_TRUE(programs->open().ok());
    data::Record program = programs->newRecord();
    program.setValue(QStringLiteral("ID"), 5);
    program.setValue(QStringLiteral("PrgName"), QStringLiteral("Kasse"));
    ASSERT_TRUE(programs->insert(program).ok());
    core::NotificationRequest asked = request(QStringLiteral("BUG:Status changed"));
    asked.sources.issue.setValue(QStringLiteral("PrgID"), 5);
    // CC uses the same Responsible placeholder, so it resolves to the same address as the one in
    // To.
    asked.rule.setValue(QStringLiteral("EMailCC"), QStringLiteral("^Responsible^"));
    asked.rule.setValue(QStringLiteral("EMailSubject"), QStringLiteral("^BUG:PRGNAME^ ^BUG:ID^"));
    const QStringList files = {QStringLiteral("Bugs"), QStringLiteral("EMailEvents"),
                               QStringLiteral("Customer"), QStringLiteral("Programs"),
                               QStringLiteral("CustomerPrograms")};
    // Every buffer these placeholders might draw on is emptied, so any value that reaches the mail
    // came from the request.
    for (const QString &file : files)
        m_session->file(file)->buffer().clear();

    MailService service;
    const core::NotificationMail mail = service.decideNotification(ContextRegistry::FrameNumber, asked);
    EXPECT_EQ(mail.decision, core::MailOutcome::Sent);
    // The issue ID, event field and event value are carried from the request into the decided
    // mail.
    EXPECT_EQ(mail.issueId, 7);
    EXPECT_EQ(mail.eventField, QStringLiteral("BUG:Status changed"));
    EXPECT_EQ(mail.eventValue, QStringLiteral("Any"));
    EXPECT_EQ(mail.to, QStringLiteral("qa@example.org, anna@example.org"));
    EXPECT_EQ(mail.cc, QStringLiteral("anna@example.org"));
    // PRGNAME resolves to the stored program's name, "Kasse", through the lookup from the issue.
    EXPECT_EQ(mail.subject, QStringLiteral("Kasse 7"));
    EXPECT_EQ(mail.text, QStringLiteral("<p>Gr\u00f6\u00dfe &lt;b&gt; &amp; mehr ^NOSUCH^</p>"));
    EXPECT_EQ(mail.format, QStringLiteral("HTML"));
    EXPECT_EQ(mail.priority, QStringLiteral("Normal"));
    // Nothing was put into a buffer on the way.
    EXPECT_EQ(m_session->file(QStringLiteral("Bugs"))->buffer().integer(QStringLiteral("ID")), 0);
    // An ID of 0 and an empty event field show that the cleared buffers were left as they were.
    EXPECT_TRUE(m_session->file(QStringLiteral("EMailEvents"))
                    ->buffer()
                    .text(QStringLiteral("EventField"))
                    .isEmpty());
}

} // namespace
} // namespace tarvo::mail
