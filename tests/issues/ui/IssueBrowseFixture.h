#pragma once

#include "issues/ui/BrowseBugs.h"
#include "listext/ui/IssueFolder.h"
#include "platform/data/Store.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "support/TestFolder.h"

#include <QPointer>

#include <gtest/gtest.h>
#include <memory>

namespace tarvo::test {

// The issue browse of the user ABCD on a filled issue folder, opened by the test on a context of
// its own and closed after it; the messages it shows are answered from a script.
class IssueBrowseFixture : public ::testing::Test {
  protected:
    // Fills the folder on that store; `issues` stays null when the test was skipped or failed.
    void setUpFolder(data::StoreKind kind)
    {
        issues = listext::test::IssueFolder::forTest(dir, kind);
        user.mak = QStringLiteral("ABCD");
        user.userIniPath = dir.file(QStringLiteral("User.ini"));
        user.programIniPath = dir.file(QStringLiteral("Tarvo.INI"));
    }
    void TearDown() override { closeBrowse(); }

    void openBrowse()
    {
        ASSERT_TRUE(registry
                        .start([this](Context &c) {
                            browse = new tarvo::issues::ui::BrowseBugs(c, issues->session(), user);
                            browse->open();
                        })
                        .ok());
        drainEvents();
        ASSERT_TRUE(browse);
        browse->frame()->resize(1200, 800);
        drainEvents();
    }
    void closeBrowse()
    {
        if (browse)
            registry.post(browse->context().number(), Events::CloseWindow);
        drainEvents();
    }

    TempDir dir;
    ScriptedMessages messages;
    std::unique_ptr<listext::test::IssueFolder> issues;
    tarvo::issues::ui::BrowseBugsUser user;
    ContextRegistry registry;
    QPointer<tarvo::issues::ui::BrowseBugs> browse;
};

} // namespace tarvo::test
