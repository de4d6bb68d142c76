#include "listext/ui/CountWorker.h"

#include "platform/data/Store.h"
#include "support/Eventually.h"
#include "support/PostgresServer.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <vector>

using tarvo::data::CountJob;
using tarvo::data::Store;
using tarvo::data::StoreKind;
using tarvo::listext::ui::CountWorker;
using tarvo::test::eventually;

namespace {

// The connections a store has open, on any thread.
int openConnections(const Store &store)
{
    const QString prefix = QStringLiteral("tarvo-store%1-").arg(store.id());
    int n = 0;
    for (const QString &name : QSqlDatabase::connectionNames())
        n += name.startsWith(prefix) ? 1 : 0;
    return n;
}

// Where a count ran: the thread, and the name of the connection it counted on.
struct CountRun {
    QThread *thread = nullptr;
    QString connection;
};

class CountWorkerTest : public ::testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override
    {
        if (GetParam() == StoreKind::Postgres) {
            auto &pg = tarvo::test::PostgresServer::instance();
            if (!pg.available())
                GTEST_SKIP() << pg.reason().toStdString();
            ASSERT_TRUE(pg.dropSchema(QStringLiteral("countwork")));
            ASSERT_TRUE(pg.dropSchema(QStringLiteral("countwork2")));
            pg.writeDatabaseIni(m_dir.path());
        }
    }

    std::unique_ptr<Store> openStore(const QString &name)
    {
        auto store = Store::forFolder(m_dir.path(), name);
        EXPECT_TRUE(store.ok());
        return store.ok() ? std::move(store).value() : nullptr;
    }

    // A count on the store's connection of the running thread that notes where it ran and
    // answers `answer`.
    CountJob countOn(Store &store, qint64 answer)
    {
        CountJob job;
        job.store = store.id();
        job.run = [this, &store, answer]() -> tarvo::Result<qint64> {
            auto conn = store.connection();
            if (!conn)
                return conn.error();
            std::lock_guard lock(m_mutex);
            m_runs.push_back({QThread::currentThread(), (*conn)->database().connectionName()});
            return answer;
        };
        return job;
    }

    CountWorker::Done noteAnswer()
    {
        return
            [this](const tarvo::Result<qint64> &rows) { m_answers.push_back(rows.ok() ? rows.value() : -1); };
    }

    std::vector<CountRun> runs()
    {
        std::lock_guard lock(m_mutex);
        return m_runs;
    }

    tarvo::test::TempDir m_dir;
    std::mutex m_mutex;
    std::vector<CountRun> m_runs;
    std::vector<qint64> m_answers; // on this thread
};

// Counts one after the other run on one thread over one connection, which stays open between
// them; a count of another store closes it, and the worker's end closes the last.
TEST_P(CountWorkerTest, KeepsOneThreadAndConnectionAcrossCounts)
{
    auto first = openStore(QStringLiteral("CountWork"));
    auto second = openStore(QStringLiteral("CountWork2"));
    ASSERT_TRUE(first && second);
    auto worker = std::make_unique<CountWorker>();
    for (qint64 n = 1; n <= 3; ++n) {
        worker->start(countOn(*first, n), noteAnswer());
        ASSERT_TRUE(eventually([&] { return m_answers.size() == size_t(n); }));
        EXPECT_EQ(m_answers.back(), n);
        EXPECT_EQ(openConnections(*first), 1);
    }
    auto seen = runs();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[0].thread, QThread::currentThread());
    for (const CountRun &run : seen) {
        EXPECT_EQ(run.thread, seen[0].thread);
        EXPECT_EQ(run.connection, seen[0].connection);
    }

    worker->start(countOn(*second, 4), noteAnswer());
    ASSERT_TRUE(eventually([&] { return m_answers.size() == 4; }));
    EXPECT_EQ(openConnections(*first), 0);
    EXPECT_EQ(openConnections(*second), 1);
    EXPECT_EQ(runs().back().thread, seen[0].thread);

    worker.reset();
    EXPECT_EQ(openConnections(*second), 0);
}

// A newer count asks the one under way to stop and starts at once on a second thread, with a
// connection of its own, instead of waiting for it; while both threads are busy a newer count
// waits, and one still waiting when a newer one came never runs nor answers. A worker destroyed
// while counts run asks them to stop, waits for them, drops their answers and the count still
// waiting, and closes its connections.
TEST_P(CountWorkerTest, StartsANewerCountBesideTheCancelledOneAndDropsWaitingOnes)
{
    auto store = openStore(QStringLiteral("CountWork"));
    ASSERT_TRUE(store);
    QSemaphore started, go;
    std::atomic<int> finished{0}, cancels{0}, dropped{0};
    std::atomic<bool> cancelStops{false};
    auto blocking = [&](qint64 answer) {
        CountJob job = countOn(*store, answer);
        job.run = [&, run = job.run]() {
            auto rows = run();
            started.release();
            go.acquire();
            ++finished;
            return rows;
        };
        job.cancel = [&] {
            ++cancels;
            if (cancelStops)
                go.release();
        };
        return job;
    };
    auto neverRuns = [&] {
        CountJob job;
        job.store = store->id();
        job.run = [&]() -> tarvo::Result<qint64> {
            ++dropped;
            return qint64(0);
        };
        return job;
    };

    auto worker = std::make_unique<CountWorker>();
    worker->start(blocking(1), noteAnswer());
    started.acquire();
    // The first is still under way (its cancel does not stop it here): the second runs beside it.
    worker->start(blocking(2), noteAnswer());
    ASSERT_TRUE(started.tryAcquire(1, 30000));
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(openConnections(*store), 2);
    worker->start(neverRuns(), noteAnswer());
    worker->start(countOn(*store, 3), noteAnswer());
    EXPECT_EQ(cancels, 5);
    go.release(2);
    ASSERT_TRUE(eventually([&] { return m_answers.size() == 3; }));
    std::sort(m_answers.begin(), m_answers.end());
    EXPECT_EQ(m_answers, (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(dropped, 0);
    const auto seen = runs();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[0].thread, seen[1].thread);
    EXPECT_NE(seen[0].connection, seen[1].connection);
    EXPECT_TRUE(seen[2].thread == seen[0].thread || seen[2].thread == seen[1].thread);

    finished = 0;
    worker->start(blocking(5), noteAnswer());
    started.acquire();
    worker->start(blocking(6), noteAnswer());
    started.acquire();
    worker->start(neverRuns(), noteAnswer());
    cancelStops = true;
    worker.reset();
    EXPECT_EQ(finished, 2);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_answers.size(), 3u);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(openConnections(*store), 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, CountWorkerTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const ::testing::TestParamInfo<StoreKind> &info) {
                             return std::string(info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres");
                         });

} // namespace
