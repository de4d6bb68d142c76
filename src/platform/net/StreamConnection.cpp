/*
 * Wraps one client QSslSocket in blocking calls, each bounded by a time-out, and records a Cause
 * and the lower layer's own text for every failure. open() and startTls() rely on Qt's waits. Once
 * connected, readLine() and write() pick a path by plain(). While the socket is unencrypted they
 * poll and call recv/send on its descriptor, buffering partial lines in m_received. Otherwise they
 * use the socket's own buffers and waits. Every failing step goes through failed(), and each
 * public step except open() and close() first resets m_cause to None, so cause() and reason()
 * describe the last step.
 */
#include "platform/net/StreamConnection.h"

#include <QDeadlineTimer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

namespace tarvo::net {

StreamConnection::StreamConnection() = default;

StreamConnection::~StreamConnection()
{
    // The connection is shut down gracefully, waiting up to a second, before the socket is freed.
    close();
}

void StreamConnection::addCaCertificates(const QList<QSslCertificate> &certificates)
{
    // The list is appended to, not replaced, and is applied only to a socket that a later open()
    // creates, so it must be filled before open().
    m_extraCa += certificates;
}

namespace {

StreamConnection::Cause causeOf(QAbstractSocket::SocketError error)
{
    using Cause = StreamConnection::Cause;
    // Only these five socket errors get a cause of their own; any other becomes Other, which
    // tlsError() treats as saying nothing.
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return Cause::HostNotFound;
    case QAbstractSocket::ConnectionRefusedError:
        return Cause::Refused;
    case QAbstractSocket::SocketTimeoutError:
        return Cause::NoAnswer;
    case QAbstractSocket::RemoteHostClosedError:
        return Cause::Closed;
    case QAbstractSocket::SslHandshakeFailedError:
        return Cause::SecureFailed;
    default:
        return Cause::Other;
    }
}

// The first objection to the certificate that a user can act on.
StreamConnection::Cause causeOf(const QList<QSslError> &errors)
{
    using Cause = StreamConnection::Cause;
    // The list is scanned in order and the first error of a mapped kind decides. For
    // [HostNameMismatch, SelfSignedCertificate] the cause is CertificateForAnotherName; errors of
    // other kinds are passed over.
    for (const QSslError &e : errors) {
        switch (e.error()) {
        case QSslError::CertificateExpired:
            return Cause::CertificateExpired;
        case QSslError::CertificateNotYetValid:
            return Cause::CertificateNotYetValid;
        case QSslError::HostNameMismatch:
            return Cause::CertificateForAnotherName;
        case QSslError::CertificateRevoked:
            return Cause::CertificateRevoked;
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
        case QSslError::CertificateRejected:
        case QSslError::InvalidCaCertificate:
            return Cause::CertificateUntrusted;
        default:
            break;
        }
    }
    // Reached when the list is empty or holds no error of a mapped kind.
    return Cause::SecureFailed;
}

} // namespace

Error StreamConnection::failed(Cause cause, Error error, QString reason)
{
    // Stores the cause and the reason as a side effect and hands the error back unchanged, so a
    // caller can write return failed(...) in one step.
    m_cause = cause;
    m_reason = std::move(reason);
    return error;
}

Error StreamConnection::socketError(int code, const QString &what)
{
    // Without a socket, or when its text is empty, the message is just what; otherwise it reads
    // "what: detail".
    const QString detail = m_socket ? m_socket->errorString() : QString();
    return failed(m_socket ? causeOf(m_socket->error()) : Cause::Other,
                  Error{code, detail.isEmpty() ? what : what + QStringLiteral(": ") + detail}, detail);
}

Error StreamConnection::tlsError(const QString &what)
{
    // Each handshake error adds its text; the texts are joined with "; " into the reason.
    QStringList reasons;
    Cause cause = Cause::SecureFailed;
    if (m_socket) {
        const QList<QSslError> errors = m_socket->sslHandshakeErrors();
        for (const QSslError &e : errors)
            reasons << e.errorString();
        // Handshake errors decide the cause when there are any. Otherwise a socket error with a
        // cause of its own, such as a time-out giving NoAnswer, replaces SecureFailed.
        if (!errors.isEmpty())
            cause = causeOf(errors);
        else if (const Cause plain = causeOf(m_socket->error()); plain != Cause::Other)
            cause = plain;
        // The socket's general error text is used only when no handshake error supplied one.
        if (reasons.isEmpty() && !m_socket->errorString().isEmpty())
            reasons << m_socket->errorString();
    }
    const QString reason = reasons.join(QStringLiteral("; "));
    return failed(cause, Error{ErrorTls, reasons.isEmpty() ? what : what + QStringLiteral(": ") + reason},
                  reason);
}

Error StreamConnection::closedError()
{
    // No reason is passed, so reason() is empty after the peer closes.
    return failed(
        Cause::Closed,
        Error{ErrorClosed, QStringLiteral("The server %1:%2 closed the connection").arg(m_host).arg(m_port)});
}

bool StreamConnection::plain() const
{
    // The mode leaves UnencryptedMode as soon as encryption is started, so the descriptor paths
    // stop being used even before the handshake ends.
    return m_socket && m_socket->mode() == QSslSocket::UnencryptedMode;
}

namespace {

// Waits until the descriptor is ready for events or the deadline passes: 1 ready, 0 time out,
// -1 failure (errno).
int waitUntil(int descriptor, short events, const QDeadlineTimer &deadline)
{
    // poll is restarted after EINTR with the time then remaining, so a signal does not stretch the
    // deadline. remainingTime() is -1 for a deadline that never expires, and any value above
    // INT_MAX also waits without limit.
    for (;;) {
        pollfd p{descriptor, events, 0};
        const qint64 left = deadline.remainingTime();
        const int ready = ::poll(&p, 1, left < 0 || left > INT_MAX ? -1 : int(left));
        if (ready >= 0 || errno != EINTR)
            return ready > 0 ? 1 : ready;
    }
}

} // namespace

Result<QByteArray> StreamConnection::readPlainLine(int timeoutMs, int maxLength)
{
    // One deadline covers the whole line, however many recv calls it takes.
    const QDeadlineTimer deadline(timeoutMs);
    const int descriptor = int(m_socket->socketDescriptor());
    // Bytes the socket read itself, when its thread last took its events, come before any read here.
    if (m_socket->bytesAvailable() > 0)
        m_received.append(m_socket->readAll());
    char buffer[4096];
    for (;;) {
        // What the socket's own readLine(maxLength + 1) gives: the line, or its first maxLength bytes.
        if (const qsizetype end = m_received.indexOf('\n'); end >= 0) {
            // A line longer than maxLength is cut and the rest stays buffered. With maxLength 5
            // and "abcdefg\n" buffered, end is 7 and length is min(8, 5) = 5, so "abcde" is
            // returned and "fg\n" remains.
            const qsizetype length = std::min<qsizetype>(end + 1, maxLength);
            QByteArray line = m_received.left(length);
            m_received.remove(0, length);
            return line;
        }
        // Reached only when no newline is buffered: exactly maxLength bytes still waits for more,
        // and one byte more fails.
        if (m_received.size() > maxLength)
            return failed(
                Cause::TooLong,
                Error{ErrorLineTooLong,
                      QStringLiteral("The server sent a line longer than %1 bytes").arg(maxLength)});
        // Checked after the buffer, so lines that arrived before the close are still handed out;
        // only an incomplete rest ends in closedError().
        if (m_peerClosed)
            return closedError();
        const int ready = waitUntil(descriptor, POLLIN, deadline);
        // The seconds in the message are truncated: 2500 ms reads as 2, and 500 ms as 0.
        if (ready == 0)
            return failed(Cause::NoAnswer,
                          Error{ErrorIdle, QStringLiteral("The server %1:%2 did not answer within %3 seconds")
                                               .arg(m_host)
                                               .arg(m_port)
                                               .arg(timeoutMs / 1000)});
        // A failed poll skips recv and leaves its errno to the checks below.
        const ssize_t got = ready < 0 ? -1 : ::recv(descriptor, buffer, sizeof buffer, 0);
        if (got > 0) {
            m_received.append(buffer, got);
            continue;
        }
        // Spurious wake-ups retry the poll under the same deadline.
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        // Zero bytes (orderly shutdown) or a reset is remembered and the loop runs again, so
        // buffered lines still come out before the closed error. Any other error fails at once
        // with the system's text.
        m_peerClosed = true;
        if (got < 0 && errno != ECONNRESET) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            return failed(
                Cause::Other,
                Error{ErrorClosed,
                      QStringLiteral("The connection to %1:%2 failed: %3").arg(m_host).arg(m_port).arg(why)},
                why);
        }
    }
}

Result<void> StreamConnection::writePlain(const QByteArray &data, int timeoutMs)
{
    // One deadline bounds all the waits for room in the send buffer together, not each wait.
    const QDeadlineTimer deadline(timeoutMs);
    const int descriptor = int(m_socket->socketDescriptor());
    const char *at = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE. A
        // partial send advances at and loops for the rest.
        const ssize_t sent = ::send(descriptor, at, size_t(left), MSG_NOSIGNAL);
        if (sent > 0) {
            at += sent;
            left -= sent;
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        // A full send buffer waits for POLLOUT; a time-out and a poll failure both end as
        // NoAnswer.
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (waitUntil(descriptor, POLLOUT, deadline) > 0)
                continue;
            return failed(
                Cause::NoAnswer,
                Error{ErrorSend, QStringLiteral("Sending to %1:%2 failed: no room within %3 seconds")
                                     .arg(m_host)
                                     .arg(m_port)
                                     .arg(timeoutMs / 1000)});
        }
        // A zero return takes EPIPE's text. A broken pipe or a reset also marks the peer closed,
        // which makes isOpen() false.
        const bool closed = sent == 0 || errno == EPIPE || errno == ECONNRESET;
        const QString why = QString::fromLocal8Bit(std::strerror(sent == 0 ? EPIPE : errno));
        if (closed)
            m_peerClosed = true;
        return failed(closed ? Cause::Closed : Cause::Other,
                      Error{closed ? ErrorClosed : ErrorSend,
                            QStringLiteral("Sending to %1:%2 failed: %3").arg(m_host).arg(m_port).arg(why)},
                      why);
    }
    return {};
}

Result<void> StreamConnection::open(const QString &host, quint16 port, bool tls, int timeoutMs)
{
    // Any earlier connection and its buffered bytes are dropped first. The cause is reset here
    // because close() leaves it alone.
    close();
    m_cause = Cause::None;
    m_host = host;
    m_port = port;
    m_socket = std::make_unique<QSslSocket>();
    // With peer verification on, a certificate that does not chain to a trusted authority fails
    // the handshake.
    m_socket->setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Extra authorities are added to the socket's default configuration, so the system's stay
    // trusted as well.
    if (!m_extraCa.isEmpty()) {
        QSslConfiguration config = m_socket->sslConfiguration();
        config.addCaCertificates(m_extraCa);
        m_socket->setSslConfiguration(config);
    }
    const QString where = QStringLiteral("%1:%2").arg(host).arg(port);
    if (tls) {
        // Checked before connecting, so no TCP connection is made when TLS support is missing.
        if (!QSslSocket::supportsSsl())
            return failed(Cause::SecureUnavailable,
                          Error{ErrorTls, QStringLiteral("TLS is not available on this computer")});
        m_socket->connectToHostEncrypted(host, port);
        if (!m_socket->waitForEncrypted(timeoutMs)) {
            // waitForEncrypted() covers both the TCP connect and the handshake. A socket still
            // connected, or any handshake error, means TCP succeeded and TLS failed; otherwise the
            // connect itself is reported.
            const bool connected = m_socket->state() == QAbstractSocket::ConnectedState;
            Error error = connected || !m_socket->sslHandshakeErrors().isEmpty()
                              ? tlsError(QStringLiteral("The secure connection to %1 failed").arg(where))
                              : socketError(ErrorOpen, QStringLiteral("Could not connect to %1").arg(where));
            // The error is built from the socket's state and text first, and only then is the
            // socket aborted.
            m_socket->abort();
            return error;
        }
        return {};
    }
    m_socket->connectToHost(host, port);
    if (!m_socket->waitForConnected(timeoutMs)) {
        // A time-out gets its own code and cause instead of the socket's text. Other failures,
        // such as a refusal or an unknown host, map through causeOf.
        Error error = m_socket->error() == QAbstractSocket::SocketTimeoutError
                          ? failed(Cause::NoAnswer,
                                   Error{ErrorOpenTimeout,
                                         QStringLiteral("Could not connect to %1: no answer").arg(where)})
                          : socketError(ErrorOpen, QStringLiteral("Could not connect to %1").arg(where));
        m_socket->abort();
        return error;
    }
    return {};
}

Result<void> StreamConnection::startTls(int timeoutMs)
{
    m_cause = Cause::None;
    if (!isOpen())
        return failed(Cause::Closed, Error{ErrorNotOpen, QStringLiteral("The connection is not open")});
    if (!QSslSocket::supportsSsl())
        return failed(Cause::SecureUnavailable,
                      Error{ErrorTls, QStringLiteral("TLS is not available on this computer")});
    // Nothing the server sent before the handshake counts once it is encrypted.
    m_received.clear();
    // From here on plain() is false, so later reads and writes go through the socket's encrypted
    // buffers.
    m_socket->startClientEncryption();
    if (!m_socket->waitForEncrypted(timeoutMs)) {
        Error error =
            tlsError(QStringLiteral("The secure connection to %1:%2 failed").arg(m_host).arg(m_port));
        // After a failed handshake the socket is aborted, so isOpen() is false and the caller must
        // open() again.
        m_socket->abort();
        return error;
    }
    return {};
}

Result<QByteArray> StreamConnection::readLine(int timeoutMs, int maxLength)
{
    m_cause = Cause::None;
    if (!m_socket)
        return failed(Cause::Closed, Error{ErrorNotOpen, QStringLiteral("The connection is not open")});
    if (plain())
        return readPlainLine(timeoutMs, maxLength);
    // Waits until the socket's buffer holds a full line. A buffer longer than maxLength with no
    // newline fails, as on the plain path.
    while (!m_socket->canReadLine()) {
        if (m_socket->bytesAvailable() > maxLength)
            return failed(
                Cause::TooLong,
                Error{ErrorLineTooLong,
                      QStringLiteral("The server sent a line longer than %1 bytes").arg(maxLength)});
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            return closedError();
        // waitForReadyRead() can return false after data has arrived, so a complete line buffered
        // by then wins over the error.
        if (!m_socket->waitForReadyRead(timeoutMs)) {
            if (m_socket->canReadLine())
                break;
            if (m_socket->error() == QAbstractSocket::SocketTimeoutError)
                return failed(
                    Cause::NoAnswer,
                    Error{ErrorIdle, QStringLiteral("The server %1:%2 did not answer within %3 seconds")
                                         .arg(m_host)
                                         .arg(m_port)
                                         .arg(timeoutMs / 1000)});
            // A close by the peer becomes Closed without socket text; any other error keeps the
            // socket's text and cause.
            return m_socket->error() == QAbstractSocket::RemoteHostClosedError
                       ? closedError()
                       : socketError(
                             ErrorClosed,
                             QStringLiteral("The connection to %1:%2 failed").arg(m_host).arg(m_port));
        }
    }
    // readLine(maxLength + 1) returns at most maxLength bytes, with the line end when it fits.
    return m_socket->readLine(maxLength + 1);
}

Result<void> StreamConnection::write(const QByteArray &data, int timeoutMs)
{
    m_cause = Cause::None;
    if (!isOpen())
        return failed(Cause::Closed, Error{ErrorNotOpen, QStringLiteral("The connection is not open")});
    if (plain())
        return writePlain(data, timeoutMs);
    // If the socket's buffer takes fewer bytes than given, that counts at once as a send failure.
    if (m_socket->write(data) != data.size())
        return socketError(ErrorSend, QStringLiteral("Sending to %1:%2 failed").arg(m_host).arg(m_port));
    // Each wait gets the full timeoutMs, so a long write can take several time-outs in all.
    while (m_socket->bytesToWrite() > 0) {
        // Whether the socket is still connected chooses between ErrorSend and ErrorClosed.
        if (!m_socket->waitForBytesWritten(timeoutMs))
            return socketError(m_socket->state() == QAbstractSocket::ConnectedState ? ErrorSend : ErrorClosed,
                               QStringLiteral("Sending to %1:%2 failed").arg(m_host).arg(m_port));
    }
    return {};
}

void StreamConnection::close()
{
    // The buffer and the flag are reset even without a socket, so a reused object starts clean.
    m_received.clear();
    m_peerClosed = false;
    if (!m_socket)
        return;
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        // A graceful disconnect may finish at once; only when it does not is up to one second
        // spent waiting.
        m_socket->disconnectFromHost();
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->waitForDisconnected(1000);
    }
    // abort() drops whatever the graceful attempt left before the socket is freed.
    m_socket->abort();
    m_socket.reset();
}

bool StreamConnection::isOpen() const
{
    // Also false once a plain read or write saw the peer close, even while the socket still
    // reports ConnectedState, since the descriptor paths bypass the socket's own reads.
    return m_socket && !m_peerClosed && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool StreamConnection::isEncrypted() const
{
    return m_socket && m_socket->isEncrypted();
}

} // namespace tarvo::net
