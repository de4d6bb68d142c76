/*
 * Checks that a FormList makes Change and Delete usable only while its last reload left a row in
 * the list, keeps Insert usable on an empty list, and turns all three off after setUsable(false).
 * The loader lambda holds the rows vector by reference, so each reload reads whatever the test put
 * there last. onRequest records which request each click passes on.
 */
#include "platform/ui/FormList.h"

#include "platform/runtime/Context.h"

#include <QPushButton>

#include <gtest/gtest.h>
#include <vector>

namespace tarvo::ui {
namespace {

// Change and Delete have a row to act on only while the list shows one; a list of a form opened
// to view offers none of its buttons.
TEST(FormListButtons, ChangeAndDeleteAreUsableOnlyWithACurrentRow)
{
    // Empty at first, so the first reload shows no row.
    std::vector<FormList::Row> rows;
    FormList list(QStringLiteral("Notes"), {QStringLiteral("Note")}, [&rows]() { return rows; });
    QPushButton *insert =
        list.addButton(QStringLiteral("Insert"), QStringLiteral("&Insert"), Request::Insert);
    QPushButton *change =
        list.addButton(QStringLiteral("Change"), QStringLiteral("&Change"), Request::Change);
    QPushButton *remove =
        list.addButton(QStringLiteral("Delete"), QStringLiteral("&Delete"), Request::Delete);
    std::vector<Request> asked;
    list.onRequest([&asked](Request request) { asked.push_back(request); });

    ASSERT_TRUE(list.reload().ok());
    EXPECT_TRUE(insert->isEnabled());
    EXPECT_FALSE(change->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    // A disabled button emits no click, so no request reaches the recorder.
    change->click();
    EXPECT_TRUE(asked.empty());

    rows = {{7, {QStringLiteral("first")}}};
    ASSERT_TRUE(list.reload().ok());
    EXPECT_TRUE(change->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    change->click();
    EXPECT_EQ(asked, std::vector<Request>{Request::Change});

    // Emptying the rows and reloading turns Delete off again, so usability follows each reload,
    // not only the first row ever seen.
    rows.clear();
    ASSERT_TRUE(list.reload().ok());
    EXPECT_FALSE(remove->isEnabled());

    rows = {{7, {QStringLiteral("first")}}};
    // Set before the reload: even with a row present, a list that is not usable offers no button.
    list.setUsable(false);
    ASSERT_TRUE(list.reload().ok());
    for (QPushButton *button : {insert, change, remove})
        EXPECT_FALSE(button->isEnabled()) << qPrintable(button->objectName());
}

} // namespace
} // namespace tarvo::ui
