#include "DataTestSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/OrderIndex.h"
#include "platform/data/SqliteStatements.h"
#include "platform/data/View.h"
#include "platform/data/expr/Expression.h"
#include "platform/data/expr/NameTable.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

using namespace tarvo::data;

namespace tarvo::test {

// A file made before its lists' indexes were declared: opening it makes them, and a header sort on
// a broad range and a column filter that ignores case read through them instead of the whole range.
class ListIndexTest : public StoreTest {
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        openDictionary();
        ASSERT_TRUE(fm("Issue").open().ok());
        // Many rows at once, as an import writes them: 50 programs, half of them closed, six statuses.
        ASSERT_TRUE(
            connection()
                .execDirect(QStringLiteral(
                    "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) "
                    "INSERT INTO \"Issue\" (\"ID\", \"PrgID\", \"Gray\", \"Status\") SELECT x, x % 50, "
                    "x % 2, CASE x % 6 WHEN 0 THEN (CASE x % 4 WHEN 0 THEN 'new' ELSE 'New' END) WHEN 1 THEN "
                    "'closed' WHEN 2 THEN 'Assigned' "
                    "WHEN 3 THEN 'Resolved' WHEN 4 THEN 'postponed' ELSE 'Verified' END FROM n"))
                .ok());
    }

    Connection &connection() { return **m_session->connection(); }

    QStringList indexes()
    {
        return m_session->store().tableIndexes(connection(), QStringLiteral("Issue")).value();
    }

    QString plan(const QString &sql, const SqlCondition &filter)
    {
        auto q = connection().exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, filter.params);
        EXPECT_TRUE(q.ok());
        QStringList lines;
        while (q.ok() && q.value()->next())
            lines << q.value()->value(q.value()->record().count() - 1).toString();
        return lines.join(QLatin1Char('\n'));
    }

    SqlCondition compiled(const QString &expression)
    {
        expr::NameTable names;
        addColumns(names, fm("Issue").layout());
        auto parsed = expr::Expression::parse(expression, names);
        EXPECT_TRUE(parsed.ok());
        auto sql = parsed->toSql(SqlDialect::of(GetParam()).expressions(), names);
        EXPECT_TRUE(sql.ok());
        return sql.ok() ? *sql : SqlCondition{};
    }
};
TARVO_STORE_TEST_SUITE(ListIndexTest);

TEST_P(ListIndexTest, OpeningAnOlderFileMakesThemAndTheListReadsThroughThem)
{
    EXPECT_FALSE(indexes().contains(QStringLiteral("Issue_ListStatus")));
    openDictionary(withListIndexes());
    ASSERT_TRUE(fm("Issue").open().ok());
    const QStringList made = indexes();
    EXPECT_TRUE(made.contains(QStringLiteral("Issue_ListStatus"))) << made.join(' ').toStdString();
    EXPECT_TRUE(made.contains(QStringLiteral("Issue_ListUpperStatus"))) << made.join(' ').toStdString();
    EXPECT_EQ(count("Issue"), 3000);

    // The open issues of 30 programs by status, as a header click sorts them, and those whose
    // status is "NEW" in any case, as a column filter picks them.
    QString programs = QStringLiteral("|");
    for (int p = 1; p <= 30; ++p)
        programs += QString::number(p) + QLatin1Char('|');
    const QString open =
        QStringLiteral("BUG:Gray = 0 AND INSTRING('|' & BUG:PrgID & '|','%1',1,1)").arg(programs);
    View sorted(fm("Issue"),
                {KeyComponent{QStringLiteral("Status")}, KeyComponent{QStringLiteral("ID"), true}}, true);
    const SqlCondition broad = compiled(open);
    sorted.setFilter(broad);
    auto first = sorted.rowsAfter(nullptr, 5);
    ASSERT_TRUE(first.ok());
    ASSERT_EQ(first->size(), 5u);
    EXPECT_EQ(first->front().text("Status"), QStringLiteral("Assigned"));
    EXPECT_EQ(ids(*first), (std::vector<qint64>{2978, 2972, 2966, 2960, 2954}));

    View filtered(fm("Issue"), QStringLiteral("KeyID"));
    const SqlCondition newOnes = compiled(open + QStringLiteral(" AND UPPER(BUG:Status) = 'NEW'"));
    filtered.setFilter(newOnes);
    auto chosen = filtered.count();
    ASSERT_TRUE(chosen.ok());
    EXPECT_EQ(*chosen, 300); // "New" and "new"

    if (GetParam() == StoreKind::Postgres)
        return; // PostgreSQL reads 3000 rows fastest without them; its planner weighs the LIMIT itself
    const QString header = plan(sorted.pageSql(100), broad);
    EXPECT_TRUE(header.contains(QStringLiteral("USING INDEX Issue_ListStatus"))) << header.toStdString();
    EXPECT_FALSE(header.contains(QStringLiteral("TEMP B-TREE"))) << header.toStdString();
    // Counted by seeking the upper-cased status with the columns of the list's own filter.
    const QString counted =
        plan(QStringLiteral("SELECT COUNT(*) FROM \"Issue\" WHERE ") + newOnes.sql, newOnes);
    EXPECT_TRUE(counted.contains(QStringLiteral("Issue_ListUpperStatus (<expr>=? AND Gray=? AND PrgID=?)")))
        << counted.toStdString();
}

// A header sort over most of a large file walks the list index by name once the range is counted
// large: SQLite's planner would read the range through the program index and sort it. A narrow
// range keeps the planner's choice. Either way the page holds the same rows.
TEST_P(ListIndexTest, ABroadRangeCountedWalksTheListIndexAndANarrowOneDoesNot)
{
    if (GetParam() == StoreKind::Postgres)
        GTEST_SKIP() << "PostgreSQL's planner weighs the LIMIT itself";
    openDictionary(withListIndexes());
    ASSERT_TRUE(fm("Issue").open().ok());
    QString programs = QStringLiteral("|");
    for (int p = 1; p <= 30; ++p)
        programs += QString::number(p) + QLatin1Char('|');
    const struct {
        const char *name;
        QString filter;
        bool walks;
    } cases[] = {
        {"open issues of 30 programs (900 rows)",
         QStringLiteral("BUG:Gray = 0 AND INSTRING('|' & BUG:PrgID & '|','%1',1,1)").arg(programs), true},
        {"one program (60 rows)", QStringLiteral("BUG:Gray = 0 AND BUG:PrgID = 8"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool reversed : {false, true}) {
            View sorted(fm("Issue"),
                        {KeyComponent{QStringLiteral("Status")}, KeyComponent{QStringLiteral("ID"), true}},
                        true);
            sorted.setReversed(reversed);
            const SqlCondition filter = compiled(c.filter);
            sorted.setFilter(filter);
            EXPECT_FALSE(sorted.pageSql(100).contains(QStringLiteral("INDEXED BY")));
            auto before = sorted.rowsAfter(nullptr, 100);
            ASSERT_TRUE(before.ok());
            EXPECT_EQ(sorted.pageWantsCount(), true);
            ASSERT_TRUE(sorted.count().ok());
            EXPECT_FALSE(sorted.pageWantsCount());
            const QString sql = sorted.pageSql(100);
            EXPECT_EQ(sql.contains(QStringLiteral("INDEXED BY \"Issue_ListStatus\"")), c.walks)
                << sql.toStdString();
            const QString walked = plan(sql, filter);
            EXPECT_EQ(walked.contains(QStringLiteral("TEMP B-TREE")), !c.walks) << walked.toStdString();
            auto after = sorted.rowsAfter(nullptr, 100);
            ASSERT_TRUE(after.ok());
            EXPECT_EQ(ids(*after), ids(*before));
            ASSERT_FALSE(after->empty());
            auto next = sorted.rowsAfter(&after->back(), 100);
            ASSERT_TRUE(next.ok());
            EXPECT_FALSE(next->empty() && c.walks);
            // Another filter is counted again before the index is named.
            sorted.setFilter(compiled(c.filter + QStringLiteral(" AND BUG:ID > 10")));
            EXPECT_FALSE(sorted.pageSql(100).contains(QStringLiteral("INDEXED BY")));
        }
    }
    // An order no list index holds is left to the planner.
    View byId(fm("Issue"), QStringLiteral("KeyID"));
    EXPECT_FALSE(byId.pageWantsCount());
}

// Whether the list index is there and how large the table is are read once per change of the
// database: a header click on another column reads neither again, a write of this connection or
// another's (seen from this connection's next read) reads them anew.
TEST_P(ListIndexTest, TheListIndexIsLookedUpOncePerChangeOfTheDatabase)
{
    if (GetParam() == StoreKind::Postgres)
        GTEST_SKIP() << "only SQLite's planner is told which index to walk";
    openDictionary(withListIndexes());
    ASSERT_TRUE(fm("Issue").open().ok());
    sqlite3 *handle = connection().sqlite()->handle();
    int statements = 0;
    sqlite3_trace_v2(
        handle, SQLITE_TRACE_STMT,
        [](unsigned, void *n, void *, void *) {
            ++*static_cast<int *>(n);
            return 0;
        },
        &statements);
    const auto lookUp = [&]() {
        auto w =
            OrderIndex::lookUp(connection(), QStringLiteral("Issue"), QStringLiteral("Issue_ListStatus"));
        EXPECT_TRUE(w.ok());
        return w.ok() ? *w : OrderIndex::Walk{};
    };
    EXPECT_EQ(lookUp().index, QStringLiteral("Issue_ListStatus"));
    EXPECT_EQ(lookUp().tableRows, 3000);
    EXPECT_EQ(statements, 2);

    add("Issue", {{QStringLiteral("ID"), 5000}});
    EXPECT_EQ(lookUp().tableRows, 3001);

    // Another copy drops the index: seen once this connection reads the table again.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(sqlite3_db_filename(handle, "main"), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "DROP INDEX \"Issue_ListStatus\"", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(count("Issue"), 3001);
    EXPECT_TRUE(lookUp().index.isEmpty());
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
}

// The indexes are made in one transaction, and only make reads faster: when one cannot be made, none
// is, and the file opens all the same. (PostgreSQL's IF NOT EXISTS passes over any table of the name.)
TEST_P(ListIndexTest, AnIndexThatCannotBeMadeLeavesNoneAndTheFileOpens)
{
    if (GetParam() == StoreKind::Postgres)
        GTEST_SKIP() << "SQLite refuses an index named like a table; PostgreSQL skips it";
    ASSERT_TRUE(connection().execDirect(QStringLiteral("CREATE TABLE \"Issue_ListUpperStatus\" (x)")).ok());
    openDictionary(withListIndexes());
    ASSERT_TRUE(fm("Issue").open().ok());
    EXPECT_EQ(count("Issue"), 3000);
    EXPECT_FALSE(indexes().contains(QStringLiteral("Issue_ListStatus")));
}

} // namespace tarvo::test
