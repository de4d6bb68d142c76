/*
 * Runs SmtpClient against a real SMTP peer process that SmtpPeerFixture starts on 127.0.0.1.
 * Parameterised dialogue cases combine plain, STARTTLS and implicit-TLS peers with an optional
 * login and offered mechanisms, then check the envelope the peer recorded. Failure cases check
 * that the error text contains the server's or the TLS layer's words and that nothing was
 * delivered. Further tests cover addresses that try to inject commands, a closed port, the work
 * run before a message is handed over, the bounded transcript on one connection, and dot stuffing.
 */
#include "mail/smtp/SmtpClient.h"

#include "mail/SmtpPeerFixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace tarvo::mail {
namespace {

using test::SmtpPeerFixture;

// The body has a line that begins with a dot, so every delivery goes through dot stuffing. The
// sender carries a display name, while the envelope must hold only the bare address.
SmtpEnvelope simpleMail(const QString &to = QStringLiteral("anna@example.org"))
{
    SmtpEnvelope e;
    e.from = QStringLiteral("\"Tarvo\" <tarvo@example.org>");
    e.recipients = {to};
    e.data = "Subject: test\r\n\r\n.a line that starts with a dot\r\nend\r\n";
    return e;
}

// How the server is set up and what the client is asked to do.
enum class Peer { Plain, StartTls, Tls };

// expectTls is the peer's own report of whether the mail arrived over TLS, not the client's
// setting.
struct DialogueCase {
    const char *name;
    Peer peer;
    SmtpSecurity security;
    bool auth;
    const char *mechanisms; // offered AUTH mechanisms, empty for the server's own
    bool plainAuth;         // the server takes a login without encryption
    bool expectTls;
};

// StartTlsWhenNotOffered falls back to plain text without a login. PlainLoginToThisComputer is the
// only login without TLS: it needs security None and a peer started with --plain-auth.
const DialogueCase kDialogues[] = {
    {"NoEncryptionNoLogin", Peer::Plain, SmtpSecurity::None, false, "", false, false},
    {"StartTlsWhenOfferedWithLogin", Peer::StartTls, SmtpSecurity::StartTlsWhenOffered, true, "", false,
     true},
    {"StartTlsWhenNotOfferedNoLogin", Peer::Plain, SmtpSecurity::StartTlsWhenOffered, false, "", false,
     false},
    {"StartTlsRequiredPlainOnly", Peer::StartTls, SmtpSecurity::StartTlsRequired, true, "PLAIN", false, true},
    {"TlsFromTheStart", Peer::Tls, SmtpSecurity::Tls, true, "LOGIN", false, true},
    {"PlainLoginToThisComputer", Peer::Plain, SmtpSecurity::None, true, "", true, false},
};

class SmtpDialogueTest : public SmtpPeerFixture, public ::testing::WithParamInterface<DialogueCase> {};

TEST_P(SmtpDialogueTest, TheMailArrivesAsSentWithTheAskedProtection)
{
    const DialogueCase &c = GetParam();
    // A password longer than one Base64 line of a mail body: AUTH must not wrap it.
    const QString password = QStringLiteral("p\u00e4ss-") + QString(150, QLatin1Char('w'));
    // The peer kind chooses the TLS arguments: STARTTLS, TLS from the start, or none.
    QStringList args = c.peer == Peer::StartTls ? starttlsArgs()
                       : c.peer == Peer::Tls    ? tlsArgs()
                                                : QStringList();
    // With these arguments the peer requires a login of "sender" with the same password the client
    // is given.
    if (c.auth)
        args << QStringLiteral("--auth") << QStringLiteral("sender") << password;
    if (c.plainAuth)
        args << QStringLiteral("--plain-auth");
    if (*c.mechanisms)
        args << QStringLiteral("--mechanisms") << QString::fromLatin1(c.mechanisms);
    startPeer(args);
    SmtpClient client(
        serverFor(c.security, c.auth ? QStringLiteral("sender") : QString(), c.auth ? password : QString()));
    const auto sent = client.send(simpleMail());
    // On failure, prints the client's error and its whole transcript to show where the dialogue
    // stopped.
    ASSERT_TRUE(sent) << sent.error().message.toStdString() << "\n"
                      << client.transcript().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(m_peer->received(), 1);
    const QJsonObject envelope = m_peer->envelope(1);
    EXPECT_EQ(envelope.value(QStringLiteral("from")).toString(), QStringLiteral("tarvo@example.org"));
    EXPECT_EQ(envelope.value(QStringLiteral("to")).toArray().first().toString(),
              QStringLiteral("anna@example.org"));
    EXPECT_EQ(envelope.value(QStringLiteral("tls")).toBool(), c.expectTls);
    EXPECT_EQ(envelope.value(QStringLiteral("login")).toString(),
              c.auth ? QStringLiteral("sender") : QString());
    // The dot-stuffed line arrives with its one dot.
    EXPECT_TRUE(m_peer->message(1).contains("\r\n.a line that starts with a dot\r\n"));
    // The commands exactly as RFC 5321 writes them; the secrets never in the transcript.
    const QString transcript = client.transcript().join(QLatin1Char('\n'));
    EXPECT_TRUE(transcript.contains(QStringLiteral("MAIL FROM:<tarvo@example.org>")));
    EXPECT_TRUE(transcript.contains(QStringLiteral("RCPT TO:<anna@example.org>")));
    // The long run of "w" appears only in the password, so finding it would mean the secret was
    // logged.
    EXPECT_FALSE(transcript.contains(QStringLiteral("wwwww")));
}

INSTANTIATE_TEST_SUITE_P(Cases, SmtpDialogueTest, ::testing::ValuesIn(kDialogues),
                         [](const auto &info) { return std::string(info.param.name); });

// extraArgs go to the peer unchanged. trustTestCa false makes serverFor load the other CA, so the
// server certificate does not chain to a trusted one.
struct FailureCase {
    const char *name;
    Peer peer;
    QStringList extraArgs;
    SmtpSecurity security;
    const char *password; // nullptr: no login
    bool trustTestCa;
    QString recipient;
    QStringList expectedTexts; // each must be in the failure's message
};

// The password the peer expects. The client's password may differ (for example "wrong"), and the
// transcript check looks for this exact word.
const QString kSecret = QStringLiteral("right");

// NoPasswordOverPlainToAnotherChoice: the peer would take a plain login, but with
// StartTlsWhenOffered the client refuses to send the password over an unencrypted connection.
// Compare PlainLoginToThisComputer, which uses None.
std::vector<FailureCase> failureCases()
{
    const QString anna = QStringLiteral("anna@example.org");
    return {
        {"RefusedRecipient",
         Peer::Plain,
         {QStringLiteral("--refuse"), QStringLiteral("nobody@example.org")},
         SmtpSecurity::None,
         nullptr,
         true,
         QStringLiteral("nobody@example.org"),
         {QStringLiteral(
              "refused the recipient nobody@example.org: 550 5.1.1 <nobody@example.org>: Recipient "
              "address rejected: User unknown"),
          QStringLiteral("(SMTP state 75, error 550)")}},
        {"DroppedInData",
         Peer::Plain,
         {QStringLiteral("--drop-in-data")},
         SmtpSecurity::None,
         nullptr,
         true,
         anna,
         {QStringLiteral("closed the connection")}},
        {"WrongPassword",
         Peer::StartTls,
         {},
         SmtpSecurity::StartTlsRequired,
         "wrong",
         true,
         anna,
         {QStringLiteral("refused the login of \"sender\": 535"),
          QStringLiteral("Authentication credentials invalid")}},
        {"UntrustedCertificate",
         Peer::StartTls,
         {},
         SmtpSecurity::StartTlsRequired,
         "right",
         false,
         anna,
         {QStringLiteral("The certificate of the mail server 127.0.0.1:"), QStringLiteral("is not trusted")}},
        {"UntrustedCertificateFromTheStart",
         Peer::Tls,
         {},
         SmtpSecurity::Tls,
         nullptr,
         false,
         anna,
         {QStringLiteral("The certificate of the mail server 127.0.0.1:"), QStringLiteral("is not trusted")}},
        {"StartTlsRequiredButNotOffered",
         Peer::Plain,
         {},
         SmtpSecurity::StartTlsRequired,
         nullptr,
         true,
         anna,
         {QStringLiteral("does not offer an encrypted connection")}},
        {"NoPasswordOverPlainToAnotherChoice",
         Peer::Plain,
         {QStringLiteral("--plain-auth")},
         SmtpSecurity::StartTlsWhenOffered,
         "right",
         true,
         anna,
         {QStringLiteral("password is not sent")}},
    };
}

class SmtpFailureTest : public SmtpPeerFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SmtpFailureTest, FailsWithTheServersOrTheTlsLayersText)
{
    const FailureCase &c = GetParam();
    QStringList args = c.peer == Peer::StartTls ? starttlsArgs()
                       : c.peer == Peer::Tls    ? tlsArgs()
                                                : QStringList();
    args << c.extraArgs;
    // The peer requires a login whenever the case has a password at all, even the wrong one.
    if (c.password)
        args << QStringLiteral("--auth") << QStringLiteral("sender") << kSecret;
    startPeer(args);
    SmtpClient client(serverFor(c.security, c.password ? QStringLiteral("sender") : QString(),
                                c.password ? QString::fromLatin1(c.password) : QString(), c.trustTestCa));
    const auto sent = client.send(simpleMail(c.recipient));
    ASSERT_FALSE(sent);
    for (const QString &text : c.expectedTexts)
        EXPECT_TRUE(sent.error().message.contains(text, Qt::CaseInsensitive))
            << sent.error().message.toStdString() << " lacks " << text.toStdString();
    // No failure case may deliver anything.
    EXPECT_EQ(m_peer->received(), 0);
    // The password must stay out of the transcript, even in the cases where the client sent it.
    EXPECT_FALSE(client.transcript().join(QLatin1Char('\n')).contains(QStringLiteral("right")));
}

INSTANTIATE_TEST_SUITE_P(Cases, SmtpFailureTest, ::testing::ValuesIn(failureCases()),
                         [](const auto &info) { return std::string(info.param.name); });

using SmtpAddressTest = SmtpPeerFixture;

TEST_F(SmtpAddressTest, AddressesThatCouldInjectACommandAreRefusedBeforeAnythingIsSent)
{
    startPeer({});
    // One address smuggles a second RCPT command after CRLF; the other nests angle brackets inside
    // the address.
    for (const QString &bad : {QStringLiteral("a@b.c\r\nRCPT TO:<x@y.z>"), QStringLiteral("<a<>b@c.d>")}) {
        SmtpClient client(serverFor(SmtpSecurity::None));
        const auto sent = client.send(simpleMail(bad));
        ASSERT_FALSE(sent) << bad.toStdString();
        // No RCPT line in the transcript shows the address was refused before the recipient stage.
        EXPECT_FALSE(client.transcript().join(QLatin1Char('\n')).contains(QStringLiteral("RCPT")));
    }
    EXPECT_EQ(m_peer->received(), 0);
}

TEST_F(SmtpAddressTest, ANeverOpenedPortIsReportedAsNoConnection)
{
    startPeer({});
    // The settings are taken while the peer runs, so they hold its real port. Stopping the peer
    // then leaves that port refusing connections.
    SmtpServer server = serverFor(SmtpSecurity::None);
    m_peer->stop();
    SmtpClient client(server);
    const auto sent = client.send(simpleMail());
    ASSERT_FALSE(sent);
    EXPECT_TRUE(sent.error().message.startsWith(
        QStringLiteral("The mail server 127.0.0.1:%1 refused the connection.").arg(server.port)))
        << sent.error().message.toStdString();
}

// The caller's work before a message goes (the mass e-mail's log entry) runs while the server takes
// the sender: nothing of the message has gone by then, and when that work fails the message stays
// back, the error is the outcome and the connection is ready for the next one.
TEST_F(SmtpAddressTest, WorkBeforeTheHandOverRunsFirstAndHoldsTheMessageBackWhenItFails)
{
    startPeer({});
    SmtpClient client(serverFor(SmtpSecurity::None));
    // connect opens the session with the given sender; each transfer then sends one message over
    // it.
    ASSERT_TRUE(client.connect(QStringLiteral("tarvo@example.org")));
    struct Case {
        bool ready;
        int receivedAfter;
    };
    int calls = 0;
    // received counts add up over the loop: 1 after the first case, still 1 after the refused one,
    // 2 after the third.
    for (const Case c : {Case{true, 1}, Case{false, 1}, Case{true, 2}}) {
        const int before = m_peer->received();
        const auto sent = client.transfer(simpleMail(), [&]() -> Result<void> {
            ++calls;
            // The peer has received nothing new when the callback runs, so the callback runs
            // before the message data goes out.
            EXPECT_EQ(m_peer->received(), before);
            if (c.ready)
                return {};
            return makeError(-37, QStringLiteral("the log cannot be written"));
        });
        EXPECT_EQ(bool(sent), c.ready);
        if (!c.ready) {
            EXPECT_EQ(sent.error().message, QStringLiteral("the log cannot be written"));
        }
        EXPECT_EQ(m_peer->received(), c.receivedAfter);
        // A failed callback must not drop the connection; the third case reuses it.
        EXPECT_TRUE(client.isConnected());
    }
    EXPECT_EQ(calls, 3);
    const QString transcript = client.transcript().join(QLatin1Char('\n'));
    // Exactly one RSET, from the held-back case. The transcript shows "<message>" in place of each
    // delivered body, twice.
    EXPECT_EQ(transcript.count(QStringLiteral("RSET")), 1) << transcript.toStdString();
    EXPECT_EQ(transcript.count(QStringLiteral("<message>")), 2) << transcript.toStdString();
    client.quit();
}

// A mass e-mail keeps one connection for all its mails: the transcript keeps only the latest lines.
TEST_F(SmtpAddressTest, ManyMailsOverOneConnectionKeepTheTranscriptBounded)
{
    startPeer({});
    SmtpClient client(serverFor(SmtpSecurity::None));
    ASSERT_TRUE(client.connect(QStringLiteral("tarvo@example.org")));
    // Half as many mails as TranscriptLines is enough to push the transcript past that limit,
    // which proves it is trimmed, not left to grow.
    const int mails = SmtpClient::TranscriptLines / 2;
    for (int i = 0; i < mails; ++i)
        ASSERT_TRUE(client.transfer(simpleMail(), {}));
    EXPECT_EQ(m_peer->received(), mails);
    const QStringList &transcript = client.transcript();
    EXPECT_GE(transcript.size(), SmtpClient::TranscriptLines);
    // After trimming, fewer than twice the limit remain, and the newest line, the last body, is
    // kept.
    EXPECT_LT(transcript.size(), 2 * SmtpClient::TranscriptLines);
    EXPECT_EQ(transcript.last(), QStringLiteral("<message>"));
    client.quit();
}

TEST(SmtpDotStuffingTest, LineEndsAreMadeCrLfBeforeDotsAreDoubled)
{
    // A lone LF and a lone CR each become CRLF before leading dots are doubled. A dot inside a
    // line stays single, and the missing final line end is added, so "d.e" ends as "d.e\r\n".
    EXPECT_EQ(SmtpClient::stuffDots(".a\n.b\r.c\r\nd.e"), QByteArray("..a\r\n..b\r\n..c\r\nd.e\r\n"));
    // A line that is just a dot, which would end DATA, becomes "..".
    EXPECT_EQ(SmtpClient::stuffDots("x\r\n.\r\n"), QByteArray("x\r\n..\r\n"));
}

} // namespace
} // namespace tarvo::mail
