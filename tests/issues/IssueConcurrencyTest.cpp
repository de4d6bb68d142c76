/*
 * Tests issue saving and mass updates while a second process works on the same data folder. The
 * test program starts itself again filtered to IssuePeer.Run and passes it the folder, mode, ids,
 * field and value through environment variables. IssuePeer.Run skips unless the folder variable is
 * set, opens the dictionary on that folder, and runs one of four modes. The fixture tests keep an
 * IssueSave open in this process, run a peer, and then check the peer's printed counts, the
 * outcome of OK, and what Bugs and History hold. The last test runs three saving peers beside one
 * mass-updating peer, which it ends by creating a "stop" file.
 */
#include "IssueStoreTest.h"
#include "core/dictionary/TarvoDictionary.h"
#include "issues/IssueFieldRules.h"
#include "issues/IssueMassUpdate.h"
#include "issues/IssueSave.h"
#include "platform/data/ChangeCheck.h"
#include "platform/data/Connection.h"
#include "platform/data/Dictionary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <cstdio>
#include <memory>

namespace tarvo::test {

namespace {

using issues::IssueSave;
using Outcome = issues::SaveResult::Outcome;

// Names of the variables that carry the peer's arguments: startIssuePeer sets them and
// IssuePeer.Run reads them.
const char *kIssuePeerFolder = "TARVO_ISSUE_PEER_FOLDER";
const char *kIssuePeerMode = "TARVO_ISSUE_PEER_MODE";
const char *kIssuePeerIds = "TARVO_ISSUE_PEER_IDS";
const char *kIssuePeerField = "TARVO_ISSUE_PEER_FIELD";
const char *kIssuePeerValue = "TARVO_ISSUE_PEER_VALUE";

// Another copy of the program on the same data folder: this test program again as IssuePeer.Run.
// "write" changes one field of one issue as a move in the tree does; "mass" runs a mass update
// and prints what it changed and what it left to the users holding it. Returns the output.
std::unique_ptr<QProcess> startIssuePeer(const QString &folder, const QString &mode, const QString &ids,
                                         const QString &field, const QString &value)
{
    auto peer = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kIssuePeerFolder), folder);
    env.insert(QString::fromLatin1(kIssuePeerMode), mode);
    env.insert(QString::fromLatin1(kIssuePeerIds), ids);
    env.insert(QString::fromLatin1(kIssuePeerField), field);
    env.insert(QString::fromLatin1(kIssuePeerValue), value);
    peer->setProcessEnvironment(env);
    // Merging the channels puts the peer's test output and error text into readAll together with
    // the lines it prints.
    peer->setProcessChannelMode(QProcess::MergedChannels);
    // The process starts without waiting, so the caller must pass it to finished before using its
    // output.
    peer->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=IssuePeer.Run")});
    return peer;
}

// On a timeout or a nonzero exit code the caller's test fails, and the peer's whole output is
// printed with the failure; the output read so far is still returned.
QString finished(QProcess &peer, int ms = 60000)
{
    EXPECT_TRUE(peer.waitForFinished(ms));
    const QString out = QString::fromUtf8(peer.readAll());
    EXPECT_EQ(peer.exitCode(), 0) << out.toStdString();
    return out;
}

QString runIssuePeer(const QString &folder, const QString &mode, const QString &ids, const QString &field,
                     const QString &value)
{
    // The temporary QProcess lives until the end of this statement, so it is destroyed only after
    // finished has returned.
    return finished(*startIssuePeer(folder, mode, ids, field, value));
}

// The last test expects 3 × 40 = 120 issues and 120 "Record added" rows from its three saving
// peers.
constexpr int kSavedPerCopy = 40;

// A copy that adds issues through the issue form's save, each with its description.
void saveNewIssues(data::Session &session, const QString &tag)
{
    const core::SettingsValues settings(session.file(QStringLiteral("Parameter"))->newRecord());
    for (int i = 0; i < kSavedPerCopy; ++i) {
        // A new IssueSave for every issue, so that each insert opens, claims its number and is
        // confirmed on its own.
        IssueSave save(session, settings);
        issues::NewIssueValues values;
        values.prgId = 3;
        values.category = 2;
        ASSERT_TRUE(save.open(Request::Insert, values));
        save.issue().setValue(QStringLiteral("Description"), QStringLiteral("%1 %2").arg(tag).arg(i));
        const auto saved = save.ok(issues::IssueFieldRules(session, {}, {}), {}, {});
        // An ASSERT here leaves only this helper, but the failure still makes the peer exit
        // nonzero, which finished reports.
        ASSERT_EQ(saved.outcome, Outcome::Saved) << saved.error.message.toStdString();
    }
}

// A copy that mass-updates every issue there is, over and over, until the file `stop` appears.
void massUpdateUntilStopped(data::Session &session, const QString &folder)
{
    const data::Record settings = session.file(QStringLiteral("Parameter"))->newRecord();
    issues::IssueMassUpdate run(session, settings);
    // The offered fields are read once and reused for every round.
    auto offered = run.offeredFields();
    ASSERT_TRUE(offered);
    int rounds = 0;
    int changed = 0;
    while (!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("stop")))) {
        auto conn = session.connection();
        ASSERT_TRUE(conn);
        std::vector<qint64> ids;
        {
            // The ids are read anew each round, so the round includes every row the saving peers
            // have added since the last one.
            auto q = (*conn)->exec(QStringLiteral("SELECT \"ID\" FROM \"Bugs\""));
            ASSERT_TRUE(q);
            while (q.value()->next())
                ids.push_back(q.value()->value(0).toLongLong());
        }
        query::MassUpdate update(*offered, {});
        // The value cycles through seven priorities: round 1 sets "P1", round 6 sets "P6" and
        // round 7 sets "P0".
        ASSERT_TRUE(update.setValue(QStringLiteral("BUG:Priority"), QStringLiteral("P%1").arg(++rounds % 7)));
        auto outcome = run.run(ids, update, {}, {});
        ASSERT_TRUE(outcome) << outcome.error().message.toStdString();
        // Summed over all rounds and printed at the end.
        changed += outcome->changed;
        // No user starts mass updates back to back: the next round waits until another copy wrote,
        // so that the savers are not starved of the file however slow this machine runs them.
        const auto written = [&conn]() -> qint64 {
            // Counts rows in Bugs plus rows in History, so any issue or history entry a saver adds
            // raises the number; a failed query gives -1.
            auto q = (*conn)->exec(QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM \"Bugs\") + (SELECT COUNT(*) FROM \"History\")"));
            return q && q.value()->next() ? q.value()->value(0).toLongLong() : -1;
        };
        const qint64 before = written();
        // Polls every 2 ms. If the query keeps failing, -1 equals -1 and the round waits until the
        // stop file appears.
        while (written() == before && !QFileInfo::exists(QDir(folder).filePath(QStringLiteral("stop"))))
            QThread::msleep(2);
    }
    // Flushed at once so that the parent reads the line even though stdout is a pipe; the parent
    // only checks that "rounds=" is there.
    std::printf("rounds=%d changed=%d\n", rounds, changed);
    std::fflush(stdout);
}

} // namespace

// Body of the peer process; started normally with the other tests, it skips because the folder
// variable is unset.
TEST(IssuePeer, Run)
{
    const QString folder = qEnvironmentVariable(kIssuePeerFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run as the other copy of IssueConcurrencyTest";
    auto dict = data::Dictionary::open(core::tarvoDictionary(), folder);
    ASSERT_TRUE(dict.ok()) << dict.error().message.toStdString();
    FileErrorLog errors;
    auto session = (*dict)->createSession(1, &errors);
    data::FileManager &bugs = *session->file(QStringLiteral("Bugs"));
    const QString field = qEnvironmentVariable(kIssuePeerField);
    const QString value = qEnvironmentVariable(kIssuePeerValue);
    std::vector<qint64> ids;
    // The ids arrive comma-separated; the save and massloop modes get "0", which gives one id that
    // those modes ignore.
    for (const QString &id : qEnvironmentVariable(kIssuePeerIds).split(QLatin1Char(',')))
        ids.push_back(id.toLongLong());
    const QString mode = qEnvironmentVariable(kIssuePeerMode);
    if (mode == QLatin1String("save")) {
        saveNewIssues(*session, value);
    } else if (mode == QLatin1String("massloop")) {
        massUpdateUntilStopped(*session, folder);
    } else if (mode == QLatin1String("write")) {
        // Write mode fetches the issue by BUG:KeyID and updates it against the fetched copy,
        // changing only the one field, as a move in the tree would.
        data::Record read = bugs.newRecord();
        read.setValue(QStringLiteral("ID"), ids.front());
        ASSERT_TRUE(bugs.fetch(QStringLiteral("BUG:KeyID"), read));
        data::Record changed = read;
        changed.setValue(field, value);
        auto written = bugs.update(changed, read);
        ASSERT_TRUE(written) << written.error().message.toStdString();
    } else {
        const data::Record settings = session->file(QStringLiteral("Parameter"))->newRecord();
        issues::IssueMassUpdate run(*session, settings);
        auto offered = run.offeredFields();
        ASSERT_TRUE(offered);
        query::MassUpdate update(*offered, {});
        ASSERT_TRUE(update.setValue(field, value));
        auto outcome = run.run(ids, update, {}, {});
        ASSERT_TRUE(outcome) << outcome.error().message.toStdString();
        // held counts the issues left alone because a form holds them; the parent matches this
        // exact line, for example "changed=1 held=1".
        std::printf("changed=%d held=%d\n", outcome->changed, int(outcome->held.size()));
        std::fflush(stdout);
    }
    // Every mode must also end without any error logged to the session.
    EXPECT_TRUE(errors.errors.empty());
}

// An issue form open in this copy while another copy changes the same issue.
class IssueConcurrencyTest : public IssueStoreTest {
  protected:
    // The new issue starts with priority "Low" and description "old", and is put into the Bugs
    // buffer so that the next open(Request::Change) works on it.
    qint32 storedIssue()
    {
        const data::Record issue =
            add(QStringLiteral("Bugs"), {{QStringLiteral("Category"), 2},
                                         {QStringLiteral("Priority"), QStringLiteral("Low")},
                                         {QStringLiteral("Description"), QStringLiteral("old")}});
        bugBuffer() = issue;
        return qint32(issue.integer(QStringLiteral("ID")));
    }
    issues::SaveResult ok(IssueSave &save)
    {
        return save.ok(issues::IssueFieldRules(session(), {}, {}), {}, {});
    }
    // Reads the row anew from the table instead of the form's copy.
    data::Record stored(qint32 id) { return one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}}); }
};

TEST_P(IssueConcurrencyTest, AnotherFieldChangedMeanwhileStaysAndTheSameFieldIsAskedAbout)
{
    // Another copy sets the priority while the form is open.
    const qint32 other = storedIssue();
    {
        IssueSave save(session(), settings());
        ASSERT_EQ(*save.open(Request::Change), Request::Change);
        save.issue().setValue(QStringLiteral("Description"), QStringLiteral("mine"));
        // The peer changes only Priority while the form has changed only Description, so OK saves
        // without asking and both changes end up stored.
        runIssuePeer(m_dir.path(), QStringLiteral("write"), QString::number(other),
                     QStringLiteral("BUG:Priority"), QStringLiteral("High"));
        EXPECT_EQ(ok(save).outcome, Outcome::Saved);
        EXPECT_EQ(stored(other).text(QStringLiteral("Priority")).trimmed(), QStringLiteral("High"));
        EXPECT_EQ(stored(other).text(QStringLiteral("Description")).trimmed(), QStringLiteral("mine"));
    }

    const qint32 same = storedIssue();
    IssueSave save(session(), settings());
    ASSERT_EQ(*save.open(Request::Change), Request::Change);
    save.issue().setValue(QStringLiteral("Priority"), QStringLiteral("Normal"));
    // The history entry records Low to Normal, the value the form saw before the peer writes.
    ASSERT_TRUE(save.history().add(QStringLiteral("BUG:Priority"), QStringLiteral("@s10"),
                                   QStringLiteral("Low"), QStringLiteral("Normal")));
    runIssuePeer(m_dir.path(), QStringLiteral("write"), QString::number(same), QStringLiteral("BUG:Priority"),
                 QStringLiteral("High"));
    m_errors.errors.clear();
    // The first OK asks once with MessageChanged, stops, and writes neither the issue nor its
    // history, while the form keeps "Normal".
    m_errors.answers = {4}; // No: keep my input
    EXPECT_EQ(ok(save).outcome, Outcome::Stopped);
    ASSERT_EQ(m_errors.errors.size(), 1u);
    EXPECT_EQ(m_errors.errors.front().messageNumber, data::ChangeCheck::MessageChanged);
    EXPECT_EQ(save.issue().text(QStringLiteral("Priority")).trimmed(), QStringLiteral("Normal"));
    EXPECT_EQ(stored(same).text(QStringLiteral("Priority")).trimmed(), QStringLiteral("High"));
    EXPECT_EQ(count(QStringLiteral("History"), {{QStringLiteral("ID"), same}}), 0) << "nothing half written";

    // Saved again, the user's value goes over the one seen, and the history says what it replaced.
    EXPECT_EQ(ok(save).outcome, Outcome::Saved);
    EXPECT_EQ(stored(same).text(QStringLiteral("Priority")).trimmed(), QStringLiteral("Normal"));
    const data::Record entry = one(QStringLiteral("History"), {{QStringLiteral("ID"), same}});
    // The old content is "High", the peer's value, and not the "Low" the entry was added with.
    EXPECT_EQ(entry.text(QStringLiteral("Contents_Old")).trimmed(), QStringLiteral("High"));
    EXPECT_EQ(entry.text(QStringLiteral("Contents_New")).trimmed(), QStringLiteral("Normal"));
}

TEST_P(IssueConcurrencyTest, AMassUpdateLeavesTheIssueOpenInAFormAndSaysSo)
{
    const qint32 open = storedIssue();
    const qint32 free = storedIssue();
    // The second storedIssue replaced the buffer, so the first issue is put back for the form to
    // hold.
    bugBuffer() = stored(open);
    IssueSave save(session(), settings());
    ASSERT_EQ(*save.open(Request::Change), Request::Change);
    save.issue().setValue(QStringLiteral("Description"), QStringLiteral("typed in the form"));

    const QString out =
        runIssuePeer(m_dir.path(), QStringLiteral("mass"), QStringLiteral("%1,%2").arg(open).arg(free),
                     QStringLiteral("BUG:Priority"), QStringLiteral("High"));
    // The peer changes the free issue and leaves the one the form holds.
    EXPECT_TRUE(out.contains(QStringLiteral("changed=1 held=1"))) << out.toStdString();
    EXPECT_EQ(stored(free).text(QStringLiteral("Priority")).trimmed(), QStringLiteral("High"));
    EXPECT_EQ(count(QStringLiteral("History"), {{QStringLiteral("ID"), free}}), 1);

    EXPECT_EQ(ok(save).outcome, Outcome::Saved);
    // Priority stays "Low": the mass update left this issue, and the form's save changed only its
    // description.
    EXPECT_EQ(stored(open).text(QStringLiteral("Priority")).trimmed(), QStringLiteral("Low"));
    EXPECT_EQ(stored(open).text(QStringLiteral("Description")).trimmed(),
              QStringLiteral("typed in the form"));
}

// The number a new issue claimed is no issue yet: a mass update of it leaves it to the form, whose
// OK then stores the issue whole.
TEST_P(IssueConcurrencyTest, AMassUpdateLeavesANewIssueBeforeItsOk)
{
    IssueSave save(session(), settings());
    issues::NewIssueValues values;
    values.prgId = 3;
    values.category = 2;
    ASSERT_EQ(*save.open(Request::Insert, values), Request::Insert);
    // open(Request::Insert) already claims the new issue's number before any OK.
    const qint32 id = qint32(save.issue().integer(QStringLiteral("ID")));
    save.issue().setValue(QStringLiteral("Description"), QStringLiteral("A new one"));

    const QString out = runIssuePeer(m_dir.path(), QStringLiteral("mass"), QString::number(id),
                                     QStringLiteral("BUG:Priority"), QStringLiteral("High"));
    // The claimed number is held by the form and not counted as changed.
    EXPECT_TRUE(out.contains(QStringLiteral("changed=0 held=1"))) << out.toStdString();
    EXPECT_EQ(ok(save).outcome, Outcome::Saved);
    EXPECT_EQ(stored(id).text(QStringLiteral("Description")).trimmed(), QStringLiteral("A new one"));
    EXPECT_EQ(stored(id).integer(QStringLiteral("PrgID")), 3);
    EXPECT_NE(stored(id).integer(QStringLiteral("CreateDate")), 0);
    // Only the row for adding the issue, with none from the mass update.
    EXPECT_EQ(count(QStringLiteral("History"), {{QStringLiteral("ID"), id}}), 1) << "only \"Record added\"";
}

// Three copies add issues through the form's save while a fourth mass-updates every issue it finds,
// claimed numbers among them: no issue ends blank, each has its one "Record added", and no history
// is left without its issue.
TEST_P(IssueConcurrencyTest, SavingCopiesBesideAMassUpdatingOneLoseNothing)
{
    // The tables exist before the copies start, as after the program's first start.
    for (const data::FileDecl &file : core::tarvoDictionary().files) {
        // Opening every managed table that is not an alias creates it before any peer starts.
        if (file.managed && file.aliasOf.isEmpty()) {
            ASSERT_TRUE(fm(file.label).open()) << file.label.toStdString();
        }
    }
    std::vector<std::unique_ptr<QProcess>> savers;
    // Each saver gets its tag as value, and it becomes the prefix of its descriptions, for example
    // "a 0" to "a 39".
    for (const char *tag : {"a", "b", "c"})
        savers.push_back(startIssuePeer(m_dir.path(), QStringLiteral("save"), QStringLiteral("0"), QString(),
                                        QLatin1String(tag)));
    auto mass =
        startIssuePeer(m_dir.path(), QStringLiteral("massloop"), QStringLiteral("0"), QString(), QString());
    // Each saver gets up to 300 seconds, as they compete with each other and with the mass
    // updates.
    for (auto &saver : savers)
        finished(*saver, 300000);
    // The stop file is created only after every saver has finished, so the mass updates run for
    // the whole of the saving.
    QFile stop(QDir(m_dir.path()).filePath(QStringLiteral("stop")));
    ASSERT_TRUE(stop.open(QIODevice::WriteOnly));
    stop.close();
    const QString out = finished(*mass);
    EXPECT_TRUE(out.contains(QStringLiteral("rounds="))) << out.toStdString();

    EXPECT_EQ(count(QStringLiteral("Bugs")), 3 * kSavedPerCopy);
    // Neither an empty description nor a zero creation date may be left on any issue.
    EXPECT_EQ(count(QStringLiteral("Bugs"), {{QStringLiteral("Description"), QString()}}), 0);
    EXPECT_EQ(count(QStringLiteral("Bugs"), {{QStringLiteral("CreateDate"), 0}}), 0);
    EXPECT_EQ(count(QStringLiteral("Bugs"), {{QStringLiteral("PrgID"), 3}}), 3 * kSavedPerCopy);
    EXPECT_EQ(count(QStringLiteral("History"), {{QStringLiteral("FIELD"), QStringLiteral("Record added")}}),
              3 * kSavedPerCopy);
    auto conn = session().connection();
    ASSERT_TRUE(conn);
    // Counts history rows whose issue is not in Bugs.
    auto q = (*conn)->exec(
        QStringLiteral("SELECT COUNT(*) FROM \"History\" WHERE \"ID\" NOT IN (SELECT \"ID\" FROM \"Bugs\")"));
    ASSERT_TRUE(q && q.value()->next());
    EXPECT_EQ(q.value()->value(0).toLongLong(), 0);
    // Prints the mass peer's round and change counts with the test output.
    std::printf("%s\n", qPrintable(out.trimmed()));
}

TARVO_REAL_STORE_SUITE(IssueConcurrencyTest);

} // namespace tarvo::test
