#pragma once

#include "core/startup/TarvoData.h"
#include "core/startup/ThreadHooks.h"
#include "issues/ui/BrowseBugs.h"
#include "listext/ui/IssueFolder.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "support/TestFolder.h"

#include <QPointer>

#include <functional>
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
    void TearDown() override
    {
        closeBrowse();
        if (m_programContexts)
            core::TarvoData::close(&registry);
    }

    // The browse's context takes its session as the program's do (core::ThreadHooks on the test's
    // registry, core::TarvoData on the folder), instead of the folder's one session kept to the
    // end: the context's end frees it, before the window and its lists go. `afterEnd` runs on each
    // context's end, after the program's end hooks. Before openBrowse().
    void useProgramContexts(std::function<void()> afterEnd = {})
    {
        // The hook added first runs last.
        registry.addEndHook([afterEnd = std::move(afterEnd)](Context &) {
            if (afterEnd)
                afterEnd();
        });
        core::ThreadHooks::install(registry);
        ASSERT_TRUE(core::TarvoData::open(issues->session().dictionary().dataFolder()).ok());
        m_programContexts = true;
    }

    void openBrowse()
    {
        ASSERT_TRUE(registry
                        .start([this](Context &c) {
                            data::Session &session =
                                m_programContexts ? *core::TarvoData::session(c) : issues->session();
                            browse = new tarvo::issues::ui::BrowseBugs(c, session, user);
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

  private:
    bool m_programContexts = false;
};

} // namespace tarvo::test
