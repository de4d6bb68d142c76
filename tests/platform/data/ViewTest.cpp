#include "platform/data/View.h"

#include "DataTestSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/Cursor.h"
#include "platform/data/RecordReader.h"
#include "platform/data/Store.h"
#include "platform/runtime/Worker.h"
#include "support/StatementTrace.h"

#include <QSqlDatabase>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <tuple>

using namespace tarvo::data;

namespace tarvo::test {

namespace {
std::vector<qint64> range(qint64 from, qint64 to, qint64 step)
{
    std::vector<qint64> out;
    for (qint64 i = from; step > 0 ? i <= to : i >= to; i += step)
        out.push_back(i);
    return out;
}
} // namespace

class ViewTest : public TwentyFiveIssuesTest {};
TARVO_STORE_TEST_SUITE(ViewTest);

TEST_P(ViewTest, PagesForwardAndBackOverADescendingKey)
{
    View view(fm("Issue"), "BUG:KeyID");
    Cursor cursor(view);
    auto p1 = cursor.nextPage(10), p2 = cursor.nextPage(10), p3 = cursor.nextPage(10);
    ASSERT_TRUE(p1.ok() && p2.ok() && p3.ok());
    EXPECT_EQ(ids(*p1), range(25, 16, -1));
    EXPECT_EQ(ids(*p2), range(15, 6, -1));
    EXPECT_EQ(ids(*p3), range(5, 1, -1));
    EXPECT_TRUE(cursor.nextPage(10)->empty());
    EXPECT_EQ(ids(*cursor.previousPage(10)), range(11, 2, -1));

    EXPECT_EQ((*view.last())->integer("ID"), 1);
    EXPECT_EQ(*view.count(), 25);
    view.setReversed(true);
    EXPECT_EQ((*view.first())->integer("ID"), 1);
    EXPECT_EQ(ids(*view.rowsAfter(nullptr, 3)), range(1, 3, 1));
}

TEST_P(ViewTest, RangeFilterAndPositionNarrowTheRows)
{
    View view(fm("Issue"), "BUG:KeyPrgIDID");
    view.setRange({1});
    EXPECT_EQ(ids(*view.rowsAfter(nullptr, 100)), range(24, 2, -2));
    EXPECT_EQ(*view.count(), 12);

    Record at = fm("Issue").newRecord();
    at.setValue("PrgID", 1);
    at.setValue("ID", 13);
    Cursor cursor(view);
    cursor.setPosition(at);
    EXPECT_EQ((*cursor.next())->integer("ID"), 12);
    EXPECT_EQ((*cursor.next())->integer("ID"), 10);
    cursor.setPosition(at);
    EXPECT_EQ((*cursor.previous())->integer("ID"), 14);

    view.setFilter({QStringLiteral("\"Status\" = ?"), {QStringLiteral("closed")}});
    EXPECT_EQ(ids(*view.rowsAfter(nullptr, 100)), std::vector<qint64>({24, 18, 12, 6}));
    EXPECT_EQ(*view.count(), 4);

    View open(fm("Issue"), "BUG:KeyID");
    open.setRange({}, 20, 10); // descending: from 20 down to 10
    EXPECT_EQ(ids(*open.rowsAfter(nullptr, 100)), range(20, 10, -1));
}

TEST_P(ViewTest, WalkingOneByOneThroughTiesMatchesTheKeyOrderBothWays)
{
    // KeyGrayTitle: Gray descending, Title ascending, ties by row.
    std::vector<std::tuple<int, QString, qint64>> expected;
    for (int id = 1; id <= 25; ++id)
        expected.emplace_back(-(id % 2), QStringLiteral("T%1").arg(id % 4), id);
    std::sort(expected.begin(), expected.end());
    std::vector<qint64> want;
    for (const auto &e : expected)
        want.push_back(std::get<2>(e));

    View view(fm("Issue"), "BUG:KeyGrayTitle");
    Cursor cursor(view);
    std::vector<qint64> forward, backward;
    for (auto r = cursor.first(); r.ok() && r->has_value(); r = cursor.next())
        forward.push_back((**r).integer("ID"));
    for (auto r = cursor.last(); r.ok() && r->has_value(); r = cursor.previous())
        backward.push_back((**r).integer("ID"));
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, want);
    EXPECT_EQ(backward, want);
}

TEST_P(ViewTest, DynamicIndexTakesItsOrderFilterAndPredicateAtRunTime)
{
    View view(fm("Issue"), "BUG:KeyDynamicIndex");
    view.setOrder({{"BUG:PrgID"}, {"BUG:Title", true}, {"BUG:ID"}});
    view.setFilter({QStringLiteral("\"Status\" <> ?"), {QStringLiteral("closed")}});
    view.setPredicate([](const Record &r) { return r.integer("ID") % 5 != 0; });

    std::vector<std::tuple<int, QString, qint64>> expected;
    for (int id = 1; id <= 25; ++id)
        if (id % 3 != 0 && id % 5 != 0)
            expected.emplace_back(id % 2 == 0 ? 1 : 2, QStringLiteral("T%1").arg(id % 4), id);
    std::sort(expected.begin(), expected.end(), [](const auto &a, const auto &b) {
        if (std::get<0>(a) != std::get<0>(b))
            return std::get<0>(a) < std::get<0>(b);
        if (std::get<1>(a) != std::get<1>(b))
            return std::get<1>(a) > std::get<1>(b);
        return std::get<2>(a) < std::get<2>(b);
    });
    std::vector<qint64> want;
    for (const auto &e : expected)
        want.push_back(std::get<2>(e));

    Cursor cursor(view);
    std::vector<qint64> got;
    for (auto page = cursor.nextPage(3); page.ok() && !page->empty(); page = cursor.nextPage(3))
        for (qint64 id : ids(*page))
            got.push_back(id);
    EXPECT_EQ(got, want);
    EXPECT_EQ(*view.count(), qint64(want.size()));
}

} // namespace tarvo::test

namespace tarvo::test {

// A count on a worker that a newer one makes useless is stopped, even where the stop came just
// before its statement began; the worker keeps its connection, the next count there runs to its
// end whatever late stops came, and the worker closes the connection itself when it ends.
TEST_P(ViewTest, ACountJobStopsWhenCancelledAndItsConnectionCountsOn)
{
    View slow(fm("Issue"), QStringLiteral("KeyID"));
    SqlCondition endless;
    endless.sql = QStringLiteral("(WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < "
                                 "1000000000) SELECT COUNT(*) FROM n) > 0");
    slow.setFilter(endless);
    View all(fm("Issue"), QStringLiteral("KeyID"));
    CountJob stopped = slow.countJob(), next = all.countJob();
    ASSERT_TRUE(stopped.run && next.run);
    std::atomic<bool> first{false}, done{false};
    Result<qint64> cancelled = qint64(0), counted = qint64(0);
    QString before, after;
    const auto connectionName = [this] {
        return (*m_session->store().connection())->database().connectionName();
    };
    {
        Worker worker(QStringLiteral("Count"));
        const std::shared_ptr<WorkerStop> stop = worker.post([&](WorkerStop &s) {
            before = connectionName();
            first = true;
            while (!s.requested())
                QThread::msleep(1);
            cancelled = stopped.run(s);
        });
        worker.post([&](WorkerStop &s) {
            counted = next.run(s);
            after = connectionName();
            done = true;
        });
        while (!first)
            QThread::msleep(1);
        while (!done) {
            stop->request();
            QThread::msleep(1);
        }
        worker.finish();
    }
    EXPECT_FALSE(cancelled.ok());
    ASSERT_TRUE(counted.ok()) << counted.error().message.toStdString();
    EXPECT_EQ(*counted, 25);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(QSqlDatabase::contains(before));
}

// The write mark begun here and finished by a copy of the view on a worker's connection is the
// one taken here then: the same while nothing is written, moved alike by this file manager's write
// and by another connection's commit. Beginning it runs no statement here, on either store.
TEST_P(ViewTest, AWriteMarkFinishedOnAWorkerIsTheOneTakenHere)
{
    using Mark = std::pair<qint64, qint64>;
    View view(fm("Issue"), QStringLiteral("KeyID"));
    Worker worker(QStringLiteral("Mark"));
    auto conn = m_session->connection();
    ASSERT_TRUE(conn.ok());
    // The mark begun now and finished by a copy on the worker.
    const auto finishedThere = [&]() -> Mark {
        Result<View::BegunMark> begun = View::BegunMark{};
        EXPECT_EQ(statementsOn(**conn, [&] { begun = view.beginWriteMark(); }), QStringList());
        EXPECT_TRUE(begun.ok()) << begun.error().message.toStdString();
        EXPECT_TRUE(begun->commitsThere);
        Result<Mark> mark = Mark{};
        View copy(view);
        worker.post([&](WorkerStop &) { mark = copy.finishWriteMark(*begun); });
        worker.finish();
        EXPECT_TRUE(mark.ok()) << mark.error().message.toStdString();
        return mark.ok() ? *mark : Mark{};
    };
    const auto here = [&]() -> Mark {
        auto mark = view.writeMark();
        EXPECT_TRUE(mark.ok()) << mark.error().message.toStdString();
        return mark.ok() ? *mark : Mark{};
    };

    const Mark first = here();
    EXPECT_EQ(finishedThere(), first);
    EXPECT_EQ(here(), first);

    add("Issue", {{"PrgID", 1}, {"Status", "open"}});
    const Mark written = here();
    EXPECT_NE(written, first);
    EXPECT_EQ(finishedThere(), written);

    // Another connection, of a thread of its own, commits a write.
    Store &store = m_session->store();
    Worker other(QStringLiteral("Writer"));
    other.post([&](WorkerStop &) {
        auto conn = store.connection();
        ASSERT_TRUE(conn.ok());
        EXPECT_TRUE((*conn)->execDirect(QStringLiteral("UPDATE \"Issue\" SET \"Status\" = 'closed'")).ok());
    });
    other.finish();
    const Mark committed = here();
    EXPECT_NE(committed, written);
    EXPECT_EQ(finishedThere(), committed);
}

} // namespace tarvo::test

namespace tarvo::test {

// PostgreSQL guesses a count from its plan, for the list to show while it counts, and plans the
// count for its values each time; SQLite, whose counts are quick, makes no guess.
TEST_P(ViewTest, ACountJobOnPostgresGuessesAndIsNotKeptPrepared)
{
    View view(fm("Issue"), QStringLiteral("KeyPrgIDID"));
    view.setRange({1});
    view.setFilter({QStringLiteral("\"Status\" = ?"), {QStringLiteral("closed")}});
    CountJob job = view.countJob();
    ASSERT_TRUE(job.run);
    if (GetParam() == StoreKind::Sqlite) {
        EXPECT_FALSE(job.estimate);
        return;
    }
    ASSERT_TRUE(job.estimate);
    WorkerStop stop;
    auto guess = job.estimate(stop);
    ASSERT_TRUE(guess.ok()) << guess.error().message.toStdString();
    EXPECT_GE(*guess, 1);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(*job.run(stop), 4);
    // The count is not kept prepared: PostgreSQL plans one kept so, after a few runs, once for any
    // values, without the parallel scan.
    auto conn = m_session->store().connection();
    ASSERT_TRUE(conn.ok() && (*conn)->postgres());
    std::vector<qint64> kept;
    ASSERT_TRUE(
        RecordReader::readIntegers(
            **conn,
            QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE strpos(statement, ?) > 0"),
            {QStringLiteral("COUNT(*) FROM \"")}, kept)
            .ok());
    EXPECT_EQ(kept, std::vector<qint64>{0});
}

} // namespace tarvo::test
