/*
 * Runs one SMTP client dialogue over a blocking stream connection: connect opens the socket (TLS
 * at once for the Tls setting), reads the 220 greeting, then hello and login run; transfer sends
 * MAIL FROM, RCPT TO and DATA for each message; quit says goodbye. Every command goes through
 * command, which records it in a bounded transcript, and most go through step, which sets m_state
 * before sending so that a refusal names the step. readReply keeps the last reply's lines, and
 * capabilities reads EHLO's offers from them. All failures become Error values whose text comes
 * from failureText: a sentence, a "|" separator, then the detail and the state.
 */
#include "mail/smtp/SmtpClient.h"

#include "mail/mime/MailAddress.h"
#include "platform/runtime/Translator.h"

#include <QHostAddress>

#include <algorithm>
#include <cctype>
#include <optional>

namespace tarvo::mail {

namespace {

// RFC 5321, 4.5.3.2: the waits a client allows each step.
constexpr int kOpenMs = 12 * 1000;
constexpr int kGreetingMs = 5 * 60 * 1000;
constexpr int kCommandMs = 5 * 60 * 1000;
constexpr int kDataBlockMs = 3 * 60 * 1000;
constexpr int kDataEndMs = 10 * 60 * 1000;
constexpr int kTlsMs = 60 * 1000;
// Upper bound passed to each readLine, so a server cannot make one reply line grow without limit.
constexpr int kMaxReplyLine = 4096;

bool isLocalHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

SmtpClient::SmtpClient(SmtpServer server) : m_server(std::move(server))
{
    // Extra CA certificates from the settings are added before any open, so both implicit TLS and
    // STARTTLS can verify against them.
    m_connection.addCaCertificates(m_server.extraCa);
}

SmtpClient::~SmtpClient()
{
    m_connection.close();
}

QString SmtpClient::serverName() const
{
    return QStringLiteral("%1:%2").arg(m_server.host).arg(m_server.port);
}

QString SmtpClient::failureText(const QString &what, const QString &detail, int code) const
{
    // Example: in state MailFromSent with code 550 and detail "x", the result is "what|Details: x
    // (SMTP state 74, error 550)"; with an empty detail, only the bracketed state follows
    // "Details:".
    const QString state = translated("(SMTP state %1, error %2)").arg(m_state).arg(code);
    return what + QStringLiteral("|") + translated("Details:") + u' ' +
           (detail.isEmpty() ? state : detail + u' ' + state);
}

Error SmtpClient::connectionError(const Error &error) const
{
    using Cause = net::StreamConnection::Cause;
    const QString server = serverName();
    QString what;
    // Only the connection's last recorded cause chooses the sentence; the caller's error supplies
    // the code, and the connection's reason becomes the detail.
    switch (m_connection.cause()) {
    case Cause::HostNotFound:
        what = translated("The mail server \"%1\" was not found. Check its name in the settings.")
                   .arg(m_server.host);
        break;
    case Cause::Refused:
        what = translated("The mail server %1 refused the connection. Check the server and the port in the "
                          "settings.")
                   .arg(server);
        break;
    case Cause::NoAnswer:
        what = translated("The mail server %1 did not answer in time.").arg(server);
        break;
    case Cause::Closed:
        what = translated("The mail server %1 closed the connection.").arg(server);
        break;
    case Cause::CertificateUntrusted:
        what = translated("The certificate of the mail server %1 is not trusted.").arg(server);
        break;
    case Cause::CertificateExpired:
        what = translated("The certificate of the mail server %1 has expired.").arg(server);
        break;
    case Cause::CertificateNotYetValid:
        what = translated("The certificate of the mail server %1 is not valid yet.").arg(server);
        break;
    case Cause::CertificateForAnotherName:
        what = translated("The certificate of the mail server %1 was issued for another name.").arg(server);
        break;
    case Cause::CertificateRevoked:
        what = translated("The certificate of the mail server %1 has been revoked.").arg(server);
        break;
    case Cause::SecureFailed:
        what = translated("The encrypted connection to the mail server %1 failed.").arg(server);
        break;
    case Cause::SecureUnavailable:
        what = translated("This computer cannot encrypt the connection to the mail server %1.").arg(server);
        break;
    case Cause::TooLong:
        what =
            translated("The mail server %1 answered in a way the program does not understand.").arg(server);
        break;
    default:
        what = translated("The connection to the mail server %1 failed.").arg(server);
        break;
    }
    // The sentence names the server and the cause; the detail is the system's own words for it.
    return Error{error.code, failureText(what, m_connection.reason(), error.code)};
}

QString SmtpClient::refusal(const Reply &reply) const
{
    const QString server = serverName();
    const QString said = QString::number(reply.code) + u' ' + reply.text();
    // m_state was set by step or by the caller before the command went out, so it names the
    // command this reply answers.
    switch (m_state) {
    case Greeting:
        return translated("The mail server %1 does not take mail now: %2").arg(server, said);
    case EhloForAuth:
    case EhloForTls:
        return translated("The mail server %1 refused the greeting: %2").arg(server, said);
    case StartTlsSent:
        return translated("The mail server %1 refused to encrypt the connection: %2").arg(server, said);
    case AuthSent:
    case UserSent:
    case PasswordSent:
        return translated("The mail server %1 refused the login of \"%2\": %3")
            .arg(server, m_server.user, said);
    case MailFromSent:
        return translated("The mail server %1 refused the sender %2: %3").arg(server, m_address, said);
    case RcptToSent:
        return translated("The mail server %1 refused the recipient %2: %3").arg(server, m_address, said);
    case DataSent:
    case MessageSent:
        return translated("The mail server %1 refused the mail: %2").arg(server, said);
    default:
        return translated("The mail server %1 answered with an error: %2").arg(server, said);
    }
}

QString SmtpClient::Reply::text() const
{
    QStringList texts;
    for (const QByteArray &line : lines)
        texts << QString::fromUtf8(line.mid(4)).trimmed();
    return texts.join(QStringLiteral(" "));
}

QStringList SmtpClient::capabilities() const
{
    QStringList all;
    // Each line of the last reply is included, the first line of an EHLO reply (the server's name)
    // as well, so a match must compare whole entries.
    for (const QByteArray &line : m_lastLines)
        all << QString::fromUtf8(line.mid(4)).trimmed();
    return all;
}

Result<SmtpClient::Reply> SmtpClient::readReply(int timeoutMs)
{
    // Read once per command of every mail: the code is taken from the bytes, the texts are made
    // only when a message or the offered extensions need them.
    Reply reply;
    for (;;) {
        auto line = m_connection.readLine(timeoutMs, kMaxReplyLine);
        if (!line)
            return connectionError(line.error());
        QByteArray bytes = std::move(*line);
        qsizetype size = bytes.size();
        // Strips any run of trailing CR and LF, so "250 OK\r\n" and "250 OK\n" both end up as "250
        // OK".
        while (size > 0 && (bytes.at(size - 1) == '\n' || bytes.at(size - 1) == '\r'))
            --size;
        bytes.truncate(size);
        const char *at = bytes.constData();
        // A line shorter than three bytes or not starting with three digits ends the read with
        // error -51, with the raw line quoted as the detail.
        const bool coded = size >= 3 && std::isdigit(static_cast<unsigned char>(at[0])) &&
                           std::isdigit(static_cast<unsigned char>(at[1])) &&
                           std::isdigit(static_cast<unsigned char>(at[2]));
        if (!coded)
            return Error{
                -51, failureText(
                         translated("The mail server %1 answered in a way the program does not understand.")
                             .arg(serverName()),
                         QStringLiteral("\"%1\"").arg(QString::fromUtf8(bytes)), -51)};
        // The code of a multi-line reply is taken from every line in turn, so the last line's code
        // is kept.
        reply.code = (at[0] - '0') * 100 + (at[1] - '0') * 10 + (at[2] - '0');
        // "250-" continues the reply, "250 " (or a bare "250") ends it.
        const bool more = size >= 4 && at[3] == '-';
        reply.lines << std::move(bytes);
        if (!more)
            break;
    }
    // Kept so that capabilities and login can read what EHLO offered after the reply has been
    // returned.
    m_lastLines = reply.lines;
    return reply;
}

void SmtpClient::note(QString line)
{
    // A mass e-mail sends thousands of mails over one connection: only the latest lines are kept.
    if (m_transcript.size() >= 2 * TranscriptLines)
        m_transcript.remove(0, m_transcript.size() - TranscriptLines + 1);
    m_transcript << std::move(line);
}

Result<void> SmtpClient::command(const QByteArray &line, bool secret)
{
    // A secret line is recorded only up to its first space plus "***": "AUTH PLAIN abc=" becomes
    // "AUTH PLAIN ***", and a bare base64 line with no space becomes just "***".
    note(secret ? QString::fromLatin1(line.left(line.indexOf(' ') + 1)) + QStringLiteral("***")
                : QString::fromUtf8(line));
    if (auto written = m_connection.write(line + "\r\n", kCommandMs); !written)
        return connectionError(written.error());
    return {};
}

Result<SmtpClient::Reply> SmtpClient::exchange(const QByteArray &line, int timeoutMs, bool secret)
{
    if (auto sent = command(line, secret); !sent)
        return sent.error();
    return readReply(timeoutMs);
}

Result<void> SmtpClient::step(State state, const QByteArray &line, std::initializer_list<int> codes,
                              bool secret)
{
    // The state is set before sending so that both connectionError and refusal report the step
    // that failed.
    m_state = state;
    auto reply = exchange(line, kCommandMs, secret);
    if (!reply)
        return reply.error();
    return expect(*reply, codes);
}

Result<void> SmtpClient::expect(const Reply &reply, std::initializer_list<int> codes)
{
    // Any listed code accepts the reply; otherwise the error's code is the server's reply code,
    // which is always positive.
    for (const int code : codes)
        if (reply.code == code)
            return {};
    // The server's reply is the cause: it says it in full, so the detail line names the state only.
    return Error{reply.code, failureText(refusal(reply), QString(), reply.code)};
}

QByteArray SmtpClient::heloDomain(const QString &from) const
{
    if (!m_server.heloDomain.isEmpty())
        return m_server.heloDomain.toUtf8();
    const QList<MailAddress> addresses = MailAddress::parseList(from);
    if (!addresses.isEmpty()) {
        const QString address = addresses.first().address;
        const qsizetype at = address.indexOf(QLatin1Char('@'));
        if (at >= 0 && at + 1 < address.size())
            return address.mid(at + 1).toUtf8();
    }
    return QByteArrayLiteral("localhost.localdomain");
}

bool SmtpClient::passwordMayGoPlain() const
{
    return m_server.security == SmtpSecurity::None && isLocalHost(m_server.host);
}

Result<void> SmtpClient::hello()
{
    const QByteArray domain = heloDomain(m_sender);
    // Once the connection is encrypted, wantTls is false, so the call made again after STARTTLS
    // does not try to encrypt a second time.
    const bool wantTls = !m_connection.isEncrypted() && m_server.security != SmtpSecurity::None;
    // EHLO is needed to learn about STARTTLS and AUTH; without encryption or a login, a plain HELO
    // is enough.
    const bool needsEhlo = wantTls || !m_server.user.isEmpty() || !m_server.password.isEmpty();
    m_state = wantTls ? EhloForTls : EhloForAuth;
    auto reply = exchange("EHLO " + domain, kCommandMs);
    if (!reply)
        return reply.error();
    // Example: security StartTlsWhenOffered with no user and no password falls through to HELO;
    // StartTlsRequired, or any user or password, turns the EHLO refusal into an error.
    if (reply->code != 250) {
        // An old server that knows only HELO; it offers neither encryption nor a login.
        if (needsEhlo && m_server.security != SmtpSecurity::StartTlsWhenOffered)
            return expect(*reply, {250});
        if (!m_server.user.isEmpty() || !m_server.password.isEmpty())
            return expect(*reply, {250});
        return step(Ready, "HELO " + domain, {250});
    }
    const QStringList capabilities = this->capabilities();
    const bool offersTls = std::any_of(capabilities.begin(), capabilities.end(), [](const QString &c) {
        return c.compare(QLatin1String("STARTTLS"), Qt::CaseInsensitive) == 0;
    });
    if (wantTls && offersTls) {
        // The server must answer 220 before the TLS handshake may start.
        if (auto started = step(StartTlsSent, "STARTTLS", {220}); !started)
            return started;
        // Set before the handshake so that a handshake failure is reported in this state.
        m_state = SwitchingToTls;
        if (auto tls = m_connection.startTls(kTlsMs); !tls)
            return connectionError(tls.error());
        // What the server offered before encryption no longer holds (RFC 3207).
        return hello();
    }
    // With StartTlsWhenOffered, a server that offers no STARTTLS leaves the connection unencrypted
    // and the dialogue goes on.
    if (wantTls && m_server.security == SmtpSecurity::StartTlsRequired)
        return Error{-61, failureText(translated("The mail server %1 does not offer an encrypted connection, "
                                                 "which the settings ask for.")
                                          .arg(serverName()),
                                      QStringLiteral("STARTTLS not offered"), -61)};
    m_state = Ready;
    return {};
}

Result<void> SmtpClient::login()
{
    if (m_server.user.isEmpty() && m_server.password.isEmpty())
        return {};
    // Credentials go only over an encrypted connection, or over plain text when security is None
    // and the host is local.
    if (!m_connection.isEncrypted() && !passwordMayGoPlain())
        return Error{-61,
                     failureText(translated("The connection to the mail server %1 is not encrypted, so the "
                                            "password is not sent. Choose encryption in the settings, or no "
                                            "encryption only for a server on this computer.")
                                     .arg(serverName()),
                                 QString(), -61)};
    QStringList mechanisms;
    for (const QString &c : capabilities()) {
        // Both "AUTH LOGIN PLAIN" and the older "AUTH=LOGIN" form are read; the mechanism names
        // are made upper case before comparing.
        if (c.startsWith(QLatin1String("AUTH"), Qt::CaseInsensitive) && c.size() > 4 &&
            (c.at(4) == QLatin1Char(' ') || c.at(4) == QLatin1Char('=')))
            mechanisms += c.mid(5).toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    // Base64 of a whole line: never broken, so that long names and passwords go through.
    const QByteArray user = m_server.user.toUtf8().toBase64();
    const QByteArray password = m_server.password.toUtf8().toBase64();
    // LOGIN is chosen when it is offered or when PLAIN is not, including when no AUTH line was
    // offered at all; PLAIN is used only when PLAIN is offered without LOGIN.
    if (mechanisms.contains(QLatin1String("LOGIN")) || !mechanisms.contains(QLatin1String("PLAIN"))) {
        if (auto asked = step(AuthSent, "AUTH LOGIN", {334}); !asked)
            return asked;
        // The user and password lines are base64 lines on their own and are marked secret, so the
        // transcript shows "***" for them.
        if (auto named = step(UserSent, user, {334}, true); !named)
            return named;
        return step(PasswordSent, password, {235}, true);
    }
    const QByteArray credentials =
        QByteArray(1, '\0') + m_server.user.toUtf8() + '\0' + m_server.password.toUtf8();
    return step(AuthSent, "AUTH PLAIN " + credentials.toBase64(), {235}, true);
}

Result<void> SmtpClient::connect(const QString &from)
{
    // Remembered for heloDomain, which hello uses again after STARTTLS.
    m_sender = from;
    m_transcript.clear();
    m_state = Greeting;
    const bool tls = m_server.security == SmtpSecurity::Tls;
    // Only the Tls setting encrypts from the first byte; the STARTTLS settings open in plain text
    // and encrypt in hello.
    if (auto opened = m_connection.open(m_server.host, m_server.port, tls, kOpenMs); !opened) {
        Error error = connectionError(opened.error());
        m_state = Closed;
        return error;
    }
    auto run = [&]() -> Result<void> {
        auto greeting = readReply(kGreetingMs);
        if (!greeting)
            return greeting.error();
        if (auto ok = expect(*greeting, {220}); !ok)
            return ok;
        if (auto greeted = hello(); !greeted)
            return greeted;
        return login();
    };
    // Any failure after the open closes the connection, so isConnected is false and a later
    // transfer reports that the connection is not open.
    if (auto done = run(); !done) {
        m_connection.close();
        m_state = Closed;
        return done;
    }
    m_state = Ready;
    return {};
}

QByteArray SmtpClient::stuffDots(const QByteArray &data)
{
    // At most two bytes for each one (a lone CR or LF as CR LF, a leading dot doubled) and the
    // closing CR LF.
    QByteArray out(2 * data.size() + 2, Qt::Uninitialized);
    char *at = out.data();
    const char *const start = at;
    const char *in = data.constData();
    const char *const end = in + data.size();
    bool lineStart = true;
    while (in < end) {
        const char c = *in++;
        if (c == '\r' || c == '\n') {
            // CR LF counts as one line end; a lone CR or lone LF is also written as CR LF.
            if (c == '\r' && in < end && *in == '\n')
                ++in;
            *at++ = '\r';
            *at++ = '\n';
            lineStart = true;
            continue;
        }
        // Example: "a\n.b" becomes "a\r\n..b\r\n"; empty input stays empty, because lineStart is
        // still true at the end.
        if (lineStart && c == '.')
            *at++ = '.';
        *at++ = c;
        lineStart = false;
    }
    // Adds CR LF only when the data does not already end in a line end, so the terminator ".\r\n"
    // always starts a line of its own.
    if (!lineStart) {
        *at++ = '\r';
        *at++ = '\n';
    }
    out.truncate(at - start);
    return out;
}

Result<void> SmtpClient::transfer(const SmtpEnvelope &envelope, const BeforeHandOver &before)
{
    const QList<MailAddress> senders = MailAddress::parseList(envelope.from);
    // The addresses are checked before anything is sent, so a bad address (error -37) leaves the
    // connection untouched.
    if (senders.isEmpty() || !senders.first().isSafe())
        return Error{-37, translated("The address \"%1\" cannot be used as the sender.").arg(envelope.from)};
    QList<MailAddress> recipients;
    for (const QString &r : envelope.recipients) {
        for (const MailAddress &a : MailAddress::parseList(r)) {
            if (!a.isSafe())
                return Error{-37,
                             translated("The address \"%1\" cannot be used as a recipient.").arg(a.address)};
            recipients << a;
        }
    }
    if (recipients.isEmpty())
        return Error{-37, translated("The mail has no recipient.")};
    if (!isConnected())
        return Error{net::StreamConnection::ErrorNotOpen,
                     translated("The connection to the mail server %1 is not open.").arg(serverName())};

    // When set, this marks that the server accepted or rejected MAIL FROM while the caller's work
    // failed; the RSET below then clears that sender.
    bool heldBack = false; // the caller's work failed: the server has a sender, but gets no message
    auto run = [&]() -> Result<void> {
        m_state = MailFromSent;
        m_address = senders.first().address;
        // The reply is read only after before() has run, so the caller's work overlaps the
        // server's handling of MAIL FROM.
        if (auto sent = command("MAIL FROM:<" + senders.first().address.toUtf8() + ">"); !sent)
            return sent;
        std::optional<Error> notReady;
        if (before)
            if (auto ready = before(); !ready)
                notReady = ready.error();
        // The reply is read even when before() failed, so the next command is not taken for the
        // answer to MAIL FROM.
        auto accepted = readReply(kCommandMs);
        if (!accepted)
            return accepted.error();
        if (notReady) {
            heldBack = true;
            return *notReady;
        }
        if (auto ok = expect(*accepted, {250}); !ok)
            return ok;
        for (const MailAddress &a : recipients) {
            // m_address names the recipient being sent, so a refusal says which one the server
            // rejected.
            m_address = a.address;
            if (auto ok = step(RcptToSent, "RCPT TO:<" + a.address.toUtf8() + ">", {250, 251}); !ok)
                return ok;
        }
        if (auto ok = step(DataSent, "DATA", {354}); !ok)
            return ok;
        m_state = MessageSent;
        note(QStringLiteral("<message>"));
        // The stuffed message and the ".\r\n" terminator go out in one write; the longer
        // kDataEndMs allows for the server to process the message.
        if (auto written = m_connection.write(stuffDots(envelope.data) + ".\r\n", kDataBlockMs); !written)
            return connectionError(written.error());
        auto reply = readReply(kDataEndMs);
        if (!reply)
            return reply.error();
        return expect(*reply, {250});
    };
    auto done = run();
    // A positive code means the server answered with a refusal and the dialogue is still in step;
    // the address checks (-37) and the not-open case never reach the server, so they send no RSET.
    if (!done && m_connection.isOpen() && (done.error().code > 0 || heldBack)) {
        // The server refused this message but still talks: make it ready for the next.
        m_state = Ready;
        auto reset = exchange("RSET", kCommandMs);
        // If RSET fails, the connection is closed, so the next transfer reports it as not open and
        // does not talk to a server in an unknown state.
        if (!reset || reset->code != 250)
            m_connection.close();
    }
    m_state = Ready;
    return done;
}

void SmtpClient::quit()
{
    if (m_connection.isOpen()) {
        m_state = Closed;
        // The goodbye is a courtesy: the mail is already handed over, so its answer changes nothing.
        if (exchange("QUIT", kOpenMs))
            m_connection.close();
    }
    m_connection.close();
    m_state = Closed;
}

Result<void> SmtpClient::send(const SmtpEnvelope &envelope)
{
    // connect closes the connection itself when it fails, so no quit is needed here.
    if (auto connected = connect(envelope.from); !connected)
        return connected;
    auto done = transfer(envelope);
    quit();
    return done;
}

} // namespace tarvo::mail
