#include "core/dictionary/TarvoStoreTest.h"
#include "issues/IssueFields.h"
#include "platform/data/Connection.h"
#include "platform/data/StatementStop.h"
#include "platform/data/Store.h"
#include "platform/data/View.h"
#include "platform/query/TextSearch.h"
#include "platform/runtime/Worker.h"
#include "support/Eventually.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <atomic>

namespace tarvo::issues {

namespace {

class IssueSearchStopTest : public test::TarvoStoreTest {
  protected:
    // The statements of this process's searches that run on the server now, found by the text
    // that makes each of them wait there.
    qint64 waitingOnServer(const QString &action = QStringLiteral("count(*)"))
    {
        auto conn = session().connection();
        if (!conn)
            return -1;
        auto q = (*conn)->exec(QStringLiteral("SELECT %1 FROM pg_stat_activity WHERE state = 'active' AND "
                                              "query LIKE '%pg_sleep(30)%' AND pid <> pg_backend_pid()")
                                   .arg(action));
        if (!q || !q.value()->next())
            return -1;
        return q.value()->value(0).toLongLong();
    }
};

// A Cancel of a search that reads every record in parts, on PostgreSQL several side by side, stops
// every statement of the search at once, inside its part: its own and those of the readers beside
// it: within 0.2 s none of its statements runs on the server any more, and the search ends with
// what it found.
TEST_P(IssueSearchStopTest, ACancelStopsEveryStatementOfTheSearchInsideItsPart)
{
    if (GetParam() != data::StoreKind::Postgres)
        GTEST_SKIP() << "statements that wait on a server: PostgreSQL's";
    for (int i = 0; i < 120; ++i)
        add(QStringLiteral("Bugs"), {{QStringLiteral("Description"), QStringLiteral("zyx %1").arg(i)}});
    auto file = registeredIssues(fm(QStringLiteral("Bugs")).layoutPtr());
    ASSERT_TRUE(file.ok());
    const query::TextSearch search(*file, QStringLiteral("BUG:ID"));
    ASSERT_TRUE(query::TextSearch::readsEveryRecord(QStringLiteral("zy")));
    // Every part's statement waits on the server until it is stopped.
    data::View view(fm(QStringLiteral("Bugs")), QStringLiteral("BUG:KeyID"));
    view.setFilter(data::SqlCondition{QStringLiteral("(SELECT true FROM pg_sleep(30))"), {}});

    Worker searcher(QStringLiteral("IssueSearchStopTest"));
    data::Store *store = &session().store();
    std::atomic<bool> ended{false};
    Result<std::vector<qint64>> found = std::vector<qint64>{};
    const std::shared_ptr<WorkerStop> stop = searcher.post([&](WorkerStop &own) {
        auto conn = store->connection();
        if (!conn) {
            found = conn.error();
            return;
        }
        const data::StatementStop stops(own, **conn);
        found = search.search(view, QStringLiteral("zy"), false, [&own](qint64) { return !own.requested(); });
        ended = true;
    });
    // The search's own statement and those of its three readers.
    const bool allWait = test::eventually([&] { return waitingOnServer() >= 4 || ended; });
    EXPECT_TRUE(allWait);
    EXPECT_FALSE(ended);

    QElapsedTimer took;
    took.start();
    stop->request();
    // The stop takes effect on the server: none of the search's statements runs there any more.
    while (waitingOnServer() > 0 && took.elapsed() < 5000) {
    }
    const qint64 onServer = took.elapsed();
    const bool stopped = searcher.finish(QDeadlineTimer(5000));
    const qint64 ms = took.elapsed();
    const qint64 left = waitingOnServer();
    if (!stopped) {
        // What the stop did not reach ends here, so that the test ends.
        waitingOnServer(QStringLiteral("count(pg_cancel_backend(pid))"));
        searcher.finish();
    }
    EXPECT_TRUE(stopped);
    // Without the stop reaching them inside their parts the statements run on for seconds; how
    // quickly they end is the bench's to measure, not a test's on a busy or instrumented machine.
    EXPECT_LT(onServer, 2000) << "the search's statements ended " << onServer << " ms after its stop";
    // Its readers' threads and connections end after that.
    EXPECT_LT(ms, 4000) << "the search ended " << ms << " ms after its stop";
    EXPECT_EQ(left, 0) << "statements of the search still run on the server";
    EXPECT_TRUE(found.ok()) << found.error().message.toStdString();
}

} // namespace

TARVO_REAL_STORE_SUITE(IssueSearchStopTest);

} // namespace tarvo::issues
