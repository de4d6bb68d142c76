#include "core/conversions/TarvoDataFixture.h"
#include "mail/MailLog.h"
#include "mail/MailSend.h"
#include "mail/MailSendWaiting.h"
#include "mail/SmtpPeerFixture.h"
#include "platform/runtime/Translator.h"

#include <QTcpServer>

#include <gtest/gtest.h>
#include <tuple>

namespace tarvo::mail {
namespace {

// A mail that does not leave, sent as the windows send it, to a real server that refuses it in one
// way or another (or to a closed port): the user reads in his language which server and why, the
// detail on a line after it, and the log keeps the mail as not sent.
enum class Refusal { ClosedPort, Login, Certificate, Recipient, DroppedInData };

// One refusal case: a name that goes into the test's name, and the first message line expected in
// English and in German.
struct Failure {
    const char *name;
    Refusal refusal;
    const char *english; // the message's first line; %1 the server's port
    const char *german;
};

const Failure kFailures[] = {
    {"ClosedPort", Refusal::ClosedPort,
     "The mail server 127.0.0.1:%1 refused the connection. Check the server and the port in the settings.",
     "Der Mailserver 127.0.0.1:%1 hat die Verbindung abgelehnt. Prüfen Sie Server und Port in den "
     "Einstellungen."},
    {"Login", Refusal::Login,
     "The mail server 127.0.0.1:%1 refused the login of \"jmu\": 535 5.7.8 Authentication credentials "
     "invalid",
     "Der Mailserver 127.0.0.1:%1 hat die Anmeldung von \"jmu\" abgelehnt: 535 5.7.8 Authentication "
     "credentials invalid"},
    {"Certificate", Refusal::Certificate, "The certificate of the mail server 127.0.0.1:%1 is not trusted.",
     "Das Zertifikat des Mailservers 127.0.0.1:%1 ist nicht vertrauenswürdig."},
    {"Recipient", Refusal::Recipient,
     "The mail server 127.0.0.1:%1 refused the recipient gone@example.org: 550 5.1.1 <gone@example.org>: "
     "Recipient address rejected: User unknown",
     "Der Mailserver 127.0.0.1:%1 hat den Empfänger gone@example.org abgelehnt: 550 5.1.1 "
     "<gone@example.org>: Recipient address rejected: User unknown"},
    {"DroppedInData", Refusal::DroppedInData, "The mail server 127.0.0.1:%1 closed the connection.",
     "Der Mailserver 127.0.0.1:%1 hat die Verbindung beendet."},
};

class MailSendFailureTest : public test::TarvoDataFixture,
                            public test::SmtpPeerHarness,
                            public ::testing::WithParamInterface<std::tuple<Failure, bool>> {
  protected:
    // The German table is global, so it must be dropped after each case.
    void TearDown() override { Translator::instance().clear(); }
};

TEST_P(MailSendFailureTest, TheUserReadsWhichServerAndWhyAndTheLogKeepsItAsNotSent)
{
    const auto &[c, german] = GetParam();
    MailSettings s;
    s.transport = MailSettings::Smtp;
    s.from = QStringLiteral("J\u00fcrgen <juergen@example.org>");
    s.sendBy = QStringLiteral("JMU");
    core::MailMessage m;
    m.logKind = core::MailLogKind::Template;
    m.owner.id = 12;
    m.to = QStringLiteral("anna@example.org");
    m.subject = QStringLiteral("Neue Version");
    m.format = QStringLiteral("HTML");
    m.text = QStringLiteral("<p>Hallo</p>");
    QTcpServer closed;
    switch (c.refusal) {
    case Refusal::ClosedPort:
        // Port 0 lets the system pick a free port; closing the server at once leaves a port that
        // refuses connections.
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        s.smtp.host = QStringLiteral("127.0.0.1");
        s.smtp.port = closed.serverPort();
        s.smtp.security = SmtpSecurity::None;
        closed.close();
        break;
    case Refusal::Login:
        // The peer accepts only jmu with "geheim" while the client logs in with "falsch", which
        // yields the 535 reply.
        startPeer(starttlsArgs() +
                  QStringList{QStringLiteral("--auth"), QStringLiteral("jmu"), QStringLiteral("geheim")});
        s.smtp = serverFor(SmtpSecurity::StartTlsRequired, QStringLiteral("jmu"), QStringLiteral("falsch"));
        break;
    case Refusal::Certificate:
        startPeer(starttlsArgs());
        // The same STARTTLS peer with credentials empty and serverFor's last argument false; the
        // expected outcome is an untrusted certificate.
        s.smtp = serverFor(SmtpSecurity::StartTlsRequired, QString(), QString(), false);
        break;
    case Refusal::Recipient:
        // The peer rejects this one address, so the mail is addressed to it.
        startPeer({QStringLiteral("--refuse"), QStringLiteral("gone@example.org")});
        s.smtp = serverFor(SmtpSecurity::None);
        m.to = QStringLiteral("gone@example.org");
        break;
    case Refusal::DroppedInData:
        startPeer({QStringLiteral("--drop-in-data")});
        s.smtp = serverFor(SmtpSecurity::None);
        break;
    }
    // Loaded after the settings and before sending, so every text shown is German.
    if (german)
        Translator::instance().addTable();

    EXPECT_EQ(test::sendAndWait(session(), m, s), MailSend::NotSent);
    // Exactly one message is expected; on failure all shown texts are printed.
    ASSERT_EQ(m_messages.requests().size(), 1u) << m_messages.texts().join(u'\n').toStdString();
    const MessageRequest shown = m_messages.requests().front();
    EXPECT_EQ(shown.title,
              german ? QStringLiteral("EMail nicht gesendet") : QStringLiteral("EMail not sent"));
    EXPECT_EQ(shown.icon, MessageIcon::Exclamation);
    const QStringList lines = shown.text.split(u'|');
    ASSERT_EQ(lines.size(), 2) << shown.text.toStdString();
    // %1 is replaced by the port actually used, e.g. the closed listener's port.
    EXPECT_EQ(lines.at(0), QString::fromUtf8(german ? c.german : c.english).arg(s.smtp.port));
    // The technical detail follows, never alone, with the dialogue's state.
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("Details: "))) << lines.at(1).toStdString();
    EXPECT_TRUE(
        lines.at(1).contains(german ? QStringLiteral("(SMTP-Zustand ") : QStringLiteral("(SMTP state ")))
        << lines.at(1).toStdString();
    // m_peer may be empty, as in the ClosedPort case, where startPeer is not called.
    if (m_peer) {
        // No mail reached the peer, even in the case that drops the connection during DATA.
        EXPECT_EQ(m_peer->received(), 0);
    }

    // Asked for silence, the failure is still logged, and nothing is shown.
    m_messages.clear();
    // With errors silenced, the failure must still reach the log.
    m.showErrors = false;
    EXPECT_EQ(test::sendAndWait(session(), m, s), MailSend::NotSent);
    EXPECT_TRUE(m_messages.texts().isEmpty());
    const std::vector<data::Record> log = records(QStringLiteral("EMails"));
    // One Failed entry for each of the two sends.
    ASSERT_EQ(log.size(), 2u);
    for (const data::Record &entry : log)
        EXPECT_EQ(entry.integer(QStringLiteral("Status")), MailLog::Failed);
}

// Combine gives 5 refusals times 2 languages, 10 cases, named like "LoginGerman".
INSTANTIATE_TEST_SUITE_P(Cases, MailSendFailureTest,
                         ::testing::Combine(::testing::ValuesIn(kFailures), ::testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "German" : "English");
                         });

} // namespace
} // namespace tarvo::mail
