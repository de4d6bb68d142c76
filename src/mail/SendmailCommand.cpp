#include "mail/SendmailCommand.h"

#include "mail/mime/MailAddress.h"

#include <QProcess>

namespace tarvo::mail {

namespace {

constexpr int kStartMs = 30 * 1000;
constexpr int kRunMs = 10 * 60 * 1000;

} // namespace

QString SendmailCommand::resultText(int code)
{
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
    return QString(QStringLiteral("Unknown MAPI error ") + QString::number(code)).left(24);
}

int SendmailCommand::resultOfExitCode(int exitCode)
{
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
        return LogonFailure;
    default:
        return 2;
    }
}

Result<void> SendmailCommand::send(const QString &from, const QStringList &recipients,
                                   const QByteArray &message) const
{
    QStringList arguments{QStringLiteral("-i")};
    // A name that could pass for an option or hold a line break is no account of the configuration.
    if (!m_account.isEmpty() && !m_account.startsWith(u'-') && !m_account.contains(u'\n') &&
        !m_account.contains(u'\r'))
        arguments << QStringLiteral("-a") << m_account;
    const QList<MailAddress> sender = MailAddress::parseList(from);
    if (!sender.isEmpty() && sender.first().isSafe())
        arguments << QStringLiteral("-f") << sender.first().address;
    arguments << QStringLiteral("--");
    for (const QString &r : recipients)
        for (const MailAddress &a : MailAddress::parseList(r))
            arguments << a.address;

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(m_program, arguments);
    if (!process.waitForStarted(kStartMs))
        return makeError(LogonFailure,
                         QStringLiteral("Unable to connect to the mail server! Error: %1 (%2: %3)")
                             .arg(resultText(LogonFailure), m_program, process.errorString()));
    process.write(message);
    process.closeWriteChannel();
    if (!process.waitForFinished(kRunMs)) {
        process.kill();
        process.waitForFinished(kStartMs);
        return makeError(23, QStringLiteral("Unable to send EMail! Error: %1 (%2 did not finish)")
                                 .arg(resultText(23), m_program));
    }
    const QString said = QString::fromLocal8Bit(process.readAll()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit)
        return makeError(2, QStringLiteral("Unable to send EMail! Error: %1 (%2 crashed) %3")
                                .arg(resultText(2), m_program, said));
    const int result = resultOfExitCode(process.exitCode());
    if (result != 0)
        return makeError(result, QStringLiteral("Unable to send EMail! Error: %1 (exit code %2) %3")
                                     .arg(resultText(result))
                                     .arg(process.exitCode())
                                     .arg(said)
                                     .trimmed());
    return {};
}

} // namespace tarvo::mail
