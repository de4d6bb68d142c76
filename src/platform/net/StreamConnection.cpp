#include "platform/net/StreamConnection.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringList>

namespace tarvo::net {

StreamConnection::StreamConnection() = default;

StreamConnection::~StreamConnection()
{
    close();
}

void StreamConnection::addCaCertificates(const QList<QSslCertificate> &certificates)
{
    m_extraCa += certificates;
}

Error StreamConnection::socketError(int code, const QString &what) const
{
    const QString detail = m_socket ? m_socket->errorString() : QString();
    return Error{code, detail.isEmpty() ? what : what + QStringLiteral(": ") + detail};
}

Error StreamConnection::tlsError(const QString &what) const
{
    QStringList reasons;
    if (m_socket) {
        for (const QSslError &e : m_socket->sslHandshakeErrors())
            reasons << e.errorString();
        if (reasons.isEmpty() && !m_socket->errorString().isEmpty())
            reasons << m_socket->errorString();
    }
    return Error{ErrorTls,
                 reasons.isEmpty() ? what : what + QStringLiteral(": ") + reasons.join(QStringLiteral("; "))};
}

Result<void> StreamConnection::open(const QString &host, quint16 port, bool tls, int timeoutMs)
{
    close();
    m_host = host;
    m_port = port;
    m_socket = std::make_unique<QSslSocket>();
    m_socket->setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_extraCa.isEmpty()) {
        QSslConfiguration config = m_socket->sslConfiguration();
        config.addCaCertificates(m_extraCa);
        m_socket->setSslConfiguration(config);
    }
    const QString where = QStringLiteral("%1:%2").arg(host).arg(port);
    if (tls) {
        if (!QSslSocket::supportsSsl())
            return Error{ErrorTls, QStringLiteral("TLS is not available on this computer")};
        m_socket->connectToHostEncrypted(host, port);
        if (!m_socket->waitForEncrypted(timeoutMs)) {
            const bool connected = m_socket->state() == QAbstractSocket::ConnectedState;
            Error error = connected || !m_socket->sslHandshakeErrors().isEmpty()
                              ? tlsError(QStringLiteral("The secure connection to %1 failed").arg(where))
                              : socketError(ErrorOpen, QStringLiteral("Could not connect to %1").arg(where));
            m_socket->abort();
            return error;
        }
        return {};
    }
    m_socket->connectToHost(host, port);
    if (!m_socket->waitForConnected(timeoutMs)) {
        Error error =
            m_socket->error() == QAbstractSocket::SocketTimeoutError
                ? Error{ErrorOpenTimeout, QStringLiteral("Could not connect to %1: no answer").arg(where)}
                : socketError(ErrorOpen, QStringLiteral("Could not connect to %1").arg(where));
        m_socket->abort();
        return error;
    }
    return {};
}

Result<void> StreamConnection::startTls(int timeoutMs)
{
    if (!isOpen())
        return Error{ErrorNotOpen, QStringLiteral("The connection is not open")};
    if (!QSslSocket::supportsSsl())
        return Error{ErrorTls, QStringLiteral("TLS is not available on this computer")};
    m_socket->startClientEncryption();
    if (!m_socket->waitForEncrypted(timeoutMs)) {
        Error error =
            tlsError(QStringLiteral("The secure connection to %1:%2 failed").arg(m_host).arg(m_port));
        m_socket->abort();
        return error;
    }
    return {};
}

Result<QByteArray> StreamConnection::readLine(int timeoutMs, int maxLength)
{
    if (!m_socket)
        return Error{ErrorNotOpen, QStringLiteral("The connection is not open")};
    while (!m_socket->canReadLine()) {
        if (m_socket->bytesAvailable() > maxLength)
            return Error{ErrorLineTooLong,
                         QStringLiteral("The server sent a line longer than %1 bytes").arg(maxLength)};
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            return Error{ErrorClosed,
                         QStringLiteral("The server %1:%2 closed the connection").arg(m_host).arg(m_port)};
        if (!m_socket->waitForReadyRead(timeoutMs)) {
            if (m_socket->canReadLine())
                break;
            if (m_socket->error() == QAbstractSocket::SocketTimeoutError)
                return Error{ErrorIdle, QStringLiteral("The server %1:%2 did not answer within %3 seconds")
                                            .arg(m_host)
                                            .arg(m_port)
                                            .arg(timeoutMs / 1000)};
            return m_socket->error() == QAbstractSocket::RemoteHostClosedError
                       ? Error{ErrorClosed, QStringLiteral("The server %1:%2 closed the connection")
                                                .arg(m_host)
                                                .arg(m_port)}
                       : socketError(
                             ErrorClosed,
                             QStringLiteral("The connection to %1:%2 failed").arg(m_host).arg(m_port));
        }
    }
    return m_socket->readLine(maxLength + 1);
}

Result<void> StreamConnection::write(const QByteArray &data, int timeoutMs)
{
    if (!isOpen())
        return Error{ErrorNotOpen, QStringLiteral("The connection is not open")};
    if (m_socket->write(data) != data.size())
        return socketError(ErrorSend, QStringLiteral("Sending to %1:%2 failed").arg(m_host).arg(m_port));
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(timeoutMs))
            return socketError(m_socket->state() == QAbstractSocket::ConnectedState ? ErrorSend : ErrorClosed,
                               QStringLiteral("Sending to %1:%2 failed").arg(m_host).arg(m_port));
    }
    return {};
}

void StreamConnection::close()
{
    if (!m_socket)
        return;
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->disconnectFromHost();
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->waitForDisconnected(1000);
    }
    m_socket->abort();
    m_socket.reset();
}

bool StreamConnection::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool StreamConnection::isEncrypted() const
{
    return m_socket && m_socket->isEncrypted();
}

} // namespace tarvo::net
