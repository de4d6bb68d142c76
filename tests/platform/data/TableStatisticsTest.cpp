#include "platform/data/TableStatistics.h"

#include "DataTestSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/Transaction.h"
#include "platform/data/View.h"
#include "platform/data/expr/Expression.h"
#include "platform/data/expr/NameTable.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace tarvo::data;

namespace tarvo::test {

// A file that grew in bulk since it was last opened: opening it takes the statistics the planner
// needs to read a key order through the key's own index when a filter names most programs.
class TableStatisticsTest : public StoreTest {
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        openDictionary();
        ASSERT_TRUE(fm("Issue").open().ok());
        auto c = m_session->connection();
        ASSERT_TRUE(c.ok());
        // Many rows at once, as an import or another copy writes them, not through this manager.
        ASSERT_TRUE((*c)->execDirect(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                                    "FROM n WHERE x < 3000) INSERT INTO \"Issue\" "
                                                    "(\"ID\", \"PrgID\") SELECT x, x % 50 FROM n"))
                        .ok());
    }

    Connection &connection() { return **m_session->connection(); }

    QStringList lines(const QString &sql, const QVariantList &params = {})
    {
        auto q = connection().exec(sql, params);
        EXPECT_TRUE(q.ok()) << sql.toStdString();
        QStringList out;
        while (q.ok() && q.value()->next())
            out << q.value()->value(q.value()->record().count() - 1).toString();
        return out;
    }
};
TARVO_STORE_TEST_SUITE(TableStatisticsTest);

TEST_P(TableStatisticsTest, OpeningAGrownFileLetsTheKeyOrderReadThroughItsIndex)
{
    closeDictionary();
    openDictionary();
    ASSERT_TRUE(fm("Issue").open().ok());

    if (GetParam() == StoreKind::Postgres) {
        const QStringList rows =
            lines(QStringLiteral("SELECT CAST(reltuples AS BIGINT) FROM pg_class WHERE oid = to_regclass(?)"),
                  {QStringLiteral("\"Issue\"")});
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.front().toLongLong(), 3000);
        return;
    }
    // Newest first among 30 of the 50 programs, as the issue browse's program limit reads them.
    expr::NameTable names;
    addColumns(names, fm("Issue").layout());
    QString programs = QStringLiteral("|");
    for (int p = 1; p <= 30; ++p)
        programs += QString::number(p) + QLatin1Char('|');
    auto filter = expr::Expression::parse(
        QStringLiteral("INSTRING('|' & BUG:PrgID & '|','%1',1,1)").arg(programs), names);
    ASSERT_TRUE(filter.ok());
    auto sql = filter->toSql(expr::Dialect::Sqlite, names);
    ASSERT_TRUE(sql.ok());
    View view(fm("Issue"), QStringLiteral("BUG:KeyID"));
    view.setFilter(*sql);
    const QString plan =
        lines(QStringLiteral("EXPLAIN QUERY PLAN ") + view.pageSql(100), sql->params).join(QLatin1Char('\n'));
    EXPECT_TRUE(plan.contains(QStringLiteral("Issue_KeyID"))) << plan.toStdString();
    EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();

    // Of the whole table: every index's entry stands for the rows there are.
    EXPECT_EQ(
        lines(QStringLiteral("SELECT DISTINCT CAST(stat AS INTEGER) FROM sqlite_stat1 WHERE tbl = 'Issue'")),
        QStringList{QStringLiteral("3000")});

    // Taken once: the next open finds them current and leaves them; far from the rows there are
    // now, they are taken again.
    const QString noted =
        QStringLiteral("SELECT \"rows\" FROM \"_tarvo_analysed\" WHERE \"tablename\" = 'Issue'");
    EXPECT_EQ(lines(noted), QStringList{QStringLiteral("3000")});
    ASSERT_TRUE(
        connection()
            .execDirect(QStringLiteral("UPDATE \"_tarvo_analysed\" SET \"rows\" = 2500 WHERE \"tablename\" = "
                                       "'Issue'"))
            .ok());
    ASSERT_TRUE(TableStatistics::keepCurrent(connection(), QStringLiteral("Issue"), 3000).ok());
    EXPECT_EQ(lines(noted), QStringList{QStringLiteral("2500")});
    // A highest row id far above them (old rows removed) is checked against the rows counted.
    ASSERT_TRUE(TableStatistics::keepCurrent(connection(), QStringLiteral("Issue"), 6000).ok());
    EXPECT_EQ(lines(noted), QStringList{QStringLiteral("2500")});
    ASSERT_TRUE(
        connection()
            .execDirect(QStringLiteral("UPDATE \"_tarvo_analysed\" SET \"rows\" = 1000 WHERE \"tablename\" = "
                                       "'Issue'"))
            .ok());
    ASSERT_TRUE(TableStatistics::keepCurrent(connection(), QStringLiteral("Issue"), 3000).ok());
    EXPECT_EQ(lines(noted), QStringList{QStringLiteral("3000")});
}

// Rows removed in bulk through the file manager: closing it leaves statistics for the rows left.
TEST_P(TableStatisticsTest, AFileShrunkInBulkIsAnalysedWhenItsManagerCloses)
{
    closeDictionary();
    openDictionary();
    ASSERT_TRUE(fm("Issue").open().ok());
    const QString noted =
        GetParam() == StoreKind::Postgres
            ? QStringLiteral("SELECT CAST(reltuples AS BIGINT) FROM pg_class WHERE oid = "
                             "to_regclass('\"Issue\"')")
            : QStringLiteral("SELECT \"rows\" FROM \"_tarvo_analysed\" WHERE \"tablename\" = 'Issue'");
    ASSERT_EQ(lines(noted), QStringList{QStringLiteral("3000")});
    {
        Transaction tx(connection());
        ASSERT_TRUE(tx.started().ok());
        for (qint64 id = 1; id <= 2200; ++id) {
            Record r = fm("Issue").newRecord();
            ASSERT_TRUE(fm("Issue").fetchRow(id, r).ok());
            ASSERT_TRUE(fm("Issue").remove(r).ok());
        }
        ASSERT_TRUE(tx.commit().ok());
    }
    EXPECT_EQ(lines(noted), QStringList{QStringLiteral("3000")});
    fm("Issue").close();
    EXPECT_EQ(lines(noted), QStringList{QStringLiteral("800")});
}

} // namespace tarvo::test
