#include "listext/MemoryRowSource.h"
#include "listext/ui/BrowseList.h"
#include "platform/runtime/Context.h"
#include "support/EnabledChanges.h"

#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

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

} // namespace
} // namespace tarvo::listext::ui
