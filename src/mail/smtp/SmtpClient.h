#pragma once

#include "platform/net/StreamConnection.h"
#include "platform/runtime/Result.h"

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarvo::mail {

// How the connection to the mail server is protected.
enum class SmtpSecurity {
    StartTlsWhenOffered = 0, // encrypt when the server offers STARTTLS
    StartTlsRequired = 1,    // refuse to go on unless STARTTLS succeeds
    Tls = 2,                 // TLS from the first byte (usually port 465)
    None = 3,                // never encrypt
};

// Where mail goes and how to log in there.
struct SmtpServer final {
    QString host;
    quint16 port = 25;
    SmtpSecurity security = SmtpSecurity::StartTlsWhenOffered;
    QString user;
    QString password;
    QString heloDomain; // empty: taken from the sender's address
    QList<QSslCertificate> extraCa;
};

// One message as the server receives it.
struct SmtpEnvelope final {
    QString from;
    QStringList recipients;
    QByteArray data; // the whole message, lines ending in CR LF
};

// The client side of an SMTP dialogue (EHLO or HELO, STARTTLS, AUTH LOGIN or PLAIN, MAIL FROM,
// RCPT TO, DATA, RSET, QUIT) on a blocking connection, to be run on a worker thread. Every reply
// is checked; a failure says in the user's language which server and what went wrong (refused,
// no answer, an untrusted certificate, the login, the sender or a recipient refused, with the
// server's own reply), and on a line of its own the technical detail. A password is never sent
// over an unencrypted connection unless the user chose no encryption for a server on this
// computer.
class SmtpClient final {
  public:
    // The states of the dialogue; failure texts name them.
    enum State {
        Closed = 0,
        Greeting = 71,
        Ready = 73,
        MailFromSent = 74,
        RcptToSent = 75,
        DataSent = 76,
        MessageSent = 77,
        EhloForAuth = 79,
        AuthSent = 80,
        UserSent = 81,
        PasswordSent = 82,
        EhloForTls = 84,
        StartTlsSent = 85,
        SwitchingToTls = 86,
    };

    explicit SmtpClient(SmtpServer server);
    ~SmtpClient();

    // Connects, greets, encrypts and logs in as the settings say.
    Result<void> connect(const QString &from = QString());
    // Work of the caller's that must be done before a message goes out (its log entry).
    using BeforeHandOver = std::function<Result<void>()>;

    // Hands over one message on the open connection; after a refusal the connection is reset
    // (RSET) for the next message when it is still usable. `before` runs while the server takes
    // MAIL FROM, so that the two overlap, and always before any of the message goes; when it
    // fails, nothing is handed over and its error is the outcome.
    Result<void> transfer(const SmtpEnvelope &envelope, const BeforeHandOver &before = {});
    // Says goodbye and closes.
    void quit();
    bool isConnected() const { return m_connection.isOpen(); }

    // connect, transfer, quit.
    Result<void> send(const SmtpEnvelope &envelope);

    // The latest commands sent (at least TranscriptLines of them), the secrets of AUTH masked (for
    // tests and diagnosis).
    static constexpr int TranscriptLines = 256;
    const QStringList &transcript() const { return m_transcript; }

    // Dot-stuffing for the DATA phase: lone CR or LF become CR LF, a line that begins with "."
    // gets a second one, and the data ends in CR LF.
    static QByteArray stuffDots(const QByteArray &data);

  private:
    struct Reply final {
        int code = 0;
        QList<QByteArray> lines; // as received, without their line ends
        // The lines' texts after their codes, joined by spaces.
        QString text() const;
    };

    Result<Reply> readReply(int timeoutMs);
    void note(QString line);
    Result<void> command(const QByteArray &line, bool secret = false);
    Result<Reply> exchange(const QByteArray &line, int timeoutMs, bool secret = false);
    // Sends one command in the given state and checks its reply.
    Result<void> step(State state, const QByteArray &line, std::initializer_list<int> codes,
                      bool secret = false);
    Result<void> expect(const Reply &reply, std::initializer_list<int> codes);
    // The server's refusal of the step in progress, in the user's words.
    QString refusal(const Reply &reply) const;
    // "host:port", as the settings name the server.
    QString serverName() const;
    // A failure's text: what went wrong, then a line with the detail and the dialogue's state.
    QString failureText(const QString &what, const QString &detail, int code) const;
    // The lines of the last reply after their codes: what EHLO offered.
    QStringList capabilities() const;
    Result<void> hello();
    Result<void> login();
    Error connectionError(const Error &error) const;
    bool passwordMayGoPlain() const;
    QByteArray heloDomain(const QString &from) const;

    SmtpServer m_server;
    net::StreamConnection m_connection;
    State m_state = Closed;
    QList<QByteArray> m_lastLines; // of the last reply
    QStringList m_transcript;
    QString m_sender;
    QString m_address; // the one MAIL FROM or RCPT TO names
};

} // namespace tarvo::mail
