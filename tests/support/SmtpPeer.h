#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace tarvo::test {

// A test certificate authority and a server certificate for 127.0.0.1 signed by it, made with
// openssl in a folder of the test's own; a second, unrelated authority for "untrusted" cases.
struct TestCertificates final {
    QString caFile;
    QString otherCaFile;
    QString certFile;
    QString keyFile;
    QString error; // empty when everything was made

    static TestCertificates make(const QString &folder);
};

// The SMTP server of tests/peers/smtp-server.py (aiosmtpd) on 127.0.0.1, started for one test
// and stopped with it. A missing Python or aiosmtpd makes start() fail, never skip.
class SmtpPeer final {
  public:
    explicit SmtpPeer(QString folder);
    ~SmtpPeer();

    // Extra arguments as the script takes them ("--starttls", cert, key, "--auth", user, pw ...).
    bool start(const QStringList &arguments = {});
    void stop();
    quint16 port() const { return m_port; }
    QString error() const { return m_error; }

    // The messages received so far: the data as it arrived, and the envelope.
    int received() const;
    QByteArray message(int number) const;
    QJsonObject envelope(int number) const;
    QString mailDir() const { return m_folder + QStringLiteral("/mail"); }

  private:
    QString m_folder;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace tarvo::test
