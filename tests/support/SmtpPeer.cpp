/*
 * Makes throwaway TLS files with the openssl command, and runs a Python SMTP script as a child
 * process whose port is read from its first output line. `start` launches the script with a mail
 * folder under the test's folder and waits for a line "PORT n". `stop` closes the script's input
 * and waits, killing it if it lingers; the destructor calls `stop`, so a started peer ends with
 * its owner. `received`, `message` and `envelope` read the numbered files in that mail folder.
 */
#include "support/SmtpPeer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace tarvo::test {

namespace {

QString peerScript()
{
    // Without TARVO_SOURCE_DIR the script is looked for relative to the working directory.
    return qEnvironmentVariable("TARVO_SOURCE_DIR", QStringLiteral(".")) +
           QStringLiteral("/tests/peers/smtp-server.py");
}

// Runs openssl to its end; the error text, or empty.
QString openssl(const QString &folder, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // A timeout of two minutes, a crash or a nonzero exit all give a text with the arguments and
    // openssl's merged output.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QStringLiteral("openssl %1: %2 %3")
            .arg(arguments.join(QLatin1Char(' ')), process.errorString(),
                 QString::fromLocal8Bit(process.readAll()));
    return {};
}

} // namespace

TestCertificates TestCertificates::make(const QString &folder)
{
    TestCertificates c;
    QDir().mkpath(folder);
    c.caFile = folder + QStringLiteral("/ca.pem");
    c.otherCaFile = folder + QStringLiteral("/other-ca.pem");
    c.certFile = folder + QStringLiteral("/server.pem");
    c.keyFile = folder + QStringLiteral("/server.key");
    QFile ext(folder + QStringLiteral("/server.ext"));
    if (!ext.open(QIODevice::WriteOnly) ||
        ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n") < 0) {
        c.error = ext.errorString();
        return c;
    }
    ext.close();
    // The steps run in this order in the folder: two self-signed authorities valid three days, a
    // server key and request, then the request signed by the first authority with ca.pem, ca.key
    // and server.csr from earlier steps.
    const QList<QStringList> steps = {
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "3",
         "-subj", "/CN=Tarvo Test CA"},
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "other-ca.key", "-out", "other-ca.pem",
         "-days", "3", "-subj", "/CN=Someone Else's CA"},
        {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
         "/CN=127.0.0.1"},
        {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
         "server.pem", "-days", "3", "-extfile", "server.ext"},
    };
    for (const QStringList &step : steps) {
        c.error = openssl(folder, step);
        // The first failing step ends the run; its text stays in `c.error` and the later files are
        // never made.
        if (!c.error.isEmpty())
            return c;
    }
    return c;
}

SmtpPeer::SmtpPeer(QString folder) : m_folder(std::move(folder)) {}

SmtpPeer::~SmtpPeer()
{
    stop();
}

bool SmtpPeer::start(const QStringList &arguments)
{
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    // The script's own arguments come first and the caller's extras after them.
    m_process->start(QStringLiteral("/usr/bin/python3"),
                     QStringList{peerScript(), QStringLiteral("--maildir"), mailDir()} + arguments);
    if (!m_process->waitForStarted(30000)) {
        m_error = m_process->errorString();
        return false;
    }
    QByteArray out;
    // `waitForReadyRead` also fails when the process exits, so a script that dies while starting
    // is reported with its error output.
    while (!out.contains('\n')) {
        if (!m_process->waitForReadyRead(60000)) {
            m_error = QStringLiteral("the SMTP peer did not start: %1")
                          .arg(QString::fromLocal8Bit(m_process->readAllStandardError()));
            return false;
        }
        out += m_process->readAllStandardOutput();
    }
    const QList<QByteArray> words = out.trimmed().split(' ');
    // Only exactly two words count, e.g. "PORT 2525" gives 2525; any other line leaves the port 0,
    // and `start` returns false.
    m_port = words.size() == 2 && words.first() == "PORT" ? quint16(words.at(1).toUInt()) : 0;
    if (m_port == 0)
        m_error = QStringLiteral("the SMTP peer said: %1").arg(QString::fromLocal8Bit(out));
    return m_port != 0;
}

void SmtpPeer::stop()
{
    if (!m_process)
        return;
    // The script first gets the end of its input and is killed only if it has not exited within 30
    // seconds.
    m_process->closeWriteChannel();
    if (!m_process->waitForFinished(30000)) {
        m_process->kill();
        m_process->waitForFinished(30000);
    }
    // With the process gone, a second `stop`, such as the destructor's after an explicit one,
    // returns at once.
    m_process.reset();
}

int SmtpPeer::received() const
{
    // Messages are counted by their .json envelopes, so one counts only once its envelope file
    // exists.
    return int(QDir(mailDir()).entryList({QStringLiteral("*.json")}, QDir::Files).size());
}

QByteArray SmtpPeer::message(int number) const
{
    QFile f(mailDir() + QStringLiteral("/%1.eml").arg(number));
    // A missing "<number>.eml" gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QJsonObject SmtpPeer::envelope(int number) const
{
    QFile f(mailDir() + QStringLiteral("/%1.json").arg(number));
    // A missing or unparsable envelope gives an empty object.
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

} // namespace tarvo::test
