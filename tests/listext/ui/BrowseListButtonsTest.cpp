#include "listext/MemoryRowSource.h"
#include "listext/ui/BrowseList.h"
#include "platform/runtime/Context.h"

#include <QEvent>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace tarvo::listext::ui {
namespace {

// A list outside a list window (a form's list of its record's rows) greys Change and Delete
// while it has no row to act on, and gives back only what it greyed itself: a button its owner
// switched off (a form opened to view) stays off.
TEST(BrowseListButtons, ChangeAndDeleteWaitForARowAndAButtonSwitchedOffStaysOff)
{
    ColumnDefinition id;
    id.field = QStringLiteral("BUG:ID");
    id.header = QStringLiteral("ID");
    MemoryRowSource source{{QStringLiteral("BUG:ID")}};
    ASSERT_TRUE(source.setOrder({{QStringLiteral("BUG:ID"), false, false}}).ok());
    ListDeclaration declaration;
    declaration.columns = {id};
    declaration.updateProcedure = 1;
    // The panel belongs to whoever shows it; here a host that outlives the list.
    QWidget host;
    BrowseList list(declaration, source, QString());
    list.panel()->setParent(&host);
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

// Counts the times a widget was enabled or disabled.
class EnabledChanges final : public QObject {
  public:
    explicit EnabledChanges(QWidget *watched) { watched->installEventFilter(this); }
    int count = 0;

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::EnabledChange ? 1 : 0;
        return false;
    }
};

// Reading a list anew passes through a moment without a current row: its state changes once, when
// the first row is current again, so that its buttons (and whatever a window shows of the current
// row) are not switched off and on again; an emptied list greys them.
TEST(BrowseListButtons, ReadingAListAnewChangesItsStateOnce)
{
    ColumnDefinition id;
    id.field = QStringLiteral("BUG:ID");
    id.header = QStringLiteral("ID");
    MemoryRowSource source{{QStringLiteral("BUG:ID")}};
    ASSERT_TRUE(source.setOrder({{QStringLiteral("BUG:ID"), false, false}}).ok());
    source.setRows({{1}, {2}});
    ListDeclaration declaration;
    declaration.columns = {id};
    declaration.updateProcedure = 1;
    QWidget host;
    BrowseList list(declaration, source, QString());
    list.panel()->setParent(&host);
    ASSERT_TRUE(list.reload().ok());
    ASSERT_EQ(list.currentRow(), 0);

    int states = 0;
    QObject::connect(&list, &BrowseList::stateChanged, [&states] { ++states; });
    EnabledChanges change(list.button(Request::Change));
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
