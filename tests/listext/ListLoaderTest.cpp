#include "listext/ListLoader.h"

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
using tarvo::test::eventually;
using tarvo::test::WorkerGate;

namespace {

// What arrives while the list waits for a worker.
enum class Arrives { Reload, Refresh, Cancel };

struct Case {
    const char *what;
    Loading held; // where the worker is held
    Arrives arrives;
};

std::string nameOf(const ::testing::TestParamInfo<std::tuple<data::StoreKind, Case>> &info)
{
    return std::string(std::get<0>(info.param) == data::StoreKind::Postgres ? "PostgreSQL_" : "SQLite_") +
           std::get<1>(info.param).what;
}

// 120 issues of three statuses, paged 25 rows at a time; lists of 100 rows and more sort on the
// worker, and the list counts after its first page.
class ListLoading : public ::testing::TestWithParam<std::tuple<data::StoreKind, Case>> {
  protected:
    void SetUp() override
    {
        if (std::get<0>(GetParam()) == data::StoreKind::Postgres) {
            auto &pg = test::PostgresServer::instance();
            ASSERT_TRUE(pg.available()) << pg.reason().toStdString();
            ASSERT_TRUE(pg.dropSchema(QStringLiteral("tarvo")));
            pg.writeDatabaseIni(m_dir.path());
        }
        auto dict = data::Dictionary::open(test::smallBugDictionary(), m_dir.path());
        ASSERT_TRUE(dict.ok()) << dict.error().message.toStdString();
        m_dictionary = std::move(dict.value());
        m_session = m_dictionary->createSession(1, &m_reporter);
        m_bugs = m_session->file(QStringLiteral("Bugs"));
        ASSERT_TRUE(m_bugs->open().ok());
        for (int i = 1; i <= 120; ++i)
            ASSERT_NO_FATAL_FAILURE(add(i, QStringList{"b", "C", "a"}.at(i % 3)));
        m_source = std::make_unique<ViewRowSource>(*m_bugs, QStringLiteral("BUG:KeyID"));
        m_loader = std::make_unique<ListLoader>(*m_source);
        m_loader->setPageSize(25);
        m_loader->setCountAfterPage(true);
        m_loader->setGuessHold(0);
        m_loader->setWorkerReads(true);
        ListLoader::setLongListRows(100);
        ASSERT_TRUE(m_loader->reload().ok());
        ASSERT_TRUE(idle());
    }
    void TearDown() override
    {
        m_loader.reset();
        ListLoader::setLongListRows(m_longRows);
    }

    void add(int id, const QString &status)
    {
        data::Record r = m_bugs->newRecord();
        r.setValue(QStringLiteral("ID"), id);
        r.setValue(QStringLiteral("Status"), status);
        ASSERT_TRUE(m_bugs->insert(r).ok());
    }
    bool idle() const
    {
        return eventually([this] { return m_loader->state() == LoadingStates(Loading::Idle); });
    }
    // The IDs of every row, as the list reads them now.
    std::vector<int> listed()
    {
        std::vector<int> ids;
        for (int row = 0; row < m_loader->length(); ++row) {
            const SourceRow *r = m_loader->row(row);
            ids.push_back(r ? r->values.value(m_source->fieldIndex(QStringLiteral("BUG:ID"))).toInt() : -1);
        }
        return ids;
    }
    // The IDs of every issue in the order (and under the filter), read apart from the list.
    std::vector<int> expected(const std::vector<SortKey> &order, const QString &filter = {})
    {
        ViewRowSource own(*m_bugs, QStringLiteral("BUG:KeyID"));
        EXPECT_TRUE(own.setOrder(order).ok());
        EXPECT_TRUE(own.setFilter(filter).ok());
        std::vector<int> ids;
        auto reader = readAllRows(own, 50);
        SourceRow row;
        for (auto more = reader->next(row); more.ok() && *more; more = reader->next(row))
            ids.push_back(row.values.value(own.fieldIndex(QStringLiteral("BUG:ID"))).toInt());
        return ids;
    }
    int idAt(int row)
    {
        const SourceRow *r = m_loader->row(row);
        return r ? r->values.value(m_source->fieldIndex(QStringLiteral("BUG:ID"))).toInt() : -1;
    }

    const qint64 m_longRows = ListLoader::longListRows();
    test::TempDir m_dir;
    test::SilentReporter m_reporter;
    std::unique_ptr<data::Dictionary> m_dictionary;
    std::unique_ptr<data::Session> m_session;
    data::FileManager *m_bugs = nullptr;
    std::unique_ptr<ViewRowSource> m_source;
    std::unique_ptr<ListLoader> m_loader;
};

const std::vector<SortKey> byStatus{{QStringLiteral("BUG:Status"), false, true}};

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

// A search runs on a worker of its own beside the list: reads anew go on meanwhile, and its Cancel
// stops it with what it found until then, which still comes; a newer search drops an older one's.
class ListSearching : public ListLoading {
  protected:
    // "Only tagged" with these tags: a set large enough to be read by ids on the worker.
    void filterByTags(std::shared_ptr<std::vector<qint64>> numbers)
    {
        data::expr::NumberSet tagged;
        tagged.numbers = std::move(numbers);
        m_source->names().bind(QStringLiteral("TaggedIDs"), QVariant::fromValue(tagged),
                               data::expr::ValueType::Text);
        ASSERT_TRUE(m_source->setFilter(QStringLiteral("INSTRING('|' & BUG:ID & '|',TaggedIDs,1,1)")).ok());
    }
    // The window's own connection never makes the set of tags.
    void expectNoSetOnTheWindowsConnection()
    {
        auto conn = m_session->store().connection();
        ASSERT_TRUE(conn.ok());
        const data::SqlDialect &dialect = (*conn)->store().dialect();
        auto sets = (*conn)->exec(dialect.temporaryTablesNewestFirst(QStringLiteral("\\_tarvo\\_set\\_%")));
        ASSERT_TRUE(sets.ok()) << sets.error().message.toStdString();
        EXPECT_FALSE(sets.value()->next()) << "a set made on the window's connection";
    }
};
class ListReordering : public ListLoading {};

TEST_P(ListSearching, RunsBesideTheListAndItsCancelKeepsWhatItFound)
{
    struct Searched {
        size_t found = 0;
        bool stopped = false;
    };
    std::vector<Searched> searched;
    QObject::connect(m_loader.get(), &ListLoader::searched, m_loader.get(),
                     [&searched](const Result<std::vector<TagQueue::Tag>> &found, bool stopped, quint64) {
                         EXPECT_TRUE(found.ok());
                         searched.push_back({found.ok() ? found->size() : 0, stopped});
                     });
    std::atomic<bool> holding{false};
    // Finds issue 7 at once, then waits for a stop before it would find more.
    const ListLoader::Search search =
        [&holding](WorkerStop &,
                   const std::function<bool(qint64)> &progress) -> Result<std::vector<TagQueue::Tag>> {
        std::vector<TagQueue::Tag> found{{7}};
        holding = true;
        while (progress(1))
            QThread::msleep(1);
        return found;
    };
    m_loader->search(search, 10);
    ASSERT_TRUE(eventually([&] { return holding.load(); }));
    EXPECT_TRUE(m_loader->state() & Loading::Searching);
    ASSERT_TRUE(m_loader->reload().ok());
    ASSERT_TRUE(m_loader->setOrder(byStatus).ok());
    ASSERT_TRUE(eventually([&] { return !(m_loader->state() & (Loading::Sorting | Loading::AwaitingIds)); }));
    EXPECT_TRUE(m_loader->state() & Loading::Searching);
    EXPECT_EQ(listed(), expected(byStatus));

    m_loader->cancelSearch();
    ASSERT_TRUE(eventually([&] { return searched.size() == 1; }));
    EXPECT_EQ(searched.front().found, 1u);
    EXPECT_TRUE(searched.front().stopped);
    EXPECT_FALSE(m_loader->state() & Loading::Searching);

    // A search started while another runs: only the newer one answers.
    holding = false;
    m_loader->search(search, 10);
    ASSERT_TRUE(eventually([&] { return holding.load(); }));
    m_loader->search(
        [](WorkerStop &, const std::function<bool(qint64)> &) -> Result<std::vector<TagQueue::Tag>> {
            return std::vector<TagQueue::Tag>{{8}, {9}};
        },
        10);
    ASSERT_TRUE(eventually([&] { return searched.size() == 2; }));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(searched.size(), 2u);
    EXPECT_EQ(searched.back().found, 2u);
    EXPECT_FALSE(searched.back().stopped);
}

// A Cancel stops the statement a search runs on its worker's connection, one that would never end
// by itself (SQLite interrupts it, the server cancels it); the search ends with what it found.
TEST_P(ListSearching, ACancelStopsTheStatementUnderWay)
{
    bool stopped = false, ended = false;
    QObject::connect(m_loader.get(), &ListLoader::searched, m_loader.get(),
                     [&](const Result<std::vector<TagQueue::Tag>> &found, bool wasStopped, quint64) {
                         EXPECT_TRUE(found.ok());
                         stopped = wasStopped;
                         ended = true;
                     });
    std::atomic<bool> running{false};
    data::Store *store = &m_session->store();
    m_loader->search(
        [store, &running](WorkerStop &stop,
                          const std::function<bool(qint64)> &) -> Result<std::vector<TagQueue::Tag>> {
            auto conn = store->connection();
            if (!conn)
                return conn.error();
            const data::StatementStop stops(stop, **conn);
            running = true;
            std::vector<qint64> none;
            (void)data::RecordReader::readIntegers(
                **conn,
                QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
                               "SELECT x FROM n WHERE x < 0"),
                {}, none);
            return std::vector<TagQueue::Tag>{{5}};
        },
        10);
    ASSERT_TRUE(eventually([&] { return running.load(); }));
    QThread::msleep(50); // the statement runs
    m_loader->cancelSearch();
    ASSERT_TRUE(eventually([&] { return ended; }));
    EXPECT_TRUE(stopped);
}

// Ending a search (its window closes) waits for it within a bound only: a search that does not
// stop (a server that no longer answers) is handed on, the window's thread goes on, the loader
// goes without waiting, and the search ends later with the values it holds.
TEST_P(ListSearching, EndingASearchThatDoesNotStopWaitsOnlyWithinItsBound)
{
    const auto release = std::make_shared<std::atomic<bool>>(false);
    const auto ended = std::make_shared<std::atomic<bool>>(false);
    const auto held = std::make_shared<QString>(QStringLiteral("its own value"));
    m_loader->search(
        [release, ended, held](WorkerStop &,
                               const std::function<bool(qint64)> &) -> Result<std::vector<TagQueue::Tag>> {
            while (!*release)
                QThread::msleep(1);
            *ended = *held == QStringLiteral("its own value");
            return std::vector<TagQueue::Tag>{};
        },
        10);
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(m_loader->endSearch(100));
    EXPECT_FALSE(m_loader->state() & Loading::Searching);
    m_loader.reset();
    EXPECT_LT(took.elapsed(), 1000);
    *release = true;
    EXPECT_TRUE(eventually([&] { return ended->load(); }));
}

// "Only tagged" with many tags: the worker reads the list's ids with the tags' set, and the list
// reads its rows by those ids alone, so the set is never made on the window's connection.
TEST_P(ListSearching, TaggedRowsAreReadByTheirIdsWithoutTheSetOnTheWindowsConnection)
{
    const std::vector<int> every = listed();
    ASSERT_EQ(every.size(), 120u);
    auto numbers = std::make_shared<std::vector<qint64>>();
    for (qint64 id = 120; id >= 1; --id)
        numbers->push_back(id);
    for (qint64 id = 100000; id < 120000; ++id)
        numbers->push_back(id);
    ASSERT_NO_FATAL_FAILURE(filterByTags(numbers));
    ASSERT_TRUE(m_loader->reload().ok());
    ASSERT_TRUE(idle());
    EXPECT_EQ(listed(), every);

    // The list read anew at a row that is not tagged: it is not looked for by the filter here.
    auto fewer = std::make_shared<std::vector<qint64>>(*numbers);
    fewer->erase(std::remove(fewer->begin(), fewer->end(), qint64(every.front())), fewer->end());
    ASSERT_NO_FATAL_FAILURE(filterByTags(fewer));
    const qint64 untagged = m_source->rowKey(*m_loader->row(0));
    ASSERT_TRUE(m_loader->reloadAt(untagged).ok());
    ASSERT_TRUE(idle());
    EXPECT_EQ(listed(), std::vector<int>(every.begin() + 1, every.end()));

    expectNoSetOnTheWindowsConnection();
}

// "Only tagged" right after a search that found the tagged rows: the list shows the length the
// search knew with its first page, before the ids of every row come, and those ids set it right
// where another writer changed the list in between (a row found gone, or one more); rows asked
// for beyond the first page meanwhile come with the ids. A read anew after that counts again.
TEST_P(ListSearching, ALengthKnownFromTheSearchShowsWithTheFirstPageAndTheIdsSetItRight)
{
    const std::vector<int> every = listed();
    ASSERT_EQ(every.size(), 120u);
    auto numbers = std::make_shared<std::vector<qint64>>();
    for (qint64 id = 1; id <= 120; ++id)
        numbers->push_back(id);
    for (qint64 id = 100000; id < 120000; ++id)
        numbers->push_back(id);
    ASSERT_NO_FATAL_FAILURE(filterByTags(numbers));
    const struct {
        const char *what;
        qint64 known;
    } cases[] = {{"as found", 120}, {"one found is gone since", 121}, {"one more since", 119}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QSignalSpy rowsIn(m_loader.get(), &ListLoader::rowsIn);
        {
            WorkerGate gate(Loading::AwaitingIds);
            m_loader->expectLength(c.known);
            ASSERT_TRUE(m_loader->reload().ok());
            ASSERT_TRUE(gate.reached());
            ASSERT_TRUE(eventually([&] { return !(m_loader->state() & Loading::Sorting); }));
            EXPECT_EQ(m_loader->length(), c.known);
            EXPECT_FALSE(m_loader->state() & Loading::Counting);
            EXPECT_EQ(idAt(0), every.front());
            // Beyond the first page the rows wait for the ids: shown empty, not read here.
            EXPECT_EQ(m_loader->rowShown(110), nullptr);
            gate.open();
        }
        ASSERT_TRUE(idle());
        EXPECT_EQ(m_loader->length(), 120);
        EXPECT_FALSE(rowsIn.isEmpty()) << "the rows asked for meanwhile were never painted again";
        EXPECT_EQ(listed(), every);
    }
    // Known for one read only: the next one counts its rows by their ids.
    {
        WorkerGate gate(Loading::AwaitingIds);
        ASSERT_TRUE(m_loader->reload().ok());
        ASSERT_TRUE(gate.reached());
        ASSERT_TRUE(eventually([&] { return !(m_loader->state() & Loading::Sorting); }));
        EXPECT_TRUE(m_loader->state() & Loading::Counting);
    }
    ASSERT_TRUE(idle());
    EXPECT_EQ(m_loader->length(), 120);
}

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

// Reads anew whose place is known at once (an index serves the order): the row is told by placed()
// once the events are next processed, never before the call returned, and once; knownPlace()
// tells it meanwhile. A read anew before then overtakes the one before it, which is not answered.
TEST_P(ListReordering, APlaceKnownAtOnceIsToldOnceUnlessOvertaken)
{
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

// "Only tagged" with many tags on a list of one range (here: priority 0, as a program's issues),
// and another writer, on a connection of its own as another copy is, moves a tagged issue out of
// that range. The list's ids are read again on the pager as the user moves on: the issue is left
// out (not shown with its new value, nor a row left empty at the end) and the list is one row
// shorter; the set is still never made on the window's connection.
TEST_P(ListSearching, AnotherWritersChangeLeavesARowReadByIdOutOfTheList)
{
    m_loader->setWindowPages(2); // 50 of the 120 rows held at once
    auto numbers = std::make_shared<std::vector<qint64>>();
    for (qint64 id = 1; id < 20000; ++id)
        numbers->push_back(id);
    ASSERT_TRUE(m_source->setBaseFilter(QStringLiteral("BUG:Priority = 0")).ok());
    ASSERT_NO_FATAL_FAILURE(filterByTags(numbers));
    ASSERT_TRUE(m_loader->reload().ok());
    ASSERT_TRUE(idle());
    // The rows as the user sees them, moving down the list: each asked for as a view asks, read
    // on the pager.
    auto shown = [this] {
        std::vector<int> ids;
        const int idColumn = m_source->fieldIndex(QStringLiteral("BUG:ID"));
        for (int row = 0; row < m_loader->length(); ++row) {
            m_loader->keepUp();
            const SourceRow *r = nullptr;
            for (int tries = 0; tries < 5 && !r; ++tries) {
                r = m_loader->rowShown(row);
                EXPECT_TRUE(eventually([this] { return !m_loader->asking(); }));
            }
            ids.push_back(r ? r->values.value(idColumn).toInt() : -1);
        }
        return ids;
    };
    std::vector<int> every(120);
    std::iota(every.begin(), every.end(), 1);
    ASSERT_EQ(shown(), every);
    ASSERT_GE(m_loader->firstHeld(), 60); // the issue moved is among the rows held

    auto other = data::Dictionary::open(test::smallBugDictionary(), m_dir.path());
    ASSERT_TRUE(other.ok()) << other.error().message.toStdString();
    auto session = other.value()->createSession(2, &m_reporter);
    data::FileManager *bugs = session->file(QStringLiteral("Bugs"));
    ASSERT_TRUE(bugs->open().ok());
    data::Record issue = bugs->newRecord();
    issue.setValue(QStringLiteral("ID"), 100);
    ASSERT_TRUE(bugs->fetch(QStringLiteral("BUG:KeyID"), issue).ok());
    const data::Record stored = issue;
    issue.setValue(QStringLiteral("Priority"), 7);
    ASSERT_TRUE(bugs->update(issue, stored).ok());

    every.erase(std::find(every.begin(), every.end(), 100));
    EXPECT_EQ(shown(), every);
    EXPECT_EQ(m_loader->length(), 119);

    expectNoSetOnTheWindowsConnection();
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
    Stores, ListSearching,
    ::testing::Combine(::testing::Values(data::StoreKind::Sqlite, data::StoreKind::Postgres),
                       ::testing::Values(Case{"search", Loading::Searching, Arrives::Cancel})),
    nameOf);

INSTANTIATE_TEST_SUITE_P(
    Stores, ListReordering,
    ::testing::Combine(::testing::Values(data::StoreKind::Sqlite, data::StoreKind::Postgres),
                       ::testing::Values(Case{"sort", Loading::Sorting, Arrives::Reload})),
    nameOf);

} // namespace
