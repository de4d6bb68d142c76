#include "listext/MemoryRowSource.h"
#include "listext/ui/BrowseList.h"
#include "platform/runtime/Context.h"
#include "support/EnabledChanges.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tarvo::listext::ui {
namespace {

// A list of issue numbers with its record buttons, outside a list window (a form's list of its
// record's rows).
class BrowseListButtons : public ::testing::Test {
  protected:
    BrowseListButtons()
    {
        (void)source.setOrder({{QStringLiteral("BUG:ID"), false, false}});
        list.panel()->setParent(&host);
    }

    static ListDeclaration numbers()
    {
        ColumnDefinition id;
        id.field = QStringLiteral("BUG:ID");
        id.header = QStringLiteral("ID");
        ListDeclaration declaration;
        declaration.columns = {id};
        declaration.updateProcedure = 1;
        return declaration;
    }

    MemoryRowSource source{{QStringLiteral("BUG:ID")}};
    // The panel belongs to whoever shows it; here a host that outlives the list.
    QWidget host;
    BrowseList list{numbers(), source, QString()};
};

// Change and Delete are greyed while the list has no row to act on, and only what the list greyed
// itself is given back: a button its owner switched off (a form opened to view) stays off.
TEST_F(BrowseListButtons, ChangeAndDeleteWaitForARowAndAButtonSwitchedOffStaysOff)
{
    ASSERT_TRUE(list.reload().ok());
    EXPECT_TRUE(list.button(Request::Insert)->isEnabled());
    EXPECT_FALSE(list.button(Request::Change)->isEnabled());
    EXPECT_FALSE(list.button(Request::Delete)->isEnabled());

    source.setRows({{1}, {2}});
    ASSERT_TRUE(list.reload().ok());
    list.view()->setCurrentIndex(list.model().index(0, 0));
    EXPECT_TRUE(list.button(Request::Change)->isEnabled());
    EXPECT_TRUE(list.button(Request::Delete)->isEnabled());

    list.button(Request::Delete)->setEnabled(false);
    source.setRows({});
    ASSERT_TRUE(list.reload().ok());
    source.setRows({{3}});
    ASSERT_TRUE(list.reload().ok());
    list.view()->setCurrentIndex(list.model().index(0, 0));
    EXPECT_TRUE(list.button(Request::Change)->isEnabled());
    EXPECT_FALSE(list.button(Request::Delete)->isEnabled());
}

// Reading a list anew passes through a moment without a current row: its state changes once, when
// the first row is current again, so that its buttons (and whatever a window shows of the current
// row) are not switched off and on again; an emptied list greys them.
TEST_F(BrowseListButtons, ReadingAListAnewChangesItsStateOnce)
{
    source.setRows({{1}, {2}});
    ASSERT_TRUE(list.reload().ok());
    ASSERT_EQ(list.currentRow(), 0);

    int states = 0;
    QObject::connect(&list, &BrowseList::stateChanged, [&states] { ++states; });
    tarvo::test::EnabledChanges change(list.button(Request::Change));
    source.setRows({{3}, {4}, {5}});
    ASSERT_TRUE(list.reload().ok());
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_EQ(states, 1);
    EXPECT_EQ(change.count, 0);
    EXPECT_TRUE(list.button(Request::Change)->isEnabled());

    source.setRows({});
    ASSERT_TRUE(list.reload().ok());
    EXPECT_EQ(states, 2);
    EXPECT_FALSE(list.button(Request::Change)->isEnabled());
}

// The panel's lifetime is its owner's, the model's the list's. A host that outlives the list keeps
// a view scrolled down the list; the list goes, and the view, shown the empty list it is left with,
// scrolls back to the top without reaching the model that went. A panel that no one took goes
// with its list.
TEST_F(BrowseListButtons, AViewLeftByItsListAndAPanelNoOneTook)
{
    std::vector<QVariantList> rows;
    for (int id = 1; id <= 300; ++id)
        rows.push_back({id});
    source.setRows(std::move(rows));
    QWidget shown;
    shown.resize(400, 300);
    auto gone = std::make_unique<BrowseList>(numbers(), source, QString());
    gone->panel()->setParent(&shown);
    shown.show();
    ASSERT_TRUE(gone->reload().ok());
    gone->goToRow(299);
    QPointer<QTableView> view = gone->view();
    QApplication::processEvents();
    ASSERT_GT(view->verticalScrollBar()->value(), 0);
    gone.reset();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);

    auto unplaced = std::make_unique<BrowseList>(numbers(), source, QString());
    const QPointer<QWidget> panel = unplaced->panel();
    unplaced.reset();
    EXPECT_TRUE(panel.isNull());
}

} // namespace
} // namespace tarvo::listext::ui
