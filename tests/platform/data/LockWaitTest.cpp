// A store another connection holds is waited for as long on every connection of the process, the
// window's and a worker's alike, and then refused with the busy cause rather than waited out.
#include "platform/data/LockWait.h"

#include "DataTestSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/RecordLayout.h"

#include <QSemaphore>

#include <optional>
#include <thread>

using namespace tarvo::data;

namespace tarvo::test {

namespace {

// The wait for another's lock that the connection was opened with, in milliseconds.
std::optional<int> lockWait(Store &store)
{
    auto conn = store.connection();
    if (!conn)
        return std::nullopt;
    const bool server = store.kind() == StoreKind::Postgres;
    auto q = (*conn)->exec(server ? QStringLiteral("SELECT current_setting('lock_timeout')")
                                  : QStringLiteral("PRAGMA busy_timeout"));
    if (!q || !(*q)->next())
        return std::nullopt;
    QString shown = (*q)->value(0).toString().trimmed();
    // The server shows it in the unit it reads best, a whole number of seconds as such.
    int unit = 1;
    if (shown.endsWith(QLatin1String("ms")))
        shown.chop(2);
    else if (shown.endsWith(u's'))
        shown.chop(1), unit = 1000;
    bool ok = false;
    const int value = shown.toInt(&ok) * unit;
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

class LockWaitTest : public StoreTest {};
TARVO_STORE_TEST_SUITE(LockWaitTest);

TEST_P(LockWaitTest, EveryConnectionWaitsAlikeThenTellsTheStoreIsBusy)
{
    openDictionary();
    add("Customer", {{"Name", "before the hold"}});
    Store &store = m_dict->store();

    std::optional<int> onWorker;
    std::thread worker([&] {
        onWorker = lockWait(store);
        store.releaseConnection();
    });
    worker.join();
    EXPECT_EQ(lockWait(store), LockWait::milliseconds()) << "the window's connection";
    EXPECT_EQ(onWorker, LockWait::milliseconds()) << "a worker's connection";

    // Another connection holds every write; it lets go once the write here has answered, or after
    // a minute at the latest, so that a write that outwaits it is seen getting through.
    const QString table = fm("Customer").layout().table();
    QSemaphore holding;
    QSemaphore answered;
    std::thread other([&] {
        auto conn = store.connection();
        const bool server = store.kind() == StoreKind::Postgres;
        const auto run = [&](const QString &sql) { return conn && (*conn)->execDirect(sql).ok(); };
        EXPECT_TRUE(
            server
                ? run(QStringLiteral("BEGIN")) &&
                      run(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(RecordLayout::quote(table)))
                : run(QStringLiteral("BEGIN EXCLUSIVE")));
        holding.release();
        (void)answered.tryAcquire(1, 60000);
        (void)run(QStringLiteral("ROLLBACK"));
        store.releaseConnection();
    });
    holding.acquire();
    FileManager &customers = fm("Customer");
    Record record = customers.newRecord();
    record.setValue(QStringLiteral("Name"), QStringLiteral("under the hold"));
    const auto written = customers.insert(record);
    answered.release();
    other.join();
    ASSERT_FALSE(written.ok()) << "the write waited until the other let go";
    EXPECT_EQ(written.error().cause, ErrorCause::Busy) << written.error().message.toStdString();
}

} // namespace tarvo::test
