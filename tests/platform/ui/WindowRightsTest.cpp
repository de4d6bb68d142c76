/*
 * Checks that WindowRights::apply disables each control of a managed window that a rights check
 * refuses, and replaces its tool tip with a message about user rights. Controls that are allowed
 * keep their state and tool tip.
 */
#include "platform/ui/WindowRights.h"

#include "platform/runtime/Context.h"
#include "platform/ui/WindowManager.h"

#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

namespace tarvo::ui {
namespace {

// A control that a right turns off says why; the others keep their own tool tip.
TEST(WindowRights, ADeniedControlSaysItIsTheUsersRights)
{
    const auto context = std::make_shared<Context>(1);
    WindowManager manager(*context, QStringLiteral("BrowseThings"));
    auto *window = new QWidget;
    auto *insert = new QPushButton(QStringLiteral("&Insert"), window);
    insert->setObjectName(QStringLiteral("?Insert"));
    insert->setToolTip(QStringLiteral("Adds a thing"));
    auto *remove = new QPushButton(QStringLiteral("&Delete"), window);
    remove->setObjectName(QStringLiteral("?Delete"));
    manager.setWindow(window);
    WindowRights::apply(manager,
                        [](const QString &key) { return key != QStringLiteral("BrowseThings:?Delete"); });
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(remove->toolTip(), QStringLiteral("Your user rights do not allow this."));
    EXPECT_TRUE(insert->isEnabled());
    EXPECT_EQ(insert->toolTip(), QStringLiteral("Adds a thing"));
}

} // namespace
} // namespace tarvo::ui
