#pragma once

#include "mail/smtp/SmtpClient.h"
#include "support/SmtpPeer.h"
#include "support/TempDir.h"

#include <QJsonObject>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <memory>

namespace tarvo::test {

// A real SMTP server on 127.0.0.1 for one test, with a test CA and a server certificate made once
// for the run; serverFor() gives the settings a client needs to reach it.
class SmtpPeerHarness {
  protected:
    // Starts the server; the test fails (never skips) when it cannot.
    void startPeer(const QStringList &arguments);
    QStringList starttlsArgs() const;
    QStringList tlsArgs() const;
    mail::SmtpServer serverFor(mail::SmtpSecurity security, const QString &user = QString(),
                               const QString &password = QString(), bool trustTestCa = true) const;
    // The received message, parsed back by Python's email package (tests/peers/parse-mail.py).
    QJsonObject parsed(int number) const;
    static const TestCertificates &certificates();

    TempDir m_peerDir;
    std::unique_ptr<SmtpPeer> m_peer;
};

// Writes a file for a test; fails the test when it cannot.
void writeTestFile(const QString &path, const QByteArray &bytes);
// Python's parser hands decoded text back with its own line ends ("\n"), whatever travelled.
QByteArray withLf(QByteArray text);

class SmtpPeerFixture : public ::testing::Test, public SmtpPeerHarness {
  protected:
    QString file(const QString &name) const { return m_peerDir.file(name); }
};

} // namespace tarvo::test
