#include "IssueStoreTest.h"
#include "core/conversions/BlankClaims.h"
#include "core/dictionary/TarvoDictionary.h"
#include "issues/IssueFieldRules.h"
#include "issues/IssueMassUpdate.h"
#include "issues/IssueSave.h"
#include "platform/data/Connection.h"
#include "platform/data/Dictionary.h"
#include "platform/data/RecordHolds.h"
#include "platform/data/RelationManager.h"
#include "platform/data/Transaction.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <map>
#include <memory>
#include <signal.h>
#include <sys/types.h>

namespace tarvo::test {

namespace {

const char *kKillRunFolder = "TARVO_KILLRUN_FOLDER";
const char *kKillRunRole = "TARVO_KILLRUN_ROLE";
const char *kKillRunSeed = "TARVO_KILLRUN_SEED";
const char *kKillRunProgram = "TARVO_KILLRUN_PROGRAM";
// How long the run lasts, in seconds; CI keeps the default short.
const char *kKillRunSeconds = "TARVO_KILL_RUN_SECONDS";
// The seed of a run to repeat; a new one is drawn and printed otherwise.
const char *kKillRunSeedToUse = "TARVO_KILL_RUN_SEED";
const QString kKillRunStart = QStringLiteral("N");
const QStringList kKillRunRoles = {QStringLiteral("save"), QStringLiteral("save"), QStringLiteral("change"),
                                   QStringLiteral("mass"), QStringLiteral("delete")};

bool killRunStopped(const QString &folder)
{
    return QFileInfo::exists(QDir(folder).filePath(QStringLiteral("stop")));
}

// What a copy has committed, one line each, written only after the commit: a line that is there
// was stored; a change committed just before a kill may lack its line.
class CommitLog final {
  public:
    CommitLog(const QString &folder, const QString &name) : m_file(QDir(folder).filePath(name))
    {
        (void)m_file.open(QIODevice::Append | QIODevice::Text);
    }
    void line(const QString &text)
    {
        m_file.write((text + QLatin1Char('\n')).toUtf8());
        m_file.flush();
    }

  private:
    QFile m_file;
};

std::vector<qint64> killRunIssues(data::Session &session)
{
    std::vector<qint64> ids;
    auto conn = session.connection();
    if (!conn)
        return ids;
    auto q = (*conn)->exec(QStringLiteral("SELECT \"ID\" FROM \"Bugs\" WHERE \"CreateDate\" <> 0"));
    if (!q)
        return ids;
    while (q.value()->next())
        ids.push_back(q.value()->value(0).toLongLong());
    return ids;
}

// A new issue as the form adds it: the number is claimed, a note is written under it by the note
// form, then OK stores the issue with its "Record added".
void killRunSave(data::Session &session, const core::SettingsValues &settings, qint32 program,
                 const QString &tag, int n, CommitLog &log)
{
    issues::IssueSave save(session, settings);
    issues::NewIssueValues values;
    values.prgId = program;
    values.category = 2;
    if (!save.open(Request::Insert, values))
        return;
    const qint64 id = save.issue().integer(QStringLiteral("ID"));
    data::FileManager &notes = *session.file(QStringLiteral("Notes"));
    data::Record note = notes.newRecord();
    note.setValue(QStringLiteral("ID"), id);
    note.setValue(QStringLiteral("PrgID"), program);
    note.setValue(QStringLiteral("Note"), QStringLiteral("note of %1").arg(id));
    (void)notes.insert(note);
    const QString description = QStringLiteral("%1 %2").arg(tag).arg(n);
    save.issue().setValue(QStringLiteral("Description"), description);
    save.issue().setValue(QStringLiteral("Priority"), kKillRunStart);
    if (save.ok(issues::IssueFieldRules(session, {}, {}), {}, {}).outcome ==
        issues::SaveResult::Outcome::Saved)
        log.line(QStringLiteral("add %1 %2").arg(id).arg(description));
    else
        (void)save.cancel();
}

// A change of the priority typed into an open form.
void killRunChange(data::Session &session, const core::SettingsValues &settings, qint64 id,
                   const QString &value, CommitLog &log)
{
    data::FileManager &bugs = *session.file(QStringLiteral("Bugs"));
    data::Record issue = bugs.newRecord();
    issue.setValue(QStringLiteral("ID"), id);
    if (!bugs.fetch(QStringLiteral("BUG:KeyID"), issue))
        return;
    bugs.buffer() = issue;
    issues::IssueSave save(session, settings);
    if (!save.open(Request::Change))
        return;
    const QString old = save.issue().text(QStringLiteral("Priority")).trimmed();
    save.issue().setValue(QStringLiteral("Priority"), value);
    (void)save.history().add(QStringLiteral("BUG:Priority"), QStringLiteral("@s10"), old, value);
    if (save.ok(issues::IssueFieldRules(session, {}, {}), {}, {}).outcome ==
        issues::SaveResult::Outcome::Saved)
        log.line(QStringLiteral("chg %1 %2 %3")
                     .arg(id)
                     .arg(value, save.issue().text(QStringLiteral("Description")).trimmed()));
    else
        (void)save.cancel();
}

// A deletion as the browse does it: the issue with its notes and history, unless a form holds it.
void killRunDelete(data::Session &session, qint64 id, CommitLog &log)
{
    data::FileManager &bugs = *session.file(QStringLiteral("Bugs"));
    data::Record issue = bugs.newRecord();
    issue.setValue(QStringLiteral("ID"), id);
    if (!bugs.fetch(QStringLiteral("BUG:KeyID"), issue))
        return;
    auto held = session.holds().heldByOther(bugs, issue);
    if (!held || *held)
        return;
    // Said first: a deletion committed just before a kill has no line of its own.
    const QString description = issue.text(QStringLiteral("Description")).trimmed();
    log.line(QStringLiteral("deleting %1 %2").arg(id).arg(description));
    if (session.relations(QStringLiteral("Bugs"))->remove(issue))
        log.line(QStringLiteral("del %1 %2").arg(id).arg(description));
}

// Scores the outcome of the run from the store and the copies' logs; prints the figures.
struct KillRunFigures {
    int issues = 0;
    int added = 0;
    int changed = 0;
    int deleted = 0;
    int historyRows = 0;
    int blankClaims = 0;
};

} // namespace

// One copy of the program in the kill run; runs until the stop file appears or it is killed.
TEST(KillRunPeer, Run)
{
    const QString folder = qEnvironmentVariable(kKillRunFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run as a copy of IssueKillRunTest";
    const QString role = qEnvironmentVariable(kKillRunRole);
    const quint32 seed = quint32(qEnvironmentVariableIntValue(kKillRunSeed));
    const qint32 program = qint32(qEnvironmentVariableIntValue(kKillRunProgram));
    auto dict = data::Dictionary::open(core::tarvoDictionary(), folder);
    ASSERT_TRUE(dict.ok()) << dict.error().message.toStdString();
    FileErrorLog errors;
    auto session = (*dict)->createSession(1, &errors);
    const core::SettingsValues settings(session->file(QStringLiteral("Parameter"))->newRecord());
    CommitLog log(folder, QStringLiteral("log-%1-%2").arg(role).arg(seed));
    QRandomGenerator random(seed);
    for (int n = 0; !killRunStopped(folder); ++n) {
        if (role == QLatin1String("save")) {
            killRunSave(*session, settings, program, QStringLiteral("s%1").arg(seed), n, log);
            continue;
        }
        const std::vector<qint64> ids = killRunIssues(*session);
        if (ids.empty()) {
            QThread::msleep(20);
            continue;
        }
        const qint64 id = ids[random.bounded(quint32(ids.size()))];
        if (role == QLatin1String("change")) {
            killRunChange(*session, settings, id, QStringLiteral("C%1-%2").arg(seed).arg(n), log);
        } else if (role == QLatin1String("delete")) {
            // Fewer go than come, so that there is always something to change.
            if (ids.size() > 20 && random.bounded(3) == 0)
                killRunDelete(*session, id, log);
            else
                QThread::msleep(20);
        } else {
            issues::IssueMassUpdate run(*session, settings.record());
            auto offered = run.offeredFields();
            ASSERT_TRUE(offered);
            query::MassUpdate update(*offered, {});
            const QString value = QStringLiteral("M%1-%2").arg(seed).arg(n);
            ASSERT_TRUE(update.setValue(QStringLiteral("BUG:Priority"), value));
            auto outcome = run.run(ids, update, {}, {});
            if (outcome)
                log.line(QStringLiteral("mass %1 %2").arg(value).arg(outcome->changed));
        }
    }
}

// Several copies save, change, mass-update and delete issues on one data folder while one of them
// at a time is killed (SIGKILL) at a random moment and started again. Afterwards the store holds
// everything each copy logged as committed and nothing half-written: no blank issue, no note or
// history without its issue, one "Record added" per issue, and per issue a chain of priority
// history whose old values are the values each change replaced, ending at the stored value.
class IssueKillRunTest : public IssueStoreTest {
  protected:
    std::unique_ptr<QProcess> startPeer(const QString &role, quint32 seed, qint64 program)
    {
        auto peer = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kKillRunFolder), m_dir.path());
        env.insert(QString::fromLatin1(kKillRunRole), role);
        env.insert(QString::fromLatin1(kKillRunSeed), QString::number(seed));
        env.insert(QString::fromLatin1(kKillRunProgram), QString::number(program));
        peer->setProcessEnvironment(env);
        peer->setProcessChannelMode(QProcess::MergedChannels);
        peer->start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=KillRunPeer.Run")});
        EXPECT_TRUE(peer->waitForStarted());
        return peer;
    }

    // Every line the copies logged, by kind.
    std::vector<QStringList> logLines(const QString &kind)
    {
        std::vector<QStringList> lines;
        for (const QString &name : QDir(m_dir.path()).entryList({QStringLiteral("log-*")}, QDir::Files)) {
            QFile file(QDir(m_dir.path()).filePath(name));
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            QTextStream in(&file);
            while (!in.atEnd()) {
                const QStringList parts = in.readLine().split(QLatin1Char(' '));
                if (parts.value(0) == kind)
                    lines.push_back(parts);
            }
        }
        return lines;
    }

    qint64 number(const QString &sql) { return scalar(sql).toLongLong(); }
};

TEST_P(IssueKillRunTest, KilledCopiesLeaveEverythingCommittedAndNothingHalfWritten)
{
    for (const data::FileDecl &file : core::tarvoDictionary().files) {
        if (file.managed && file.aliasOf.isEmpty()) {
            ASSERT_TRUE(fm(file.label).open()) << file.label.toStdString();
        }
    }
    const qint64 program =
        add(QStringLiteral("Programs"), {{QStringLiteral("PrgName"), QStringLiteral("Killed")}})
            .integer(QStringLiteral("ID"));

    const quint32 seed = qEnvironmentVariableIsSet(kKillRunSeedToUse)
                             ? quint32(qEnvironmentVariableIntValue(kKillRunSeedToUse))
                             : QRandomGenerator::global()->bounded(1u << 30);
    const int seconds =
        qEnvironmentVariableIsSet(kKillRunSeconds) ? qEnvironmentVariableIntValue(kKillRunSeconds) : 25;
    std::printf("kill run: seed %u, %d s (repeat with %s=%u)\n", seed, seconds, kKillRunSeedToUse, seed);
    std::fflush(stdout);
    QRandomGenerator random(seed);
    quint32 nextSeed = seed;

    std::vector<std::unique_ptr<QProcess>> peers;
    for (const QString &role : kKillRunRoles)
        peers.push_back(startPeer(role, ++nextSeed, program));
    int kills = 0;
    QDeadlineTimer end(qint64(seconds) * 1000);
    while (!end.hasExpired()) {
        // The moment of a kill is the run's own randomness; nothing waits on it.
        QThread::msleep(200 + random.bounded(1300));
        const int victim = int(random.bounded(quint32(peers.size())));
        if (peers[victim]->state() == QProcess::Running) {
            ::kill(pid_t(peers[victim]->processId()), SIGKILL);
            ++kills;
        }
        peers[victim]->waitForFinished(30000);
        peers[victim] = startPeer(kKillRunRoles[victim], ++nextSeed, program);
    }
    QFile stop(QDir(m_dir.path()).filePath(QStringLiteral("stop")));
    ASSERT_TRUE(stop.open(QIODevice::WriteOnly));
    stop.close();
    for (auto &peer : peers) {
        EXPECT_TRUE(peer->waitForFinished(120000));
        EXPECT_EQ(peer->exitCode(), 0) << peer->readAll().toStdString();
    }

    // Every copy has ended, so their holds have run out: the claims of the killed ones go as the
    // program's one-time correction removes them.
    exec(QStringLiteral("DELETE FROM \"_tarvo_holds\""));
    auto claims = core::removeBlankClaims(session());
    ASSERT_TRUE(claims);
    KillRunFigures figures;
    figures.blankClaims = *claims;

    // Nothing blank, nothing without its issue.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM \"Bugs\" WHERE \"PrgID\" = 0 OR \"CreateDate\" = 0 "
                                    "OR \"Description\" = ''")),
              0);
    EXPECT_EQ(
        number(QStringLiteral("SELECT COUNT(*) FROM \"History\" WHERE \"ID\" NOT IN (SELECT \"ID\" FROM "
                              "\"Bugs\")")),
        0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM \"Notes\" WHERE \"ID\" NOT IN (SELECT \"ID\" FROM "
                                    "\"Bugs\")")),
              0);
    EXPECT_EQ(
        number(QStringLiteral("SELECT COUNT(*) FROM (SELECT \"ID\" FROM \"Bugs\" GROUP BY \"ID\" HAVING "
                              "COUNT(*) > 1) AS twice")),
        0);
    if (GetParam() == data::StoreKind::Sqlite) {
        EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }

    // Each issue: its note, one "Record added", and a priority history that chains.
    std::map<qint64, QString> priorities;
    // An issue is known by its number and description: the number of a deleted issue may be
    // given to a new one.
    QSet<QString> issuesStored;
    {
        QSqlQuery q((*session().connection())->database());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT \"ID\", \"Priority\", \"Description\" FROM \"Bugs\"")));
        while (q.next()) {
            priorities[q.value(0).toLongLong()] = q.value(1).toString().trimmed();
            issuesStored << q.value(0).toString() + QLatin1Char(' ') + q.value(2).toString().trimmed();
        }
    }
    auto issueOf = [](const QStringList &line, int descriptionFrom) -> QString {
        return line.value(1) + QLatin1Char(' ') + line.mid(descriptionFrom).join(QLatin1Char(' '));
    };
    figures.issues = int(priorities.size());
    std::map<qint64, std::vector<std::pair<QString, QString>>> chains;
    std::map<qint64, int> addedRows;
    {
        QSqlQuery q((*session().connection())->database());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT \"ID\", \"FIELD\", \"Contents_Old\", \"Contents_New\" FROM "
                                          "\"History\" ORDER BY \"_rid\"")));
        while (q.next()) {
            ++figures.historyRows;
            const qint64 id = q.value(0).toLongLong();
            if (q.value(1).toString().trimmed() == QLatin1String("Record added"))
                ++addedRows[id];
            else
                chains[id].push_back({q.value(2).toString().trimmed(), q.value(3).toString().trimmed()});
        }
    }
    int badChains = 0;
    for (const auto &[id, priority] : priorities) {
        EXPECT_EQ(addedRows[id], 1) << "issue " << id;
        QString value = kKillRunStart;
        bool chained = true;
        for (const auto &[was, now] : chains[id]) {
            chained = chained && was == value;
            value = now;
        }
        if (!chained || value != priority)
            ++badChains;
    }
    EXPECT_EQ(badChains, 0) << "issues whose history does not lead to their stored priority";
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM \"Notes\"")), qint64(priorities.size()));

    // What the copies logged as committed is there, unless a later deletion took it.
    QSet<QString> deleted;
    for (const QStringList &line : logLines(QStringLiteral("del")))
        deleted << issueOf(line, 2);
    figures.deleted = int(deleted.size());
    for (const QString &issue : deleted)
        EXPECT_FALSE(issuesStored.contains(issue)) << "deleted issue " << issue.toStdString() << " is back";
    // An issue that is gone was deleted, or at least a deletion of it was begun.
    QSet<QString> mayBeGone = deleted;
    for (const QStringList &line : logLines(QStringLiteral("deleting")))
        mayBeGone << issueOf(line, 2);
    QStringList lost;
    for (const QStringList &line : logLines(QStringLiteral("add"))) {
        ++figures.added;
        if (!mayBeGone.contains(issueOf(line, 2)) && !issuesStored.contains(issueOf(line, 2)))
            lost << line.join(QLatin1Char(' '));
    }
    for (const QStringList &line : logLines(QStringLiteral("chg"))) {
        ++figures.changed;
        const qint64 id = line.value(1).toLongLong();
        if (!issuesStored.contains(issueOf(line, 3))) {
            if (!mayBeGone.contains(issueOf(line, 3)))
                lost << line.join(QLatin1Char(' '));
            continue;
        }
        bool recorded = false;
        for (const auto &change : chains[id])
            recorded = recorded || change.second == line.value(2);
        if (!recorded)
            lost << line.join(QLatin1Char(' '));
    }
    int massRuns = 0;
    int massChanged = 0;
    for (const QStringList &line : logLines(QStringLiteral("mass"))) {
        ++massRuns;
        massChanged += line.value(2).toInt();
    }
    EXPECT_TRUE(lost.isEmpty()) << "committed, but missing from the store or its history: "
                                << lost.join(QStringLiteral(", ")).toStdString();
    EXPECT_GT(figures.added, 0);
    std::printf("kill run on %s: %d s, %d kills, %d issues added, %d changes typed, %d mass updates "
                "(%d issue changes), %d deletions, %d blank claims removed; %d issues and %d history "
                "rows checked\n",
                GetParam() == data::StoreKind::Sqlite ? "SQLite" : "PostgreSQL", seconds, kills,
                figures.added, figures.changed, massRuns, massChanged, figures.deleted, figures.blankClaims,
                figures.issues, figures.historyRows);
    std::fflush(stdout);
}

TARVO_REAL_STORE_SUITE(IssueKillRunTest);

} // namespace tarvo::test
