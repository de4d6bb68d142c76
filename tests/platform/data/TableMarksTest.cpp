/*
 * Tests, on each kind of store, the write mark a View reads for the Issue table. The mark must
 * move once when a transaction that writes Issue commits, and stay put on rollback, on the
 * program's own bookkeeping, on other tables and on another database. It must be read by one
 * indexed statement, be added to an older store that two copies open at once, and never make
 * writers of two tables wait on each other. The fixture opens the dictionary with one Issue and
 * one Customer row and a View over Issue by KeyID. Each test compares the mark a worker thread
 * reads (elsewhere) with the mark read on this thread (here).
 */
#include "DataTestSupport.h"
#include "platform/data/ChangeMarks.h"
#include "platform/data/Connection.h"
#include "platform/data/RecordHolds.h"
#include "platform/data/Transaction.h"
#include "platform/data/View.h"
#include "platform/net/PeerDirectory.h"
#include "platform/runtime/Worker.h"
#include "support/Eventually.h"
#include "support/PostgresServer.h"
#include "support/StatementTrace.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>
#include <memory>

using namespace tarvo::data;

namespace tarvo::test {

namespace {

using Mark = std::pair<qint64, qint64>;

// The write mark of the issue file: a list of issues keeps its ids under it. Each store, each way
// of writing.
class TableMarksTest : public StoreTest {
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // When the base has skipped this store kind, nothing is set up; TearDown only resets
        // pointers, so it copes with that.
        if (IsSkipped())
            return;
        openDictionary();
        add("Issue", {{"ID", 1}, {"PrgID", 1}, {"Status", "open"}});
        add("Customer", {{"Name", "Ann"}});
        m_view = std::make_unique<View>(fm("Issue"), QStringLiteral("KeyID"));
    }
    void TearDown() override
    {
        // The worker and the view are dropped before the base TearDown, so neither outlives what
        // the base takes down.
        m_reader.reset();
        m_view.reset();
        StoreTest::TearDown();
    }

    // The mark as a list's worker takes it, on a connection of its own.
    Mark elsewhere()
    {
        Result<Mark> mark = Mark{};
        // The job works on a copy of the view, so m_view is used only on this thread.
        View copy(*m_view);
        m_reader->post([&](WorkerStop &) {
            auto begun = copy.beginWriteMark();
            // An error from beginWriteMark is carried into mark, so a failure at either step is
            // reported the same way.
            mark = begun ? copy.finishWriteMark(*begun) : Result<Mark>(begun.error());
        });
        // The job writes mark by reference, so mark is read only after finish().
        m_reader->finish();
        EXPECT_TRUE(mark.ok()) << mark.error().message.toStdString();
        // On failure Mark{} is returned, so the test's comparisons still run after the failure has
        // been reported.
        return mark.ok() ? *mark : Mark{};
    }
    // The mark on this thread's connection.
    Mark here()
    {
        auto mark = m_view->writeMark();
        EXPECT_TRUE(mark.ok()) << mark.error().message.toStdString();
        return mark.ok() ? *mark : Mark{};
    }
    Connection &connection()
    {
        auto conn = m_session->connection();
        EXPECT_TRUE(conn.ok());
        return **conn;
    }
    void exec(const QString &sql)
    {
        auto r = connection().execDirect(sql);
        EXPECT_TRUE(r.ok()) << sql.toStdString() << ": " << (r ? "" : r.error().message.toStdString());
    }
    Record issue(int id)
    {
        Record r = fm("Issue").newRecord();
        r.setValue("ID", id);
        // Fetched by KeyID with the ID set, so the record carries the stored row that update and
        // remove need.
        EXPECT_TRUE(fm("Issue").fetch(QStringLiteral("KeyID"), r).ok()) << id;
        return r;
    }

    std::unique_ptr<View> m_view;
    std::unique_ptr<Worker> m_reader = std::make_unique<Worker>(QStringLiteral("MarkReader"));
};

// Every way a row of the file changes moves the mark once, when its transaction commits, and
// a transaction rolled back leaves it as it was. The mark is the same on every connection.
TEST_P(TableMarksTest, MovesWhenAWriteToItsTableCommits)
{
    // The order of the entries matters. Update and delete need row 1, which exists until the
    // committed delete. The statement delete removes row 90, which the statement insert committed
    // just before.
    const struct {
        const char *what;
        std::function<void()> write;
    } writes[] = {
        {"file manager insert",
         [&] {
             add("Issue", {{"ID", 2}, {"PrgID", 1}});
         }},
        {"file manager update",
         [&] {
             Record r = issue(1);
             r.setValue("Status", QStringLiteral("closed"));
             EXPECT_TRUE(fm("Issue").update(r).ok());
         }},
        {"file manager delete",
         [&] {
             Record r = issue(1);
             EXPECT_TRUE(fm("Issue").remove(r).ok());
         }},
        {"statement insert",
         [&] { exec(QStringLiteral("INSERT INTO \"Issue\" (\"ID\", \"PrgID\") VALUES (90, 2)")); }},
        {"statement update", [&] { exec(QStringLiteral("UPDATE \"Issue\" SET \"Gray\" = 1 - \"Gray\"")); }},
        {"statement delete", [&] { exec(QStringLiteral("DELETE FROM \"Issue\" WHERE \"ID\" = 90")); }},
        {"two writes in one transaction",
         [&] {
             add("Issue", {{"ID", 3}, {"PrgID", 2}});
             exec(QStringLiteral("UPDATE \"Issue\" SET \"Title\" = 'both' WHERE \"ID\" = 3"));
         }},
    };
    for (const auto &w : writes) {
        // Each write runs rolled back first and then committed, so the committed pass finds the
        // same rows the rolled-back pass found.
        for (const bool commit : {false, true}) {
            SCOPED_TRACE(std::string(w.what) + (commit ? ", committed" : ", rolled back"));
            const Mark before = elsewhere();
            EXPECT_EQ(here(), before);
            {
                // Leaving this scope without commit() is what this test takes as the rollback.
                Transaction tx(connection());
                ASSERT_TRUE(tx.started().ok());
                w.write();
                // Not before its commit, for any other connection.
                EXPECT_EQ(elsewhere(), before);
                if (commit) {
                    ASSERT_TRUE(tx.commit().ok());
                }
            }
            const Mark after = elsewhere();
            if (commit) {
                // A committed write must move the mark; with two writes in one transaction, the
                // mark is still compared only before and after the commit.
                EXPECT_NE(after, before);
            } else {
                EXPECT_EQ(after, before);
            }
            // It stands until the next write, and the list's own connection tells the same.
            EXPECT_EQ(elsewhere(), after);
            EXPECT_EQ(here(), after);
        }
    }
}

// What the program writes for itself, the running copies' heartbeats among it, and writes to
// other tables or another database leave the mark where it is.
TEST_P(TableMarksTest, StaysThroughBookkeepingAndOtherTables)
{
    const struct {
        const char *what;
        std::function<void()> write;
    } writes[] = {
        {"heartbeats of a running peer directory",
         [&] {
             // Beats and change checks every 20 ms, so several heartbeats are written within the
             // wait below.
             net::PeerDirectory::Timing timing;
             timing.beatMs = 20;
             timing.changesMs = 20;
             net::PeerDirectory directory(m_dir.path(), timing);
             int reads = 0;
             QObject::connect(&directory, &net::PeerDirectory::peersRead, [&] { ++reads; });
             net::PeerEntry self;
             self.runId = QByteArray(16, 'r');
             self.service = QStringLiteral("Refresh");
             self.address = QStringLiteral("127.0.0.1");
             self.port = 4711;
             self.computer = QStringLiteral("here");
             directory.announce(self);
             // Six reads with our own entry present means several heartbeats have gone into the
             // store before the mark is compared.
             EXPECT_TRUE(eventually([&] { return reads >= 6 && directory.peers().size() == 1; }));
             EXPECT_EQ(directory.storeFailures(), 0) << directory.lastStoreError().toStdString();
         }},
        {"change notices",
         [&] { EXPECT_TRUE(ChangeMarks::mark(m_session->store(), {QStringLiteral("Issue")}).ok()); }},
        {"a hold taken and given back",
         [&] {
             const Record r = issue(1);
             EXPECT_TRUE(m_session->holds().hold(fm("Issue"), r).ok());
             m_session->holds().release(fm("Issue"), r);
         }},
        {"a log entry",
         [&] {
             add("Mail", {{"ID", 1}, {"Type", 0}});
         }},
        {"another table", [&] { exec(QStringLiteral("UPDATE \"Customer\" SET \"City\" = 'Bern'")); }},
        {"another table through the file manager",
         [&] {
             add("Customer", {{"Name", "Bea"}});
         }},
        {"another database on the same server",
         [&] {
             // Only a server has another database to write; on SQLite this entry writes nothing.
             if (GetParam() != StoreKind::Postgres)
                 return;
             auto &pg = PostgresServer::instance();
             const auto open = [&](const QString &name, const QString &database) {
                 QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
                 db.setHostName(QStringLiteral("127.0.0.1"));
                 db.setPort(pg.port());
                 db.setUserName(QStringLiteral("postgres"));
                 db.setDatabaseName(database);
                 EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
                 return db;
             };
             {
                 QSqlDatabase main = open(QStringLiteral("marks-main"), pg.database());
                 QSqlQuery q(main);
                 // The other database is never dropped, so it is created only when a previous run
                 // has not left it behind.
                 q.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = 'tarvo_marks_other'"));
                 if (!q.next()) {
                     EXPECT_TRUE(q.exec(QStringLiteral("CREATE DATABASE tarvo_marks_other")))
                         << q.lastError().text().toStdString();
                 }
                 main.close();
                 QSqlDatabase other =
                     open(QStringLiteral("marks-other"), QStringLiteral("tarvo_marks_other"));
                 QSqlQuery w(other);
                 // A table of the same name, "Issue", so a mark that went by the table name alone
                 // would be caught moving.
                 EXPECT_TRUE(w.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS \"Issue\" (\"ID\" INTEGER)")));
                 EXPECT_TRUE(w.exec(QStringLiteral("INSERT INTO \"Issue\" VALUES (1)")));
                 other.close();
             }
             // The connections are removed only after the handles have gone out of scope, as
             // QSqlDatabase::removeDatabase expects.
             QSqlDatabase::removeDatabase(QStringLiteral("marks-main"));
             QSqlDatabase::removeDatabase(QStringLiteral("marks-other"));
         }},
    };
    for (const auto &w : writes) {
        SCOPED_TRACE(w.what);
        const Mark before = elsewhere();
        w.write();
        EXPECT_EQ(elsewhere(), before);
        EXPECT_EQ(here(), before);
    }
}

// Reading the mark is one statement, which finds the table's rows of marks through its key: it
// costs the same however large the tables and however many connections wrote.
TEST_P(TableMarksTest, IsReadByOneStatementOnAKey)
{
    if (GetParam() == StoreKind::Postgres) {
        // As on a server where many connections wrote to many tables: the planner reads a table of
        // one page whole, which costs less than its key does.
        exec(QStringLiteral(
            "INSERT INTO \"_tarvo_marks\" SELECT 'Table' || t, s, 1 FROM generate_series(1, 50) t, "
            "generate_series(1, 200) s"));
        exec(QStringLiteral("ANALYZE \"_tarvo_marks\""));
    }
    (void)here();
    const QStringList statements = statementsOn(connection(), [&] { (void)here(); });
    ASSERT_EQ(statements.size(), 1) << statements.join(u'\n').toStdString();
    QString read = statements.front();
    ASSERT_TRUE(read.contains(QStringLiteral("_tarvo_marks"))) << read.toStdString();
    // The placeholder, $1 on Postgres or ? on SQLite, becomes the literal 'Issue', so the
    // statement can be explained on its own.
    read.replace(QStringLiteral("$1"), QStringLiteral("'Issue'")).replace(u'?', QStringLiteral("'Issue'"));
    const bool sqlite = GetParam() == StoreKind::Sqlite;
    QSqlQuery plan(connection().database());
    ASSERT_TRUE(
        plan.exec((sqlite ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ")) + read))
        << plan.lastError().text().toStdString();
    QStringList lines;
    while (plan.next())
        lines << plan.value(sqlite ? 3 : 0).toString();
    const QString shown = lines.join(u'\n');
    if (sqlite) {
        EXPECT_TRUE(shown.contains(QStringLiteral("SEARCH _tarvo_marks USING INDEX")) &&
                    shown.contains(QStringLiteral("(tablename=?)")))
            << shown.toStdString();
    } else {
        EXPECT_TRUE(shown.contains(QStringLiteral("Index"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("Seq Scan"))) << shown.toStdString();
    }
}

// A store made before the marks gets them when opened, by two copies at once, and from then on
// the mark moves with its table only.
TEST_P(TableMarksTest, AnOlderStoreGetsThemWhenOpened)
{
    // The mark triggers, the marks table, the Postgres function and the layout row are all
    // dropped, so the store looks as if it was made before the marks.
    const bool postgres = GetParam() == StoreKind::Postgres;
    for (const QString &table : {QStringLiteral("Issue"), QStringLiteral("Customer")}) {
        if (postgres) {
            exec(QStringLiteral("DROP TRIGGER IF EXISTS \"_tarvo_mark\" ON \"%1\"").arg(table));
            exec(QStringLiteral("DROP TRIGGER IF EXISTS \"_tarvo_mark_truncate\" ON \"%1\"").arg(table));
        } else {
            for (const char *event : {"i", "u", "d"})
                exec(QStringLiteral("DROP TRIGGER IF EXISTS \"_tarvo_mark_%1_%2\"")
                         .arg(QLatin1String(event), table));
        }
    }
    exec(QStringLiteral("DROP TABLE IF EXISTS \"_tarvo_marks\""));
    if (postgres)
        exec(QStringLiteral("DROP FUNCTION IF EXISTS \"_tarvo_mark\"()"));
    exec(QStringLiteral("DELETE FROM \"_tarvo_layouts\" WHERE \"tablename\" = '_tarvo_marks'"));
    // The reader, the view and the dictionary are closed first, so the two copies below open the
    // store from scratch.
    m_reader.reset();
    m_view.reset();
    closeDictionary();

    // Two copies open the store and the files at once.
    std::vector<std::unique_ptr<Worker>> copies;
    // One entry per copy, written only by that copy's job, so the two threads never write the same
    // string.
    std::vector<QString> failures(2);
    for (int c = 0; c < 2; ++c) {
        copies.push_back(std::make_unique<Worker>(QStringLiteral("Copy%1").arg(c)));
        copies.back()->post([&, c](WorkerStop &) {
            auto dict = Dictionary::open(testDictionary(), m_dir.path());
            if (!dict) {
                failures[size_t(c)] = dict.error().message;
                return;
            }
            RecordingReporter reporter;
            // Session numbers 2 and 3, one for each copy.
            auto session = (*dict)->createSession(2 + c, &reporter);
            for (const char *label : {"Issue", "Customer"})
                if (auto opened = session->file(QString::fromLatin1(label))->open(); !opened)
                    failures[size_t(c)] = opened.error().message;
        });
    }
    // Clearing the vector destroys both workers; the failures are checked only after that.
    copies.clear();
    EXPECT_EQ(failures[0], QString());
    EXPECT_EQ(failures[1], QString());

    openDictionary();
    m_view = std::make_unique<View>(fm("Issue"), QStringLiteral("KeyID"));
    m_reader = std::make_unique<Worker>(QStringLiteral("MarkReader"));
    // Once reopened, an update to Customer must leave the mark where it was, and an update to
    // Issue must move it.
    const Mark before = elsewhere();
    exec(QStringLiteral("UPDATE \"Customer\" SET \"City\" = 'Chur'"));
    EXPECT_EQ(elsewhere(), before);
    exec(QStringLiteral("UPDATE \"Issue\" SET \"Status\" = 'moved'"));
    EXPECT_NE(elsewhere(), before);
}

// Two connections that write two tables in opposite orders, each holding its first write open
// while it makes its second: neither waits for the other on the marks, so neither the statements
// (one thread runs both connections: a wait would never end but by the lock timeout) nor the
// commits fail.
TEST_P(TableMarksTest, WritersOfTwoTablesInOppositeOrdersDoNotWaitForEachOther)
{
    if (GetParam() != StoreKind::Postgres)
        GTEST_SKIP() << "SQLite lets one connection write at a time";
    auto &pg = PostgresServer::instance();
    // Two plain Qt connections outside the session, so each holds its own open transaction.
    QSqlDatabase dbs[2];
    for (int c = 0; c < 2; ++c) {
        dbs[c] = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("marks-writer%1").arg(c));
        dbs[c].setHostName(QStringLiteral("127.0.0.1"));
        dbs[c].setPort(pg.port());
        dbs[c].setUserName(QStringLiteral("postgres"));
        dbs[c].setDatabaseName(pg.database());
        ASSERT_TRUE(dbs[c].open()) << dbs[c].lastError().text().toStdString();
    }
    const auto run = [&](int c, const QString &sql) {
        QSqlQuery q(dbs[c]);
        EXPECT_TRUE(q.exec(sql)) << c << ": " << sql.toStdString() << ": "
                                 << q.lastError().text().toStdString();
    };
    const QString issue = QStringLiteral("INSERT INTO tarvo.\"Issue\" (\"ID\", \"PrgID\") VALUES (%1, 1)");
    const QString customer =
        QStringLiteral("INSERT INTO tarvo.\"Customer\" (\"ID\", \"Name\") VALUES (%1, 'W%1')");
    const Mark before = elsewhere();
    for (int c = 0; c < 2; ++c) {
        run(c, QStringLiteral("BEGIN"));
        // One thread drives both connections, so a lock wait could never be ended by the other
        // side. The timeout turns such a wait into a failed statement after ten seconds instead of
        // a hang.
        run(c, QStringLiteral("SET LOCAL lock_timeout = '10s'"));
    }
    // Connection 0 writes Issue, then Customer; connection 1 writes Customer, then Issue. All four
    // keys differ, so only a shared mark row could make one connection wait for the other.
    run(0, issue.arg(500));
    run(1, customer.arg(500));
    run(0, customer.arg(501));
    run(1, issue.arg(501));
    run(0, QStringLiteral("COMMIT"));
    // The first commit already moves the mark, and the second moves it again.
    EXPECT_NE(elsewhere(), before);
    const Mark first = elsewhere();
    run(1, QStringLiteral("COMMIT"));
    EXPECT_NE(elsewhere(), first);
    for (QSqlDatabase &db : dbs)
        db.close();
    for (int c = 0; c < 2; ++c) {
        // Each handle is emptied before removeDatabase, so no copy of the connection remains when
        // it is removed.
        dbs[c] = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("marks-writer%1").arg(c));
    }
}

TARVO_STORE_TEST_SUITE(TableMarksTest);

} // namespace

} // namespace tarvo::test
