#pragma once

#include "platform/runtime/Result.h"

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>

#include <memory>

class QSslSocket;

namespace tarvo::net {

// One client TCP connection, plain or TLS, in blocking steps with a time-out each. It is made for
// a worker thread: every wait blocks only the thread that owns the connection, and no event loop
// serves the connection between the steps (while plain, it is read and written on the socket
// itself, one system call a step where it can). Every failure is
// an error carrying the socket's or the TLS layer's own text; certificates are always verified
// against the system's trust store (and any authorities added for a private server).
class StreamConnection final {
  public:
    // Error codes, as the network errors of the program number them.
    static constexpr int ErrorNotOpen = -36;
    static constexpr int ErrorOpen = -39;
    static constexpr int ErrorSend = -40;
    static constexpr int ErrorOpenTimeout = -53;
    static constexpr int ErrorIdle = -57;
    static constexpr int ErrorTls = -61;
    static constexpr int ErrorClosed = -34;
    static constexpr int ErrorLineTooLong = -51;

    // Why the last step failed, as a message to the user names it; the error's text is the detail.
    enum class Cause {
        None,
        HostNotFound,
        Refused,
        NoAnswer, // no connection, or no answer, within the time allowed
        Closed,   // the peer closed the connection
        CertificateUntrusted,
        CertificateExpired,
        CertificateNotYetValid,
        CertificateForAnotherName,
        CertificateRevoked,
        SecureFailed, // the TLS handshake failed for another reason
        SecureUnavailable,
        TooLong, // a line longer than allowed
        Other,
    };

    StreamConnection();
    ~StreamConnection();
    StreamConnection(const StreamConnection &) = delete;
    StreamConnection &operator=(const StreamConnection &) = delete;

    // Authorities trusted besides the system's, for a server with a certificate of its own CA.
    void addCaCertificates(const QList<QSslCertificate> &certificates);

    // Opens the connection; with tls the handshake runs before it returns.
    Result<void> open(const QString &host, quint16 port, bool tls, int timeoutMs);
    // Switches an open plain connection to TLS (after the peer agreed to it).
    Result<void> startTls(int timeoutMs);
    // The next line up to and including CR LF (or LF); a line longer than maxLength is an error.
    Result<QByteArray> readLine(int timeoutMs, int maxLength = 65536);
    // Writes all of data before returning.
    Result<void> write(const QByteArray &data, int timeoutMs);
    void close();

    bool isOpen() const;
    bool isEncrypted() const;
    // The cause of the last failure (None after a step that succeeded), and the socket's, the TLS
    // layer's or the system's own words for it (empty when they have none).
    Cause cause() const { return m_cause; }
    const QString &reason() const { return m_reason; }
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }

  private:
    Error socketError(int code, const QString &what);
    Error tlsError(const QString &what);
    Error closedError();
    Error failed(Cause cause, Error error, QString reason = {});
    // While no TLS is asked for, the socket's descriptor is used directly.
    bool plain() const;
    Result<QByteArray> readPlainLine(int timeoutMs, int maxLength);
    Result<void> writePlain(const QByteArray &data, int timeoutMs);

    std::unique_ptr<QSslSocket> m_socket;
    QList<QSslCertificate> m_extraCa;
    QString m_host;
    quint16 m_port = 0;
    QByteArray m_received; // read from a plain connection, not yet taken as lines
    bool m_peerClosed = false;
    Cause m_cause = Cause::None;
    QString m_reason;
};

} // namespace tarvo::net
