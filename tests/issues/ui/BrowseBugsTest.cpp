#include "issues/ui/BrowseBugs.h"

#include "issues/ui/BrowseBugsWindow.h"
#include "listext/ui/RelationTree.h"
#include "listext/ui/RelationTreeView.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Session.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/IniFile.h"
#include "support/FileWrites.h"
#include "support/ShownWindows.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::issues::ui::BrowseBugs;
using tarvo::test::BrowseBugsWindow;

namespace {

// A selection in the tree and the switches of the list, and the rows it must show.
struct SelectionCase {
    const char *name;
    const char *program; // empty: no selection
    const char *release;
    const char *file;
    int tab;
    bool fixed;
    const char *where;
};

const SelectionCase selectionCases[] = {
    {"AllWithFixed", "", "", "", 5, true, "1=1"},
    {"BugReportsOpen", "", "", "", 1, false, "\"Category\"=1 AND \"Gray\"=0"},
    {"FeatureRequestsWithFixed", "", "", "", 2, true, "\"Category\"=2"},
    {"ProgramAll", "Alpha", "", "", 5, true, "\"PrgID\"=1"},
    {"ProgramToDoOpen", "Gamma", "", "", 4, false, "\"PrgID\"=3 AND \"Category\"=4 AND \"Gray\"=0"},
    {"Release", "Alpha", "1.1", "", 5, true, "\"PrgID\"=1 AND \"Version\"='1.1'"},
    {"ReleaseBugReportsOpen", "Gamma", "3.2", "", 1, false,
     "\"PrgID\"=3 AND \"Version\"='3.2' AND \"Category\"=1 AND \"Gray\"=0"},
    {"ProgramFile", "Alpha", "", "alpha.exe", 5, true, "\"PrgID\"=1 AND \"Programfile\"='alpha.exe'"},
    {"ProgramFileOpen", "Alpha", "", "alpha.exe", 5, false,
     "\"PrgID\"=1 AND \"Programfile\"='alpha.exe' AND \"Gray\"=0"},
};

// Every selection of the tree, category tab and "Display fixed records" shows exactly the issues
// of that selection, newest first.
TEST_P(BrowseBugsWindow, SelectionTabAndFixedShowTheirIssuesNewestFirst)
{
    openBrowse();
    ASSERT_TRUE(browse);
    for (const SelectionCase &c : selectionCases) {
        if (!*c.program)
            continue;
        SCOPED_TRACE(c.name);
        browse->setShowFixed(c.fixed);
        browse->selectCategory(c.tab);
        ASSERT_TRUE(browse->selectTreeRow(issues->programId(QLatin1String(c.program)),
                                          QLatin1String(c.release), QLatin1String(c.file)));
        EXPECT_EQ(browse->filter().prgId, issues->programId(QLatin1String(c.program)));
        EXPECT_EQ(shownIds(), expectedIds(QLatin1String(c.where)));
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

// At the program's end the frame's windows can go before the browse object does, with a read of
// the list still queued: what was queued must not reach the lists that are gone.
TEST_P(BrowseBugsWindow, AReadQueuedAsTheWindowClosesLeavesTheGoneListsAlone)
{
    openBrowse();
    ASSERT_TRUE(browse->issueList().reload().ok());
    QPointer<QWidget> content = browse->frame();
    ASSERT_TRUE(content);
    ASSERT_TRUE(browse->close());
    delete content.data();
    QCoreApplication::sendPostedEvents(); // as the program does while mail is still leaving
    EXPECT_TRUE(browse) << "the browse object waits for its deferred delete";
}

// Without a selection the list follows the tabs and the switches alone, under the program limit
// and "only my issues"; a user code longer than the stored one still finds its issues.
TEST_P(BrowseBugsWindow, WithoutSelectionTheLimitsAndOnlyMineApply)
{
    user.secP = QStringLiteral("|2|3|");
    // A last program that is gone leaves the tree without a selection.
    ASSERT_TRUE(
        IniFile(user.userIniPath)
            .setValue(QStringLiteral("BrowseBugs"), QStringLiteral("Last Program"), QStringLiteral("99"))
            .ok());
    openBrowse();
    EXPECT_EQ(browse->filter().prgId, 0);
    ASSERT_TRUE(browse);
    for (const SelectionCase &c : selectionCases) {
        if (*c.program)
            continue;
        SCOPED_TRACE(c.name);
        browse->setShowFixed(c.fixed);
        browse->selectCategory(c.tab);
        EXPECT_EQ(shownIds(),
                  expectedIds(QLatin1String(c.where) + QStringLiteral(" AND \"PrgID\" IN (2,3)")));
    }
    browse->setOnlyMine(true);
    EXPECT_EQ(shownIds(), expectedIds(QStringLiteral("\"ID\" % 3 = 0 AND \"PrgID\" IN (2,3)") +
                                      QStringLiteral(" AND \"Category\"=2")));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

// The tab, the switches and the selection come back in the next session (a switch's choice as its
// last click left it, though written beside the window's work); a program that is gone leaves no
// selection and the program limit on.
TEST_P(BrowseBugsWindow, StateComesBackAndAStaleProgramResetsTheSelection)
{
    openBrowse();
    ASSERT_TRUE(browse);
    browse->selectCategory(3);
    for (const bool on : {false, true, false})
        browse->setShowFixed(on);
    ASSERT_TRUE(browse->selectTreeRow(issues->programId(QStringLiteral("Gamma")), QStringLiteral("3.1")));
    closeBrowse();
    ASSERT_FALSE(browse);

    openBrowse();
    ASSERT_TRUE(browse);
    EXPECT_EQ(browse->categoryTabs()->currentIndex(), 2);
    EXPECT_FALSE(browse->frame()->findChild<QCheckBox *>(QStringLiteral("?F"))->isChecked());
    EXPECT_EQ(browse->filter().prgId, issues->programId(QStringLiteral("Gamma")));
    EXPECT_EQ(browse->filter().release, QStringLiteral("3.1"));
    EXPECT_TRUE(browse->programTreeView()->currentIndex().isValid());
    EXPECT_EQ(shownIds(), expectedIds(QStringLiteral(
                              "\"PrgID\"=3 AND \"Version\"='3.1' AND \"Category\"=3 AND \"Gray\"=0")));
    closeBrowse();

    IniFile ini(user.userIniPath);
    ASSERT_TRUE(
        ini.setValue(QStringLiteral("BrowseBugs"), QStringLiteral("Last Program"), QStringLiteral("99"))
            .ok());
    user.secP = QStringLiteral("|2|99|");
    openBrowse();
    ASSERT_TRUE(browse);
    EXPECT_EQ(browse->filter().prgId, 0);
    EXPECT_EQ(shownIds(),
              expectedIds(QStringLiteral("\"PrgID\" IN (2,99) AND \"Category\"=3 AND \"Gray\"=0")));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

// The close keeps the window's choices and its lists' layouts in User.ini in one write of the
// file (one sync of the disk, not one per key), each key as it was kept one at a time: the
// window's own first, then each list's layout and sort.
TEST_P(BrowseBugsWindow, TheCloseKeepsItsSettingsInOneWriteOfUserIni)
{
    openBrowse();
    ASSERT_TRUE(browse);
    browse->selectCategory(2);
    ASSERT_TRUE(browse->selectTreeRow(issues->programId(QStringLiteral("Gamma")), QStringLiteral("3.1")));
    tarvo::test::FileWrites writes(user.userIniPath);
    closeBrowse();
    ASSERT_FALSE(browse);
    EXPECT_EQ(writes.take(), 1);

    IniFile ini(user.userIniPath);
    const QString section = QStringLiteral("BrowseBugs");
    QStringList keys{QStringLiteral("Last Tab"),     QStringLiteral("Last Program"),
                     QStringLiteral("Last Release"), QStringLiteral("Last PrgFile"),
                     QStringLiteral("Last Sort"),    QStringLiteral("Last Sort Folder")};
    for (const char *list : {"?Browse:1", "?List", "?List:2"}) {
        keys << QStringLiteral("XploreFormatString-%1%2").arg(QLatin1String(list)).arg(1);
        for (const char *key :
             {"XploreOrigFormatString-", "XploreHscroll-", "XploreLineHeight-", "XploreFont-", "XplorePoint-",
              "XploreColor-", "XploreStyle-", "XplorePrevCol-", "XploreAscDesc-"})
            keys << QLatin1String(key) + QLatin1String(list);
    }
    EXPECT_EQ(ini.sections(), QStringList{section});
    EXPECT_EQ(ini.keys(section), keys);
    EXPECT_EQ(ini.value(section, QStringLiteral("Last Tab")), QStringLiteral("2"));
    EXPECT_EQ(ini.value(section, QStringLiteral("Last Program")),
              QString::number(issues->programId(QStringLiteral("Gamma"))));
    EXPECT_EQ(ini.value(section, QStringLiteral("Last Release")), QStringLiteral("3.1"));
    EXPECT_EQ(ini.value(section, QStringLiteral("Last Sort Folder")),
              QDir::cleanPath(issues->session().dictionary().dataFolder()));

    // The next session opens on what was kept.
    openBrowse();
    ASSERT_TRUE(browse);
    EXPECT_EQ(browse->categoryTabs()->currentIndex(), 1);
    EXPECT_EQ(browse->filter().release, QStringLiteral("3.1"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

// The window is laid out as its users know it, its bars where they left them.
TEST_P(BrowseBugsWindow, OpensWithTreeSheetTabsAndListAndKeepsTheBars)
{
    IniFile tarvoIni(user.programIniPath);
    ASSERT_TRUE(
        tarvoIni.setValue(QStringLiteral("BrowseBugs"), QStringLiteral("VSplitA Pos"), QStringLiteral("380"))
            .ok());
    openBrowse();
    ASSERT_TRUE(browse);
    for (const char *name : {"?ULTRATREE", "?SHEET2", "?TAB6", "?TAB7", "?SH", "?F", "?R", "?HSPLIT",
                             "?VSPLIT", "?VSPLITA", "?INSERT:4"})
        EXPECT_TRUE(browse->frame()->findChild<QWidget *>(QLatin1String(name))) << name;
    EXPECT_EQ(browse->categoryTabs()->count(), 5);
    EXPECT_EQ(browse->categoryTabs()->tabText(4), QStringLiteral("All"));
    // A first start shows the first program's issues of the first tab, fixed ones included.
    EXPECT_EQ(browse->filter().prgId, issues->programId(QStringLiteral("Alpha")));
    EXPECT_EQ(shownIds(), expectedIds(QStringLiteral("\"PrgID\"=1 AND \"Category\"=1")));
    // The "Programs" row holds the programs without a parent.
    const auto &tree = browse->programTree();
    ASSERT_EQ(tree.rowCount(), 1);
    const QModelIndex top = tree.index(0, 0);
    EXPECT_EQ(top.data().toString(), QStringLiteral("Programs"));
    EXPECT_EQ(tree.rowCount(top), 4);
    EXPECT_EQ(tree.index(0, 0, top).data().toString(), QStringLiteral("Alpha"));
    auto *vsplitA = browse->frame()->findChild<QSplitter *>(QStringLiteral("?VSPLITA"));
    EXPECT_EQ(vsplitA->sizes().front(), 380);
    vsplitA->setSizes({420, vsplitA->sizes().value(1) + vsplitA->sizes().front() - 420});
    Q_EMIT vsplitA->splitterMoved(420, 1);
    EXPECT_EQ(IniFile(user.programIniPath).value(QStringLiteral("BrowseBugs"), QStringLiteral("VSplitA Pos")),
              QStringLiteral("420"));
}

// A first start shows at least ten rows of the program tree above its buttons; the height the user
// left comes back.
TEST_P(BrowseBugsWindow, TheProgramTreeShowsTenRowsAtFirstAndTheKeptHeightLater)
{
    openBrowse();
    ASSERT_TRUE(browse);
    auto *tree = browse->frame()->findChild<QTreeView *>(QStringLiteral("?ULTRATREE"));
    auto *hsplit = browse->frame()->findChild<QSplitter *>(QStringLiteral("?HSPLIT"));
    ASSERT_TRUE(tree && hsplit);
    tree->expandAll();
    const int row = tree->visualRect(tree->model()->index(0, 0)).height();
    ASSERT_GT(row, 0);
    EXPECT_GE(tree->viewport()->height(), 10 * row);
    for (const char *button : {"?INSERT:4", "?TREEDOWN"}) {
        auto *pressable = browse->frame()->findChild<QWidget *>(QLatin1String(button));
        EXPECT_GE(pressable->height(), pressable->sizeHint().height()) << button;
    }
    closeBrowse();

    IniFile tarvoIni(user.programIniPath);
    ASSERT_TRUE(
        tarvoIni.setValue(QStringLiteral("BrowseBugs"), QStringLiteral("HSplit Pos"), QStringLiteral("200"))
            .ok());
    openBrowse();
    ASSERT_TRUE(browse);
    EXPECT_EQ(browse->frame()->findChild<QSplitter *>(QStringLiteral("?HSPLIT"))->sizes().front(), 200);
}

// Counts the paints of the browse's window and of its issue list, and those of the list empty.
class PaintWatch final : public QObject {
  public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && browse) {
            windowPaints += watched == browse->window();
            if (watched == browse->issueList().view()->viewport()) {
                ++listPaints;
                emptyListPaints += browse->issueList().model().rowCount() == 0;
            }
        }
        return false;
    }
    QPointer<BrowseBugs> browse;
    int windowPaints = 0, listPaints = 0, emptyListPaints = 0;
};

// A user without a last program starts on the tree's first program: the issues are read once, for
// it, not before the tree's first load as well. The window is painted once, with them: not first
// with an empty list and again as the issues, their scroll bar and the first issue's details come.
TEST_P(BrowseBugsWindow, ANewUsersIssuesAreReadOnceForTheFirstProgram)
{
    int reads = 0;
    PaintWatch paints;
    qApp->installEventFilter(&paints);
    auto started = registry.start([this, &reads, &paints](Context &c) {
        browse = new BrowseBugs(c, issues->session(), user);
        QObject::connect(&browse->issueList().model(), &QAbstractItemModel::modelReset,
                         [&reads] { ++reads; });
        browse->open();
        paints.browse = browse;
    });
    ASSERT_TRUE(started.ok());
    tarvo::test::drainEvents();
    qApp->removeEventFilter(&paints);
    ASSERT_TRUE(browse);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(paints.windowPaints, 1);
    EXPECT_EQ(paints.listPaints, 1);
    EXPECT_EQ(paints.emptyListPaints, 0);
    const qint64 first = browse->filter().prgId;
    EXPECT_GT(first, 0);
    EXPECT_EQ(shownIds(), expectedIds(QStringLiteral("\"PrgID\"=%1 AND \"Category\"=1").arg(first)));
    EXPECT_EQ(browse->detailPanel()->shownId(), shownIds().front().toLongLong());
}

// An issue entered through the list's Insert becomes its current row, also when the list shows it
// above the row that was current.
TEST_P(BrowseBugsWindow, AnEnteredIssueBecomesTheCurrentRow)
{
    openBrowse();
    ASSERT_TRUE(browse);
    browse->selectCategory(5);
    ASSERT_TRUE(browse->selectTreeRow(issues->programId(QStringLiteral("Alpha"))));
    tarvo::test::drainEvents();
    const qint64 before = browse->issueList().currentKey();
    browse->issueList().button(Request::Insert)->click();
    tarvo::test::drainEvents();
    QWidget *form = tarvo::test::shownWindow(QStringLiteral("UpdateBugs"));
    ASSERT_TRUE(form);
    form->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    tarvo::test::drainEvents();
    const QVariantList newest = issues->column(QStringLiteral("SELECT MAX(\"ID\") FROM \"Bugs\""));
    EXPECT_EQ(shownIds().front().toLongLong(), newest.front().toLongLong());
    EXPECT_NE(browse->issueList().currentKey(), before);
    EXPECT_EQ(browse->detailPanel()->shownId(), newest.front().toLongLong());
}

// The frame may not shrink below the browse's upper area and its issue list's change button; a
// lower bar asks for a taller frame.
TEST_P(BrowseBugsWindow, FrameMinimumFollowsTheBarAndTheChangeButton)
{
    openBrowse();
    ASSERT_TRUE(browse);
    auto *hsplit = browse->window()->findChild<QSplitter *>(QStringLiteral("?HSPLIT"));
    ASSERT_TRUE(hsplit);
    const QSize before = browse->frameMinimumSize();
    const int change = browse->issueList().button(Request::Change)->mapTo(browse->window(), QPoint(0, 0)).x();
    EXPECT_EQ(before.width(), change + 196);
    const QList<int> sizes = hsplit->sizes();
    // Up, as the panes below take what the tree's pane leaves them.
    hsplit->setSizes({sizes[0] - 50, sizes[1] + 50});
    EXPECT_EQ(browse->frameMinimumSize().height(), before.height() - 50);
}

INSTANTIATE_TEST_SUITE_P(Stores, BrowseBugsWindow,
                         ::testing::Values(data::StoreKind::Sqlite, data::StoreKind::Postgres),
                         [](const ::testing::TestParamInfo<data::StoreKind> &info) {
                             return info.param == data::StoreKind::Sqlite ? "Sqlite" : "Postgres";
                         });

} // namespace
