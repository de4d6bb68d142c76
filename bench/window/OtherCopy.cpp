/*
 * Starts a second process of this program on the same folder and drives it with one-line text cues
 * on its standard input, each answered by one line on its standard output. On this side, the
 * constructor starts the process, hands it the keys and waits for "ready", and ask sends a cue and
 * takes events until the answer line comes, turning a "failed" answer into an exception. On the
 * child's side, run reads the keys, builds a Copy, waits until two copies are seen, then queues
 * each cue from a reader thread onto the event loop, where Copy writes issues, mails and the other
 * database. "quit" or the end of input ends that loop.
 */
#include "OtherCopy.h"

#include "RunningCopy.h"
#include "common/BenchFolder.h"
#include "common/PgDb.h"
#include "platform/data/ChangeMarks.h"
#include "platform/data/RecordHolds.h"
#include "platform/runtime/DayDate.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QTime>

#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>

namespace tarvo::bench {

namespace {

// The parent turns this number back into a time point of the same clock in change.
qint64 steadyNs(OtherCopy::Clock::time_point at)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

// The copy's side: its folder, its node and what it writes on each cue.
class Copy final {
  public:
    // Where forFolder gives no connection, m_other stays empty and bookkeeping skips its write to
    // the other database.
    Copy(const QString &folder, const net::NetKeys &keys)
        : m_path(folder), m_folder(folder), m_node(folder, keys, QStringLiteral("bench-copy"), nullptr)
    {
        // Another database of the same server, which no list of the folder reads.
        if ((m_other = PgDb::forFolder(folder, QStringLiteral("public"), QStringLiteral("postgres"))))
            m_other->query("CREATE TABLE IF NOT EXISTS tarvo_bench_other (n bigint)");
    }

    RunningCopy &node() { return m_node; }

    // Row 1 of Bugs must exist: it is read, held and released, and its ID becomes the mail's key,
    // so a folder without it fails the cue.
    void bookkeeping()
    {
        data::FileManager &bugs = m_folder.file(QStringLiteral("Bugs"));
        data::Record issue = bugs.newRecord();
        if (auto r = bugs.fetchRow(1, issue); !r)
            throw std::runtime_error("no issue to hold: " + r.error().message.toStdString());
        data::RecordHolds &holds = m_folder.session().holds();
        if (auto r = holds.hold(bugs, issue); !r)
            throw std::runtime_error("the hold failed: " + r.error().message.toStdString());
        holds.release(bugs, issue);

        data::FileManager &mails = m_folder.file(QStringLiteral("EMails"));
        data::Record mail = mails.newRecord();
        mail.setValue(QStringLiteral("EMA:ID"), issue.value(QStringLiteral("BUG:ID")));
        mail.setValue(QStringLiteral("EMA:DateSend"), DayDate::today());
        // A mail a cue, each at its own time of the day (the log's key).
        mail.setValue(QStringLiteral("EMA:TimeSend"), QTime::currentTime().msecsSinceStartOfDay() / 10 + 1);
        mail.setValue(QStringLiteral("EMA:SUBJECT"), QStringLiteral("Logged by the other copy"));
        if (auto r = mails.insert(mail); !r)
            throw std::runtime_error("the mail was not logged: " + r.error().message.toStdString());
        notice(QStringLiteral("EMails"));

        if (m_other)
            m_other->query("INSERT INTO tarvo_bench_other VALUES (1)");
    }

    // Sends no notice itself; run takes the commit time after this returns and only then calls
    // notice.
    void change(qint64 rowId, const QString &field, const QString &text)
    {
        data::FileManager &bugs = m_folder.file(QStringLiteral("Bugs"));
        data::Record issue = bugs.newRecord();
        if (auto r = bugs.fetchRow(rowId, issue); !r)
            throw std::runtime_error("the issue was not read: " + r.error().message.toStdString());
        // The record as read is kept and passed to update beside the edited one.
        const data::Record stored = issue;
        issue.setValue(field, text);
        if (auto r = bugs.update(issue, stored); !r)
            throw std::runtime_error("the issue was not changed: " + r.error().message.toStdString());
    }

    // Marks the file as changed and sends its notice, as the program does after a save.
    void notice(const QString &label)
    {
        auto marked = data::ChangeMarks::mark(m_folder.session().store(), {label});
        if (!marked)
            throw std::runtime_error("the file was not marked: " + marked.error().message.toStdString());
        // The label goes out between bars, so "Bugs" is sent as "|Bugs|".
        m_node.sendMarked(u'|' + label + u'|', *marked);
    }

  private:
    QString m_path;
    BenchFolder m_folder;
    RunningCopy m_node;
    std::unique_ptr<PgDb> m_other;
};

// Flushed at once, since the parent waits on canReadLine and a piped stdout would otherwise hold
// the line back.
void answer(const std::string &line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

} // namespace

OtherCopy::OtherCopy(const QString &folder, const net::NetKeys &keys)
{
    // Its statements are not among the window's process's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("PGOPTIONS"));
    m_process.setProcessEnvironment(environment);
    // The child's errors go straight to this process's stderr, so only its stdout is read as
    // answers.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--copy"), folder});
    if (!m_process.waitForStarted())
        throw std::runtime_error("the other copy did not start");
    // The keys go through its input, never its command line.
    const QByteArray ready =
        ask("keys " + keys.folderSecret.toBase64() + ' ' + keys.adminPublic.toBase64() + '\n');
    // The keys are in base64, so they hold no space or newline and run can split the line on
    // spaces.
    if (!ready.startsWith("ready"))
        throw std::runtime_error("the other copy did not join: " + ready.toStdString());
}

OtherCopy::~OtherCopy()
{
    // "quit" ends the child's reader loop and its event loop; after ten seconds without an exit
    // the process is killed.
    m_process.write("quit\n");
    if (!m_process.waitForFinished(10000))
        m_process.kill();
}

QByteArray OtherCopy::ask(const QByteArray &cue)
{
    m_process.write(cue);
    // Up to a minute per answer; the loop also ends with an exception if the child stops running
    // meanwhile.
    const QDeadlineTimer deadline(60000);
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            throw std::runtime_error("the other copy did not answer " + cue.trimmed().toStdString());
        // Events keep being taken, in waits of at most 5 ms, so the window keeps working while the
        // child writes.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    const QByteArray line = m_process.readLine().trimmed();
    if (line.startsWith("failed"))
        throw std::runtime_error("the other copy: " + line.toStdString());
    return line;
}

void OtherCopy::bookkeeping()
{
    (void)ask("bookkeeping\n");
}

OtherCopy::Clock::time_point OtherCopy::change(qint64 rowId, const QString &field, const QString &text)
{
    const QByteArray done =
        ask("change " + QByteArray::number(rowId) + ' ' + field.toUtf8() + ' ' + text.toUtf8() + '\n');
    // The answer reads "changed <ns>"; sizeof "changed" is 8 with its terminator, so mid skips the
    // word and the space: "changed 123456789" gives 123456789, and an answer without a number
    // gives 0.
    return Clock::time_point(std::chrono::nanoseconds(done.mid(int(sizeof "changed")).toLongLong()));
}

int OtherCopy::run(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Argument 0 is the program and 1 is "--copy", so the folder is argument 2.
    const QString folder = QCoreApplication::arguments().value(2);
    std::string line;
    // Exit code 2 when the first line is not the keys; the parent then sees the process stop and
    // ask throws.
    if (!std::getline(std::cin, line) || line.rfind("keys ", 0) != 0)
        return 2;
    const QList<QByteArray> parts = QByteArray::fromStdString(line).split(' ');
    net::NetKeys keys;
    keys.folderSecret = QByteArray::fromBase64(parts.value(1));
    keys.adminPublic = QByteArray::fromBase64(parts.value(2));
    try {
        Copy copy(folder, keys);
        // Joined once the directory lists both copies' refresh services.
        const QDeadlineTimer deadline(30000);
        // Up to 30 seconds for two copies to be seen, taking events in waits of up to 50 ms so the
        // node's network work runs.
        while (copy.node().copiesSeen() < 2) {
            if (deadline.hasExpired())
                throw std::runtime_error("the window's copy is not listed");
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        }
        answer("ready");
        // The cues come on a thread of their own and are taken in the copy's turn, between its
        // heartbeats.
        const auto take = [&copy](const std::string &cue) {
            try {
                if (cue == "bookkeeping") {
                    copy.bookkeeping();
                    answer("done");
                } else if (cue.rfind("change ", 0) == 0) {
                    const QStringList words = QString::fromStdString(cue).split(u' ');
                    copy.change(words.value(1).toLongLong(), words.value(2), words.mid(3).join(u' '));
                    const Clock::time_point committed = Clock::now();
                    copy.notice(QStringLiteral("Bugs"));
                    answer("changed " + std::to_string(steadyNs(committed)));
                } else {
                    answer("failed: no such cue: " + cue);
                }
            } catch (const std::exception &e) {
                answer(std::string("failed ") + e.what());
            }
        };
        // getline blocks, so input is read on its own thread; each cue is copied into a queued
        // call and runs on the application's thread.
        std::thread reader([&app, take] {
            std::string cue;
            while (std::getline(std::cin, cue) && cue != "quit")
                QMetaObject::invokeMethod(
                    &app, [take, cue] { take(cue); }, Qt::QueuedConnection);
            // On "quit" or end of input the event loop is asked to stop, and the thread is joined
            // once exec returns.
            QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
        });
        const int code = app.exec();
        reader.join();
        return code;
    } catch (const std::exception &e) {
        answer(std::string("failed ") + e.what());
        return 1;
    }
}

} // namespace tarvo::bench
