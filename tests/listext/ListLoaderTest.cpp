#include "listext/ListLoading.h"
#include "listext/ViewRowSource.h"
#include "listext/WorkerGate.h"
#include "platform/data/Dictionary.h"
#include "platform/data/RecordReader.h"
#include "platform/data/Session.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/StatementStop.h"
#include "platform/data/Store.h"
#include "platform/data/expr/NumberSet.h"
#include "support/Eventually.h"
#include "support/PostgresServer.h"
#include "support/SmallBugStore.h"
#include "support/TempDir.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>

using namespace tarvo;
using namespace tarvo::listext;
using namespace tarvo::listext::loadertest;
using tarvo::test::eventually;
using tarvo::test::WorkerGate;

namespace {

// The list is brought into a state with its worker held there; a reload, a refresh or a Cancel
// arrives; the worker goes on. Whatever the held read brings after that is of no use: the list
// ends idle, in the order and at the row the last request asked for, and nothing asked of it in
// between waited for the worker.
TEST_P(ListLoading, ARequestArrivingWhileAWorkerReadsOvertakesIt)
{
    const Case c = std::get<1>(GetParam());
    if (c.held == Loading::Estimated && std::get<0>(GetParam()) == data::StoreKind::Sqlite)
        GTEST_SKIP() << "SQLite's counts are quick enough to wait for: it guesses none";
    std::vector<std::pair<quint64, int>> placed; // the answers to reads anew
    QObject::connect(m_loader.get(), &ListLoader::placed, m_loader.get(),
                     [&placed](quint64 request, int row) { placed.emplace_back(request, row); });
    QSignalSpy cancelled(m_loader.get(), &ListLoader::readCancelled);
    QSignalSpy orderKept(m_loader.get(), &ListLoader::orderCancelled);
    std::vector<SortKey> order; // the list's order once it is idle again
    if (c.held == Loading::Placing) {
        // Sorted, then a row added before the one a refresh keeps beyond the first page.
        ASSERT_TRUE(m_loader->setOrder(byStatus).ok());
        ASSERT_TRUE(idle());
        ASSERT_GT(idAt(60), 0); // the row the user looks at
        ASSERT_NO_FATAL_FAILURE(add(1000, QStringLiteral("0")));
    }
    int keptId = -1;       // the issue a refresh keeps
    quint64 refreshed = 0; // its request
    {
        WorkerGate gate(c.held == Loading::Placing ? Loading::AwaitingIds : c.held);
        switch (c.held) {
        case Loading::Counting:
        case Loading::Estimated:
            ASSERT_TRUE(m_loader->reload().ok());
            break;
        case Loading::Placing: {
            order = byStatus;
            ASSERT_TRUE(m_loader->refresh(60).ok());
            break;
        }
        default:
            ASSERT_TRUE(m_loader->setOrder(byStatus).ok());
            order = byStatus;
            break;
        }
        ASSERT_TRUE(gate.reached());
        if (c.held == Loading::AwaitingIds) {
            ASSERT_TRUE(eventually([&] { return !(m_loader->state() & Loading::Sorting); }));
            EXPECT_EQ(m_loader->row(m_loader->length() - 1), nullptr);
            EXPECT_TRUE(m_loader->state() & Loading::RowsAwaited);
        }
        if (c.held == Loading::Estimated) {
            ASSERT_TRUE(eventually([&] { return bool(m_loader->state() & Loading::Estimated); }));
        }
        EXPECT_TRUE(m_loader->state() & c.held);
        // Nothing asked of the list waits for the held worker.
        EXPECT_GE(m_loader->length(), 0);
        (void)m_loader->row(0);
        (void)m_loader->row(m_loader->length() - 1);

        switch (c.arrives) {
        case Arrives::Reload:
            ASSERT_TRUE(m_loader->reload().ok());
            break;
        case Arrives::Refresh: {
            keptId = idAt(3);
            ASSERT_GT(keptId, 0);
            auto at = m_loader->refresh(3);
            ASSERT_TRUE(at.ok()) << at.error().message.toStdString();
            refreshed = at.value();
            break;
        }
        case Arrives::Cancel:
            m_loader->cancelRead();
            break;
        }
        gate.open();
    }
    ASSERT_TRUE(idle());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(idle());

    if (c.arrives == Arrives::Cancel && c.held == Loading::Sorting) {
        // A sort cancelled before its page came keeps the order the list had.
        EXPECT_EQ(orderKept.count(), 1);
        EXPECT_EQ(listed(), expected({}));
        return;
    }
    if (c.arrives == Arrives::Cancel && c.held == Loading::Placing) {
        // A read anew cancelled while it waited: the list has no rows until it is read again.
        EXPECT_EQ(cancelled.count(), 1);
        EXPECT_EQ(m_loader->length(), 0);
        return;
    }
    EXPECT_EQ(cancelled.count(), 0);
    EXPECT_EQ(orderKept.count(), 0);
    EXPECT_EQ(listed(), expected(order));
    if (keptId > 0) {
        // One answer to the refresh, its issue's row; the held read's, if any, carries its own id.
        const auto isRefresh = [&](const std::pair<quint64, int> &answer) {
            return answer.first == refreshed;
        };
        ASSERT_EQ(std::count_if(placed.begin(), placed.end(), isRefresh), 1);
        EXPECT_EQ(idAt(std::find_if(placed.begin(), placed.end(), isRefresh)->second), keptId);
    }
}

class ListReordering : public ListLoading {};

// A list sorted on the worker is read anew under another filter (a tab) and, while the worker
// sorts that read's first page, the user sorts again (the same column, the other way, or no sort).
// The sort overtakes the read: the list ends with the new filter's rows and length, its last row
// read, and nothing left waiting.
TEST_P(ListReordering, ASortWhileAReadAnewWaitsForTheWorkerTakesTheNewListsLength)
{
    const QString fewer = QStringLiteral("BUG:Status <> 'a'");
    ListLoader::setLongListRows(50); // the filtered list sorts on the worker too
    const struct {
        const char *what;
        std::vector<SortKey> order;
    } sorts[] = {
        {"again", byStatus},
        {"descending", {{QStringLiteral("BUG:Status"), true, true}}},
        {"none", {}},
    };
    for (const auto &c : sorts) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_loader->setFilter({}).ok());
        ASSERT_TRUE(m_loader->setOrder(byStatus).ok());
        ASSERT_TRUE(idle());
        ASSERT_EQ(m_loader->length(), 120);
        {
            WorkerGate gate(Loading::Sorting);
            ASSERT_TRUE(m_loader->setFilter(fewer).ok());
            ASSERT_TRUE(gate.reached());
            ASSERT_TRUE(m_loader->setOrder(c.order).ok());
            gate.open();
        }
        ASSERT_TRUE(idle());
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(idle());
        const std::vector<int> want = expected(c.order, fewer);
        ASSERT_EQ(want.size(), 80u);
        EXPECT_EQ(m_loader->length(), 80);
        EXPECT_NE(m_loader->row(m_loader->length() - 1), nullptr);
        EXPECT_EQ(listed(), want);
        EXPECT_EQ(m_loader->state(), LoadingStates(Loading::Idle));
    }
}

// Reads anew whose place is known at once (a short list in its key order, read here): the row is
// told by placed() once the events are next processed, never before the call returned, and once;
// knownPlace() tells it meanwhile. A read anew before then overtakes the one before it, which is
// not answered.
TEST_P(ListReordering, APlaceKnownAtOnceIsToldOnceUnlessOvertaken)
{
    ListLoader::setLongListRows(1000);
    std::vector<std::pair<quint64, int>> placed;
    QObject::connect(m_loader.get(), &ListLoader::placed, m_loader.get(),
                     [&placed](quint64 request, int row) { placed.emplace_back(request, row); });
    const Result<quint64> first = m_loader->reloadAt(m_source->rowKey(*m_loader->row(10)));
    ASSERT_TRUE(first.ok());
    EXPECT_TRUE(placed.empty());
    EXPECT_EQ(m_loader->knownPlace(first.value()), 10);
    const Result<quint64> second = m_loader->refresh(20);
    ASSERT_TRUE(second.ok());
    EXPECT_TRUE(placed.empty());
    EXPECT_EQ(m_loader->knownPlace(first.value()), std::nullopt);
    EXPECT_EQ(m_loader->knownPlace(second.value()), 20);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const std::vector<std::pair<quint64, int>> once{{second.value(), 20}};
    EXPECT_EQ(placed, once);
    EXPECT_EQ(m_loader->knownPlace(second.value()), std::nullopt);
}

// The last row of a list sorted on the worker, asked for before the ids of every row are in, waits
// for them; another writer adds an issue meanwhile, so the ids come stale. Once they are in, the
// row is read and no row is left waiting: nothing raised stays raised with nothing under way.
TEST_P(ListReordering, RowsNeverStayAwaitedWithNoReadOfIdsUnderWay)
{
    {
        WorkerGate gate(Loading::AwaitingIds);
        ASSERT_TRUE(m_loader->setOrder(byStatus).ok());
        ASSERT_TRUE(gate.reached());
        ASSERT_TRUE(eventually([&] { return !(m_loader->state() & Loading::Sorting); }));
        EXPECT_EQ(m_loader->row(m_loader->length() - 1), nullptr);
        EXPECT_TRUE(m_loader->state() & Loading::RowsAwaited);
        ASSERT_NO_FATAL_FAILURE(add(1000, QStringLiteral("0")));
        gate.open();
    }
    ASSERT_TRUE(eventually([&] { return !(m_loader->state() & Loading::AwaitingIds); }));
    const auto settled = [&] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        (void)m_loader->row(m_loader->length() - 1);
        return m_loader->state() == LoadingStates(Loading::Idle);
    };
    EXPECT_TRUE(eventually(settled)) << "still " << int(m_loader->state());
    EXPECT_NE(m_loader->row(m_loader->length() - 1), nullptr);
}

// Another writer changes a row on the screen of a list sorted on the worker, and the list is read
// anew while the ids of every row are read again: the row shows its new values at once, where it
// stood, and moves to its new place once the ids are in.
TEST_P(ListReordering, AChangeToARowShownShowsBeforeTheIdsAreReadAgain)
{
    ASSERT_TRUE(m_loader->setOrder(byStatus).ok());
    ASSERT_TRUE(idle());
    const int status = m_source->fieldIndex(QStringLiteral("BUG:Status"));
    const SourceRow *shown = m_loader->rowShown(5);
    ASSERT_NE(shown, nullptr);
    data::Record issue = m_bugs->newRecord();
    ASSERT_TRUE(m_bugs->fetchRow(m_source->rowKey(*shown), issue).ok());
    const int id = idAt(5);
    issue.setValue(QStringLiteral("Status"), QStringLiteral("zz"));
    ASSERT_TRUE(m_bugs->update(issue).ok());
    {
        WorkerGate gate(Loading::AwaitingIds);
        ASSERT_TRUE(m_loader->refresh(5).ok());
        ASSERT_TRUE(gate.reached());
        EXPECT_TRUE(eventually([&] {
            const SourceRow *row = m_loader->rowShown(5);
            return row && row->values.value(status).toString() == QLatin1String("zz");
        }));
        EXPECT_EQ(idAt(5), id);
        EXPECT_TRUE(m_loader->state() & Loading::Placing);
    }
    ASSERT_TRUE(idle());
    EXPECT_EQ(listed(), expected(byStatus));
    EXPECT_EQ(idAt(m_loader->length() - 1), id);
}

const Case cases[] = {
    {"counting_reload", Loading::Counting, Arrives::Reload},
    {"counting_refresh", Loading::Counting, Arrives::Refresh},
    {"counting_cancel", Loading::Counting, Arrives::Cancel},
    {"estimated_reload", Loading::Estimated, Arrives::Reload},
    {"estimated_refresh", Loading::Estimated, Arrives::Refresh},
    {"estimated_cancel", Loading::Estimated, Arrives::Cancel},
    {"sorting_reload", Loading::Sorting, Arrives::Reload},
    {"sorting_refresh", Loading::Sorting, Arrives::Refresh},
    {"sorting_cancel", Loading::Sorting, Arrives::Cancel},
    {"awaitingids_reload", Loading::AwaitingIds, Arrives::Reload},
    {"awaitingids_refresh", Loading::AwaitingIds, Arrives::Refresh},
    {"awaitingids_cancel", Loading::AwaitingIds, Arrives::Cancel},
    {"placing_reload", Loading::Placing, Arrives::Reload},
    {"placing_refresh", Loading::Placing, Arrives::Refresh},
    {"placing_cancel", Loading::Placing, Arrives::Cancel},
};

INSTANTIATE_TEST_SUITE_P(Stores, ListLoading,
                         ::testing::Combine(::testing::Values(data::StoreKind::Sqlite,
                                                              data::StoreKind::Postgres),
                                            ::testing::ValuesIn(cases)),
                         nameOf);

INSTANTIATE_TEST_SUITE_P(
    Stores, ListReordering,
    ::testing::Combine(::testing::Values(data::StoreKind::Sqlite, data::StoreKind::Postgres),
                       ::testing::Values(Case{"sort", Loading::Sorting, Arrives::Reload})),
    nameOf);

} // namespace
