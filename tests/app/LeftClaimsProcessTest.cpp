/*
 * The test binary starts copies of itself as peers. LeftClaimPeer.Run runs only when the folder
 * variable is set. It claims an issue number, writes rows under it, publishes the number through a
 * ready file and then sleeps until it is killed. LeftClaimsProcess kills some peers with SIGKILL,
 * writes into one killed peer's issue, leaves one peer running and then starts the program. It
 * expects only those last two numbers to remain among the issues with CreateDate 0, both in Bugs
 * and in the three child tables. It runs on SQLite and on PostgreSQL, and PostgreSQL is skipped
 * when the server is unavailable.
 */
#include "ProgramProcess.h"
#include "core/dictionary/TarvoDictionary.h"
#include "platform/data/Connection.h"
#include "platform/data/Dictionary.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "support/PostgresServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QThread>

#include <signal.h>
#include <sys/types.h>

namespace tarvo::test {

namespace {

// Names of the environment variables through which the test hands the data folder and the ready
// file's path to a peer.
const char *kClaimFolder = "TARVO_CLAIM_PEER_FOLDER";
const char *kClaimReady = "TARVO_CLAIM_PEER_READY";

} // namespace

// A copy in the middle of adding an issue: its number claimed, a note, a responsible person and
// a line of history written under it by the form's tabs, OK not yet pressed. Writes the number
// to the ready file and waits to be killed.
TEST(LeftClaimPeer, Run)
{
    const QString folder = qEnvironmentVariable(kClaimFolder);
    // In an ordinary run of the binary the variable is unset, so this test skips itself.
    if (folder.isEmpty())
        GTEST_SKIP() << "only run as a copy of LeftClaimsProcess";
    auto dict = data::Dictionary::open(core::tarvoDictionary(), folder);
    ASSERT_TRUE(dict.ok()) << dict.error().message.toStdString();
    auto session = (*dict)->createSession(1, nullptr);
    data::FileManager &bugs = *session->file(QStringLiteral("Bugs"));
    data::Record issue = bugs.newRecord();
    ASSERT_TRUE(bugs.primeRecord(issue).ok());
    // The ID that primeRecord assigned becomes the key of the child rows. blank() later finds this
    // number among the Bugs rows that have CreateDate 0.
    const qint64 id = issue.integer(QStringLiteral("ID"));
    const std::pair<const char *, const char *> children[] = {
        {"Notes", "Note"}, {"BugsResponsible", "RESPONSIBLE"}, {"History", "FIELD"}};
    for (const auto &[label, field] : children) {
        data::FileManager &file = *session->file(QString::fromLatin1(label));
        data::Record child = file.newRecord();
        child.setValue(QStringLiteral("ID"), id);
        child.setValue(QString::fromLatin1(field), QStringLiteral("XY"));
        ASSERT_TRUE(file.insert(child).ok()) << label;
    }
    // Written aside and renamed into place: the test waits for the file and reads it at once.
    QSaveFile ready(qEnvironmentVariable(kClaimReady));
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.write(QByteArray::number(id));
    ASSERT_TRUE(ready.commit());
    // Sleeps for up to 300 seconds, one second at a time, which leaves the test time to kill it.
    for (int waited = 0; waited < 300; ++waited)
        QThread::sleep(1);
}

namespace {

// A data folder on SQLite and on the tests' PostgreSQL server, on which copies that were adding
// an issue are killed before OK.
class LeftClaimsProcess : public ProgramProcess, public ::testing::WithParamInterface<data::StoreKind> {
  protected:
    void SetUp() override
    {
        m_data = folder(QStringLiteral("data"));
        // For PostgreSQL, dropping the tarvo schema gives a fresh start. The ini written into the
        // folder makes /Path and /C use that server.
        if (GetParam() == data::StoreKind::Postgres) {
            auto &pg = PostgresServer::instance();
            if (!pg.available())
                GTEST_SKIP() << pg.reason().toStdString();
            ASSERT_TRUE(pg.dropSchema(QStringLiteral("tarvo")));
            pg.writeDatabaseIni(m_data);
        }
        ASSERT_EQ(tarvo({QStringLiteral("/Path"), m_data}).exitCode, 0);
        ASSERT_EQ(tarvo({QStringLiteral("/C")}).exitCode, 0);
    }

    void TearDown() override
    {
        // Kills any peer still running, such as the one left open, so that none outlives the test.
        for (auto &peer : m_peers)
            if (peer->state() != QProcess::NotRunning) {
                peer->kill();
                peer->waitForFinished();
            }
    }

    // Starts a copy that claims a number; its number once it has written under it.
    qint64 startClaim()
    {
        // The file name carries the peer's index, such as claim-0 or claim-1, so each peer writes
        // its own ready file.
        const QString ready = m_home.file(QStringLiteral("claim-%1").arg(m_peers.size()));
        auto peer = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kClaimFolder), m_data);
        env.insert(QString::fromLatin1(kClaimReady), ready);
        peer->setProcessEnvironment(env);
        // The peer is this same binary, filtered down to LeftClaimPeer.Run.
        peer->start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=LeftClaimPeer.Run")});
        EXPECT_TRUE(peer->waitForStarted());
        QString output;
        EXPECT_TRUE(waitUntil(*peer, output, [&] { return QFile::exists(ready); }))
            << peer->readAll().toStdString();
        m_peers.push_back(std::move(peer));
        QFile file(ready);
        // Returns 0 if the ready file cannot be read.
        return file.open(QIODevice::ReadOnly) ? file.readAll().toLongLong() : 0;
    }

    void kill(size_t peer)
    {
        ::kill(pid_t(m_peers[peer]->processId()), SIGKILL);
        EXPECT_TRUE(m_peers[peer]->waitForFinished(30000));
    }

    // The issue numbers a query lists, through a session of the test's own.
    std::vector<qint64> numbers(const QString &sql, const QString &write = {})
    {
        std::vector<qint64> found;
        auto dict = data::Dictionary::open(core::tarvoDictionary(), m_data);
        EXPECT_TRUE(dict.ok());
        if (!dict)
            return found;
        auto session = (*dict)->createSession(1, nullptr);
        EXPECT_TRUE(session->file(QStringLiteral("Bugs"))->open().ok());
        auto conn = session->connection();
        EXPECT_TRUE(conn.ok());
        // The optional write runs first, on the same connection as the query. Its results are
        // sorted so they can be compared with the sorted lists the test builds. If the dictionary
        // fails to open, the list comes back empty.
        if (!write.isEmpty()) {
            EXPECT_TRUE((*conn)->execDirect(write).ok()) << write.toStdString();
        }
        auto q = (*conn)->exec(sql);
        EXPECT_TRUE(q.ok()) << sql.toStdString();
        while (q && (*q)->next())
            found.push_back((*q)->value(0).toLongLong());
        std::sort(found.begin(), found.end());
        return found;
    }

    std::vector<qint64> blank()
    {
        return numbers(QStringLiteral("SELECT \"ID\" FROM \"Bugs\" WHERE \"CreateDate\" = 0"));
    }
    std::vector<qint64> under(const QString &table)
    {
        // DISTINCT lists an issue only once even if it has several rows in the table.
        return numbers(QStringLiteral("SELECT DISTINCT \"ID\" FROM \"%1\"").arg(table));
    }

    QString m_data;
    std::vector<std::unique_ptr<QProcess>> m_peers;
};

} // namespace

TEST_P(LeftClaimsProcess, TheNextStartClearsTheClaimsOfKilledCopiesButNotOneWrittenIntoOrStillOpen)
{
    constexpr int kKilled = 3;
    std::vector<qint64> killed;
    // Three peers in turn claim a number and are killed, and each number is recorded.
    for (int i = 0; i < kKilled; ++i) {
        killed.push_back(startClaim());
        kill(m_peers.size() - 1);
    }
    // Killed too, but another copy has written into its issue since.
    const qint64 writtenInto = startClaim();
    kill(m_peers.size() - 1);
    (void)numbers(
        QStringLiteral("SELECT 1"),
        QStringLiteral("UPDATE \"Bugs\" SET \"Description\" = 'typed by another copy' WHERE \"ID\" = %1")
            .arg(writtenInto));
    // Still adding its issue.
    const qint64 open = startClaim();
    std::vector<qint64> all = killed;
    all.insert(all.end(), {writtenInto, open});
    std::sort(all.begin(), all.end());
    // Before the start, all five claims are Bugs rows with CreateDate 0.
    ASSERT_EQ(blank(), all);

    auto copy = startTarvo({});
    QString errors;
    const std::vector<qint64> kept = {writtenInto, open};
    // The condition is checked once more after waiting, in case the copy exited before a poll saw
    // the cleared state.
    EXPECT_TRUE(waitUntil(*copy, errors, [&] { return blank() == kept; }) || blank() == kept)
        << errors.toStdString();
    if (copy->state() != QProcess::NotRunning)
        (void)terminate(*copy, errors);
    // Prints the number of blank issues beyond the two kept ones. For example, two left prints 0.
    std::printf("blank issues after %d killed inserts and one start: %d\n", kKilled,
                int(blank().size()) - int(kept.size()));
    std::fflush(stdout);
    EXPECT_EQ(blank(), kept);
    // The rows under the killed claims have to be gone from each child table too, leaving only the
    // kept numbers.
    for (const QString &table :
         {QStringLiteral("Notes"), QStringLiteral("BugsResponsible"), QStringLiteral("History")})
        EXPECT_EQ(under(table), kept) << table.toStdString();
}

// Two instances, named Sqlite and Postgres.
INSTANTIATE_TEST_SUITE_P(Stores, LeftClaimsProcess,
                         ::testing::Values(data::StoreKind::Sqlite, data::StoreKind::Postgres),
                         [](const auto &info) {
                             return std::string(info.param == data::StoreKind::Sqlite ? "Sqlite"
                                                                                      : "Postgres");
                         });

} // namespace tarvo::test
