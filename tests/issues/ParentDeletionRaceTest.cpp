#include "IssueStoreTest.h"
#include "core/dictionary/TarvoDictionary.h"
#include "platform/data/Connection.h"
#include "platform/data/Dictionary.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/RelationManager.h"
#include "platform/data/Transaction.h"
#include "support/Eventually.h"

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

const char *kRaceFolder = "TARVO_RACE_FOLDER";
const char *kRaceRole = "TARVO_RACE_ROLE";
const char *kRaceProgram = "TARVO_RACE_PROGRAM";

// The markers by which the copies and the test tell each other how far they are.
bool raceMarker(const QString &folder, const QString &name)
{
    return QFileInfo::exists(QDir(folder).filePath(QStringLiteral("race.") + name));
}

void setRaceMarker(const QString &folder, const QString &name)
{
    QFile file(QDir(folder).filePath(QStringLiteral("race.") + name));
    (void)file.open(QIODevice::WriteOnly);
}

// Waits, without an event loop of its own, for the test to let it go on.
void awaitRaceMarker(const QString &folder, const QString &name)
{
    for (int i = 0; i < 3000 && !raceMarker(folder, name); ++i)
        QThread::msleep(20);
}

} // namespace

// The other copy: "insert" adds an issue under the program and, with "hold", keeps its
// transaction open until the test says "commit"; "delete" deletes the program with everything
// under it, the same way. Prints what became of its write.
TEST(ParentRacePeer, Run)
{
    const QString folder = qEnvironmentVariable(kRaceFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run as the other copy of ParentDeletionRaceTest";
    const QString role = qEnvironmentVariable(kRaceRole);
    const qint64 program = qEnvironmentVariableIntValue(kRaceProgram);
    auto dict = data::Dictionary::open(core::tarvoDictionary(), folder);
    ASSERT_TRUE(dict.ok());
    FileErrorLog errors;
    auto session = (*dict)->createSession(1, &errors);
    auto conn = session->connection();
    ASSERT_TRUE(conn);
    // The files are opened (and checked) first, as by a copy that has been running for a while.
    for (const char *label : {"Programs", "Bugs", "Notes", "History"}) {
        ASSERT_TRUE(session->file(QString::fromLatin1(label))->open());
    }
    setRaceMarker(folder, role + QStringLiteral("-opened"));
    awaitRaceMarker(folder, role + QStringLiteral("-go"));
    setRaceMarker(folder, role + QStringLiteral("-started"));
    data::Transaction tx(**conn);
    ASSERT_TRUE(tx.started());
    Result<void> done;
    if (role.startsWith(QLatin1String("insert"))) {
        data::FileManager &bugs = *session->file(QStringLiteral("Bugs"));
        data::Record issue = bugs.newRecord();
        issue.setValue(QStringLiteral("PrgID"), program);
        issue.setValue(QStringLiteral("Description"), QStringLiteral("added while its program goes"));
        issue.setValue(QStringLiteral("CreateDate"), 1);
        done = bugs.insert(issue);
    } else {
        data::FileManager &programs = *session->file(QStringLiteral("Programs"));
        data::Record doomed = programs.newRecord();
        doomed.setValue(QStringLiteral("ID"), program);
        auto found = programs.fetch(QStringLiteral("KeyID"), doomed);
        ASSERT_TRUE(found) << found.error().message.toStdString() << " " << program << " "
                           << folder.toStdString();
        done = session->relations(QStringLiteral("Programs"))->remove(doomed);
    }
    if (done && role.endsWith(QLatin1String("hold"))) {
        setRaceMarker(folder, role + QStringLiteral("-written"));
        awaitRaceMarker(folder, QStringLiteral("commit"));
    }
    if (done)
        done = tx.commit();
    std::printf("%s: %s\n", qPrintable(role),
                done ? "committed" : qPrintable(QStringLiteral("refused %1").arg(done.error().code)));
    std::fflush(stdout);
}

// A new issue under a program that another user deletes at the same moment: whichever comes first,
// no issue is left without its program. An insert first is deleted with the program; a deletion
// first refuses the insert that waited for it.
class ParentDeletionRaceTest : public IssueStoreTest {
  protected:
    std::unique_ptr<QProcess> startPeer(const QString &role, qint64 program)
    {
        auto peer = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kRaceFolder), m_dir.path());
        env.insert(QString::fromLatin1(kRaceRole), role);
        env.insert(QString::fromLatin1(kRaceProgram), QString::number(program));
        peer->setProcessEnvironment(env);
        peer->setProcessChannelMode(QProcess::MergedChannels);
        peer->start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ParentRacePeer.Run")});
        EXPECT_TRUE(peer->waitForStarted());
        return peer;
    }
    QString output(QProcess &peer)
    {
        EXPECT_TRUE(peer.waitForFinished(60000));
        const QString out = QString::fromUtf8(peer.readAll());
        EXPECT_EQ(peer.exitCode(), 0) << out.toStdString();
        return out;
    }
    qint64 orphans()
    {
        return scalar(
                   QStringLiteral("SELECT COUNT(*) FROM \"Bugs\" WHERE \"PrgID\" NOT IN (SELECT \"ID\" FROM "
                                  "\"Programs\")"))
            .toLongLong();
    }
};

TEST_P(ParentDeletionRaceTest, NoIssueOutlivesAProgramDeletedAsItIsAdded)
{
    for (const char *label : {"Programs", "Bugs", "Notes", "History"}) {
        ASSERT_TRUE(fm(QString::fromLatin1(label)).open());
    }
    struct Order {
        const char *first;
        const char *second;
        const char *secondSays;
    };
    for (const Order &order : {Order{"insert-hold", "delete", "delete: committed"},
                               Order{"delete-hold", "insert", "insert: refused 33"}}) {
        SCOPED_TRACE(order.first);
        for (const QString &name : QDir(m_dir.path()).entryList({QStringLiteral("race.*")}))
            QFile::remove(QDir(m_dir.path()).filePath(name));
        const qint64 program =
            add(QStringLiteral("Programs"), {{QStringLiteral("PrgName"), QString::fromLatin1(order.first)}})
                .integer(QStringLiteral("ID"));
        add(QStringLiteral("Bugs"),
            {{QStringLiteral("PrgID"), program}, {QStringLiteral("Description"), QStringLiteral("old")}});

        auto first = startPeer(QString::fromLatin1(order.first), program);
        auto second = startPeer(QString::fromLatin1(order.second), program);
        for (const char *role : {order.first, order.second}) {
            ASSERT_TRUE(eventually([&] {
                return raceMarker(m_dir.path(), QString::fromLatin1(role) + QStringLiteral("-opened"));
            }));
        }
        setRaceMarker(m_dir.path(), QString::fromLatin1(order.first) + QStringLiteral("-go"));
        ASSERT_TRUE(eventually([&] {
            return raceMarker(m_dir.path(), QString::fromLatin1(order.first) + QStringLiteral("-written"));
        }));
        setRaceMarker(m_dir.path(), QString::fromLatin1(order.second) + QStringLiteral("-go"));
        ASSERT_TRUE(eventually([&] {
            return raceMarker(m_dir.path(), QString::fromLatin1(order.second) + QStringLiteral("-started"));
        }));
        // The second copy now waits for the first one's transaction, or is about to.
        setRaceMarker(m_dir.path(), QStringLiteral("commit"));
        EXPECT_TRUE(output(*first).contains(QStringLiteral("committed")));
        const QString said = output(*second);
        EXPECT_TRUE(said.contains(QString::fromLatin1(order.secondSays))) << said.toStdString();
        EXPECT_EQ(count(QStringLiteral("Programs"), {{QStringLiteral("ID"), program}}), 0);
        EXPECT_EQ(orphans(), 0);
    }
}

TARVO_REAL_STORE_SUITE(ParentDeletionRaceTest);

} // namespace tarvo::test
