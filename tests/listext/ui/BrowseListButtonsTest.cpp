#include "listext/MemoryRowSource.h"
#include "listext/ui/BrowseList.h"
#include "platform/runtime/Context.h"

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

} // namespace
} // namespace tarvo::listext::ui
