/*
 * Implements the harness that runs one SMTP peer per test. The test CA and server certificates are
 * made once for the run, in a static temporary folder. startPeer fails the test when the
 * certificates could not be made or the peer does not start. serverFor builds client settings that
 * point at the running peer's port. parsed runs a Python script on a received .eml file and
 * returns its JSON output.
 */
#include "mail/SmtpPeerFixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

namespace tarvo::test {

void writeTestFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// CRLF is replaced first, so "\r\n" becomes one "\n" rather than two.
QByteArray withLf(QByteArray text)
{
    text.replace("\r\n", "\n");
    text.replace("\r", "\n");
    return text;
}

const TestCertificates &SmtpPeerHarness::certificates()
{
    // Made once for the run: three RSA keys take a moment.
    static const TempDir folder;
    // Function-local statics are set up once. folder is declared before made, so the folder
    // outlives the certificates made in it.
    static const TestCertificates made = TestCertificates::make(folder.path());
    return made;
}

void SmtpPeerHarness::startPeer(const QStringList &arguments)
{
    ASSERT_TRUE(certificates().error.isEmpty()) << certificates().error.toStdString();
    // Replacing m_peer destroys any peer started earlier in the same test.
    m_peer = std::make_unique<SmtpPeer>(m_peerDir.path());
    ASSERT_TRUE(m_peer->start(arguments)) << m_peer->error().toStdString();
}

QStringList SmtpPeerHarness::starttlsArgs() const
{
    return {QStringLiteral("--starttls"), certificates().certFile, certificates().keyFile};
}

QStringList SmtpPeerHarness::tlsArgs() const
{
    return {QStringLiteral("--tls"), certificates().certFile, certificates().keyFile};
}

mail::SmtpServer SmtpPeerHarness::serverFor(mail::SmtpSecurity security, const QString &user,
                                            const QString &password, bool trustTestCa) const
{
    mail::SmtpServer server;
    server.host = QStringLiteral("127.0.0.1");
    // Port 0 when no peer has been started.
    server.port = m_peer ? m_peer->port() : 0;
    server.security = security;
    server.user = user;
    server.password = password;
    // Choosing the other CA is how a case makes the server certificate untrusted.
    server.extraCa =
        QSslCertificate::fromPath(trustTestCa ? certificates().caFile : certificates().otherCaFile);
    return server;
}

QJsonObject SmtpPeerHarness::parsed(int number) const
{
    QProcess python;
    // Needs TARVO_SOURCE_DIR to find the script; the mail file is named by its number in the
    // peer's mail folder.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {qEnvironmentVariable("TARVO_SOURCE_DIR") + QStringLiteral("/tests/peers/parse-mail.py"),
                  m_peer->mailDir() + QStringLiteral("/%1.eml").arg(number)});
    python.waitForFinished(120000);
    const QByteArray out = python.readAllStandardOutput();
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Output that is not a JSON object gives an empty object, so a parse failure shows up in the
    // caller's field checks.
    return QJsonDocument::fromJson(out).object();
}

} // namespace tarvo::test
