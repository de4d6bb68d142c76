/*
 * Checks that a view over the Issue rows returns the same rows in the same order as a single plain
 * query or its own full read. This holds when it pages, steps, jumps to a position, counts or
 * skips. The view is given an explicit order or a declared key, a leading range, a compiled filter
 * and a direction. The fixture fills the table with rows whose values repeat, and it compiles
 * filter text into SQL for the store under test. plainQuery builds the reference statement with
 * the same collation and a row id tie-break, so both sides share one total order.
 */
#include "DataTestSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/Cursor.h"
#include "platform/data/View.h"
#include "platform/data/expr/Expression.h"
#include "platform/data/expr/NameTable.h"

#include <QSqlQuery>

using namespace tarvo::data;

namespace tarvo::test {

namespace {
// An order, a range and a filter, paged by a view and compared with one plain query.
struct PagingCase {
    const char *name;
    const char *keyName; // a declared key, or null for `order`
    std::vector<KeyComponent> order;
    // Values for the leading components of the order, in turn; plainQuery turns value i into an
    // equality on order[i].
    QVariantList range;
    const char *filter;
    // Flips every component's direction and the final row id tie-break.
    bool reversed = false;
    QStringList fixed; // the columns the compiled filter must report as fixed
};

// Every case must match at least one row, since the paging test asserts a non-empty reference
// result. Only top-level AND equalities appear in the expected fixed list; the ID > 3 comparison
// and the terms inside an OR do not.
const PagingCase kCases[] = {
    {"filter fixes the two leading components",
     nullptr,
     {{"Gray"}, {"PrgID", true}, {"Title"}, {"ID"}},
     {},
     "BUG:Gray = 1 AND BUG:PrgID = 2",
     false,
     {"\"Gray\"", "\"PrgID\""}},
    {"range fixes the first, the filter the second (descending)",
     nullptr,
     {{"PrgID"}, {"Gray", true}, {"Title", true}},
     {1},
     "BUG:Gray = 0",
     false,
     {"\"Gray\""}},
    {"a fixed component after a free one is no prefix",
     nullptr,
     {{"PrgID"}, {"Gray"}, {"Title"}},
     {},
     "BUG:Gray = 1",
     false,
     {"\"Gray\""}},
    {"a component compared only inside an OR is not fixed",
     nullptr,
     {{"Gray"}, {"Title"}},
     {},
     "BUG:Gray = 1 OR BUG:Title = 'T1'",
     false,
     {}},
    {"an OR beside a fixed term fixes only that term",
     nullptr,
     {{"Gray"}, {"PrgID"}, {"Title", true}},
     {},
     "BUG:Gray = 0 AND (BUG:PrgID = 1 OR BUG:PrgID = 2)",
     false,
     {"\"Gray\""}},
    {"fixed text component, reversed view",
     nullptr,
     {{"Title"}, {"PrgID", true}},
     {},
     "BUG:Title = 'T2' AND BUG:Status = 'open'",
     true,
     {"\"Title\"", "\"Status\""}},
    {"every component but the row fixed",
     nullptr,
     {{"Gray", true}, {"PrgID"}, {"ID", true}},
     {},
     "BUG:PrgID = 0 AND BUG:Gray = 1 AND BUG:ID > 3",
     false,
     {"\"PrgID\"", "\"Gray\""}},
    {"a unique key whose only component is fixed", "BUG:KeyID", {}, {}, "BUG:ID = 7", false, {"\"ID\""}},
};
} // namespace

class ViewFixedFilterTest : public StoreTest {
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        // The dictionary opens before the 60 rows go in. Take id 7: PrgID is 7 % 3 = 1, Gray is (7
        // / 2) % 2 = 1, Title is T1 (49 % 4 = 1), and Status is open, because only multiples of 5
        // are closed.
        openDictionary();
        // Enough ties in every column that a position needs all of its free components.
        for (int id = 1; id <= 60; ++id)
            add("Issue", {{"PrgID", id % 3},
                          {"Gray", (id / 2) % 2},
                          {"Title", QStringLiteral("T%1").arg(id * 7 % 4)},
                          {"Status", id % 5 == 0 ? "closed" : "open"}});
        // Fills the name table from the layout so that BUG: names in the filter text resolve;
        // compile needs this first.
        addColumns(m_names, fm("Issue").layout());
    }

    SqlCondition compile(const char *text)
    {
        auto e = expr::Expression::parse(QString::fromUtf8(text), m_names);
        EXPECT_TRUE(e.ok()) << text;
        // Uses the expression dialect of the store under test, so the same filter text yields
        // SQLite or PostgreSQL SQL.
        auto sql = e->toSql(SqlDialect::of(GetParam()).expressions(), m_names);
        EXPECT_TRUE(sql.ok()) << text;
        // An empty condition stands in when translation fails; the failure is already recorded by
        // the expectation above.
        return sql.ok() ? *sql : SqlCondition{};
    }

    // The rows in order by one query without any position.
    std::vector<qint64> plainQuery(const std::vector<KeyComponent> &order, const QVariantList &range,
                                   const SqlCondition &filter, bool reversed)
    {
        const RecordLayout &l = fm("Issue").layout();
        QStringList where, orderBy;
        QVariantList params;
        // Range entries bind to the order's leading components one by one, so the range must be no
        // longer than the order.
        for (int i = 0; i < range.size(); ++i) {
            where << l.column(l.fieldIndex(order[size_t(i)].field)) + QStringLiteral(" = ?");
            params << range.at(i);
        }
        where << QLatin1Char('(') + filter.sql + QLatin1Char(')');
        params << filter.params;
        for (const KeyComponent &c : order) {
            const int f = l.fieldIndex(c.field);
            QString term = l.column(f);
            // Text columns take the store's collation so that text order and ties agree with the
            // view's.
            if (l.isText(f))
                term += QStringLiteral(" COLLATE ") + Store::collation(false);
            // DESC when the component's direction differs from reversed: {"PrgID", true} sorts
            // descending normally and ascending when reversed.
            orderBy << term + (c.descending != reversed ? QStringLiteral(" DESC") : QString());
        }
        // The row id comes last so that rows with equal components still have one fixed order.
        orderBy << RecordLayout::rowIdColumn() + (reversed ? QStringLiteral(" DESC") : QString());
        QSqlQuery q((*m_session->connection())->database());
        EXPECT_TRUE(q.prepare(QStringLiteral("SELECT \"ID\" FROM %1 WHERE %2 ORDER BY %3")
                                  .arg(RecordLayout::quote(l.table()), where.join(QStringLiteral(" AND ")),
                                       orderBy.join(QStringLiteral(", ")))));
        // Parameters bind by position: range values first, then filter parameters, matching the
        // order of the ? marks in the WHERE text.
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params.at(i));
        EXPECT_TRUE(q.exec());
        std::vector<qint64> out;
        while (q.next())
            out.push_back(q.value(0).toLongLong());
        return out;
    }

    expr::NameTable m_names;
};
TARVO_STORE_TEST_SUITE(ViewFixedFilterTest);

TEST_P(ViewFixedFilterTest, PagingBothWaysGivesThePlainQuerysRowsInItsOrder)
{
    for (const PagingCase &c : kCases) {
        SCOPED_TRACE(c.name);
        const SqlCondition filter = compile(c.filter);
        // Joined into one string, so the columns must also come in the expected order.
        EXPECT_EQ(filter.fixedColumns.join(u',').toStdString(), c.fixed.join(u',').toStdString());

        std::unique_ptr<View> view;
        std::vector<KeyComponent> order = c.order;
        // For a declared key, the reference order is taken from the key's components so that
        // plainQuery sorts as the view does.
        if (c.keyName) {
            view = std::make_unique<View>(fm("Issue"), QString::fromUtf8(c.keyName));
            order = fm("Issue")
                        .layout()
                        .key(fm("Issue").layout().keyIndex(QString::fromUtf8(c.keyName)))
                        .components;
        } else {
            view = std::make_unique<View>(fm("Issue"), order);
        }
        view->setRange(c.range);
        view->setFilter(filter);
        view->setReversed(c.reversed);
        const std::vector<qint64> want = plainQuery(order, c.range, filter, c.reversed);
        ASSERT_FALSE(want.empty());

        Cursor cursor(*view);
        std::vector<qint64> forward;
        // Reads pages of 3 until an empty page or an error.
        for (auto page = cursor.nextPage(3); page.ok() && !page->empty(); page = cursor.nextPage(3))
            for (qint64 id : ids(*page))
                forward.push_back(id);
        EXPECT_EQ(forward, want);

        cursor.reset();
        std::vector<qint64> backward;
        for (auto page = cursor.previousPage(3); page.ok() && !page->empty(); page = cursor.previousPage(3)) {
            const auto got = ids(*page);
            // Pages arrive from the end backward, so each one goes in front while keeping its own
            // row order.
            backward.insert(backward.begin(), got.begin(), got.end());
        }
        EXPECT_EQ(backward, want);

        // Forward twice, then back: the rows just before the second page's last row.
        cursor.reset();
        auto rows = cursor.nextPage(2);
        // Needs four rows. Two forward pages of 2 cover rows 0 to 3; the page before the last row
        // read (row 3) is then rows 1 and 2.
        if (want.size() >= 4) {
            rows = cursor.nextPage(2);
            auto back = cursor.previousPage(2);
            ASSERT_TRUE(back.ok());
            EXPECT_EQ(ids(*back), std::vector<qint64>(want.begin() + 1, want.begin() + 3));
        }

        // A position on a row (as a locator sets it) starts the next read with that row.
        auto all = view->rowsAfter(nullptr, 1000);
        ASSERT_TRUE(all.ok());
        for (size_t i = 0; i < all->size(); i += 2) {
            // Every second row is set as the position; the next read must return that row itself,
            // not the one after it.
            cursor.setPosition((*all)[i]);
            auto next = cursor.next();
            ASSERT_TRUE(next.ok() && next->has_value());
            EXPECT_EQ((**next).integer("ID"), want[i]);
        }
        EXPECT_EQ(*view->count(), qint64(want.size()));
    }
}

// A skip reaches the row the pages hold there, either way, from either end or from a row,
// reversed too, and nothing past the end. Where the filter holds a column to a list of numbers
// and a key leads with it, then the order, the rows passed are merged from one range of that key
// per number; otherwise the statement passes them in the order.
TEST_P(ViewFixedFilterTest, SkipReachesTheRowThePagesHoldThere)
{
    struct Case {
        const char *what;
        const char *keyName; // a declared key, or null for `order`
        std::vector<KeyComponent> order;
        const char *filter;
    };
    const Case cases[] = {
        {"two programs", "BUG:KeyID", {}, "INSTRING('|' & BUG:PrgID & '|', '|1|2|', 1, 1)"},
        {"one program", "BUG:KeyID", {}, "INSTRING('|' & BUG:PrgID & '|', '|2|', 1, 1)"},
        {"one program by =, beside a term on the order's column",
         "BUG:KeyID",
         {},
         "BUG:PrgID = 2 AND BUG:ID < 50"},
        {"a program without rows among them",
         "BUG:KeyID",
         {},
         "INSTRING('|' & BUG:PrgID & '|', '|0|7|2|', 1, 1)"},
        {"only programs without rows", "BUG:KeyID", {}, "INSTRING('|' & BUG:PrgID & '|', '|7|8|', 1, 1)"},
        {"a list beside other terms",
         "BUG:KeyID",
         {},
         "BUG:ID < 55 AND (INSTRING('|' & BUG:PrgID & '|', '|0|2|', 1, 1) AND BUG:ID > 9)"},
        {"a list beside a term on a column the key does not hold",
         "BUG:KeyID",
         {},
         "BUG:Status = 'open' AND INSTRING('|' & BUG:PrgID & '|', '|0|2|', 1, 1)"},
        // Titles repeat: the row id breaks the ties, in each value's range as in the merge.
        {"ties in the order", nullptr, {{"Title"}}, "INSTRING('|' & BUG:Gray & '|', '|0|1|', 1, 1)"},
        {"ties in an order the key holds the other way",
         nullptr,
         {{"Title", true}},
         "INSTRING('|' & BUG:Gray & '|', '|1|0|', 1, 1) AND BUG:Status = 'open'"},
        {"a list under OR", "BUG:KeyID", {}, "INSTRING('|' & BUG:PrgID & '|', '|1|2|', 1, 1) OR BUG:ID < 4"},
        {"no key leads with the listed column",
         "BUG:KeyTitleID",
         {},
         "INSTRING('|' & BUG:PrgID & '|', '|0|1|', 1, 1)"},
    };
    // Each case runs in both directions, since the order and the merge both flip when the view is
    // reversed.
    for (const Case &c : cases)
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (reversed ? ", reversed" : ""));
            std::unique_ptr<View> view =
                c.keyName ? std::make_unique<View>(fm("Issue"), QString::fromUtf8(c.keyName))
                          : std::make_unique<View>(fm("Issue"), c.order);
            view->setFilter(compile(c.filter));
            view->setReversed(reversed);
            // The count tells how many rows a walk passes per row of the view.
            auto counted = view->count();
            ASSERT_TRUE(counted.ok());
            // The view's own full read is the reference here, and the count must agree with its
            // size.
            auto all = view->rowsAfter(nullptr, 1000);
            ASSERT_TRUE(all.ok());
            const std::vector<qint64> want = ids(*all);
            const qint64 size = qint64(want.size());
            ASSERT_EQ(*counted, size);
            // A start of -1 means an end of the view; size / 3 means a row inside it.
            for (const qint64 from : {qint64(-1), size / 3})
                for (const qint64 distance : {qint64(1), qint64(3), size / 2, size - 1, size, size + 1})
                    for (const bool forward : {true, false}) {
                        // Drops distances that are zero or negative and starts past the end. With
                        // no rows, size / 3 is 0 and size - 1 is -1, so every combination is
                        // dropped.
                        if (distance <= 0 || (from >= 0 && from >= size))
                            continue;
                        SCOPED_TRACE(testing::Message() << "from " << from << " by " << distance
                                                        << (forward ? " forward" : " backward"));
                        // From an end, a forward skip starts before index 0 and a backward skip
                        // starts after the last row.
                        const qint64 start = from >= 0 ? from : forward ? -1 : size;
                        // With 12 rows, skipping back 3 from the end gives 12 - 3 = 9; skipping
                        // forward 3 from row 4 gives 7.
                        const qint64 target = forward ? start + distance : start - distance;
                        auto row = view->skip(from >= 0 ? &(*all)[size_t(from)] : nullptr, distance, forward);
                        ASSERT_TRUE(row.ok()) << row.error().message.toStdString();
                        // A target outside 0..size-1, for example forward by size + 1, must return
                        // no row rather than an error.
                        if (target < 0 || target >= size) {
                            EXPECT_FALSE(row->has_value());
                            continue;
                        }
                        ASSERT_TRUE(row->has_value());
                        EXPECT_EQ((**row).integer("ID"), want[size_t(target)]);
                        // The row id must also match, so a row with equal column values cannot
                        // pass in place of the expected one.
                        EXPECT_EQ((**row).rowId(), (*all)[size_t(target)].rowId());
                    }
        }
}

} // namespace tarvo::test
