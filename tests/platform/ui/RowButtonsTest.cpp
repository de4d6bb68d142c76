#include "platform/ui/RowButtons.h"

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tarvo::ui {
namespace {

// Change and Delete of a list that is on neither base: usable only on a row, and never while the
// window locks them.
TEST(RowButtons, ChangeAndDeleteAreEnabledOnlyWithACurrentRow)
{
    QListWidget list;
    QPushButton change;
    QPushButton remove;
    auto *rows = new RowButtons(&list, {&change, &remove});
    EXPECT_FALSE(change.isEnabled());
    EXPECT_FALSE(remove.isEnabled());

    list.addItems({QStringLiteral("one"), QStringLiteral("two")});
    EXPECT_FALSE(change.isEnabled()) << "rows, but none chosen";
    list.setCurrentRow(1);
    EXPECT_TRUE(change.isEnabled());
    EXPECT_TRUE(remove.isEnabled());

    rows->setUsable(false);
    EXPECT_FALSE(change.isEnabled());
    rows->setUsable(true);
    EXPECT_TRUE(change.isEnabled());

    delete list.takeItem(1);
    delete list.takeItem(0);
    EXPECT_FALSE(change.isEnabled()) << "the last row went";
    list.addItem(QStringLiteral("three"));
    list.setCurrentRow(0);
    list.clear();
    EXPECT_FALSE(remove.isEnabled()) << "the list was emptied";
}

} // namespace
} // namespace tarvo::ui
