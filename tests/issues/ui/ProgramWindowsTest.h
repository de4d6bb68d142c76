#pragma once

#include "core/lists/UserQueue.h"
#include "core/startup/SettingsRecord.h"
#include "core/ui/WindowOpening.h"
#include "core/ui/frame/FrameMdi.h"
#include "issues/IssueStoreTest.h"
#include "issues/ui/BrowseBugs.h"
#include "masterdata/ui/customers/BrowseCustomer.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Translator.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "support/TestFolder.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace tarvo::test {

// The program's windows on an issue folder with one program and one customer, opened as the
// program opens them, by the user JDO whose settings live in the test's folder. Whatever language
// a test spoke, the next starts in English with no frame to open windows in.
class ProgramWindowsTest : public IssueStoreTest {
  protected:
    void SetUp() override
    {
        IssueStoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        core::UserQueue::global().replace({{QStringLiteral("JDO"), QStringLiteral("Jane Doe"), QString()}});
        add(QStringLiteral("Programs"), {{QStringLiteral("PrgName"), QStringLiteral("Tarvo")}});
        add(QStringLiteral("Customer"), {{QStringLiteral("Searchname"), QStringLiteral("Müller")},
                                         {QStringLiteral("Lastname"), QStringLiteral("Müller")}});
        core::ui::WindowOpening::install();
        m_dir.useAsConfigHome();
        m_bugsUser.mak = QStringLiteral("JDO");
        m_bugsUser.userIniPath = m_dir.file(QStringLiteral("User.ini"));
        m_bugsUser.programIniPath = m_dir.file(QStringLiteral("Tarvo.INI"));
        m_customerUser.mak = QStringLiteral("JDO");
        m_customerUser.userIniPath = m_bugsUser.userIniPath;
    }
    void TearDown() override
    {
        drainEvents();
        core::ui::FrameMdi::setArea(nullptr);
        core::ui::WindowOpening::uninstall();
        core::SettingsRecord::instance().clear();
        core::UserQueue::global().clear();
        Translator::instance().clear();
        IssueStoreTest::TearDown();
    }

    static void expectNoFaults(const QStringList &faults)
    {
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }

    TempDir m_dir;
    ScriptedMessages m_messages;
    ContextRegistry m_registry;
    issues::ui::BrowseBugsUser m_bugsUser;
    masterdata::ui::BrowseCustomerUser m_customerUser;
};

} // namespace tarvo::test
