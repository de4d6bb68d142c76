/*
 * Sends a finished message through a sendmail-compatible command run as a child process, and turns
 * how that command ends into result codes and text for the user. send() builds the arguments: an
 * optional account, the envelope sender, then the recipients after "--". It writes the message to
 * the command's standard input and waits under two time limits. A failed start, a timeout, an
 * abnormal end or a non-zero exit each becomes an error: the reason in the user's words, with the
 * command's merged output as the detail. resultOfExitCode() maps sysexits codes onto the numbering
 * that resultText() reads, and exitReason() gives the matching sentence.
 */
#include "mail/SendmailCommand.h"

#include "mail/mime/MailAddress.h"
#include "platform/runtime/Translator.h"

#include <QProcess>

namespace tarvo::mail {

namespace {

// kStartMs bounds the wait for the command to start and, after a kill, the wait for it to end.
// kRunMs bounds the whole run at ten minutes, which is also the number shown in the timeout
// message.
constexpr int kStartMs = 30 * 1000;
constexpr int kRunMs = 10 * 60 * 1000;

} // namespace

QString SendmailCommand::resultText(int code)
{
    // Index i of the table is the text of result code i. Code 0, success, has the empty text; code
    // 7 has none, so it falls through to the generic text below.
    static const char *const texts[] = {"",
                                        "User Abort",
                                        "Failure",
                                        "Login Failure",
                                        "Disk Full",
                                        "Insufficient Memory",
                                        "Access Denied",
                                        nullptr,
                                        "Too Many MAPI Sessions",
                                        "Too Many Files",
                                        "Too Many Recipients",
                                        "Attachment Not Found",
                                        "Attachment Open Failure",
                                        "Attachment Write Failure",
                                        "Unknown Recipient",
                                        "Bad Recipient",
                                        "No Messages",
                                        "Invalid Message",
                                        "Text Too Large",
                                        "Invalid Session",
                                        "Type Not Supported",
                                        "Ambig Recipient",
                                        "Message In Use",
                                        "Network Failure",
                                        "Invalid Editfields",
                                        "Invalid Recipients",
                                        "Feature Not Supported"};
    if (code >= 0 && code < int(std::size(texts)) && texts[code])
        return QString::fromLatin1(texts[code]);
    // Codes outside the table, and 7, get a generic text cut to 24 characters. The prefix takes
    // 19, so code 27 gives "Unknown MAPI error 27" whole, while -123456 is cut to "Unknown MAPI
    // error -1234".
    return QString(QStringLiteral("Unknown MAPI error ") + QString::number(code)).left(24);
}

int SendmailCommand::resultOfExitCode(int exitCode)
{
    // Each returned value is an index into resultText()'s table. For example, 65 gives 17,
    // "Invalid Message", and 69, 75 and 76 all give 23, "Network Failure". Any code not listed, 70
    // among them, becomes 2, "Failure".
    switch (exitCode) {
    case 0:
        return 0;
    case 65: // EX_DATAERR
        return 17;
    case 66: // EX_NOINPUT
        return 11;
    case 67: // EX_NOUSER
        return 14;
    case 68: // EX_NOHOST
        return 15;
    case 69: // EX_UNAVAILABLE
    case 75: // EX_TEMPFAIL
    case 76: // EX_PROTOCOL
        return 23;
    case 71: // EX_OSERR
    case 72: // EX_OSFILE
        return 5;
    case 73: // EX_CANTCREAT
    case 74: // EX_IOERR
        return 4;
    case 77: // EX_NOPERM
        return 6;
    case 78: // EX_CONFIG
        // 78 gives 3, "Login Failure", the same code send() uses when the command cannot be
        // started.
        return LogonFailure;
    default:
        return 2;
    }
}

QString SendmailCommand::exitReason(int exitCode)
{
    // These sentences are placed after "did not send the mail: " in send(), so they start in lower
    // case and end without a full stop.
    switch (exitCode) {
    case 65: // EX_DATAERR
        return translated("the mail's data is faulty");
    case 66: // EX_NOINPUT
        return translated("a file of the mail could not be read");
    case 67: // EX_NOUSER
        return translated("a recipient is unknown");
    case 68: // EX_NOHOST
        return translated("the mail server or a recipient's domain is unknown");
    case 69: // EX_UNAVAILABLE
        return translated("the mail server is not available");
    case 71: // EX_OSERR
    case 72: // EX_OSFILE
        return translated("the system refused a step");
    case 73: // EX_CANTCREAT
    case 74: // EX_IOERR
        return translated("a file could not be written");
    case 75: // EX_TEMPFAIL
        return translated("the mail server cannot be reached for now; try again later");
    case 76: // EX_PROTOCOL
        return translated("the mail server answered with an error");
    case 77: // EX_NOPERM
        return translated("the mail server refused the login or the sender");
    case 78: // EX_CONFIG
        return translated("its configuration is faulty");
    default:
        return translated("it ended with an error");
    }
}

Result<void> SendmailCommand::send(const QString &from, const QStringList &recipients,
                                   const QByteArray &message) const
{
    // With -i, a line holding only a dot does not end the message early, so the body goes through
    // unchanged.
    QStringList arguments{QStringLiteral("-i")};
    // A name that could pass for an option or hold a line break is no account of the configuration.
    if (!m_account.isEmpty() && !m_account.startsWith(u'-') && !m_account.contains(u'\n') &&
        !m_account.contains(u'\r'))
        arguments << QStringLiteral("-a") << m_account;
    // Only the first address of the sender becomes the envelope sender, and only if isSafe()
    // accepts it. Otherwise no -f is given and the command uses its own default sender.
    const QList<MailAddress> sender = MailAddress::parseList(from);
    if (!sender.isEmpty() && sender.first().isSafe())
        arguments << QStringLiteral("-f") << sender.first().address;
    // After "--" every argument is a recipient, even one starting with "-". Each recipient string
    // may hold several addresses, and only the address part, without the display name, is passed.
    arguments << QStringLiteral("--");
    for (const QString &r : recipients)
        for (const MailAddress &a : MailAddress::parseList(r))
            arguments << a.address;

    // What went wrong in the user's words, then on a line of its own what the program said.
    const auto failure = [](int code, const QString &what, const QString &detail) {
        // Without a detail the message is the first part alone, with no "|".
        return makeError(code, detail.isEmpty()
                                   ? what
                                   : what + QStringLiteral("|") + translated("Details:") + u' ' + detail);
    };
    QProcess process;
    // Merged channels put the command's error output into the same stream, so readAll() below
    // returns what it printed on either.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(m_program, arguments);
    if (!process.waitForStarted(kStartMs))
        return failure(LogonFailure,
                       translated("The mail program \"%1\" could not be started.").arg(m_program),
                       process.errorString());
    process.write(message);
    // Closing standard input tells the command the message is complete; without this it would wait
    // for more and run into the time limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(kRunMs)) {
        // A command still running after kRunMs is killed and given kStartMs to end before
        // returning. The result is 23, "Network Failure", with no detail.
        process.kill();
        process.waitForFinished(kStartMs);
        return failure(23,
                       translated("The mail program \"%1\" did not finish within %2 minutes.")
                           .arg(m_program)
                           .arg(kRunMs / 60000),
                       QString());
    }
    // The output is read only after the command ended, and is made one line so that it fits after
    // "Details:".
    const QString said = QString::fromLocal8Bit(process.readAll()).trimmed().replace(u'\n', u' ');
    if (process.exitStatus() != QProcess::NormalExit)
        return failure(2, translated("The mail program \"%1\" ended abnormally.").arg(m_program), said);
    // A normal exit with code 0 maps to 0 and is success; any other code goes through both tables.
    const int result = resultOfExitCode(process.exitCode());
    if (result != 0)
        return failure(result,
                       translated("The mail program \"%1\" did not send the mail: %2.")
                           .arg(m_program, exitReason(process.exitCode())),
                       QString(said + u' ' + translated("(exit code %1)").arg(process.exitCode())).trimmed());
    return {};
}

} // namespace tarvo::mail
