/*
 * Turns a confirmed MailMessage into the MIME content and recipient list a delivery needs, checks
 * them, and hands the built message to SMTP or the configured mail command. start() prepares the
 * content and recipients on the calling thread and queues them as a DeliveryJob on
 * MailDeliveryLine, whose worker later calls the blocking deliver(). deliver() always runs
 * envelope() first, so both transports get the same checks.
 */
#include "mail/MailDelivery.h"

#include "mail/MailDeliveryLine.h"
#include "mail/SendmailCommand.h"
#include "mail/mime/MailAddress.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Translator.h"

#include <QHostInfo>
#include <QRegularExpression>

namespace tarvo::mail {

namespace {

const char *const kSenderHint =
    "The sender is the e-mail address of the user who is logged in. Enter it in that user's record: "
    "Extra > Security-System, change the user, field \"E-Mail:\".";
// The master login has no record to hold an address, so the way out is another login.
const char *const kMasterSenderHint =
    "You are logged in with the master login, which has no user record and so no e-mail address to "
    "send from. To send mail, log in as a user whose record holds an e-mail address (Extra > "
    "Security-System, change the user, field \"E-Mail:\").";

// Keeps only the letters, digits, dots and hyphens of the local host name, so "my host_1" becomes
// "myhost1"; a name with none of them gives "localhost".
QString hostName()
{
    QString host = QHostInfo::localHostName();
    host.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]")));
    return host.isEmpty() ? QStringLiteral("localhost") : host;
}

} // namespace

MimeContent MailDelivery::content(const core::MailMessage &message, const MailSettings &settings)
{
    MimeContent c;
    c.from = settings.from;
    c.to = message.to;
    c.cc = message.cc;
    c.subject = message.subject;
    c.mailer = settings.mailer;
    c.html = message.isHtml();
    c.text = message.text;
    // Embedded images are carried only for HTML mails; a plain-text message drops them.
    if (c.html)
        for (const core::MailImage &image : message.images)
            c.images << EmbeddedImage{image.path, image.contentId, image.data, image.mimeType};
    c.attachments = message.attachments;
    const Translator &tr = Translator::instance();
    // The priority is compared with the translated words; Normal, empty or any other word adds no
    // priority headers.
    const QString priority = message.priority.trimmed();
    if (!priority.isEmpty() && priority == tr.translate(QStringLiteral("Low")))
        c.extraHeaders = {QStringLiteral("X-Priority: 5"), QStringLiteral("X-MSMail-Priority: Low")};
    else if (!priority.isEmpty() && priority == tr.translate(QStringLiteral("High")))
        c.extraHeaders = {QStringLiteral("X-Priority: 1"), QStringLiteral("X-MSMail-Priority: High")};
    return c;
}

QStringList MailDelivery::recipients(const core::MailMessage &message)
{
    QStringList all;
    // A safe address is kept bare; any other keeps its name before the address in angle brackets.
    for (const QString &list : {message.to, message.cc})
        for (const MailAddress &a : MailAddress::parseList(list))
            all << (a.isSafe() ? a.address : a.name + QLatin1Char('<') + a.address + QLatin1Char('>'));
    return all;
}

Result<SmtpEnvelope> MailDelivery::envelope(const MimeContent &content, const QStringList &recipients,
                                            const MailSettings &settings)
{
    // The checks run in order (a recipient, a sender, then each recipient address), and the first
    // failure returns before anything is built. A missing sender joins the message and the hint
    // for the login in use with "||".
    if (recipients.isEmpty())
        return makeError(-37, translated("The mail has no recipient."));
    // The sender is the logged-in user's address; the user learns where it is set.
    if (settings.from.isEmpty())
        return makeError(-37, translated("The mail has no sender.") + QStringLiteral("||") +
                                  translated(settings.masterLogin ? kMasterSenderHint : kSenderHint));
    // Each entry is parsed again, and one unsafe address refuses the whole mail.
    for (const QString &r : recipients)
        for (const MailAddress &a : MailAddress::parseList(r))
            if (!a.isSafe())
                return makeError(-37, translated("The address \"%1\" cannot be used as a recipient.").arg(r));
    // The host name is worked out once per process; the same moment is passed both to build and to
    // uniqueId.
    static const QString host = hostName();
    const QDateTime now = Clock::systemNowAtOffset();
    auto data = MimeMessage::build(content, now, MimeMessage::uniqueId(now), host);
    if (!data)
        return data.error();
    return SmtpEnvelope{settings.from, recipients, *data};
}

Result<void> MailDelivery::deliver(const MimeContent &content, const QStringList &recipients,
                                   const MailSettings &settings)
{
    // An unknown transport fails before any message is built.
    if (settings.transport != MailSettings::Smtp && settings.transport != MailSettings::MailCommand)
        return makeError(-37, translated("No way to send mail is chosen in the settings."));
    auto made = envelope(content, recipients, settings);
    if (!made)
        return made.error();
    // The mail command gets the sender, the recipients and the built data; the only other
    // transport left here is SMTP.
    if (settings.transport == MailSettings::MailCommand)
        return SendmailCommand(settings.mailCommand, settings.account)
            .send(made->from, made->recipients, made->data);
    SmtpClient client(settings.smtp);
    return client.send(*made);
}

void MailDelivery::start(const core::MailMessage &message, const MailSettings &settings, Done done)
{
    DeliveryJob job;
    job.content = content(message, settings);
    job.recipients = recipients(message);
    job.settings = settings;
    MailDeliveryLine::instance().hand(std::move(job), std::move(done));
}

bool MailDelivery::finishPending(int timeoutMs)
{
    MailDeliveryLine *line = MailDeliveryLine::existing();
    // When no line was ever made, nothing is pending, so this answers true at once.
    return !line || line->finish(timeoutMs);
}

} // namespace tarvo::mail
