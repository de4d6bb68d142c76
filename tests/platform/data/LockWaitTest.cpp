// A lock another connection holds and never lets go of is refused on every connection of the
// process, the window's and a worker's alike, with the busy cause rather than waited out; a store
// that keeps changing hands between other writers is waited for until the write gets its turn.
#include "platform/data/LockWait.h"

#include "DataTestSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/RecordLayout.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <thread>

using namespace tarvo::data;

namespace tarvo::test {

namespace {

// Another program's connection that takes the write lock of the whole table, on its own thread.
class OtherWriter final {
  public:
    OtherWriter(Store &store, const QString &table) : m_store(store), m_table(table) {}

    bool take()
    {
        auto conn = m_store.connection();
        if (!conn)
            return false;
        m_connection = *conn;
        return m_store.kind() == StoreKind::Postgres
                   ? run(QStringLiteral("BEGIN")) && run(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE")
                                                             .arg(RecordLayout::quote(m_table)))
                   : run(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    bool commitAfterWriting(int n)
    {
        return run(QStringLiteral("INSERT INTO %1 (\"ID\", \"Name\") VALUES (%2, 'other %2')")
                       .arg(RecordLayout::quote(m_table))
                       .arg(1000 + n)) &&
               run(QStringLiteral("COMMIT"));
    }
    void letGo()
    {
        (void)run(QStringLiteral("ROLLBACK"));
        m_store.releaseConnection();
    }

  private:
    bool run(const QString &sql) { return m_connection && m_connection->execDirect(sql).ok(); }

    Store &m_store;
    QString m_table;
    Connection *m_connection = nullptr;
};

Result<void> insertOn(Store &store, const QString &table, int id, const QString &name)
{
    auto conn = store.connection();
    if (!conn)
        return conn.error();
    auto written = (*conn)->write(
        QStringLiteral("INSERT INTO %1 (\"ID\", \"Name\") VALUES (?, ?)").arg(RecordLayout::quote(table)),
        {id, name});
    if (!written)
        return written.error();
    return {};
}

} // namespace

class LockWaitTest : public StoreTest {};
TARVO_STORE_TEST_SUITE(LockWaitTest);

TEST_P(LockWaitTest, AHoldNobodyLetsGoOfIsRefusedAlikeOnTheWindowsAndAWorkersConnection)
{
    openDictionary();
    add("Customer", {{"Name", "before the hold"}});
    Store &store = m_dict->store();
    const QString table = fm("Customer").layout().table();

    // The other lets go once both writes here have answered, or after a minute at the latest, so
    // that a write that outwaits it is seen getting through.
    QSemaphore holding;
    QSemaphore answered;
    std::thread other([&] {
        OtherWriter writer(store, table);
        EXPECT_TRUE(writer.take());
        holding.release();
        (void)answered.tryAcquire(2, 60000);
        writer.letGo();
    });
    holding.acquire();

    Result<void> onWorker;
    std::thread worker([&] {
        onWorker = insertOn(store, table, 2, QStringLiteral("a worker's, under the hold"));
        answered.release();
        store.releaseConnection();
    });
    FileManager &customers = fm("Customer");
    Record record = customers.newRecord();
    record.setValue(QStringLiteral("Name"), QStringLiteral("the window's, under the hold"));
    const auto onWindow = customers.insert(record);
    answered.release();
    worker.join();
    other.join();

    for (const auto &[written, where] : {std::pair{onWindow, "the window's"}, {onWorker, "a worker's"}}) {
        SCOPED_TRACE(where);
        ASSERT_FALSE(written.ok()) << "the write waited until the other let go";
        EXPECT_EQ(written.error().cause, ErrorCause::Busy) << written.error().message.toStdString();
    }
    EXPECT_EQ(count("Customer"), 1);
}

TEST_P(LockWaitTest, AWriteAmongCopiesCommittingInTurnWaitsForItsTurnBeyondTheShortWait)
{
    openDictionary();
    ASSERT_TRUE(fm("Customer").open().ok());
    Store &store = m_dict->store();
    const QString table = fm("Customer").layout().table();

    // The other copy writes for three short waits on end, each time taking the store again at once
    // after its commit, as several copies writing at once do: on SQLite the write here rarely
    // finds the lock free between two of them.
    QSemaphore first;
    std::atomic<int> commits{0};
    std::thread other([&] {
        OtherWriter writer(store, table);
        const QDeadlineTimer end(3 * LockWait::StillMilliseconds);
        bool ok = true;
        for (int n = 0; ok && (n == 0 || !end.hasExpired()); ++n) {
            ok = writer.take();
            if (n == 0)
                first.release();
            QThread::msleep(50);
            ok = ok && writer.commitAfterWriting(n);
            if (ok)
                ++commits;
        }
        EXPECT_TRUE(ok);
        writer.letGo();
    });
    first.acquire();
    const auto written = insertOn(store, table, 1, QStringLiteral("mine"));
    other.join();
    EXPECT_TRUE(written.ok()) << written.error().message.toStdString();
    EXPECT_EQ(count("Customer"), commits + 1);
}

} // namespace tarvo::test
