#include "listext/ui/BrowseList.h"
#include "listext/ui/BrowseListModel.h"
#include "listext/ui/CountedRowsLayout.h"
#include "listext/ui/ListsIdle.h"
#include "listext/ui/MemoryBackedSource.h"
#include "listext/ui/ModelCheck.h"
#include "support/Eventually.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSemaphore>
#include <QTableView>
#include <QTest>
#include <QThread>

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace tarvo;
using namespace tarvo::listext;
using namespace tarvo::listext::ui;
using tarvo::test::eventually;

// Apart from the other tests of the unity build.
namespace estimatedcount {
namespace {

constexpr int Rows = 10000;

using tarvo::listext::test::columns;

// A source that counts after its first page on the worker, with a guess first: its count
// waits until the test lets it finish (or a newer count cancels it).
class GuessingSource final : public tarvo::listext::test::MemoryBackedSource {
  public:
    explicit GuessingSource(qint64 guess) : m_guess(guess)
    {
        std::vector<QVariantList> numbered;
        for (int id = 1; id <= Rows; ++id)
            numbered.push_back({id, QStringLiteral("Issue %1").arg(id)});
        rows.setRows(numbered);
        (void)rows.setOrder({{QStringLiteral("BUG:ID"), false, false}});
    }
    // Lets the newest count give its answer.
    void finishCount() { m_gates.back()->release(); }

    data::CountJob countJob() override
    {
        auto gate = std::make_shared<QSemaphore>();
        m_gates.push_back(gate);
        const qint64 n = Rows;
        data::CountJob job;
        job.run = [gate, n, runs = &runs](WorkerStop &stop) -> Result<qint64> {
            ++*runs;
            const auto stoppable = stop.interruptWith([gate] { gate->release(); });
            gate->acquire();
            return n;
        };
        job.estimate = [guess = m_guess, on = &guessedOn](WorkerStop &) -> Result<qint64> {
            *on = QThread::currentThread();
            return guess;
        };
        return job;
    }

    std::atomic<int> runs{0};                  // counts begun on the worker
    std::atomic<QThread *> guessedOn{nullptr}; // the thread of the last guess

  private:
    qint64 m_guess;
    std::vector<std::shared_ptr<QSemaphore>> m_gates;
};

// Guesses below and above the true count of 10 000 rows.
class EstimatedCount : public ::testing::TestWithParam<qint64> {
  protected:
    void SetUp() override
    {
        model.setPageSize(20);
        model.setWindowPages(3);
        model.setCountAfterPage(true);
        ASSERT_TRUE(model.reload().ok());
        // The guess is made on the worker, before its count.
        EXPECT_FALSE(model.countEstimated());
        EXPECT_EQ(model.rowCount(), 20);
        ASSERT_TRUE(eventually([this] { return model.countEstimated(); }));
        ASSERT_EQ(model.rowCount(), GetParam());
        // Planning a guess takes the server a while: the window's thread does not wait for it.
        ASSERT_NE(source.guessedOn.load(), nullptr);
        ASSERT_NE(source.guessedOn.load(), QThread::currentThread());
        ASSERT_TRUE(model.countPending());
    }
    int idAt(int row) const { return tarvo::test::shownData(model, row).toInt(); }

    GuessingSource source{GetParam()};
    BrowseListModel model{source, columns()};
    tarvo::listext::test::ModelCheck check{&model};
};

// The guess stands for the rows beyond the first page until the count comes, which makes the list
// as long as it is, longer or shorter; rows read forward meanwhile are the true ones, and a change
// of order keeps the guess until the count.
TEST_P(EstimatedCount, TheCountReplacesTheGuessUpOrDown)
{
    EXPECT_EQ(idAt(0), 1);
    EXPECT_EQ(idAt(45), 46);
    ASSERT_TRUE(model.setOrder({{QStringLiteral("BUG:ID"), true, false}}).ok());
    EXPECT_TRUE(model.countEstimated());
    EXPECT_EQ(model.rowCount(), GetParam());
    EXPECT_EQ(idAt(0), Rows);

    source.finishCount();
    ASSERT_TRUE(eventually([this] { return !model.countPending(); }));
    EXPECT_FALSE(model.countEstimated());
    EXPECT_EQ(model.rowCount(), Rows);
    EXPECT_EQ(idAt(Rows - 1), 1);
    EXPECT_EQ(idAt(5000), Rows - 5000);
}

// A caller outside a window that counts at once has the rows where they truly stand; the worker's
// count, when it comes, changes nothing.
TEST_P(EstimatedCount, ACountHereReplacesTheGuess)
{
    ASSERT_TRUE(model.completeCount().ok());
    EXPECT_FALSE(model.countEstimated());
    EXPECT_EQ(model.rowCount(), Rows);
    EXPECT_EQ(idAt(Rows - 1), Rows);
    EXPECT_EQ(idAt(7000), 7001);
    source.finishCount();
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(model.rowCount(), Rows);
}

// In a table, a scroll past the rows read while the length is a guess counts nothing on the
// window's thread and reads no row there: the rows show empty (never a number made of nothing)
// until the count came, and are then read and painted at their true places.
TEST_P(EstimatedCount, AScrollPastTheRowsReadWaitsForTheCount)
{
    QTableView view;
    view.setModel(&model);
    new CountedRowsLayout(model, &view);
    view.verticalHeader()->hide();
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(model.countEstimated());
    const int top = view.rowAt(0);
    ASSERT_GE(top, 0);
    EXPECT_EQ(model.loader().heldRow(top), nullptr);
    EXPECT_EQ(model.data(model.index(top, 0)).toString(), QString());

    source.finishCount();
    ASSERT_TRUE(eventually([this] { return !model.countPending(); }));
    EXPECT_EQ(model.rowCount(), Rows);
    const auto shownLast = [&view] { return view.rowAt(view.viewport()->height() - 1); };
    ASSERT_TRUE(eventually([&] { return shownLast() >= 0 && model.loader().heldRow(shownLast()); }))
        << "the rows on screen are painted again and read once the count came";
    const int last = shownLast();
    EXPECT_EQ(model.data(model.index(last, 0)).toInt(), last + 1);
    // Past the true end, the view stops at the last row; short of it, it stays where it was.
    if (GetParam() > Rows)
        EXPECT_EQ(last, Rows - 1);
    else
        EXPECT_GE(last, GetParam() - 1);
}

// In a list, shown or not (a tab behind another), Ctrl+End made while the length is a guess goes
// to the last row as known, and on to the true last row once the count came; a row beyond those
// read shows once the count came. Nothing is counted on the window's thread meanwhile.
TEST_P(EstimatedCount, CtrlEndInAListGoesOnToTheTrueLastRowOnceCounted)
{
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        ListDeclaration declaration;
        declaration.columns = columns();
        declaration.pageSize = 20;
        QWidget host;
        BrowseList list{declaration, source, QString()};
        list.panel()->setParent(&host);
        list.model().setCountAfterPage(true);
        if (shown) {
            host.resize(300, 300);
            host.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        }
        const auto id = [&list](int row) {
            return tarvo::test::heldValue(list.model(), row, QStringLiteral("BUG:ID")).toInt();
        };

        ASSERT_TRUE(list.reload().ok());
        ASSERT_TRUE(eventually([&list] { return list.model().countEstimated(); }));
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(list.view(), &end);
        EXPECT_TRUE(list.model().countEstimated());
        EXPECT_EQ(list.currentRow(), int(GetParam()) - 1);
        source.finishCount();
        ASSERT_TRUE(eventually([&list] { return !list.model().countPending(); }));
        EXPECT_EQ(list.currentRow(), Rows - 1);
        EXPECT_EQ(id(list.currentRow()), Rows);

        ASSERT_TRUE(list.reload().ok());
        ASSERT_TRUE(eventually([&list] { return list.model().countEstimated(); }));
        list.goToRow(2500);
        EXPECT_TRUE(list.model().countEstimated());
        source.finishCount();
        ASSERT_TRUE(eventually([&list] { return !list.model().countPending(); }));
        EXPECT_EQ(list.currentRow(), 2500);
        EXPECT_EQ(id(list.currentRow()), 2501);
    }
}

INSTANTIATE_TEST_SUITE_P(Guesses, EstimatedCount, ::testing::Values(qint64(3000), qint64(50000)),
                         [](const ::testing::TestParamInfo<qint64> &info) {
                             return info.param < Rows ? std::string("Low") : std::string("High");
                         });

// A guess of no more rows than the first page holds leaves the page as it is until the count.
TEST(EstimatedCountSmall, AGuessWithinThePageIsNotShown)
{
    GuessingSource source{5};
    BrowseListModel model{source, columns()};
    model.setPageSize(20);
    model.setCountAfterPage(true);
    ASSERT_TRUE(model.reload().ok());
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(model.countEstimated());
    EXPECT_EQ(model.rowCount(), 20);
    source.finishCount();
    ASSERT_TRUE(eventually([&] { return !model.countPending(); }));
    EXPECT_EQ(model.rowCount(), Rows);
}

// A count that comes while a table without row numbers shows the end of the first page, scrolled
// as far as it goes with a part of a row to spare: the table shows a whole row at its top again,
// which brings the first rows the count adds on screen, and they are read.
TEST(EstimatedCountSmall, RowsACountBringsOnScreenAreRead)
{
    GuessingSource source{5};
    BrowseListModel model{source, columns()};
    model.setPageSize(20);
    model.setCountAfterPage(true);
    QTableView view;
    view.setModel(&model);
    new CountedRowsLayout(model, &view);
    view.verticalHeader()->hide();
    view.verticalHeader()->setDefaultSectionSize(20);
    ASSERT_TRUE(model.reload().ok());
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Six rows and a half on screen.
    view.resize(300, view.height() - view.viewport()->height() + 130);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(view.rowAt(view.viewport()->height() - 1), 19);

    source.finishCount();
    ASSERT_TRUE(eventually([&] { return !model.countPending(); }));
    ASSERT_TRUE(tarvo::test::listsIdle());
    const int last = view.rowAt(view.viewport()->height() - 1);
    ASSERT_GE(last, 20);
    for (int row = std::max(view.rowAt(0), 0); row <= last; ++row)
        EXPECT_NE(model.loader().heldRow(row), nullptr) << "row " << row << " on screen is not held";
}

// A count in soon after the page makes the guess needless: the list's length changes once, to the
// count (each change costs the window's thread time in proportion to the rows), and the guess is
// never shown.
TEST(EstimatedCountSmall, ACountInSoonChangesTheLengthOnce)
{
    GuessingSource source{50000};
    BrowseListModel model{source, columns()};
    model.setPageSize(20);
    model.setCountAfterPage(true);
    model.setGuessHold(60000);
    int guessesShown = 0, lengthChanges = 0;
    QObject::connect(&model, &BrowseListModel::countEstimateShown, [&] { ++guessesShown; });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++lengthChanges; });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&] { ++lengthChanges; });
    ASSERT_TRUE(model.reload().ok());
    ASSERT_TRUE(eventually([&] { return source.guessedOn.load() != nullptr; }));
    source.finishCount();
    ASSERT_TRUE(eventually([&] { return !model.countPending(); }));
    EXPECT_EQ(guessesShown, 0);
    EXPECT_EQ(lengthChanges, 1);
    EXPECT_FALSE(model.countEstimated());
    EXPECT_EQ(model.rowCount(), Rows);
}

// Reloads made together (one click that changes two things) start one count, the last's, on the
// worker: none is begun only to be cancelled.
TEST(EstimatedCountSmall, ReloadsMadeTogetherCountOnce)
{
    GuessingSource source{50000};
    BrowseListModel model{source, columns()};
    model.setPageSize(20);
    model.setCountAfterPage(true);
    ASSERT_TRUE(model.reload().ok());
    // Time for a count started there and then to begin on the worker, the events not processed.
    for (int i = 0; i < 50 && source.runs == 0; ++i)
        QThread::msleep(5);
    ASSERT_TRUE(model.reload().ok());
    source.finishCount();
    ASSERT_TRUE(eventually([&] { return !model.countPending(); }));
    EXPECT_EQ(source.runs, 1);
    EXPECT_EQ(model.rowCount(), Rows);
}

} // namespace
} // namespace estimatedcount
