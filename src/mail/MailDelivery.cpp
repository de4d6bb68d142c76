#include "mail/MailDelivery.h"

#include "mail/SendmailCommand.h"
#include "mail/mime/MailAddress.h"
#include "platform/runtime/Translator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostInfo>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>

namespace tarvo::mail {

namespace {

const char *const kSenderHint =
    "The sender is the e-mail address of the user who is logged in. Enter it in that user's record: "
    "Extra > Security-System, change the user, field \"E-Mail:\".";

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
    if (c.html)
        for (const core::MailImage &image : message.images)
            c.images << EmbeddedImage{image.path, image.contentId, image.data, image.mimeType};
    c.attachments = message.attachments;
    const Translator &tr = Translator::instance();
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
    for (const QString &list : {message.to, message.cc})
        for (const MailAddress &a : MailAddress::parseList(list))
            all << (a.isSafe() ? a.address : a.name + QLatin1Char('<') + a.address + QLatin1Char('>'));
    return all;
}

Result<SmtpEnvelope> MailDelivery::envelope(const MimeContent &content, const QStringList &recipients,
                                            const MailSettings &settings)
{
    if (recipients.isEmpty())
        return makeError(-37, QStringLiteral("No To, CC or BCC field specified when sending Email (SMTP)"));
    // The sender is the logged-in user's address; the user learns where it is set.
    if (settings.from.isEmpty())
        return makeError(-37, QStringLiteral("No From Field specified when sending Email (SMTP)") +
                                  QStringLiteral("||") + translated(kSenderHint));
    for (const QString &r : recipients)
        for (const MailAddress &a : MailAddress::parseList(r))
            if (!a.isSafe())
                return makeError(-37,
                                 QStringLiteral("The address \"%1\" cannot be used as a recipient").arg(r));
    static const QString host = hostName();
    const QDateTime now = QDateTime::currentDateTime();
    auto data = MimeMessage::build(content, now, MimeMessage::uniqueId(now), host);
    if (!data)
        return data.error();
    return SmtpEnvelope{settings.from, recipients, *data};
}

Result<void> MailDelivery::deliver(const MimeContent &content, const QStringList &recipients,
                                   const MailSettings &settings)
{
    if (settings.transport != MailSettings::Smtp && settings.transport != MailSettings::MailCommand)
        return makeError(-37, QStringLiteral("No way to send mail is chosen in the settings."));
    auto made = envelope(content, recipients, settings);
    if (!made)
        return made.error();
    if (settings.transport == MailSettings::MailCommand)
        return SendmailCommand(settings.mailCommand, settings.account)
            .send(made->from, made->recipients, made->data);
    SmtpClient client(settings.smtp);
    return client.send(*made);
}

namespace {

// The deliveries on their way; guarded, as a worker takes itself off when it ends.
struct Pending {
    QMutex mutex;
    QList<QThread *> workers;
};

Pending &pending()
{
    static Pending p;
    return p;
}

} // namespace

void MailDelivery::start(const core::MailMessage &message, const MailSettings &settings, QObject *receiver,
                         Done done)
{
    MimeContent mime = content(message, settings);
    QStringList to = recipients(message);
    QPointer<QObject> target(receiver);
    QThread *worker = QThread::create([mime = std::move(mime), to = std::move(to), settings, target, done]() {
        const Result<void> outcome = deliver(mime, to, settings);
        if (target)
            QMetaObject::invokeMethod(
                target.data(), [done, outcome] { done(outcome); }, Qt::QueuedConnection);
    });
    {
        QMutexLocker lock(&pending().mutex);
        pending().workers.append(worker);
    }
    QObject::connect(worker, &QThread::finished, worker, [worker] {
        {
            QMutexLocker lock(&pending().mutex);
            pending().workers.removeOne(worker);
        }
        worker->deleteLater();
    });
    worker->start();
}

bool MailDelivery::finishPending(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QList<QThread *> workers;
    {
        QMutexLocker lock(&pending().mutex);
        workers = pending().workers;
    }
    // Without mail on its way the events still queued for windows closing down stay unhandled.
    if (workers.isEmpty())
        return true;
    bool all = true;
    // The workers are deleted only by this thread's events, which are not handled while waiting.
    for (QThread *worker : workers)
        all = worker->wait(deadline) && all;
    QCoreApplication::sendPostedEvents();
    return all;
}

Result<void> MailDelivery::run(const core::MailMessage &message, const MailSettings &settings)
{
    QEventLoop loop;
    std::optional<Result<void>> outcome;
    start(message, settings, &loop, [&](const Result<void> &r) {
        outcome = r;
        loop.quit();
    });
    if (!outcome)
        loop.exec();
    return *outcome;
}

} // namespace tarvo::mail
