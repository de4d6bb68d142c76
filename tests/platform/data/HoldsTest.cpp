#include "DataTestSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/RecordHolds.h"
#include "platform/runtime/ProcessIdentity.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>

#include <thread>

using namespace tarvo::data;

namespace tarvo::test {

class HoldsTest : public StoreTest {};
TARVO_STORE_TEST_SUITE(HoldsTest);

TEST_P(HoldsTest, AnotherOwnersHoldIsRefusedUntilReleasedOrExpired)
{
    openDictionary();
    Record r = add("Customer", {{"Name", "held"}});
    auto second = m_dict->createSession(2, &m_reporter);
    FileManager &mine = fm("Customer");
    FileManager &theirs = *second->file("Customer");

    ASSERT_TRUE(m_session->holds().hold(mine, r).ok());
    ASSERT_TRUE(m_session->holds().hold(mine, r).ok()) << "holding again renews the own hold";
    auto refused = second->holds().hold(theirs, r);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ErrorCode::RecordHeld);

    m_session->holds().release(mine, r);
    ASSERT_TRUE(second->holds().hold(theirs, r).ok());
    second->holds().releaseAll();

    // A holder that stops renewing (a crashed copy) loses the hold when its lease runs out.
    m_session->holds().setLeaseMilliseconds(1500);
    ASSERT_TRUE(m_session->holds().hold(mine, r).ok());
    QElapsedTimer sinceHold;
    sinceHold.start();
    const bool refusedWithinLease = !second->holds().hold(theirs, r).ok();
    if (sinceHold.elapsed() < 1500) {
        EXPECT_TRUE(refusedWithinLease);
    }
    QDeadlineTimer leaseOver(30000);
    bool taken = false;
    while (!(taken = second->holds().hold(theirs, r).ok()) && !leaseOver.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(taken);
    EXPECT_FALSE(m_session->holds().hold(mine, r).ok());
}

} // namespace tarvo::test

namespace tarvo::test {

// A number claimed for a new record is held from the moment it is claimed until the record is
// written or given up, so no other copy writes into the blank row meanwhile.
TEST_P(HoldsTest, AClaimedNumberIsHeldUntilItsRecordIsWrittenOrGivenUp)
{
    openDictionary();
    auto second = m_dict->createSession(2, &m_reporter);
    FileManager &mine = fm("Customer");
    FileManager &theirs = *second->file("Customer");
    for (const bool written : {true, false}) {
        SCOPED_TRACE(written ? "written" : "given up");
        Record claimed = mine.newRecord();
        ASSERT_TRUE(mine.primeRecord(claimed));
        auto held = second->holds().heldByOther(theirs, claimed);
        ASSERT_TRUE(held);
        EXPECT_TRUE(*held);
        Record row = mine.newRecord();
        row.setRowId(claimed.rowId());
        if (written) {
            claimed.setValue("Name", QStringLiteral("new"));
            ASSERT_TRUE(mine.insert(claimed));
        } else {
            ASSERT_TRUE(mine.cancelPrimed(claimed));
        }
        held = second->holds().heldByOther(theirs, row);
        ASSERT_TRUE(held);
        EXPECT_FALSE(*held);
    }
}

} // namespace tarvo::test

namespace tarvo::test {

// A store whose holds table predates the holder's start and space: opening it adds the columns,
// keeps the holds it has (of unknown start and space, kept for their lease) and records the
// table's layout version.
TEST_P(HoldsTest, AnOlderHoldsTableGainsTheStartOfTheHolderAndKeepsItsHolds)
{
    openDictionary();
    Record held = add("Customer", {{"Name", "held elsewhere"}});
    Record free = add("Customer", {{"Name", "free"}});
    {
        auto conn = m_session->connection();
        ASSERT_TRUE(conn.ok());
        for (const QString &sql :
             {QStringLiteral("DELETE FROM \"_tarvo_layouts\" WHERE \"tablename\" = '_tarvo_holds'"),
              QStringLiteral("DROP TABLE \"_tarvo_holds\""),
              QStringLiteral(
                  "CREATE TABLE \"_tarvo_holds\" (\"tablename\" TEXT NOT NULL, \"rid\" BIGINT NOT NULL, "
                  "\"host\" TEXT NOT NULL, \"pid\" BIGINT NOT NULL, \"context\" BIGINT NOT NULL, "
                  "\"expires\" BIGINT NOT NULL, PRIMARY KEY (\"tablename\", \"rid\"))"),
              QStringLiteral("INSERT INTO \"_tarvo_holds\" VALUES ('%1', %2, 'elsewhere', 1, 1, %3)")
                  .arg(fm("Customer").layout().table())
                  .arg(held.rowId())
                  .arg(QDateTime::currentMSecsSinceEpoch() + 600000)})
            ASSERT_TRUE((*conn)->execDirect(sql).ok()) << sql.toStdString();
    }
    closeDictionary();
    openDictionary();
    auto conn = m_session->connection();
    ASSERT_TRUE(conn.ok());
    auto columns = (*conn)->store().tableColumns(**conn, QStringLiteral("_tarvo_holds"));
    ASSERT_TRUE(columns.ok());
    EXPECT_TRUE(columns->contains(QStringLiteral("started")));
    EXPECT_TRUE(columns->contains(QStringLiteral("pidspace")));
    auto version = (*conn)->exec(
        QStringLiteral("SELECT \"version\" FROM \"_tarvo_layouts\" WHERE \"tablename\" = '_tarvo_holds'"));
    ASSERT_TRUE(version.ok() && (*version)->next());
    EXPECT_EQ((*version)->value(0).toInt(), 3);
    auto refused = m_session->holds().hold(fm("Customer"), held);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ErrorCode::RecordHeld);
    EXPECT_TRUE(m_session->holds().hold(fm("Customer"), free).ok());
}

} // namespace tarvo::test

namespace tarvo::test {

// The hold of a copy that ended is given up while another copy is writing: the look at its owner
// has ended before the hold is deleted, so the delete waits for that write like any other.
TEST_P(HoldsTest, TheHoldOfAnEndedCopyIsFreedWhileAnotherCopyWrites)
{
    if (GetParam() != StoreKind::Sqlite)
        GTEST_SKIP() << "the server's writers do not lock the whole store";
    openDictionary();
    Record r = add("Customer", {{"Name", "held by an ended copy"}});
    FileManager &file = fm("Customer");
    auto conn = m_session->connection();
    ASSERT_TRUE(conn.ok());
    // No process has the largest number: its owner, of this process's space, has ended.
    ASSERT_TRUE((*conn)
                    ->execDirect(QStringLiteral("INSERT INTO \"_tarvo_holds\" VALUES ('%1', %2, '%3', "
                                                "2147483647, 1, %4, 1, '%5')")
                                     .arg(file.layout().table())
                                     .arg(r.rowId())
                                     .arg(QSysInfo::machineHostName())
                                     .arg(QDateTime::currentMSecsSinceEpoch() + 600000)
                                     .arg(ProcessIdentity::current().space))
                    .ok());

    // Another copy holds the store for writing a moment; the hold is looked at meanwhile.
    QSemaphore writing;
    std::thread other([&] {
        const QString name = QStringLiteral("other-copy");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_dict->store().location());
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
            writing.release();
            QThread::msleep(300);
            EXPECT_TRUE(q.exec(QStringLiteral("COMMIT")));
        }
        QSqlDatabase::removeDatabase(name);
    });
    writing.acquire();
    auto held = m_session->holds().heldByOther(file, r);
    other.join();
    ASSERT_TRUE(held.ok()) << held.error().message.toStdString();
    EXPECT_FALSE(*held);
}

} // namespace tarvo::test
