/*
 * Runs several copies of this test program as separate processes against one store folder, to
 * check that concurrent inserts, updates and cascading deletes neither fail nor hand out an ID
 * twice. A child is the same executable started with a gtest filter selecting ConcurrentPeer.Run
 * and two environment variables naming the folder and its role. The role picks insertAndDelete,
 * insertMany or churn. The parent creates the tables first, starts the peers, and after they end
 * reopens the store and counts rows with plain SQL. Copies coordinate only through files in the
 * folder: one written after churn's first delete, and "stop", written by the parent to end churn.
 */
#include "DataTestSupport.h"
#include "platform/data/View.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>
#include <memory>

using namespace tarvo::data;

namespace tarvo::test {

namespace {
// With 400 customers and every third one (i = 0, 3, …, 399) deleted, 134 are removed and 266 kept
// per process, which is the figure the first test's `kept` computes.
constexpr int kCustomers = 400;
constexpr int kContendedInserts = 2000;
constexpr int kInserters = 3;
// These variables carry the folder and the role to a child; ConcurrentPeer.Run skips itself when
// the folder variable is empty.
const char *kPeerFolder = "TARVO_DATA_PEER_FOLDER";
const char *kPeerTag = "TARVO_DATA_PEER_TAG";

// What each of the two processes does: customers with two contacts each, every third one
// deleted again with its contacts. Returns false at the first failure.
bool insertAndDelete(const QString &folder, const QString &tag, QString *failure)
{
    // Each process opens its own Dictionary and session on the shared folder.
    auto d = Dictionary::open(testDictionary(), folder);
    if (!d) {
        *failure = d.error().message;
        return false;
    }
    RecordingReporter reporter;
    auto session = (*d)->createSession(1, &reporter);
    FileManager &customers = *session->file(QStringLiteral("Customer"));
    FileManager &contacts = *session->file(QStringLiteral("Contact"));
    for (int i = 0; i < kCustomers; ++i) {
        Record c = customers.newRecord();
        c.setValue("Name", QStringLiteral("%1-%2").arg(tag).arg(i));
        // Contacts are added only while every insert so far has succeeded; `added` carries the
        // first failure to the check below.
        auto added = customers.insert(c);
        for (int k = 0; added && k < 2; ++k) {
            Record contact = contacts.newRecord();
            // Reads c's ID after its insert, so both contacts link to this customer through the
            // Customer–Contact relation on ID.
            contact.setValue("ID", c.integer("ID"));
            contact.setValue("Name", QStringLiteral("%1").arg(k));
            added = contacts.insert(contact);
        }
        // Removing through the relation manager applies the relation's cascading delete, so the
        // customer's two contacts go with it; this happens at i = 0, 3, 6 and so on.
        if (added && i % 3 == 0)
            added = session->relations(QStringLiteral("Customer"))->remove(c);
        if (!added) {
            *failure = QStringLiteral("%1 at %2: %3").arg(tag).arg(i).arg(added.error().message);
            return false;
        }
    }
    // A failure sent to the reporter without a failed result still fails the run.
    return reporter.errors.empty();
}

// This test program again, running ConcurrentPeer.Run in the role `tag` on the folder.
std::unique_ptr<QProcess> startPeer(const QString &folder, const QString &tag)
{
    auto peer = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kPeerFolder), folder);
    env.insert(QString::fromLatin1(kPeerTag), tag);
    peer->setProcessEnvironment(env);
    peer->setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same executable. Merged channels put the peer's error output into what the
    // parent reads when the exit code or churn's count is checked.
    peer->start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ConcurrentPeer.Run")});
    return peer;
}

// The file the deleting copy writes once it has deleted a customer.
QString firstDeleteMarker(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("deleted-one"));
}

// An inserter of the contention test: kContendedInserts customers, one insert (and so one
// number claimed) per transaction, as the issue form adds them. Halfway it waits until the
// deleting copy has deleted something, so that the two always overlap however the machine
// schedules them.
bool insertMany(const QString &folder, const QString &tag, QString *failure)
{
    auto d = Dictionary::open(testDictionary(), folder);
    if (!d) {
        *failure = d.error().message;
        return false;
    }
    RecordingReporter reporter;
    auto session = (*d)->createSession(1, &reporter);
    FileManager &customers = *session->file(QStringLiteral("Customer"));
    for (int i = 0; i < kContendedInserts; ++i) {
        // At i = 1000 the inserter waits up to 120 s for churn's marker, so its second half of
        // inserts always runs while churn is deleting.
        if (i == kContendedInserts / 2) {
            QDeadlineTimer deadline(120000);
            while (!QFileInfo::exists(firstDeleteMarker(folder)) && !deadline.hasExpired())
                QThread::msleep(2);
            // Checked again after the loop because the loop also ends when the deadline expires.
            if (!QFileInfo::exists(firstDeleteMarker(folder))) {
                *failure = QStringLiteral("%1: the deleting copy deleted nothing in two minutes").arg(tag);
                return false;
            }
        }
        Record c = customers.newRecord();
        c.setValue("Name", QStringLiteral("%1-%2").arg(tag).arg(i));
        if (auto added = customers.insert(c); !added) {
            *failure = QStringLiteral("%1 at %2: %3").arg(tag).arg(i).arg(added.error().message);
            return false;
        }
    }
    // Only the first reported message number is named in the failure text.
    if (!reporter.errors.empty())
        *failure = QStringLiteral("%1: message %2").arg(tag).arg(reporter.errors.front().messageNumber);
    return reporter.errors.empty();
}

// The fourth copy: walks the customers over and over, changing each one's city and deleting
// every other one it meets, until the file `stop` appears. Prints how many it deleted.
bool churn(const QString &folder, QString *failure)
{
    auto d = Dictionary::open(testDictionary(), folder);
    if (!d) {
        *failure = d.error().message;
        return false;
    }
    RecordingReporter reporter;
    auto session = (*d)->createSession(1, &reporter);
    FileManager &customers = *session->file(QStringLiteral("Customer"));
    RelationManager &relations = *session->relations(QStringLiteral("Customer"));
    // Opening Customer through the relation manager before the loop; if it fails, this copy ends
    // at once.
    if (!relations.open()) {
        *failure = QStringLiteral("churn: Customer does not open");
        return false;
    }
    const QString stop = QDir(folder).filePath(QStringLiteral("stop"));
    qint64 after = 0;
    int deleted = 0;
    // The step counter drives both the city text and the choice of action: even steps update, odd
    // steps remove.
    for (int step = 0; !QFileInfo::exists(stop); ++step) {
        auto conn = session->connection();
        if (!conn) {
            *failure = conn.error().message;
            return false;
        }
        qint64 row = 0;
        {
            // Fetches the first row id above `after`, walking the rows in id order. Each step
            // queries again, so rows that other copies insert or delete in the meantime are taken
            // into account.
            auto q = (*conn)->exec(
                QStringLiteral(
                    "SELECT \"_rid\" FROM \"Customer\" WHERE \"_rid\" > ? ORDER BY \"_rid\" LIMIT 1"),
                {after});
            if (!q) {
                *failure = q.error().message;
                return false;
            }
            // Zero stands for "no row past `after`".
            row = q.value()->next() ? q.value()->value(0).toLongLong() : 0;
        }
        // When no row is found, `after` drops back to 0, so the next step starts again from the
        // first row; the walk wraps around until stop appears.
        after = row;
        if (row == 0)
            continue;
        Record c = customers.newRecord();
        // Any failure to load the row into c ends this copy with the row number in the failure.
        if (auto read = customers.fetchRow(row, c); !read) {
            *failure = QStringLiteral("churn: row %1: %2").arg(row).arg(read.error().message);
            return false;
        }
        c.setValue("City", QStringLiteral("changed %1").arg(step));
        // The city set above is stored only on even steps; on odd steps the customer is removed
        // through the relation, with its contacts.
        auto written = step % 2 == 0 ? customers.update(c) : relations.remove(c);
        if (!written) {
            *failure = QStringLiteral("churn: row %1: %2").arg(row).arg(written.error().message);
            return false;
        }
        deleted += step % 2;
        // True only on the odd step where `deleted` has just become 1, so the marker is created
        // once. Opening it for writing creates the empty file, and the file existing is all the
        // inserters look for.
        if (deleted == 1 && step % 2 == 1) {
            QFile marker(firstDeleteMarker(folder));
            if (!marker.open(QIODevice::WriteOnly)) {
                *failure = QStringLiteral("churn: cannot write %1").arg(marker.fileName());
                return false;
            }
        }
    }
    // The parent parses this line from the merged output to learn how many customers churn
    // removed.
    std::printf("deleted=%d\n", deleted);
    std::fflush(stdout);
    return reporter.errors.empty();
}
} // namespace

// Runs only as the second process of the test below.
TEST(ConcurrentPeer, Run)
{
    const QString folder = qEnvironmentVariable(kPeerFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run as the peer process of ConcurrentProcessesTest";
    const QString tag = qEnvironmentVariable(kPeerTag);
    QString failure;
    // Role dispatch: "churn" runs churn, any tag starting with "many" runs insertMany, and
    // anything else (such as "peer") runs insertAndDelete.
    const bool ok = tag == QLatin1String("churn")           ? churn(folder, &failure)
                    : tag.startsWith(QLatin1String("many")) ? insertMany(folder, tag, &failure)
                                                            : insertAndDelete(folder, tag, &failure);
    EXPECT_TRUE(ok) << failure.toStdString();
}

TEST(ConcurrentProcessesTest, TwoProcessesInsertAndDeleteOnOneSqliteFolder)
{
    TempDir dir;
    {
        // The tables exist before both start, as after the first start of the program.
        auto d = Dictionary::open(testDictionary(), dir.path());
        ASSERT_TRUE(d.ok());
        auto s = (*d)->createSession(1, nullptr);
        // Opening Customer's relations in a first session makes the tables exist before either
        // process starts; that session and dictionary are released at the closing brace.
        ASSERT_TRUE(s->relations(QStringLiteral("Customer"))->open().ok());
    }
    auto peer = startPeer(dir.path(), QStringLiteral("peer"));
    ASSERT_TRUE(peer->waitForStarted());

    QString failure;
    // The parent process acts as the second inserter while the peer runs.
    EXPECT_TRUE(insertAndDelete(dir.path(), QStringLiteral("main"), &failure)) << failure.toStdString();
    ASSERT_TRUE(peer->waitForFinished(120000));
    EXPECT_EQ(peer->exitCode(), 0) << peer->readAll().toStdString();

    auto d = Dictionary::open(testDictionary(), dir.path());
    ASSERT_TRUE(d.ok());
    auto s = (*d)->createSession(1, nullptr);
    ASSERT_TRUE(s->file(QStringLiteral("Customer"))->open().ok());
    auto conn = s->connection();
    auto scalar = [&](const char *sql) {
        QSqlQuery q((*conn)->database());
        EXPECT_TRUE(q.exec(QString::fromLatin1(sql)));
        return q.next() ? q.value(0).toLongLong() : -1;
    };
    // Each of the two processes keeps 400 − 134 = 266 customers, so 532 remain, and each kept
    // customer keeps both of its contacts.
    const qint64 kept = 2 * (kCustomers - (kCustomers + 2) / 3);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM \"Customer\""), kept);
    // A distinct ID count equal to the row count shows that no autonumber was given twice across
    // the processes.
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT \"ID\") FROM \"Customer\""), kept);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM \"Contact\""), 2 * kept);
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT \"CID\") FROM \"Contact\""), 2 * kept);
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM \"Contact\" WHERE \"ID\" NOT IN (SELECT \"ID\" FROM \"Customer\")"), 0);
}

// Three copies add customers as fast as they can while a fourth changes and deletes them: every
// insert gets its number (none ends in "Try again?"), and no number is given twice.
class ContendedInsertTest : public StoreTest {};

TEST_P(ContendedInsertTest, ThreeInsertingCopiesAndOneDeletingNeverFailAnInsert)
{
    // Opens once to create the tables, then closes, so the parent holds no session while the
    // copies run.
    openDictionary();
    ASSERT_TRUE(rm(QStringLiteral("Customer")).open().ok());
    closeDictionary();

    std::vector<std::unique_ptr<QProcess>> peers;
    for (int i = 0; i < kInserters; ++i)
        peers.push_back(startPeer(m_dir.path(), QStringLiteral("many%1").arg(i)));
    auto churner = startPeer(m_dir.path(), QStringLiteral("churn"));
    for (auto &peer : peers) {
        ASSERT_TRUE(peer->waitForFinished(300000));
        EXPECT_EQ(peer->exitCode(), 0) << peer->readAll().toStdString();
    }
    // Stop is written only after every inserter has finished, so churn changes and deletes
    // customers throughout the inserts.
    QFile stop(m_dir.file(QStringLiteral("stop")));
    ASSERT_TRUE(stop.open(QIODevice::WriteOnly));
    stop.close();
    ASSERT_TRUE(churner->waitForFinished(60000));
    const QString out = QString::fromUtf8(churner->readAll());
    EXPECT_EQ(churner->exitCode(), 0) << out.toStdString();
    // Takes the number after "deleted=" up to the line's end. When the line is missing, toInt
    // gives 0, which EXPECT_GT then reports.
    const int deleted = out.section(QStringLiteral("deleted="), 1).section(QLatin1Char('\n'), 0, 0).toInt();
    EXPECT_GT(deleted, 0) << out.toStdString();

    openDictionary();
    // Each of the 3 inserters adds 2000 customers, so 6000 minus churn's deletes must remain, each
    // with its own ID.
    const qint64 kept = kInserters * kContendedInserts - deleted;
    EXPECT_EQ(count(QStringLiteral("Customer")), kept);
    auto conn = m_session->connection();
    ASSERT_TRUE(conn.ok());
    QSqlQuery q((*conn)->database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(DISTINCT \"ID\") FROM \"Customer\"")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), kept);
}

// Instantiates the suite once for SQLite and once for PostgreSQL.
TARVO_STORE_TEST_SUITE(ContendedInsertTest);

} // namespace tarvo::test
