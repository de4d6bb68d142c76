#include "issues/BugTagQueue.h"
#include "issues/ui/BrowseBugs.h"
#include "issues/ui/IssueBrowseFixture.h"
#include "listext/ListLoader.h"
#include "listext/WorkerGate.h"
#include "listext/ui/BrowseListModel.h"
#include "listext/ui/ListsIdle.h"
#include "listext/ui/SflSuchen.h"
#include "platform/net/NetCloseAppServer.h"
#include "platform/net/NetNode.h"
#include "support/Exported.h"
#include "support/ShownWindows.h"
#include "support/StatementTrace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace tarvo;

namespace {

// The issue browse's text search while the user goes on: the window closes, exports or cancels
// while the search reads on its worker. On SQLite and on the PostgreSQL test server.
class BrowseBugsSearch : public tarvo::test::IssueBrowseFixture,
                         public ::testing::WithParamInterface<data::StoreKind> {
  protected:
    void SetUp() override { setUpFolder(GetParam()); }
    void TearDown() override
    {
        listext::ListLoader::setSearchWatcher({});
        listext::ui::SflSuchen::setAsker({});
        IssueBrowseFixture::TearDown();
    }
    // The window on every issue, searched to its end: the issues the search tagged.
    void openAndSearch(const QString &text, std::vector<listext::TagQueue::Tag> &tagged)
    {
        openOnAllIssues();
        browse->searchText(text, true);
        ASSERT_TRUE(tarvo::test::listsIdle());
        tarvo::test::drainEvents();
        tagged = issues::BugTagQueue::global().tags();
        ASSERT_FALSE(tagged.empty());
    }
    void openOnAllIssues()
    {
        openBrowse();
        ASSERT_TRUE(browse);
        browse->selectCategory(5);
        ASSERT_TRUE(tarvo::test::listsIdle());
    }
    // The issue browse on tab 1 of the program shown, whose issues are in two tabs, four in five
    // holding the word "Zorblat": the hits in tab 1 (12 000), newest first.
    std::vector<qint64> openOnACommonWordsTab()
    {
        openBrowse();
        if (!browse)
            return {};
        constexpr int Many = 30000;
        issues->column(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO \"Bugs\" (\"ID\", \"PrgID\", \"Category\", \"Description\") "
                           "SELECT 100000 + i, %2, 1 + i % 2, CASE WHEN i % 5 = 0 THEN 'Other issue ' || i "
                           "ELSE 'Zorblat at ' || i END FROM n")
                .arg(Many)
                .arg(browse->filter().prgId));
        std::vector<qint64> hits;
        for (int i = Many; i >= 1; --i)
            if (i % 2 == 0 && i % 5 != 0)
                hits.push_back(100000 + i);
        browse->setShowFixed(true);
        browse->selectCategory(1);
        EXPECT_TRUE(tarvo::test::listsIdle());
        return hits;
    }
};

// Holds the search's worker after a part until it is let go (or half a minute went by).
struct Hold {
    std::atomic<int> parts{0};
    std::atomic<bool> go{false};
    void wait()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!go && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

// The window closes while its search reads: the close stops the search and waits for it before the
// window's lists and files go, and the search reads only what it holds of its own. The worker is
// held after its first part until the window is on its way: until its widgets go (where the
// search's file was gone before) or the search was stopped.
TEST_P(BrowseBugsSearch, ClosingTheWindowDuringASearchIsClean)
{
    if (!issues)
        return;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        openOnAllIssues();
        const auto hold = std::make_shared<Hold>();
        listext::ListLoader::setSearchWatcher([hold](qint64, qint64) {
            if (hold->parts++ == 0)
                hold->wait();
        });
        browse->searchText(QStringLiteral("mi"), true);
        listext::ListLoader &loader = browse->issueList().model().loader();
        ASSERT_TRUE(loader.state() & listext::Loading::Searching);
        QObject::connect(browse->frame(), &QObject::destroyed, [hold] { hold->go = true; });
        QObject::connect(
            &loader, &listext::ListLoader::stateChanged, &loader,
            [hold](listext::LoadingStates state) {
                if (!(state & listext::Loading::Searching))
                    hold->go = true;
            },
            Qt::DirectConnection);
        ASSERT_TRUE(tarvo::test::eventually([&] { return hold->parts > 0; }));
        closeBrowse();
        EXPECT_TRUE(tarvo::test::eventually([&] { return browse.isNull(); }));
        EXPECT_TRUE(hold->go);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    }
}

// The export right after the window's first search, while the search reads, writes the issues
// tagged then; once the search ended, those it tagged.
TEST_P(BrowseBugsSearch, ExportDuringTheFirstSearchWorks)
{
    if (!issues)
        return;
    const QString path = dir.file(QStringLiteral("Output.csv"));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        openOnAllIssues();
        browse->searchText(QStringLiteral("mb"), true);
        const auto during =
            tarvo::test::exported([&](auto done) { browse->exportTagged(path, std::move(done)); }).written;
        ASSERT_TRUE(during.ok()) << during.error().message.toStdString();
        ASSERT_TRUE(tarvo::test::listsIdle());
        tarvo::test::drainEvents();
        const auto tagged = int(issues::BugTagQueue::global().size());
        EXPECT_GT(tagged, 0);
        const auto after =
            tarvo::test::exported([&](auto done) { browse->exportTagged(path, std::move(done)); }).written;
        ASSERT_TRUE(after.ok()) << after.error().message.toStdString();
        EXPECT_EQ(*after, tagged);
        closeBrowse();
        ASSERT_TRUE(tarvo::test::eventually([&] { return browse.isNull(); }));
        issues::BugTagQueue::global().clear();
    }
}

// The issue form opens on the current issue while the window's first search reads, and saves: the
// search reads only what it was given, not the session whose files the form opens meanwhile.
TEST_P(BrowseBugsSearch, TheIssueFormOpensAndSavesDuringTheFirstSearch)
{
    if (!issues)
        return;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        openOnAllIssues();
        const qint64 id = browse->issueList().currentKey();
        ASSERT_GT(id, 0);
        browse->searchText(QStringLiteral("mb"), true);
        ASSERT_TRUE(browse->issueList().model().loader().state() & listext::Loading::Searching);
        browse->issueList().button(Request::Change)->click();
        tarvo::test::drainEvents();
        QWidget *form = tarvo::test::shownWindow(QStringLiteral("UpdateBugs"));
        ASSERT_TRUE(form) << "the issue form did not open";
        auto *description = form->findChild<QComboBox *>(QStringLiteral("BUG:Description"));
        ASSERT_TRUE(description && description->lineEdit());
        const QString text = QStringLiteral("Changed while searching %1").arg(round);
        description->lineEdit()->setText(text);
        Q_EMIT description->lineEdit()->editingFinished();
        form->findChild<QPushButton *>(QStringLiteral("OK"))->click();
        ASSERT_TRUE(tarvo::test::listsIdle());
        tarvo::test::drainEvents();
        EXPECT_EQ(tarvo::test::shownWindow(QStringLiteral("UpdateBugs")), nullptr);
        EXPECT_EQ(
            issues->column(QStringLiteral("SELECT \"Description\" FROM \"Bugs\" WHERE \"ID\"=%1").arg(id))
                .value(0)
                .toString(),
            text);
        EXPECT_GT(issues::BugTagQueue::global().size(), 0u);
        closeBrowse();
        ASSERT_TRUE(tarvo::test::eventually([&] { return browse.isNull(); }));
        issues::BugTagQueue::global().clear();
    }
}

// An administrator closes the copies down while the user's search reads: the close-down's close
// reaches the window through its normal path, which stops the search and waits for it before the
// window goes. The worker is held after its first part until the window is on its way.
TEST_P(BrowseBugsSearch, ACloseDownDuringASearchIsClean)
{
    if (!issues)
        return;
    net::NetNode::Settings settings;
    settings.dataFolder = dir.path();
    settings.keys = net::NetKeys::generate();
    settings.computer = QStringLiteral("pc");
    settings.bindAddress = QHostAddress(QHostAddress::LocalHost);
    net::NetNode node(settings);
    ASSERT_TRUE(node.start().ok());
    net::NetCloseAppServer closeDown(node);
    closeDown.setThreadPoster([this](int thread, int event) { registry.post(thread, event); });
    closeDown.init(QStringLiteral("NetCloseAppTarvo"));

    openOnAllIssues();
    const auto hold = std::make_shared<Hold>();
    listext::ListLoader::setSearchWatcher([hold](qint64, qint64) {
        if (hold->parts++ == 0)
            hold->wait();
    });
    browse->searchText(QStringLiteral("mi"), true);
    QObject::connect(browse->frame(), &QObject::destroyed, [hold] { hold->go = true; });
    listext::ListLoader &loader = browse->issueList().model().loader();
    QObject::connect(
        &loader, &listext::ListLoader::stateChanged, &loader,
        [hold](listext::LoadingStates state) {
            if (!(state & listext::Loading::Searching))
                hold->go = true;
        },
        Qt::DirectConnection);
    ASSERT_TRUE(tarvo::test::eventually([&] { return hold->parts > 0; }));
    closeDown.closeApp();
    EXPECT_TRUE(tarvo::test::eventually([&] { return browse.isNull(); }));
    EXPECT_TRUE(hold->go);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

struct CancelCase {
    const char *name;
    const char *text; // the text searched for; none: Tag all
    int cancelAtPart; // the worker's part after which the user cancels
    bool findsSome;   // before the Cancel
    const char *said;
};

const CancelCase cancelCases[] = {
    // Its first part reads every issue of the folder.
    {"TagAll", nullptr, 1, true, "Tagging was cancelled"},
    {"NothingFoundYet", "zq", 1, false, "The search was cancelled"},
    {"SomeFound", "mb", 5, true, "The search was cancelled"},
};

// A Cancel says that the search (or Tag all) was cancelled and how many records it tagged, never
// that nothing holds the text; what was found until then stays tagged, and a search's shown.
TEST_P(BrowseBugsSearch, ACancelSaysSoAndKeepsWhatWasFound)
{
    if (!issues)
        return;
    openOnAllIssues();
    auto *onlyTagged = browse->frame()->findChild<QCheckBox *>(QStringLiteral("?SFLFILTER"));
    ASSERT_TRUE(onlyTagged);
    for (const CancelCase &c : cancelCases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const auto hold = std::make_shared<Hold>();
        const int at = c.cancelAtPart;
        // On PostgreSQL readers beside the worker's own read parts too, and may read all the others
        // while it reads fewer than `at`: then the call that tells every record read holds it.
        listext::ListLoader::setSearchWatcher([hold, at](qint64 read, qint64 total) {
            const int part = ++hold->parts;
            if (part == at || (part < at && read >= total)) {
                hold->parts = at;
                hold->wait();
            }
        });
        // The user's Cancel, on the window's thread once the worker waits after that part.
        QTimer user;
        user.setInterval(1);
        QObject::connect(&user, &QTimer::timeout, [&user, hold, at] {
            if (hold->parts < at)
                return;
            user.stop();
            for (QWidget *w : QApplication::allWidgets())
                if (auto *progress = qobject_cast<QProgressDialog *>(w);
                    progress && progress->objectName() == QStringLiteral("SFLWINDOW"))
                    if (auto *cancel = progress->findChild<QPushButton *>())
                        cancel->click();
            hold->go = true;
        });
        user.start();
        if (c.text)
            browse->searchText(QString::fromLatin1(c.text), true);
        else
            browse->tagAll();
        ASSERT_TRUE(tarvo::test::listsIdle());
        tarvo::test::drainEvents();
        listext::ListLoader::setSearchWatcher({});
        EXPECT_TRUE(hold->go);
        const QString said = messages.texts().join(QLatin1Char('\n'));
        EXPECT_TRUE(said.contains(QLatin1String(c.said))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("No matching records found!"))) << said.toStdString();
        const auto tagged = int(issues::BugTagQueue::global().size());
        EXPECT_EQ(tagged > 0, c.findsSome);
        if (c.findsSome) {
            EXPECT_TRUE(said.contains(QStringLiteral(" %1 ").arg(tagged))) << said.toStdString();
        }
        // On PostgreSQL the readers beside the search may have read every other part by then.
        EXPECT_LE(tagged, listext::test::IssueFolder::Issues);
        if (c.text) {
            EXPECT_EQ(onlyTagged->isChecked(), c.findsSome);
        }
        issues::BugTagQueue::global().clear();
    }
}

// The search button readies the search's worker (on PostgreSQL its connection and the server's
// first plans) while the user types: a search asked before that is done waits for it, one asked
// after goes at once, and both tag what the search tags without it.
TEST_P(BrowseBugsSearch, TheSearchButtonTagsWhatTheSearchFinds)
{
    if (!issues)
        return;
    std::vector<listext::TagQueue::Tag> found;
    ASSERT_NO_FATAL_FAILURE(openAndSearch(QStringLiteral("mb"), found));
    auto *button = browse->frame()->findChild<QPushButton *>(QStringLiteral("?SEARCHBUTTON"));
    auto *onlyTagged = browse->frame()->findChild<QCheckBox *>(QStringLiteral("?SFLFILTER"));
    ASSERT_TRUE(button && onlyTagged);
    for (const int typingMs : {0, 300}) {
        SCOPED_TRACE(typingMs);
        browse->untagAll();
        ASSERT_TRUE(tarvo::test::listsIdle());
        listext::ui::SflSuchen::setAsker([typingMs](QWidget *) {
            std::this_thread::sleep_for(std::chrono::milliseconds(typingMs));
            return std::optional<listext::ui::TextSearchRequest>({QStringLiteral("mb"), true});
        });
        button->click();
        ASSERT_TRUE(tarvo::test::listsIdle());
        tarvo::test::drainEvents();
        EXPECT_EQ(issues::BugTagQueue::global().tags(), found);
        EXPECT_TRUE(onlyTagged->isChecked());
    }
    issues::BugTagQueue::global().clear();
}

// A Cancel gives the window back at once, while the stopped search still waits (here held on its
// worker, as a server may take a while to end a stopped statement): the progress window is gone
// and the list keeps the rows it held, reading nothing on the window's connection, also once the
// answer that found nothing came. A search started right after the Cancel runs meanwhile and tags
// only what it finds: the held search's late answer is dropped.
TEST_P(BrowseBugsSearch, ACancelGivesTheListBackWithoutWaitingForTheSearch)
{
    if (!issues)
        return;
    std::vector<listext::TagQueue::Tag> mb;
    ASSERT_NO_FATAL_FAILURE(openAndSearch(QStringLiteral("mb"), mb));
    listext::ui::BrowseListModel &model = browse->issueList().model();
    listext::ListLoader &loader = model.loader();
    const auto shownIds = [&] {
        std::vector<qint64> ids;
        for (int row = 0; row < std::min(model.rowCount(), 12); ++row) {
            const listext::SourceRow *read = loader.row(row);
            ids.push_back(read ? model.fieldValue(*read, QStringLiteral("BUG:ID")).toLongLong() : 0);
        }
        return ids;
    };
    data::Connection &windows = *issues->session().connection().value();
    for (const bool searchAgain : {false, true}) {
        SCOPED_TRACE(searchAgain ? "a new search right after" : "the answer awaited");
        browse->untagAll();
        ASSERT_TRUE(tarvo::test::listsIdle());
        tarvo::test::drainEvents();
        messages.clear();
        const std::vector<qint64> before = shownIds();
        ASSERT_FALSE(before.empty());
        ASSERT_EQ(std::count(before.begin(), before.end(), 0), 0);
        const auto hold = std::make_shared<Hold>();
        listext::ListLoader::setSearchWatcher([hold](qint64, qint64) {
            if (hold->parts++ == 0)
                hold->wait();
        });
        // Found nowhere; too short for the index, so its progress window shows at once.
        browse->searchText(QStringLiteral("zq"), true);
        ASSERT_TRUE(tarvo::test::eventually([&] { return hold->parts > 0; }));
        QPointer<QProgressDialog> progress;
        ASSERT_TRUE(tarvo::test::eventually([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QProgressDialog *>(w); dialog && dialog->isVisible())
                    progress = dialog;
            return !progress.isNull();
        }));
        const QStringList statements = tarvo::test::statementsOn(windows, [&] {
            progress->findChild<QPushButton *>()->click();
            tarvo::test::drainEvents();
            EXPECT_TRUE(progress.isNull() || !progress->isVisible());
            EXPECT_FALSE(QApplication::activeModalWidget());
            EXPECT_EQ(shownIds(), before);
            EXPECT_FALSE(hold->go);
            if (!searchAgain) {
                hold->go = true;
                ASSERT_TRUE(tarvo::test::eventually(
                    [&] { return messages.texts().join(u'\n').contains(QStringLiteral("cancelled")); }));
                ASSERT_TRUE(tarvo::test::listsIdle());
                tarvo::test::drainEvents();
            }
        });
        EXPECT_TRUE(statements.isEmpty()) << statements.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(shownIds(), before);
        if (searchAgain) {
            browse->searchText(QStringLiteral("mb"), true);
            ASSERT_TRUE(tarvo::test::listsIdle());
            tarvo::test::drainEvents();
            EXPECT_FALSE(hold->go) << "the new search waited for the cancelled one";
            hold->go = true;
            // The held search ends on its own worker; its answer never comes.
            tarvo::test::drainEvents();
            ASSERT_TRUE(tarvo::test::listsIdle());
            EXPECT_EQ(issues::BugTagQueue::global().tags(), mb);
            const QString said = messages.texts().join(QLatin1Char('\n'));
            EXPECT_FALSE(said.contains(QStringLiteral("cancelled"))) << said.toStdString();
        }
        listext::ListLoader::setSearchWatcher({});
    }
    issues::BugTagQueue::global().clear();
}

// A word common to many issues, searched in a tab of the program shown: its hits in the tab, more
// than a set the window's connection would read, are tagged and shown alone, newest first. The
// list has their number as its length with its first page, while the ids of every hit are still
// read on the worker, and keeps it once they came; the hits outside the tab are neither tagged
// nor shown.
TEST_P(BrowseBugsSearch, ACommonWordInATabShowsItsHitsCountedWithTheFirstPage)
{
    if (!issues)
        return;
    const std::vector<qint64> hits = openOnACommonWordsTab();
    ASSERT_EQ(hits.size(), 12000u);

    listext::ui::BrowseListModel &model = browse->issueList().model();
    listext::ListLoader &loader = model.loader();
    const auto idAt = [&](int row) {
        const listext::SourceRow *read = loader.row(row);
        return read ? model.fieldValue(*read, QStringLiteral("BUG:ID")).toLongLong() : qint64(0);
    };
    {
        tarvo::test::WorkerGate gate(listext::Loading::AwaitingIds);
        browse->searchText(QStringLiteral("ZORBLAT"), true);
        ASSERT_TRUE(gate.reached());
        ASSERT_TRUE(tarvo::test::eventually([&] { return !(loader.state() & listext::Loading::Sorting); }));
        EXPECT_EQ(model.rowCount(), int(hits.size()));
        EXPECT_FALSE(model.countPending());
        EXPECT_EQ(idAt(0), hits.front());
    }
    ASSERT_TRUE(tarvo::test::listsIdle());
    tarvo::test::drainEvents();
    EXPECT_EQ(issues::BugTagQueue::global().size(), int(hits.size()));
    ASSERT_EQ(model.rowCount(), int(hits.size()));
    for (const int row : {0, 1, 99, 100, 6000, int(hits.size()) - 1})
        EXPECT_EQ(idAt(row), hits[size_t(row)]) << "row " << row;
    issues::BugTagQueue::global().clear();
}

// Right after that search, while the ids of its hits are still read on the worker, the user goes
// to the end of the list (Ctrl+End, or the scroll bar dragged down): the last hits show there
// without waiting for those ids, read on the pager and nothing on the window's connection, and
// they stay as they are once the ids came.
TEST_P(BrowseBugsSearch, TheEndOfACommonWordsHitsShowsBeforeTheirIds)
{
    if (!issues)
        return;
    const std::vector<qint64> hits = openOnACommonWordsTab();
    ASSERT_EQ(hits.size(), 12000u);
    listext::ui::BrowseListModel &model = browse->issueList().model();
    QTableView *view = browse->issueList().view();
    auto connection = issues->session().store().connection();
    ASSERT_TRUE(connection.ok());
    // The IDs of the rows on screen, as held (0: not held, shown blank); none when the list's last
    // row is not on screen.
    const auto shownAtTheEnd = [&] {
        std::vector<qint64> ids;
        const int top = view->rowAt(0);
        const int bottom = view->rowAt(view->viewport()->height() - 1);
        if (top < 0 || (bottom >= 0 && bottom != model.rowCount() - 1))
            return ids;
        for (int row = top; row < model.rowCount(); ++row) {
            const listext::SourceRow *held = model.loader().heldRow(row);
            ids.push_back(held ? model.fieldValue(*held, QStringLiteral("BUG:ID")).toLongLong() : 0);
        }
        return ids;
    };
    const struct {
        const char *what;
        std::function<void()> move;
    } moves[] = {
        {"Ctrl+End", [&] { QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier); }},
        {"the scroll bar dragged to its end",
         [&] { view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum()); }},
    };
    for (const auto &m : moves) {
        SCOPED_TRACE(m.what);
        browse->untagAll();
        view->scrollToTop();
        ASSERT_TRUE(tarvo::test::listsIdle());
        std::vector<qint64> shown;
        {
            tarvo::test::WorkerGate gate(listext::Loading::AwaitingIds);
            browse->searchText(QStringLiteral("ZORBLAT"), true);
            ASSERT_TRUE(gate.reached());
            ASSERT_TRUE(tarvo::test::eventually(
                [&] { return !(model.loader().state() & listext::Loading::Sorting); }));
            ASSERT_EQ(model.rowCount(), int(hits.size()));
            const QStringList statements = tarvo::test::statementsOn(*connection.value(), [&] {
                m.move();
                EXPECT_TRUE(tarvo::test::eventually([&] {
                    shown = shownAtTheEnd();
                    return !shown.empty() && std::find(shown.begin(), shown.end(), 0) == shown.end();
                })) << "the last rows are still blank while the ids are read";
            });
            EXPECT_TRUE(statements.isEmpty()) << statements.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(model.loader().state() & listext::Loading::AwaitingIds);
        }
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(std::equal(shown.rbegin(), shown.rend(), hits.rbegin()));
        ASSERT_TRUE(tarvo::test::listsIdle());
        tarvo::test::drainEvents();
        EXPECT_EQ(shownAtTheEnd(), shown);
    }
    issues::BugTagQueue::global().clear();
}

INSTANTIATE_TEST_SUITE_P(Stores, BrowseBugsSearch,
                         ::testing::Values(data::StoreKind::Sqlite, data::StoreKind::Postgres),
                         [](const ::testing::TestParamInfo<data::StoreKind> &info) {
                             return info.param == data::StoreKind::Sqlite ? "Sqlite" : "Postgres";
                         });

} // namespace
