#include "mail/SmtpPeerFixture.h"

#include <QJsonDocument>
#include <QProcess>

namespace tarvo::test {

std::unique_ptr<TempDir> SmtpPeerFixture::s_certDir;
TestCertificates SmtpPeerFixture::s_certs;

void SmtpPeerFixture::SetUpTestSuite()
{
    s_certDir = std::make_unique<TempDir>();
    s_certs = TestCertificates::make(s_certDir->path());
}

void SmtpPeerFixture::TearDownTestSuite()
{
    s_certDir.reset();
}

void SmtpPeerFixture::TearDown()
{
    m_peer.reset();
}

void SmtpPeerFixture::startPeer(const QStringList &arguments)
{
    ASSERT_TRUE(s_certs.error.isEmpty()) << s_certs.error.toStdString();
    m_peer = std::make_unique<SmtpPeer>(m_dir.path());
    ASSERT_TRUE(m_peer->start(arguments)) << m_peer->error().toStdString();
}

QStringList SmtpPeerFixture::starttlsArgs() const
{
    return {QStringLiteral("--starttls"), s_certs.certFile, s_certs.keyFile};
}

QStringList SmtpPeerFixture::tlsArgs() const
{
    return {QStringLiteral("--tls"), s_certs.certFile, s_certs.keyFile};
}

mail::SmtpServer SmtpPeerFixture::serverFor(mail::SmtpSecurity security, const QString &user,
                                            const QString &password, bool trustTestCa) const
{
    mail::SmtpServer server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = m_peer ? m_peer->port() : 0;
    server.security = security;
    server.user = user;
    server.password = password;
    server.extraCa = QSslCertificate::fromPath(trustTestCa ? s_certs.caFile : s_certs.otherCaFile);
    return server;
}

QJsonObject SmtpPeerFixture::parsed(int number) const
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {qEnvironmentVariable("TARVO_SOURCE_DIR") + QStringLiteral("/tests/peers/parse-mail.py"),
                  m_peer->mailDir() + QStringLiteral("/%1.eml").arg(number)});
    python.waitForFinished(120000);
    const QByteArray out = python.readAllStandardOutput();
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(out).object();
}

} // namespace tarvo::test
