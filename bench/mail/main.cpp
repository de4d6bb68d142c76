// 1 000 notification mails to the test SMTP server on 127.0.0.1 (tests/peers/smtp-server.py),
// sent as the program sends them (one connection per mail, MIME built each time), over one
// connection, and by Python's smtplib with the same messages in the same run.
//
//   tarvo-bench-mail [--mails N]

#include "mail/MailDelivery.h"
#include "mail/mime/MimeMessage.h"
#include "mail/smtp/SmtpClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace tarvo;

namespace {

// The source directory, fixed at build time; it locates the test SMTP server and the smtplib
// script.
const QString kSource = QStringLiteral(TARVO_SOURCE_DIR_PATH);

// Builds notification i. The number in the subject and body makes each mail distinct, and the
// subject carries umlauts and typographic quotes. The HTML paragraph is repeated 20 times.
core::MailMessage notification(int i)
{
    core::MailMessage m;
    m.logKind = core::MailLogKind::Rule;
    m.to = QStringLiteral("anna@example.org");
    m.subject = QStringLiteral("Fehler %1: Status ge\u00e4ndert auf \u201eGel\u00f6st\u201c").arg(i);
    m.format = QStringLiteral("HTML");
    m.priority = QStringLiteral("Normal");
    m.text = QStringLiteral("<p>Das Problem <b>%1</b> wurde gel\u00f6st.</p>\n").arg(i).repeated(20);
    return m;
}

// Mails per second from milliseconds, so 1000 mails in 2500 ms give 400. It returns 0 when no time
// elapsed.
double rate(int mails, qint64 ms)
{
    return ms > 0 ? mails * 1000.0 / double(ms) : 0.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int mails = 1000;
    const QStringList args = app.arguments();
    // --mails counts only when a value follows it; a non-numeric value gives 0.
    if (const qsizetype at = args.indexOf(QStringLiteral("--mails")); at >= 0 && at + 1 < args.size())
        mails = args.at(at + 1).toInt();

    QTemporaryDir dir;
    QProcess server;
    server.start(QStringLiteral("/usr/bin/python3"),
                 {kSource + QStringLiteral("/tests/peers/smtp-server.py"), QStringLiteral("--maildir"),
                  dir.filePath(QStringLiteral("mail"))});
    // Waits up to 60 s for the server's first output line, which carries its port.
    if (!server.waitForStarted() || !server.waitForReadyRead(60000)) {
        std::fprintf(stderr, "the SMTP peer did not start\n");
        return 1;
    }
    // The port is the second space-separated word of that line; a line whose second word is 2525
    // gives port 2525, and a missing word gives 0.
    const quint16 port = quint16(server.readLine().trimmed().split(' ').value(1).toUInt());

    mail::MailSettings settings;
    settings.transport = mail::MailSettings::Smtp;
    settings.smtp.host = QStringLiteral("127.0.0.1");
    settings.smtp.port = port;
    settings.smtp.security = mail::SmtpSecurity::None;
    settings.from = QStringLiteral("tarvo@example.org");

    // The program's way: every mail handed to the delivery thread, MIME built there and one
    // connection per mail; timed until the last outcome is back.
    QElapsedTimer t;
    t.start();
    int answered = 0;
    int failed = 0;
    for (int i = 0; i < mails; ++i)
        mail::MailDelivery::start(notification(i), settings, [&](const Result<void> &outcome) {
            ++answered;
            failed += outcome ? 0 : 1;
        });
    if (!mail::MailDelivery::finishPending(600000) || answered != mails || failed != 0) {
        std::fprintf(stderr, "%d of %d mails answered, %d failed\n", answered, mails, failed);
        return 1;
    }
    const qint64 perMail = t.elapsed();

    // The same messages, built once, kept for smtplib and sent over one connection.
    const QString folder = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(folder);
    std::vector<QByteArray> built;
    for (int i = 0; i < mails; ++i) {
        const QDateTime now = QDateTime::currentDateTime();
        // Each message gets the current time and a fresh unique id. It is also saved under a
        // five-digit name such as 00042.eml for the smtplib script.
        built.push_back(*mail::MimeMessage::build(mail::MailDelivery::content(notification(i), settings), now,
                                                  mail::MimeMessage::uniqueId(now), QStringLiteral("bench")));
        QFile f(folder + QStringLiteral("/%1.eml").arg(i, 5, 10, QLatin1Char('0')));
        if (f.open(QIODevice::WriteOnly))
            f.write(built.back());
    }
    // Restarted here so that building and writing the messages fall outside the one-connection
    // timing.
    t.restart();
    mail::SmtpClient client(settings.smtp);
    if (!client.connect(settings.from))
        return 1;
    // Any refused transfer ends the program with 1 and no report.
    for (const QByteArray &data : built)
        if (!client.transfer({settings.from, {QStringLiteral("anna@example.org")}, data}))
            return 1;
    client.quit();
    const qint64 oneConnection = t.elapsed();

    // Runs the smtplib script in the given mode without a time limit and converts the seconds it
    // prints to milliseconds.
    auto python = [&](const char *mode) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {kSource + QStringLiteral("/bench/mail/smtplib-send.py"),
                                                     QString::number(port), folder, QLatin1String(mode)});
        p.waitForFinished(-1);
        return qint64(p.readAllStandardOutput().trimmed().toDouble() * 1000.0);
    };
    const qint64 pyPerMail = python("per-mail");
    const qint64 pyOne = python("one-connection");
    server.closeWriteChannel();
    server.waitForFinished();

    std::printf("%d notification mails (HTML, umlauts, %lld bytes each) to aiosmtpd on 127.0.0.1\n", mails,
                qlonglong(built.front().size()));
    std::printf("%-44s %8lld ms %8.1f mails/s\n", "Tarvo, build + one connection per mail",
                qlonglong(perMail), rate(mails, perMail));
    std::printf("%-44s %8lld ms %8.1f mails/s\n", "Python smtplib, one connection per mail",
                qlonglong(pyPerMail), rate(mails, pyPerMail));
    std::printf("%-44s %8lld ms %8.1f mails/s\n", "Tarvo SmtpClient, one connection",
                qlonglong(oneConnection), rate(mails, oneConnection));
    std::printf("%-44s %8lld ms %8.1f mails/s\n", "Python smtplib, one connection", qlonglong(pyOne),
                rate(mails, pyOne));
    return 0;
}
