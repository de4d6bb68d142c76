#include "listext/PlaceOf.h"
#include "listext/ui/BrowseListModel.h"
#include "listext/ui/ListsIdle.h"
#include "listext/ui/MemoryBackedSource.h"
#include "listext/ui/ModelCheck.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::listext;
using namespace tarvo::listext::ui;

namespace {

constexpr int Rows = 10000;

std::vector<QVariantList> numbered(int from, int to)
{
    std::vector<QVariantList> rows;
    for (int id = from; id <= to; ++id)
        rows.push_back({id, QStringLiteral("Issue %1").arg(id)});
    return rows;
}

using tarvo::listext::test::columns;

// Ten thousand rows in pages of 20, of which the model may hold three pages.
class TwoWayModel : public ::testing::Test {
  protected:
    void SetUp() override
    {
        source.setRows(numbered(1, Rows));
        ASSERT_TRUE(source.setOrder({{QStringLiteral("BUG:ID"), false, false}}).ok());
        model.setPageSize(20);
        model.setWindowPages(3);
        ASSERT_TRUE(model.reload().ok());
    }
    int idAt(int row) const { return tarvo::test::shownData(model, row).toInt(); }

    MemoryRowSource source{{QStringLiteral("BUG:ID"), QStringLiteral("BUG:Description")}};
    BrowseListModel model{source, columns()};
    tarvo::listext::test::ModelCheck check{&model};
};

// Wherever the view asks, the row there is the true one (the scroll bar stands for the whole
// list), and never more than the window is held.
TEST_F(TwoWayModel, HoldsAWindowOfPagesWhereverRowsAreAskedFor)
{
    EXPECT_EQ(model.rowCount(), Rows);
    EXPECT_EQ(model.heldCount(), 20);
    const int visits[] = {0, 45, 30, Rows - 1, Rows - 70, 5000, 4985, 5061, 4900, 123, 9950, 0, 2};
    for (const int row : visits) {
        SCOPED_TRACE(row);
        EXPECT_EQ(idAt(row), row + 1);
        EXPECT_LE(model.heldCount(), 60);
        EXPECT_LE(model.firstHeld(), row);
        EXPECT_LT(row, model.firstHeld() + model.heldCount());
    }
    // A jump far away reads the page there, not the rows between.
    const int pages = source.pagesRead();
    EXPECT_EQ(idAt(7000), 7001);
    EXPECT_EQ(source.pagesRead() - pages, 1);
}

TEST_F(TwoWayModel, LocatesAndFindsTheRowAgainAfterRowsArrivedOrWentBeforeIt)
{
    EXPECT_EQ(model.locate({QStringLiteral("7000")}).value(), 6999);
    EXPECT_EQ(model.locate({Rows + 5}).value(), Rows - 1); // none at or after: the last row

    // Ten rows that sort first arrive: the row of ID 501 is now ten rows further down.
    auto rows = numbered(1, Rows);
    for (const auto &r : numbered(-10, -1))
        rows.push_back(r);
    EXPECT_EQ(idAt(500), 501);
    source.setRows(rows);
    auto at = tarvo::test::placeOf(model.loader(), model.refresh(500));
    ASSERT_TRUE(at.ok());
    EXPECT_EQ(at.value(), 510);
    EXPECT_EQ(model.rowCount(), Rows + 10);
    EXPECT_EQ(idAt(510), 501);

    // The row goes: the one that took its place is current.
    rows.erase(rows.begin() + 500);
    source.setRows(rows);
    at = tarvo::test::placeOf(model.loader(), model.refresh(510));
    ASSERT_TRUE(at.ok());
    EXPECT_EQ(at.value(), 510);
    EXPECT_EQ(idAt(510), 502);
}

} // namespace

namespace {
// A source whose first page needs no count, as a database view's key order: it counts how often it
// is counted.
class PageFirstSource final : public tarvo::listext::test::MemoryBackedSource {
  public:
    int counts = 0;

    Result<qint64> count() override
    {
        ++counts;
        return rows.count();
    }
};
} // namespace

// A list that counts after its first page shows the page at once and counts when the events are
// next processed; changes made before then count once, for the rows they leave. The last row
// asked for, or a search, counts at once. A page that is not full is the whole list uncounted.
TEST(CountAfterPage, ShowsThePageFirstAndCountsOnceForChangesMadeTogether)
{
    PageFirstSource source;
    source.rows.setRows(numbered(1, Rows));
    ASSERT_TRUE(source.setOrder({{QStringLiteral("BUG:ID"), false, false}}).ok());
    BrowseListModel model{source, columns()};
    tarvo::listext::test::ModelCheck check{&model};
    model.setPageSize(20);
    model.setCountAfterPage(true);

    // Two changes before the events are processed: each shows its page, one count follows.
    ASSERT_TRUE(model.reload().ok());
    source.rows.setRows(numbered(101, Rows));
    ASSERT_TRUE(model.reload().ok());
    EXPECT_EQ(model.rowCount(), 20);
    EXPECT_TRUE(model.countPending());
    EXPECT_EQ(model.data(model.index(0, 0)).toInt(), 101);
    EXPECT_EQ(source.counts, 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(source.counts, 1);
    EXPECT_FALSE(model.countPending());
    EXPECT_EQ(model.rowCount(), Rows - 100);
    EXPECT_EQ(tarvo::test::shownData(model, Rows - 101).toInt(), Rows);

    // Asked for before the events: counted at once, and not again.
    ASSERT_TRUE(model.reload().ok());
    EXPECT_EQ(model.locate({QStringLiteral("5000")}).value(), 4899);
    EXPECT_EQ(source.counts, 2);
    ASSERT_TRUE(model.reload().ok());
    ASSERT_TRUE(model.completeCount().ok());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(source.counts, 3);
    EXPECT_EQ(model.rowCount(), Rows - 100);

    source.rows.setRows(numbered(1, 10));
    ASSERT_TRUE(model.reload().ok());
    EXPECT_FALSE(model.countPending());
    EXPECT_EQ(model.rowCount(), 10);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(source.counts, 3);
}

// A change of order alone reads the first page of the same rows: the count stands, and a count
// still to come comes once. A page that is not full is the whole list.
TEST(CountAfterPage, AnOrderChangeKeepsTheCount)
{
    PageFirstSource source;
    source.rows.setRows(numbered(1, Rows));
    BrowseListModel model{source, columns()};
    tarvo::listext::test::ModelCheck check{&model};
    model.setPageSize(20);
    model.setCountAfterPage(true);
    ASSERT_TRUE(model.setOrder({{QStringLiteral("BUG:ID"), false, false}}).ok());
    ASSERT_TRUE(model.completeCount().ok());
    ASSERT_EQ(source.counts, 1);

    ASSERT_TRUE(model.setOrder({{QStringLiteral("BUG:ID"), true, false}}).ok());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(source.counts, 1);
    EXPECT_EQ(model.rowCount(), Rows);
    EXPECT_EQ(model.data(model.index(0, 0)).toInt(), Rows);
    EXPECT_EQ(tarvo::test::shownData(model, Rows - 1).toInt(), 1);

    // Sorted again before the count came in: it comes, once.
    ASSERT_TRUE(model.reload().ok());
    ASSERT_TRUE(model.setOrder({{QStringLiteral("BUG:ID"), false, false}}).ok());
    EXPECT_TRUE(model.countPending());
    EXPECT_EQ(model.data(model.index(0, 0)).toInt(), 1);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(source.counts, 2);
    EXPECT_EQ(model.rowCount(), Rows);

    // Rows gone since the count, down to less than a page: the page is the list.
    source.rows.setRows(numbered(1, 5));
    ASSERT_TRUE(model.setOrder({{QStringLiteral("BUG:ID"), true, false}}).ok());
    EXPECT_FALSE(model.countPending());
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.data(model.index(0, 0)).toInt(), 5);
    EXPECT_EQ(source.counts, 2);
}
