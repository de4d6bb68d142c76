#include "DataTestSupport.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/ValueSets.h"
#include "platform/data/View.h"
#include "platform/data/expr/Expression.h"
#include "platform/data/expr/NameTable.h"
#include "platform/data/expr/NumberSet.h"
#include "platform/runtime/Worker.h"

using namespace tarvo::data;

namespace tarvo::test {

namespace {
const char *const kStatuses[] = {"Zebra", "BANANA", "ÄRGER", "apple", "Banana", "ärger", "Öl", "ZEBRA", "b"};
} // namespace

// Filters of the expression language on a real store: the rows SQL selects are the rows the
// in-memory evaluator selects, and a text range ("<", ">") follows the list's order.
class StoreFilterTest : public StoreTest {
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        openDictionary();
        int prg = 0;
        for (const char *status : kStatuses)
            add("Issue", {{"PrgID", prg++ * 7}, {"Status", QString::fromUtf8(status)}, {"Title", "T"}});
        addColumns(m_names, fm("Issue").layout());
        m_names.bind(QStringLiteral("SecP"), QStringLiteral("|0|14|21|x|49|"));
    }

    expr::Dialect dialect() const { return SqlDialect::of(GetParam()).expressions(); }

    std::vector<Record> all(const std::vector<KeyComponent> &order)
    {
        View view(fm("Issue"), order);
        auto rows = view.rowsAfter(nullptr, 100);
        EXPECT_TRUE(rows.ok());
        return rows.ok() ? *rows : std::vector<Record>{};
    }

    // The IDs the filter selects through SQL, in ID order.
    std::vector<qint64> bySql(const QString &filter)
    {
        auto e = expr::Expression::parse(filter, m_names);
        EXPECT_TRUE(e.ok()) << filter.toStdString();
        auto sql = e->toSql(dialect(), m_names);
        EXPECT_TRUE(sql.ok()) << filter.toStdString() << ": "
                              << (sql ? "" : sql.error().message.toStdString());
        if (!sql)
            return {};
        View view(fm("Issue"), std::vector<KeyComponent>{{"ID"}});
        view.setFilter(*sql);
        auto rows = view.rowsAfter(nullptr, 100);
        EXPECT_TRUE(rows.ok()) << filter.toStdString();
        return rows.ok() ? ids(*rows) : std::vector<qint64>{};
    }

    // The IDs the filter selects evaluated in memory, in ID order.
    std::vector<qint64> inMemory(const QString &filter)
    {
        auto e = expr::Expression::parse(filter, m_names);
        std::vector<qint64> out;
        for (const Record &r : all({{"ID"}})) {
            for (int i = 0; i < r.layout().fieldCount(); ++i)
                m_names.setColumnValue(r.layout().fullFieldName(i), r.value(i));
            if (e && e->matches(m_names))
                out.push_back(r.integer("ID"));
        }
        return out;
    }

    expr::NameTable m_names;
};
TARVO_STORE_TEST_SUITE(StoreFilterTest);

TEST_P(StoreFilterTest, TextRangeKeepsExactlyTheRowsTheListShowsOnItsSide)
{
    const std::vector<Record> list = all({{"Status"}, {"ID"}});
    ASSERT_EQ(list.size(), std::size(kStatuses));
    for (size_t i = 0; i < list.size(); ++i) {
        const QString cell = list[i].text("Status");
        std::vector<qint64> above, below;
        for (size_t k = 0; k < list.size(); ++k)
            (k < i ? above : below).push_back(list[k].integer("ID"));
        below.erase(below.begin()); // the cell's own row
        std::sort(above.begin(), above.end());
        std::sort(below.begin(), below.end());
        const QString quoted = QString(cell).replace(u'\'', QStringLiteral("''"));
        for (const auto &[op, want] : {std::pair{"<", above}, std::pair{">", below}}) {
            const QString filter = QStringLiteral("BUG:Status %1 '%2'").arg(QLatin1String(op), quoted);
            EXPECT_EQ(bySql(filter), want) << filter.toStdString();
            EXPECT_EQ(inMemory(filter), want) << filter.toStdString();
        }
    }
}

TEST_P(StoreFilterTest, SqlAndMemoryAgreeOnTheProgramLimitAndNumbersAtTheEdge)
{
    const char *const filters[] = {
        "INSTRING('|' & BUG:PrgID & '|', SecP, 1, 1)",
        "INSTRING('|' & BUG:PrgID & '|', SecP, 1, 1) = 0",
        "INSTRING('|' & BUG:PrgID & '|', '|4|2147483648|-9|', 1, 1)",
        // only a number as it prints names a row: not "-0", "007", "+14", "21.0" nor "-35"
        "INSTRING('|' & BUG:PrgID & '|', '|-0|007|+14|21.0|28|28|-35|42|999999999999999|1000000000000000|', "
        "1, 1)",
        "0 < INSTRING('|' & BUG:Status & '|', '|b|Öl|ZEBRA|', 1, 1)",
        "INSTRING('e', BUG:Status, 1, 4294967297) = 0",
        "INSTRING('', BUG:Status, 1, 99999999999999999999) = 2147483647",
        "SUB(BUG:Status, 3000000000, 9223372036854775808) = ''",
        "SUB(BUG:Status, 2, 18446744073709551616) = 'ebra'",
    };
    for (const char *filter : filters) {
        const QString text = QString::fromUtf8(filter);
        EXPECT_EQ(bySql(text), inMemory(text)) << filter;
    }
    EXPECT_EQ(bySql(QString::fromUtf8(filters[0])), (std::vector<qint64>{1, 3, 4, 8}));
    EXPECT_EQ(bySql(QString::fromUtf8(filters[3])), (std::vector<qint64>{5, 7}));
}

// Thousands of tagged rows are a set the store looks each row up in, never a text searched per
// row; SQL and memory agree, "not in" too. Each new list makes a set, and only the newest few are
// kept, the one in use always among them.
TEST_P(StoreFilterTest, LongListsAreSetsTheStoreLooksRowsUpIn)
{
    for (int round = 0; round < ValueSets::Kept + 3; ++round) {
        SCOPED_TRACE(round);
        // The odd IDs and one of no row, another each round: every round another list.
        QString odd = QStringLiteral("|%1|").arg(1000000 + round);
        for (int i = 0; i < 3000; ++i)
            odd += QString::number(2 * i + 1) + QLatin1Char('|');
        m_names.bind(QStringLiteral("Many"), odd);
        for (const char *filter :
             {"INSTRING('|' & BUG:ID & '|', Many, 1, 1)", "INSTRING('|' & BUG:ID & '|', Many, 1, 1) = 0"}) {
            const QString text = QString::fromUtf8(filter);
            auto sql = expr::Expression::parse(text, m_names)->toSql(dialect(), m_names);
            ASSERT_TRUE(sql.ok()) << filter;
            EXPECT_EQ(sql->sets.size(), 1u) << filter;
            EXPECT_FALSE(sql->sql.contains(QStringLiteral("INSTR"), Qt::CaseInsensitive)) << filter;
            EXPECT_FALSE(sql->sql.contains(QStringLiteral("STRPOS"), Qt::CaseInsensitive)) << filter;
            const std::vector<qint64> want = inMemory(text);
            EXPECT_FALSE(want.empty()) << filter;
            EXPECT_EQ(bySql(text), want) << filter;
        }
    }
    const QString sets = GetParam() == StoreKind::Postgres
                             ? QStringLiteral("SELECT COUNT(*) FROM pg_class WHERE relnamespace = "
                                              "pg_my_temp_schema() AND relkind = 'r'")
                             : QStringLiteral("SELECT COUNT(*) FROM temp.sqlite_schema WHERE type = 'table'");
    auto kept = (*m_session->connection())->exec(sets);
    ASSERT_TRUE(kept.ok());
    ASSERT_TRUE(kept.value()->next());
    EXPECT_LE(kept.value()->value(0).toInt(), ValueSets::Kept + 1);
}

// A row tagged by its ID and a further value is named by both ("|ID,value|"): the tuples are a set
// the store joins, few or many, and SQL and memory agree on them, "not in" too. A needle whose
// numbers could run into its separators stays a text search, and still agrees.
TEST_P(StoreFilterTest, TagsOfSeveralValuesAreSetsOfTuplesTheStoreJoins)
{
    const QString in = QStringLiteral("INSTRING('|' & BUG:ID & ',' & BUG:PrgID & '|', Tags, 1, 1)");
    const QString out = in + QStringLiteral(" = 0");
    for (int many : {0, 12000}) {
        SCOPED_TRACE(many);
        // ID n has the program (n - 1) * 7: the first two are tagged, the third names no row.
        QString tags = QStringLiteral("|1,0|3,14|2,99|");
        for (int i = 0; i < many; ++i)
            tags += QStringLiteral("%1,%2|").arg(100000 + i).arg(i);
        m_names.bind(QStringLiteral("Tags"), tags);
        for (const QString &filter : {in, out}) {
            auto sql = expr::Expression::parse(filter, m_names)->toSql(dialect(), m_names);
            ASSERT_TRUE(sql.ok()) << filter.toStdString();
            EXPECT_EQ(sql->sets.size(), 1u) << filter.toStdString();
            EXPECT_FALSE(sql->sql.contains(QStringLiteral("INSTR"), Qt::CaseInsensitive))
                << filter.toStdString();
            EXPECT_FALSE(sql->sql.contains(QStringLiteral("STRPOS"), Qt::CaseInsensitive))
                << filter.toStdString();
            EXPECT_EQ(bySql(filter), inMemory(filter)) << filter.toStdString();
        }
        EXPECT_EQ(bySql(in), (std::vector<qint64>{1, 3}));
    }
    m_names.bind(QStringLiteral("Tags"), QStringLiteral("|1-0|3-14|"));
    const QString dashed = QStringLiteral("INSTRING('|' & BUG:ID & '-' & BUG:PrgID & '|', Tags, 1, 1)");
    EXPECT_EQ(bySql(dashed), inMemory(dashed));
    EXPECT_EQ(bySql(dashed), (std::vector<qint64>{1, 3}));
}

// Tags bound as they are (a NumberSet, as "only tagged" binds them) select what their text selects,
// in SQL and in memory, by the ID alone or with a further value; their set holds the numbers
// themselves, and a count on a worker makes the set on the worker's own connection.
TEST_P(StoreFilterTest, TagsBoundAsNumbersSelectWhatTheirTextSelects)
{
    for (const int width : {1, 2}) {
        SCOPED_TRACE(width);
        // IDs 1 and 3 with their programs (ID n has the program (n - 1) * 7), then many of no row.
        auto numbers = std::make_shared<std::vector<qint64>>();
        for (const qint64 id : {1, 3}) {
            numbers->push_back(id);
            if (width == 2)
                numbers->push_back((id - 1) * 7);
        }
        for (int i = 0; i < 5000; ++i) {
            numbers->push_back(100000 + i);
            if (width == 2)
                numbers->push_back(i);
        }
        expr::NumberSet tagged;
        tagged.width = width;
        tagged.numbers = numbers;
        m_names.bind(QStringLiteral("Tagged"), QVariant::fromValue(tagged), expr::ValueType::Text);
        m_names.bind(QStringLiteral("TaggedText"), tagged.text());
        const QString needle =
            width == 1 ? QStringLiteral("BUG:ID") : QStringLiteral("BUG:ID & ',' & BUG:PrgID");
        for (const QString &negation : {QString(), QStringLiteral(" = 0")}) {
            const QString bound =
                QStringLiteral("INSTRING('|' & %1 & '|', Tagged, 1, 1)").arg(needle) + negation;
            const QString text =
                QStringLiteral("INSTRING('|' & %1 & '|', TaggedText, 1, 1)").arg(needle) + negation;
            auto sql = expr::Expression::parse(bound, m_names)->toSql(dialect(), m_names);
            ASSERT_TRUE(sql.ok()) << bound.toStdString();
            ASSERT_EQ(sql->sets.size(), 1u);
            EXPECT_TRUE(sql->sets.front().numbers) << "the set holds the numbers, not a text of them";
            EXPECT_TRUE(sql->sets.front().json.isEmpty());
            EXPECT_EQ(bySql(bound), bySql(text)) << bound.toStdString();
            EXPECT_EQ(inMemory(bound), inMemory(text)) << bound.toStdString();
            EXPECT_EQ(bySql(bound), inMemory(bound)) << bound.toStdString();
            if (!negation.isEmpty())
                continue;
            EXPECT_EQ(bySql(bound), (std::vector<qint64>{1, 3}));
            View view(fm("Issue"), std::vector<KeyComponent>{{"ID"}});
            view.setFilter(*sql);
            ASSERT_TRUE(view.readsElsewhere());
            CountJob job = view.countJob();
            ASSERT_TRUE(job);
            Result<qint64> counted = qint64(0);
            {
                Worker worker(QStringLiteral("Count"));
                worker.post([&](WorkerStop &stop) { counted = job.run(stop); });
                worker.finish();
            }
            ASSERT_TRUE(counted.ok()) << counted.error().message.toStdString();
            EXPECT_EQ(*counted, 2);
        }
    }
}

TEST_P(StoreFilterTest, TextsHoldingNulAreRefusedWhereTheyCannotBeKept)
{
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    m_names.bind(QStringLiteral("Evil"), withNul);
    auto e = expr::Expression::parse(QStringLiteral("BUG:Status < Evil"), m_names);
    ASSERT_TRUE(e.ok());
    auto sql = e->toSql(dialect(), m_names);
    ASSERT_FALSE(sql.ok());
    EXPECT_EQ(sql.error().code, expr::RefusedValue);

    m_reporter.errors.clear();
    Record issue = fm("Issue").newRecord();
    issue.setValue("Status", withNul);
    auto added = fm("Issue").insert(issue);
    if (GetParam() == StoreKind::Postgres) {
        ASSERT_FALSE(added.ok());
        EXPECT_EQ(added.error().code, ErrorCode::InvalidRecordDeclaration);
        ASSERT_EQ(m_reporter.errors.size(), 1u);
        EXPECT_EQ(m_reporter.errors[0].field.toStdString(), "BUG:Status");
        EXPECT_TRUE(m_reporter.errors[0].errorText.contains(QStringLiteral("NUL")))
            << m_reporter.errors[0].errorText.toStdString();
        EXPECT_EQ(count("Issue"), qint64(std::size(kStatuses)));
    } else {
        ASSERT_TRUE(added.ok());
        Record back = fm("Issue").newRecord();
        ASSERT_TRUE(fm("Issue").fetchRow(issue.rowId(), back).ok());
        EXPECT_EQ(back.text("Status"), withNul);
    }
}

} // namespace tarvo::test
