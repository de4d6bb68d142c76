#include "IssueStoreTest.h"
#include "core/dictionary/TarvoDictionary.h"
#include "issues/IssueFieldRules.h"
#include "issues/IssueMassUpdate.h"
#include "issues/IssueSave.h"
#include "platform/data/Dictionary.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/LockWait.h"
#include "platform/data/RecordHolds.h"
#include "platform/data/Transaction.h"
#include "platform/runtime/ProcessIdentity.h"
#include "support/Eventually.h"
#include "support/Unshared.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSysInfo>
#include <QThread>

#include <cstdio>
#include <optional>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

namespace tarvo::test {

namespace {

const char *kPeerFolder = "TARVO_HOLD_PEER_FOLDER";
const char *kPeerIssue = "TARVO_HOLD_PEER_ISSUE";
// Set for a copy that changes or deletes the issue in a transaction it keeps open for a while.
const char *kPeerWrite = "TARVO_HOLD_PEER_WRITE";

QString readyFile(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("holding"));
}

} // namespace

// A copy with the issue open for change in its form: holds it and waits to be killed. Or, with
// a statement to run, a copy whose change or deletion of the issue is under way: the statement
// and a hold of the issue that has run out, committed only a while after the test was told.
TEST(EndedCopyHoldPeer, Run)
{
    const QString folder = qEnvironmentVariable(kPeerFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run as a copy of EndedCopyHoldTest";
    auto dict = data::Dictionary::open(core::tarvoDictionary(), folder);
    ASSERT_TRUE(dict.ok()) << dict.error().message.toStdString();
    auto session = (*dict)->createSession(1, nullptr);
    data::FileManager &bugs = *session->file(QStringLiteral("Bugs"));
    if (const QString write = qEnvironmentVariable(kPeerWrite); !write.isEmpty()) {
        ASSERT_TRUE(bugs.open().ok());
        auto conn = session->connection();
        ASSERT_TRUE(conn.ok());
        data::Record issue = bugs.newRecord();
        issue.setValue(QStringLiteral("ID"), qEnvironmentVariableIntValue(kPeerIssue));
        ASSERT_TRUE(bugs.fetch(QStringLiteral("KeyID"), issue).ok());
        data::Transaction tx(**conn);
        ASSERT_TRUE(tx.started().ok());
        ASSERT_TRUE((*conn)->execDirect(write).ok());
        ASSERT_TRUE(
            (*conn)
                ->exec(QStringLiteral("INSERT INTO \"_tarvo_holds\" (\"tablename\", \"rid\", \"host\", "
                                      "\"pid\", \"context\", \"expires\") VALUES (?, ?, 'writer', 1, 1, 0)"),
                       {bugs.layout().table(), issue.rowId()})
                .ok());
        QFile ready(readyFile(folder));
        ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
        ready.close();
        // A moment, as a copy's write takes: a store held longer is answered as busy.
        QThread::msleep(data::LockWait::StillMilliseconds / 4);
        ASSERT_TRUE(tx.commit().ok());
        return;
    }
    bugs.buffer() = bugs.newRecord();
    bugs.buffer().setValue(QStringLiteral("ID"), qEnvironmentVariableIntValue(kPeerIssue));
    issues::IssueSave form(*session,
                           core::SettingsValues(session->file(QStringLiteral("Parameter"))->newRecord()));
    auto opened = form.open(Request::Change);
    ASSERT_TRUE(opened.ok() && *opened == Request::Change);
    QFile ready(readyFile(folder));
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.close();
    // Ends by itself should the test that started it go away without killing it.
    for (int waited = 0; waited < 300; ++waited) {
        QCoreApplication::processEvents();
        QThread::sleep(1);
    }
}

class EndedCopyHoldTest : public IssueStoreTest {
  protected:
    // Where process numbers mean something else: another computer, however it is called.
    static QString otherComputer()
    {
        return QStringLiteral("00000000-0000-0000-0000-000000000000 ") +
               ProcessIdentity::current().space.section(QLatin1Char(' '), 1);
    }

    qint64 storedIssue()
    {
        return add(QStringLiteral("Bugs"), {{QStringLiteral("PrgID"), 1},
                                            {QStringLiteral("Category"), 2},
                                            {QStringLiteral("CreateDate"), 80000},
                                            {QStringLiteral("Description"), QStringLiteral("held")}})
            .integer(QStringLiteral("ID"));
    }

    // `wrapper` runs the copy, as "unshare" runs it in namespaces of its own.
    std::unique_ptr<QProcess> startHolder(qint64 id, const QString &write = {},
                                          const QStringList &wrapper = {})
    {
        QFile::remove(readyFile(m_dir.path()));
        auto peer = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kPeerFolder), m_dir.path());
        env.insert(QString::fromLatin1(kPeerIssue), QString::number(id));
        env.insert(QString::fromLatin1(kPeerWrite), write);
        peer->setProcessEnvironment(env);
        peer->setProcessChannelMode(QProcess::MergedChannels);
        QStringList command = wrapper;
        command << QCoreApplication::applicationFilePath()
                << QStringLiteral("--gtest_filter=EndedCopyHoldPeer.Run");
        peer->start(command.takeFirst(), command);
        EXPECT_TRUE(peer->waitForStarted());
        EXPECT_TRUE(eventually([&] { return QFile::exists(readyFile(m_dir.path())); }))
            << peer->readAll().toStdString();
        return peer;
    }

    // How many of the issues a mass update of their priority changed.
    int massUpdate(const std::vector<qint64> &ids)
    {
        issues::IssueMassUpdate run(session(), m_settings);
        auto offered = run.offeredFields();
        EXPECT_TRUE(offered.ok());
        if (!offered)
            return -1;
        query::MassUpdate update(*offered, {});
        EXPECT_TRUE(update.setValue(QStringLiteral("BUG:Priority"), QStringLiteral("M")));
        auto outcome = run.run(ids, update, {}, {});
        return outcome ? outcome->changed : -1;
    }

    Request openForChange(qint64 id)
    {
        listed(id);
        issues::IssueSave form(session(), settings());
        auto opened = form.open(Request::Change);
        return opened ? *opened : Request::None;
    }

    // The issue as the list put it into the buffer.
    void listed(qint64 id)
    {
        bugBuffer() = fm(QStringLiteral("Bugs")).newRecord();
        bugBuffer().setValue(QStringLiteral("ID"), id);
        ASSERT_TRUE(fm(QStringLiteral("Bugs")).fetch(QStringLiteral("KeyID"), bugBuffer()).ok());
    }

    // The row of the issue in the store, as its holds name it.
    qint64 rowOf(qint64 id)
    {
        data::Record issue = fm(QStringLiteral("Bugs")).newRecord();
        issue.setValue(QStringLiteral("ID"), id);
        EXPECT_TRUE(fm(QStringLiteral("Bugs")).fetch(QStringLiteral("KeyID"), issue).ok());
        return issue.rowId();
    }

    // A hold row as a copy writes it: owner, process, its start and where its number means it, a
    // lease of a minute. Without `space`, the row of a copy that did not record it.
    void holdAs(qint64 id, const QString &host, qint64 pid, qint64 started,
                const std::optional<QString> &space)
    {
        exec(QStringLiteral(
                 "INSERT INTO \"_tarvo_holds\" (\"tablename\", \"rid\", \"host\", \"pid\", "
                 "\"context\", \"expires\", \"started\"%7) VALUES ('%1', %2, '%3', %4, 1, %5, %6%8)")
                 .arg(fm(QStringLiteral("Bugs")).layout().table())
                 .arg(rowOf(id))
                 .arg(host)
                 .arg(pid)
                 .arg(QDateTime::currentMSecsSinceEpoch() + 60000)
                 .arg(started)
                 .arg(space ? QStringLiteral(", \"pidspace\"") : QString(),
                      space ? QStringLiteral(", '%1'").arg(*space) : QString()));
    }
};

TEST_P(EndedCopyHoldTest, TheHoldOfAKilledCopyOnThisComputerIsFreeAtOnceOthersKeepTheirLease)
{
    const qint64 open = storedIssue();
    const qint64 reused = storedIssue();
    const qint64 elsewhere = storedIssue();
    auto holder = startHolder(open);
    ASSERT_EQ(holder->state(), QProcess::Running);
    const ProcessIdentity running = ProcessIdentity::of(holder->processId());
    ASSERT_GT(running.started, 0);
    // The number of the running copy, recorded with another start: a process that ended and whose
    // number was given to a new one. And a hold of another computer, whose processes are unseen.
    holdAs(reused, QSysInfo::machineHostName(), running.pid, running.started + 1, running.space);
    holdAs(elsewhere, QStringLiteral("elsewhere"), 999999, 1, otherComputer());

    EXPECT_EQ(openForChange(open), Request::View);
    EXPECT_EQ(massUpdate({open, reused, elsewhere}), 1);
    EXPECT_EQ(openForChange(reused), Request::Change);

    ::kill(pid_t(holder->processId()), SIGKILL);
    ASSERT_TRUE(holder->waitForFinished(30000));
    QElapsedTimer lockedOut;
    lockedOut.start();
    // At once: no lease to wait for.
    EXPECT_EQ(massUpdate({open, elsewhere}), 1);
    EXPECT_EQ(openForChange(open), Request::Change);
    std::printf("held by the killed copy for %lld ms after its end\n", qint64(lockedOut.elapsed()));
    std::fflush(stdout);
    EXPECT_EQ(openForChange(elsewhere), Request::View);
    EXPECT_EQ(one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), open}})
                  .text(QStringLiteral("Priority"))
                  .trimmed(),
              QStringLiteral("M"));
}

// Another copy changes or deletes the issue after the list read it; its transaction is still open
// when the form opens. The form holds first and reads after: it waits for that copy, then shows
// the issue as committed, or says at once that it is gone.
TEST_P(EndedCopyHoldTest, TheFormShowsWhatAnotherCopyCommittedWhileItOpened)
{
    const qint64 changed = storedIssue();
    const qint64 deleted = storedIssue();
    {
        listed(changed);
        auto writer = startHolder(changed, QStringLiteral("UPDATE \"Bugs\" SET \"Description\" = 'changed' "
                                                          "WHERE \"ID\" = %1")
                                               .arg(changed));
        issues::IssueSave form(session(), settings());
        auto opened = form.open(Request::Change);
        ASSERT_TRUE(opened.ok()) << opened.error().message.toStdString();
        EXPECT_EQ(*opened, Request::Change);
        EXPECT_EQ(form.issue().text(QStringLiteral("Description")).trimmed(), QStringLiteral("changed"));
        form.issue().setValue(QStringLiteral("Priority"), QStringLiteral("H"));
        const auto saved = form.ok(issues::IssueFieldRules(session(), {}, {}), {}, {});
        EXPECT_EQ(saved.outcome, issues::SaveResult::Outcome::Saved) << saved.error.message.toStdString();
        EXPECT_TRUE(writer->waitForFinished(30000));
        EXPECT_EQ(writer->exitCode(), 0) << writer->readAll().toStdString();
    }
    const data::Record stored = one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), changed}});
    EXPECT_EQ(stored.text(QStringLiteral("Description")).trimmed(), QStringLiteral("changed"));
    EXPECT_EQ(stored.text(QStringLiteral("Priority")).trimmed(), QStringLiteral("H"));

    listed(deleted);
    auto writer = startHolder(deleted, QStringLiteral("DELETE FROM \"Bugs\" WHERE \"ID\" = %1").arg(deleted));
    issues::IssueSave form(session(), settings());
    auto opened = form.open(Request::Change);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().code, data::ErrorCode::RecordNotFound);
    EXPECT_TRUE(writer->waitForFinished(30000));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM \"_tarvo_holds\" WHERE \"host\" <> 'writer'")).toInt(),
        0);
}

// A hold whose owner runs where its process cannot be seen from here keeps its lease, though the
// owner has this computer's name and its number is free here or another process's: a copy in
// namespaces of its own (a container of the same host name, whose first process is number 1), one
// whose namespace has this computer's /proc (it cannot tell where its number means it, and holds
// with a blank space, as older copies do), one on another computer of the same name, one too old to
// have said where it ran.
TEST_P(EndedCopyHoldTest, AHoldWhoseOwnerCannotBeSeenFromHereKeepsItsLease)
{
    const struct {
        const char *what;
        QStringList options;
        bool knowsItsSpace;
    } copies[] = {
        {"a container",
         {QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--mount-proc"),
          QStringLiteral("--uts")},
         true},
        {"numbers of its own, this computer's /proc",
         {QStringLiteral("--pid"), QStringLiteral("--fork")},
         false},
    };
    for (const auto &copy : copies)
        if (const QString refused = unshareRefused(copy.options); !refused.isEmpty())
            GTEST_SKIP() << refused.toStdString();
    std::vector<std::unique_ptr<QProcess>> holders;
    std::vector<qint64> contained;
    for (const auto &copy : copies) {
        SCOPED_TRACE(copy.what);
        contained.push_back(storedIssue());
        holders.push_back(startHolder(contained.back(), {}, unshared(copy.options, {})));
        ASSERT_EQ(holders.back()->state(), QProcess::Running) << holders.back()->readAll().toStdString();
        const QString held =
            QStringLiteral("FROM \"_tarvo_holds\" WHERE \"tablename\" = '%1' AND \"rid\" = %2")
                .arg(fm(QStringLiteral("Bugs")).layout().table())
                .arg(rowOf(contained.back()));
        EXPECT_EQ(scalar(QStringLiteral("SELECT \"pid\" ") + held).toLongLong(), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT \"pidspace\" ") + held).toString().isEmpty(),
                  !copy.knowsItsSpace);
        EXPECT_EQ(openForChange(contained.back()), Request::View);
        EXPECT_EQ(massUpdate({contained.back()}), 0);
        EXPECT_EQ(openForChange(contained.back()), Request::View);
    }

    // No process has the largest number there is.
    const qint64 none = 2147483647;
    const qint64 otherComputer = storedIssue();
    const qint64 olderCopy = storedIssue();
    holdAs(otherComputer, QSysInfo::machineHostName(), none, 1, EndedCopyHoldTest::otherComputer());
    holdAs(olderCopy, QSysInfo::machineHostName(), none, 1, std::nullopt);
    for (const qint64 id : {otherComputer, olderCopy})
        EXPECT_EQ(openForChange(id), Request::View) << id;
    EXPECT_EQ(massUpdate({otherComputer, olderCopy}), 0);

    for (const auto &holder : holders) {
        ::kill(pid_t(holder->processId()), SIGKILL);
        EXPECT_TRUE(holder->waitForFinished(30000));
    }
    for (const qint64 id : contained)
        EXPECT_EQ(one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}})
                      .text(QStringLiteral("Priority"))
                      .trimmed(),
                  QString());
}

TARVO_REAL_STORE_SUITE(EndedCopyHoldTest);

} // namespace tarvo::test
