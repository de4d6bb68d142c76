#include "listext/ViewRowSource.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/BrowseListModel.h"
#include "listext/ui/IssueFolder.h"
#include "listext/ui/ListsIdle.h"
#include "listext/ui/StatusIssues.h"
#include "platform/data/Connection.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "support/Eventually.h"
#include "support/SmallBugStore.h"
#include "support/StatementTrace.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

using namespace tarvo;
using namespace tarvo::listext;
using namespace tarvo::listext::ui;
using tarvo::listext::test::IssueFolder;
using tarvo::test::eventually;
using tarvo::test::shownData;

namespace {

// The issues of a real data folder in a list that holds three pages of twenty, on SQLite and on
// the PostgreSQL test server: what a view asks of the model for rows not held is only asked for,
// and read on the loader's pager.
class ShownRows : public ::testing::TestWithParam<data::StoreKind> {
  protected:
    void SetUp() override
    {
        issues = IssueFolder::forTest(dir, GetParam());
        if (!issues)
            return;
        source = std::make_unique<ViewRowSource>(issues->file(QStringLiteral("Bugs")),
                                                 QStringLiteral("BUG:KeyID"));
        model = std::make_unique<BrowseListModel>(*source, tarvo::listext::test::statusColumns());
        model->setPageSize(20);
        model->setWindowPages(3);
        ASSERT_TRUE(model->reload().ok());
        ASSERT_EQ(model->rowCount(), IssueFolder::Issues);
    }
    bool ready() const { return issues != nullptr; }
    data::Connection &windowsConnection() { return *issues->session().store().connection().value(); }
    // The ids of the list in the source's order and filter now, read by a source of their own.
    std::vector<int> listedIds(const std::vector<SortKey> &order = {})
    {
        ViewRowSource other(issues->file(QStringLiteral("Bugs")), QStringLiteral("BUG:KeyID"));
        EXPECT_TRUE(other.setFilter(source->filter()).ok());
        EXPECT_TRUE(other.setOrder(order).ok());
        std::vector<int> ids;
        auto reader = readAllRows(other);
        for (SourceRow row; reader->next(row).value();)
            ids.push_back(row.values.at(other.fieldIndex(QStringLiteral("BUG:ID"))).toInt());
        return ids;
    }
    // What a view's paint asks of the rows from `row` on.
    void paint(int row)
    {
        for (int r = row; r < std::min(row + 12, model->rowCount()); ++r)
            for (int column = 0; column < model->columnCount(); ++column) {
                (void)model->data(model->index(r, column));
                CellLook look;
                (void)model->cellLook(r, column, look);
            }
        (void)model->rowCount();
    }

    tarvo::test::TempDir dir;
    std::unique_ptr<IssueFolder> issues;
    std::unique_ptr<ViewRowSource> source;
    std::unique_ptr<BrowseListModel> model;
};

// A jump to the middle, the last row, and scrolling back and forward past the rows held: the
// accessors run no statement on the window's connection, the rows come, and are announced.
TEST_P(ShownRows, AccessorsReadNothingAndTheRowsAskedForComeAnnounced)
{
    if (!ready())
        GTEST_SKIP();
    const std::vector<int> ids = listedIds();
    const struct {
        const char *what;
        int row;
    } moves[] = {{"middle", 150},
                 {"back", 135},
                 {"last", IssueFolder::Issues - 12},
                 {"back past the window", 20},
                 {"forward", 45},
                 {"forward past the window", 200}};
    for (const auto &move : moves) {
        SCOPED_TRACE(move.what);
        ASSERT_EQ(model->loader().heldRow(move.row), nullptr);
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        const QStringList statements =
            tarvo::test::statementsOn(windowsConnection(), [&] { paint(move.row); });
        EXPECT_TRUE(statements.isEmpty()) << statements.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(model->data(model->index(move.row, 0), BrowseListModel::RawValueRole).isValid());
        ASSERT_TRUE(eventually([&] { return !model->loader().asking(); }));
        for (int r = move.row; r < move.row + 12; ++r)
            EXPECT_EQ(model->data(model->index(r, 0)).toInt(), ids[size_t(r)]) << r;
        const bool announced = std::any_of(changed.begin(), changed.end(), [&](const QList<QVariant> &c) {
            return c.at(0).toModelIndex().row() <= move.row && c.at(1).toModelIndex().row() >= move.row + 11;
        });
        EXPECT_TRUE(announced);
        EXPECT_LE(model->heldCount(), 60);
    }
}

// A page on its way when the list's filter or order changes is of the list as it was: dropped,
// the list shows the new one's length and rows.
TEST_P(ShownRows, APageOfTheListAsItWasIsDropped)
{
    if (!ready())
        GTEST_SKIP();
    const std::vector<SortKey> byId{{QStringLiteral("BUG:ID"), false, false}};
    const struct {
        const char *what;
        std::function<Result<void>(BrowseListModel &)> change;
        std::vector<SortKey> order;
    } changes[] = {
        {"filter", [](BrowseListModel &m) { return m.setFilter(QStringLiteral("BUG:ID <= 50")); }, {}},
        {"order", [&](BrowseListModel &m) { return m.setOrder(byId); }, byId},
    };

    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(model->setFilter({}).ok());
        ASSERT_TRUE(model->setOrder({}).ok());
        (void)model->data(model->index(150, 0));
        // The page is asked for; its answer is still to come.
        QCoreApplication::sendPostedEvents(&model->loader(), QEvent::MetaCall);
        ASSERT_TRUE(model->loader().pageAwaited());
        ASSERT_TRUE(c.change(*model).ok());
        ASSERT_TRUE(eventually([&] { return !model->loader().asking(); }));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const std::vector<int> ids = listedIds(c.order);
        ASSERT_EQ(model->rowCount(), int(ids.size()));
        const int held = model->firstHeld() + model->heldCount();
        for (int r = model->firstHeld(); r < held; ++r)
            EXPECT_EQ(model->data(model->index(r, 0)).toInt(), ids[size_t(r)]) << r;
        EXPECT_EQ(shownData(*model, int(ids.size()) - 1).toInt(), ids.back());
    }
}

// A page that cannot be read is told, not read again here; the user's next move asks again.
TEST_P(ShownRows, AFailedPageIsToldAndAskedForAgainAtTheNextMove)
{
    if (!ready())
        GTEST_SKIP();
    const std::vector<int> ids = listedIds();
    QSignalSpy failed(&model->loader(), &ListLoader::readFailed);
    ASSERT_TRUE(
        windowsConnection().execDirect(QStringLiteral("ALTER TABLE \"Bugs\" RENAME TO \"Gone\"")).ok());
    const QStringList statements = tarvo::test::statementsOn(windowsConnection(), [&] {
        (void)model->data(model->index(150, 0));
        ASSERT_TRUE(eventually([&] { return !model->loader().asking(); }));
        paint(150);
        EXPECT_FALSE(model->loader().asking()) << "asked again at once";
    });
    EXPECT_TRUE(statements.isEmpty()) << statements.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(failed.count(), 1);
    EXPECT_NE(model->lastError().code, 0);
    EXPECT_FALSE(model->data(model->index(150, 0), BrowseListModel::RawValueRole).isValid());

    ASSERT_TRUE(
        windowsConnection().execDirect(QStringLiteral("ALTER TABLE \"Gone\" RENAME TO \"Bugs\"")).ok());
    model->loader().keepUp();
    EXPECT_EQ(shownData(*model, 150).toInt(), ids[150]);
    EXPECT_EQ(failed.count(), 1);
}

// The user scrolls twice while the page of the rows first shown is read: the rows shown at the
// last stop come once the pages asked for before them came, although those pages bring rows off
// the screen, which the view does not paint again.
TEST_P(ShownRows, RowsShownWhileEarlierPagesAreOnTheirWayCome)
{
    if (!ready())
        GTEST_SKIP();
    std::atomic<bool> holdPages{true};
    ListLoader::setPageWatcher([&holdPages](const std::function<void()> &read) {
        const QDeadlineTimer deadline(30000);
        while (holdPages && !deadline.hasExpired())
            QThread::msleep(1);
        read();
    });
    const auto unwatch = qScopeGuard([] { ListLoader::setPageWatcher({}); });
    const std::vector<int> ids = listedIds();
    QTableView view;
    view.setModel(model.get());
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(tarvo::test::listsIdle());
    for (const int top : {150, 250, 100}) {
        view.scrollTo(model->index(top, 0), QAbstractItemView::PositionAtTop);
        // Painted: its rows are asked for.
        ASSERT_TRUE(eventually([&] { return model->loader().asking(); }));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    holdPages = false;
    ASSERT_TRUE(tarvo::test::listsIdle());
    const int bottom = view.rowAt(view.viewport()->height() - 1);
    ASSERT_EQ(view.rowAt(0), 100);
    ASSERT_GT(bottom, 100);
    for (int r = 100; r <= bottom; ++r) {
        ASSERT_NE(model->loader().heldRow(r), nullptr) << "row " << r << " on screen is not held";
        EXPECT_EQ(model->data(model->index(r, 0)).toInt(), ids[size_t(r)]) << r;
    }
}

// A move of the user's to a row not held (Ctrl+End, a far row): the current row's key and the
// Change and Delete buttons ask only for what is held, so the move runs no statement on the
// window's connection; the row has no key until its page comes, and then the list tells its
// state again with the row's key.
TEST_P(ShownRows, AMoveToARowNotHeldReadsNothingAndTheKeyComesWithItsPage)
{
    if (!ready())
        GTEST_SKIP();
    const std::vector<int> ids = listedIds();
    ViewRowSource rows(issues->file(QStringLiteral("Bugs")), QStringLiteral("BUG:KeyID"));
    ListDeclaration declaration;
    declaration.columns = tarvo::listext::test::statusColumns();
    declaration.updateProcedure = 1;
    declaration.pageSize = 20;
    BrowseList list(std::move(declaration), rows, QString());
    list.model().setWindowPages(3);
    ASSERT_TRUE(list.reload().ok());
    QPushButton *change = list.button(Request::Change);
    ASSERT_NE(change, nullptr);
    const int idColumn = rows.fieldIndex(QStringLiteral("BUG:ID"));

    const struct {
        const char *what;
        std::function<void()> move;
        int row;
    } moves[] = {
        {"last row", [&] { list.goToRow(IssueFolder::Issues - 1); }, IssueFolder::Issues - 1},
        {"far row", [&] { list.view()->setCurrentIndex(list.model().index(90, 0)); }, 90},
    };
    for (const auto &m : moves) {
        SCOPED_TRACE(m.what);
        ASSERT_TRUE(eventually([&] { return !list.model().loader().asking(); }));
        ASSERT_EQ(list.model().loader().heldRow(m.row), nullptr);
        QSignalSpy told(&list, &BrowseList::stateChanged);
        qint64 key = 0;
        const QStringList statements = tarvo::test::statementsOn(windowsConnection(), [&] {
            m.move();
            key = list.currentKey();
        });
        EXPECT_TRUE(statements.isEmpty()) << statements.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(list.currentRow(), m.row);
        EXPECT_EQ(key, -1) << "a row not held has no key yet";
        EXPECT_FALSE(change->isEnabled());
        told.clear();
        ASSERT_TRUE(eventually([&] { return list.currentKey() >= 0; }));
        EXPECT_GE(told.count(), 1) << "the state is told again when the row's page comes";
        const SourceRow *held = list.model().loader().heldRow(m.row);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->values.at(idColumn).toInt(), ids[size_t(m.row)]);
        EXPECT_EQ(list.currentKey(), rows.rowKey(*held));
        EXPECT_TRUE(change->isEnabled());
    }
}

// A list in an order no index serves, too short to sort on the worker: the pager reads the ids of
// the order for the first page it reads and hands them back; the pages after are read by them,
// with no read of the ids on either connection, until another writer's change makes them stale.
// The write mark the ids are checked against is taken on the pager's connection on a server, so
// the window's connection runs nothing for these pages; SQLite tells its mark per connection, so
// there the window's is taken, and nothing else.
TEST_P(ShownRows, PagesInAnOrderNoIndexServesReadTheOrdersIdsOnce)
{
    if (!ready())
        GTEST_SKIP();
    const std::vector<SortKey> byDescription{{QStringLiteral("BUG:Description"), true, false}};
    ASSERT_TRUE(model->setOrder(byDescription).ok());
    ASSERT_TRUE(source->readsByIds());
    std::mutex lock;
    QStringList onPager;
    ListLoader::setPageWatcher([&](const std::function<void()> &read) {
        auto connection = issues->session().store().connection();
        const QStringList statements = tarvo::test::statementsOn(*connection.value(), read);
        const std::lock_guard<std::mutex> hold(lock);
        onPager << statements;
    });
    const auto idReads = [&](const QStringList &statements) {
        return statements.filter(QRegularExpression(QStringLiteral("SELECT \"_rid\" FROM"))).size();
    };
    const auto visit = [&](int row, const std::vector<int> &ids) {
        SCOPED_TRACE(row);
        paint(row);
        ASSERT_TRUE(eventually([&] { return !model->loader().asking(); }));
        for (int r = row; r < row + 12; ++r)
            EXPECT_EQ(model->data(model->index(r, 0)).toInt(), ids[size_t(r)]) << r;
    };
    const auto readsNothingButTheMark = [&](const QStringList &onWindow) {
        const QStringList others =
            GetParam() == data::StoreKind::Sqlite
                ? onWindow.filter(QRegularExpression(QStringLiteral("^(?!PRAGMA data_version)")))
                : onWindow;
        EXPECT_TRUE(others.isEmpty()) << onWindow.join(QLatin1Char('\n')).toStdString();
    };
    std::vector<int> ids = listedIds(byDescription);
    const QStringList onWindow = tarvo::test::statementsOn(windowsConnection(), [&] {
        for (const int row : {150, 60, 250, 100})
            visit(row, ids);
    });
    readsNothingButTheMark(onWindow);
    EXPECT_EQ(idReads(onPager), 1) << onPager.join(QLatin1Char('\n')).toStdString();

    // Another session moves an issue to the top: the ids held are stale, read again once.
    // (One inside the rows held: the rows at either end are where the next pages start from.)
    const SourceRow *moved = model->loader().heldRow(model->firstHeld() + model->heldCount() / 2);
    ASSERT_NE(moved, nullptr);
    tarvo::test::SilentReporter reporter;
    auto other = issues->session().dictionary().createSession(2, &reporter);
    data::FileManager *bugs = other->file(QStringLiteral("Bugs"));
    ASSERT_TRUE(bugs->open().ok());
    data::Record r = bugs->newRecord();
    ASSERT_TRUE(bugs->fetchRow(source->rowKey(*moved), r).ok());
    r.setValue(QStringLiteral("Description"), QStringLiteral("zzz on top"));
    ASSERT_TRUE(bugs->update(r).ok());
    ids = listedIds(byDescription);
    onPager.clear();
    readsNothingButTheMark(tarvo::test::statementsOn(windowsConnection(), [&] {
        for (const int row : {200, 30})
            visit(row, ids);
    }));
    EXPECT_EQ(idReads(onPager), 1) << onPager.join(QLatin1Char('\n')).toStdString();
    ListLoader::setPageWatcher({});
}

// The current row near the top of a list sorted on the worker, the list scrolled to its end so
// that the row is no longer held, then Refresh, with nothing written or after another session
// added an issue that sorts before the row: refresh() runs nothing on the window's connection but
// the write mark the ids read on the worker are checked against. The list is read anew keeping the
// row's position: the answer tells it, and the row there now comes with it, with the sorted first
// page or, beyond it, read by the worker with the ids of every row. A row still held is kept by its
// key; beyond the first page its place is found among those ids, on the worker too.
TEST_P(ShownRows, ARefreshReadsNoRowHereAndKeepsARowNotHeldByItsPosition)
{
    if (!ready())
        GTEST_SKIP();
    const qint64 longRows = ListLoader::longListRows();
    ListLoader::setLongListRows(100);
    struct Restore {
        qint64 rows;
        ~Restore() { ListLoader::setLongListRows(rows); }
    } restore{longRows};
    const std::vector<SortKey> byDescription{{QStringLiteral("BUG:Description"), false, false}};
    ViewRowSource rows(issues->file(QStringLiteral("Bugs")), QStringLiteral("BUG:KeyID"));
    ListDeclaration declaration;
    declaration.columns = tarvo::listext::test::statusColumns();
    declaration.pageSize = 20;
    BrowseList list(std::move(declaration), rows, QString());
    list.model().setWindowPages(3);
    ASSERT_TRUE(list.reload().ok());
    ASSERT_TRUE(list.model().setOrder(byDescription).ok());
    ListLoader &loader = list.model().loader();
    ASSERT_TRUE(eventually([&] { return loader.state() == LoadingStates(Loading::Idle); }));
    const QStringList mark = tarvo::test::statementsOn(windowsConnection(), [&] { (void)rows.writeMark(); });
    ASSERT_FALSE(mark.isEmpty());
    tarvo::test::SilentReporter reporter;
    auto other = issues->session().dictionary().createSession(2, &reporter);
    data::FileManager *bugs = other->file(QStringLiteral("Bugs"));
    ASSERT_TRUE(bugs->open().ok());

    const struct {
        const char *what;
        int kept;
        int added; // the ID of an issue added before the row; 0: nothing written
        bool held; // the row stays held: it is kept by its key, not by its position
    } cases[] = {
        {"beyond the first page, nothing written", 30, 0, false},
        {"beyond the first page, an issue added before it", 30, 9000, false},
        {"on the first page, an issue added before it", 5, 9001, false},
        {"held, an issue added before it", 30, 9002, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        list.goToRow(c.kept);
        ASSERT_TRUE(eventually([&] { return list.currentHeld() != nullptr; }));
        const int keptId = list.currentValue(QStringLiteral("BUG:ID")).toInt();
        if (!c.held) {
            for (int r = list.model().rowCount() - 12; r < list.model().rowCount(); ++r)
                (void)shownData(list.model(), r);
            ASSERT_TRUE(eventually([&] { return !loader.asking(); }));
            ASSERT_EQ(list.currentRow(), c.kept);
            ASSERT_EQ(loader.heldRow(c.kept), nullptr);
        }
        if (c.added != 0) {
            data::Record added = bugs->newRecord();
            added.setValue(QStringLiteral("ID"), c.added);
            added.setValue(QStringLiteral("Description"), QStringLiteral("!first"));
            ASSERT_TRUE(bugs->insert(added).ok());
        }
        const std::vector<int> ids = listedIds(byDescription);
        const int at = c.held ? int(std::find(ids.begin(), ids.end(), keptId) - ids.begin()) : c.kept;
        ASSERT_LT(at, int(ids.size()));
        ASSERT_EQ(std::find(ids.begin(), ids.begin() + at, c.added) != ids.begin() + at, c.added != 0);

        QSignalSpy placed(&loader, &ListLoader::placed);
        const auto expectTheMarkAlone = [&](QStringList statements) {
            const QStringList all = statements;
            statements.removeAll(mark.front());
            EXPECT_TRUE(statements.isEmpty()) << all.join(QLatin1Char('\n')).toStdString();
        };
        expectTheMarkAlone(
            tarvo::test::statementsOn(windowsConnection(), [&] { ASSERT_TRUE(list.refresh().ok()); }));
        // Beyond the first page the place is found among the ids of every row: no row is read for it.
        const QStringList answering = tarvo::test::statementsOn(
            windowsConnection(), [&] { ASSERT_TRUE(eventually([&] { return placed.count() > 0; })); });
        if (at >= 20)
            expectTheMarkAlone(answering);

        EXPECT_EQ(placed.count(), 1);
        EXPECT_EQ(placed.first().at(1).toInt(), at);
        // The row came with the answer: the worker that read the ids read the rows at the place.
        EXPECT_NE(list.currentHeld(), nullptr);
        EXPECT_EQ(list.currentRow(), at);
        EXPECT_EQ(list.model().rowCount(), int(ids.size()));
        EXPECT_EQ(list.currentValue(QStringLiteral("BUG:ID")).toInt(), ids[size_t(at)]);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ShownRows,
                         ::testing::Values(data::StoreKind::Sqlite, data::StoreKind::Postgres),
                         [](const ::testing::TestParamInfo<data::StoreKind> &info) {
                             return info.param == data::StoreKind::Postgres ? std::string("PostgreSQL")
                                                                            : std::string("SQLite");
                         });

} // namespace
