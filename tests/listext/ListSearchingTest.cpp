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
// for between the first and the last page meanwhile come with the ids, the last page before them
// (read without them, where the length known puts its rows until the ids set them right). A read
// anew after that counts again.
TEST_P(ListSearching, ALengthKnownFromTheSearchShowsWithTheFirstPageAndTheIdsSetItRight)
{
    m_loader->setWindowPages(2); // row 110 is far from the first page: its page is the last one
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
            // Between the first and the last page the rows wait for the ids: shown empty, not
            // read here.
            EXPECT_EQ(m_loader->rowShown(60), nullptr);
            QCoreApplication::processEvents();
            // The last page is read on the pager without them, where the length known puts it.
            ASSERT_TRUE(eventually([&] { return m_loader->rowShown(110) != nullptr; }));
            EXPECT_TRUE(m_loader->state() & Loading::AwaitingIds);
            const int at = int(110 - (c.known - 120));
            EXPECT_EQ(
                m_loader->heldRow(110)->values.value(m_source->fieldIndex(QStringLiteral("BUG:ID"))).toInt(),
                every[size_t(at)]);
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

INSTANTIATE_TEST_SUITE_P(
    Stores, ListSearching,
    ::testing::Combine(::testing::Values(data::StoreKind::Sqlite, data::StoreKind::Postgres),
                       ::testing::Values(Case{"search", Loading::Searching, Arrives::Cancel})),
    nameOf);

} // namespace
