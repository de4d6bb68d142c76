// A mass e-mail to 10 000 customers, sent as the program sends it (the worker thread with its own
// session: recipients read, subject and text filled, MIME built, one connection, every mail
// logged), against Python doing the same with its standard library (the recipients read, subject,
// HTML and plain text filled and an EmailMessage built per mail, smtplib over one connection; no
// log), against smtplib sending the very messages (and envelopes) the server received from
// Tarvo's first run, ready-made, and against smtplib sending them so while logging each mail as
// durably as Tarvo does (sqlite3, one transaction per mail that settles the entry of the mail
// before and commits this one's before it goes; the same table, text and settings). The sides alternate; each
// side of each run gets a server of its own with an empty folder, which writes every message it accepts to
// disk; the medians of the runs are printed, and the messages and bytes each server received. Beside the wall
// time each side's own CPU time (user and system, of its whole process) per mail: the server's share of the
// wall time is the same for both sides and hides the client's.
//
//   tarvo-bench-massmail [--mails N] [--runs R] [--server-cpus LIST] [--python-cpus LIST]
//
// The server and Python run on the CPUs given (taskset -c LIST); pin the bench itself, which is
// Tarvo's side, to others: taskset -c 6,7 tarvo-bench-massmail --server-cpus 5 --python-cpus 4

#include "common/BenchFolder.h"
#include "common/Median.h"
#include "mail/MassMailSender.h"
#include "platform/data/FileManager.h"
#include "platform/data/Transaction.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

using namespace tarvo;

namespace {

const QString kSource = QStringLiteral(TARVO_SOURCE_DIR_PATH);
const QString kFrom = QStringLiteral("vertrieb@example.org");
const QString kSubject = QStringLiteral("^PRG:PRGNAME^ 3.0 f\u00fcr ^REC:LASTNAME^");
const QString kText = QStringLiteral("<p>Guten Tag ^REC:FIRSTNAME^ ^REC:LASTNAME^ in ^REC:CITY^,</p>\n"
                                     "<p>die neue Version von <b>^PRG:PRGNAME^</b> ist da.</p>\n")
                          .repeated(8);

// A program, on the CPUs given when there are any.
void startPinned(QProcess &process, const QString &cpus, const QString &program, QStringList args)
{
    if (cpus.isEmpty()) {
        process.start(program, args);
        return;
    }
    args.prepend(program);
    args.prepend(cpus);
    args.prepend(QStringLiteral("-c"));
    process.start(QStringLiteral("taskset"), args);
}

struct Peer {
    QProcess process;
    quint16 port = 0;
    QString mailDir;

    bool start(const QString &dir, const QString &cpus)
    {
        mailDir = dir;
        QDir(dir).removeRecursively();
        startPinned(
            process, cpus, QStringLiteral("/usr/bin/python3"),
            {kSource + QStringLiteral("/tests/peers/smtp-server.py"), QStringLiteral("--maildir"), dir});
        if (!process.waitForStarted() || !process.waitForReadyRead(60000))
            return false;
        port = quint16(process.readLine().trimmed().split(' ').value(1).toUInt());
        return port != 0;
    }
    // The CPU seconds the server used so far (user and system), from /proc.
    double cpuSeconds() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray line = stat.readAll();
        // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 12 ? double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) /
                                        double(sysconf(_SC_CLK_TCK))
                                  : 0;
    }
    void stop()
    {
        process.closeWriteChannel();
        process.waitForFinished();
    }
};

// What a server wrote: messages and their bytes.
struct Received {
    int messages = 0;
    qint64 bytes = 0;
    double serverCpu = 0; // the server's CPU seconds while it received them

    static Received in(const QString &dir)
    {
        Received r;
        const QDir folder(dir);
        for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.eml")}, QDir::Files)) {
            ++r.messages;
            r.bytes += file.size();
        }
        return r;
    }
};

// The CPU seconds this process used so far, user and system, every thread.
double ownCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QString option(const QStringList &args, const char *name)
{
    const qsizetype at = args.indexOf(QLatin1String(name));
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

int argument(const QStringList &args, const char *name, int fallback)
{
    const qsizetype at = args.indexOf(QLatin1String(name));
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

bool fill(bench::BenchFolder &folder, int customers, int runs)
{
    auto connection = folder.session().connection();
    if (!connection) {
        std::fprintf(stderr, "%s\n", qPrintable(connection.error().message));
        return false;
    }
    data::Transaction transaction(**connection);
    data::FileManager &programs = folder.file(QStringLiteral("Programs"));
    data::Record program = programs.newRecord();
    program.setValue(QStringLiteral("ID"), 1);
    program.setValue(QStringLiteral("PrgName"), QStringLiteral("Tarvo"));
    if (auto r = programs.insert(program); !r) {
        std::fprintf(stderr, "%s\n", qPrintable(r.error().message));
        return false;
    }
    data::FileManager &file = folder.file(QStringLiteral("Customer"));
    for (int i = 1; i <= customers; ++i) {
        data::Record c = file.newRecord();
        c.setValue(QStringLiteral("Firstname"), QStringLiteral("J\u00fcrgen"));
        c.setValue(QStringLiteral("Lastname"), QStringLiteral("M\u00fcller %1").arg(i));
        c.setValue(QStringLiteral("City"), QStringLiteral("K\u00f6ln"));
        c.setValue(QStringLiteral("EMail"), QStringLiteral("kunde%1@example.org").arg(i));
        if (!file.insert(c))
            return false;
    }
    // One mass e-mail per run, so that each run has every recipient still to send.
    data::FileManager &mass = folder.file(QStringLiteral("MassEMails"));
    for (int r = 1; r <= runs; ++r) {
        data::Record m = mass.newRecord();
        m.setValue(QStringLiteral("ID"), r);
        m.setValue(QStringLiteral("DESCRIPTION"), QStringLiteral("Version 3, run %1").arg(r));
        m.setValue(QStringLiteral("PRGID"), 1);
        m.setValue(QStringLiteral("SENDTOALL"), 1);
        m.setValue(QStringLiteral("FORMAT"), QStringLiteral("HTML"));
        m.setValue(QStringLiteral("PRIORITY"), QStringLiteral("Normal"));
        m.setValue(QStringLiteral("SUBJECT"), kSubject);
        m.setValue(QStringLiteral("Text"), kText);
        if (!mass.insert(m))
            return false;
    }
    auto committed = transaction.commit();
    if (!committed)
        std::fprintf(stderr, "%s\n", qPrintable(committed.error().message));
    return bool(committed);
}

// The mass e-mail as Python builds it: the template, the sender and the recipients fill() made.
bool writeJob(const QString &path, int customers, const QString &from)
{
    QJsonArray recipients;
    for (int i = 1; i <= customers; ++i)
        recipients.append(
            QJsonObject{{QStringLiteral("address"), QStringLiteral("kunde%1@example.org").arg(i)},
                        {QStringLiteral("firstname"), QStringLiteral("J\u00fcrgen")},
                        {QStringLiteral("lastname"), QStringLiteral("M\u00fcller %1").arg(i)},
                        {QStringLiteral("city"), QStringLiteral("K\u00f6ln")}});
    const QJsonObject job{{QStringLiteral("from"), from},
                          {QStringLiteral("mailer"), QStringLiteral("Tarvo")},
                          {QStringLiteral("subject"), kSubject},
                          {QStringLiteral("html"), kText},
                          {QStringLiteral("program"), QStringLiteral("Tarvo")},
                          {QStringLiteral("recipients"), recipients}};
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(job).toJson()) > 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int mails = argument(args, "--mails", 10000);
    const int runs = argument(args, "--runs", 7);

    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("data")));
    bench::BenchFolder folder(dir.filePath(QStringLiteral("data")));
    if (!fill(folder, mails, runs)) {
        std::fprintf(stderr, "the data folder could not be filled\n");
        return 1;
    }

    const QString job = dir.filePath(QStringLiteral("job.json"));
    if (!writeJob(job, mails, kFrom)) {
        std::fprintf(stderr, "the job file for Python could not be written\n");
        return 1;
    }

    const QString serverCpus = option(args, "--server-cpus");
    const QString pythonCpus = option(args, "--python-cpus");
    const QString sent = dir.filePath(QStringLiteral("sent"));
    // Tarvo, Python building each mail, smtplib sending Tarvo's finished messages, and so again
    // with the log.
    enum Side { Tarvo, Built, Ready, Logged, Sides };
    const char *const names[Sides] = {"Tarvo", "smtplib built", "smtplib ready", "smtplib ready logged"};
    std::vector<double> seconds[Sides];
    std::vector<double> cpuSeconds[Sides];
    Received received[Sides];
    for (int r = 1; r <= runs; ++r) {
        const auto tarvo = [&]() -> bool {
            Peer peer;
            if (!peer.start(dir.filePath(QStringLiteral("tarvo-%1").arg(r)), serverCpus))
                return false;
            mail::MailSettings settings;
            settings.transport = mail::MailSettings::Smtp;
            settings.smtp.host = QStringLiteral("127.0.0.1");
            settings.smtp.port = peer.port;
            settings.smtp.security = mail::SmtpSecurity::None;
            settings.from = kFrom;
            settings.sendBy = QStringLiteral("JMU");
            mail::MassMailSender sender(folder.dictionary(), settings, 1);
            std::optional<mail::MassMailOutcome> outcome;
            // The caller waits in its event loop, as the program's window does: a loop of
            // processEvents() returns at once when nothing is queued and kept a core busy beside
            // the worker and the server.
            QEventLoop wait;
            QObject::connect(&sender, &mail::MassMailSender::finished, &wait,
                             [&](const mail::MassMailOutcome &o) {
                                 outcome = o;
                                 wait.quit();
                             });
            const double serverIdle = peer.cpuSeconds();
            QElapsedTimer t;
            const double cpu = ownCpuSeconds();
            t.start();
            sender.start(r);
            if (!outcome)
                wait.exec();
            seconds[Tarvo].push_back(double(t.nsecsElapsed()) / 1e9);
            cpuSeconds[Tarvo].push_back(ownCpuSeconds() - cpu);
            const double serverCpu = peer.cpuSeconds() - serverIdle;
            peer.stop();
            if (outcome->sent != mails)
                std::fprintf(stderr, "run %d: %d of %d sent (%s)\n", r, outcome->sent, mails,
                             qPrintable(outcome->firstError));
            received[Tarvo] = Received::in(peer.mailDir);
            received[Tarvo].serverCpu = serverCpu;
            // The first run's messages are those smtplib sends ready-made in every run.
            if (r == 1)
                return QDir().rename(peer.mailDir, sent);
            return QDir(peer.mailDir).removeRecursively();
        };
        const auto python = [&](Side side) -> bool {
            Peer peer;
            if (!peer.start(dir.filePath(QStringLiteral("python-%1-%2").arg(side).arg(r)), serverCpus))
                return false;
            const double serverIdle = peer.cpuSeconds();
            QProcess p;
            const QString script = side == Built    ? QStringLiteral("smtplib-build-send.py")
                                   : side == Logged ? QStringLiteral("smtplib-send-logged.py")
                                                    : QStringLiteral("smtplib-send.py");
            QStringList scriptArgs{kSource + QStringLiteral("/bench/massmail/") + script,
                                   QString::number(peer.port), side == Built ? job : sent};
            // Each run logs into a file of its own, as Tarvo's runs each log one mass e-mail.
            const QString log = dir.filePath(QStringLiteral("python-log-%1.db").arg(r));
            if (side == Logged)
                scriptArgs << log;
            startPinned(p, pythonCpus, QStringLiteral("/usr/bin/python3"), scriptArgs);
            p.waitForFinished(-1);
            const QList<QByteArray> times = p.readAllStandardOutput().trimmed().split(' ');
            if (p.exitCode() != 0)
                std::fprintf(stderr, "%s\n", p.readAllStandardError().constData());
            seconds[side].push_back(times.value(0).toDouble());
            cpuSeconds[side].push_back(times.value(1).toDouble());
            const double serverCpu = peer.cpuSeconds() - serverIdle;
            peer.stop();
            received[side] = Received::in(peer.mailDir);
            received[side].serverCpu = serverCpu;
            for (const char *suffix : {"", "-wal", "-shm"})
                QFile::remove(log + QLatin1String(suffix));
            return QDir(peer.mailDir).removeRecursively();
        };
        // The first run makes the messages smtplib sends ready-made; from then on the sides take
        // turns first.
        const bool ok = r % 2 == 1 ? tarvo() && python(Built) && python(Ready) && python(Logged)
                                   : python(Logged) && python(Ready) && python(Built) && tarvo();
        if (!ok)
            return 1;
        std::fprintf(stderr, "run %d:", r);
        for (int side = 0; side < Sides; ++side)
            std::fprintf(stderr, "%s %s %.2f s, CPU %.2f s (%d messages, %lld bytes, server CPU %.2f s)",
                         side ? ";" : "", names[side], seconds[side].back(), cpuSeconds[side].back(),
                         received[side].messages, qlonglong(received[side].bytes), received[side].serverCpu);
        std::fprintf(stderr, "\n");
        for (int side = 0; side < Sides; ++side)
            if (received[side].messages != mails)
                std::fprintf(stderr, "run %d: %s's server received %d of %d messages\n", r, names[side],
                             received[side].messages, mails);
    }
    std::printf("mass e-mail to %d customers (HTML, filled, %lld bytes on average) to aiosmtpd on 127.0.0.1, "
                "median of %d runs, sides alternating\n",
                mails, qlonglong(mails ? received[Tarvo].bytes / mails : 0), runs);
    const char *const ways[Sides] = {"Tarvo, worker thread: read, fill, MIME, send, log each",
                                     "Python: read, fill, EmailMessage, smtplib; no log",
                                     "Python smtplib, Tarvo's finished messages",
                                     "the same, each mail logged durably (sqlite3)"};
    double median[Sides];
    double perMail[Sides];
    for (int side = 0; side < Sides; ++side) {
        median[side] = bench::median(seconds[side]);
        perMail[side] = bench::median(cpuSeconds[side]) * 1e6 / mails;
        std::printf("%-58s %8.2f s %8.1f mails/s, client CPU %6.1f us per mail\n", ways[side], median[side],
                    mails / median[side], perMail[side]);
    }
    std::printf("ratio Tarvo / Python building each mail: time %.2f, client CPU per mail %.2f\n",
                median[Tarvo] / median[Built], perMail[Tarvo] / perMail[Built]);
    std::printf("ratio Tarvo / smtplib with finished messages: time %.2f, client CPU per mail %.2f\n",
                median[Tarvo] / median[Ready], perMail[Tarvo] / perMail[Ready]);
    std::printf(
        "ratio Tarvo / smtplib with finished messages, logged durably: time %.2f, client CPU per mail "
        "%.2f\n",
        median[Tarvo] / median[Logged], perMail[Tarvo] / perMail[Logged]);
    return 0;
}
