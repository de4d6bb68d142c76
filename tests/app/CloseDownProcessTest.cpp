/*
 * Sends a close-down to one running copy of the program and checks that the copy still ends with
 * exit code 0. This is done once while a save waits on an unanswered mail question, and once while
 * the administrator's own security and maintenance windows are open. closeDown builds a side with
 * the admin key and a close-down client on that side's node. It installs a hook that pumps the
 * client, and sends only after the target copy is listed. TearDown takes these apart in reverse
 * order before the base fixture's own TearDown.
 */
#include "RunningCopies.h"

namespace tarvo {
namespace {

using test::Copy;
using test::TestSide;

// Copies that an administrator's close-down reaches while their user is in the middle of
// something: a save that asks about its notification mail, the administrator's own windows.
class CloseDownProcess : public test::RunningCopiesProcess {
  protected:
    void TearDown() override
    {
        // The hook captures this and uses both members, so it is cleared first. The client is
        // built on the side's node, so it is reset before the side.
        m_meanwhile = {};
        m_client.reset();
        m_admin.reset();
        RunningCopiesProcess::TearDown();
    }

    // The close-down, as the administrator's maintenance window sends it.
    void closeDown(const Copy &copy)
    {
        m_admin = std::make_unique<TestSide>(m_data, m_adminKey);
        m_client = std::make_unique<access::NetCloseAppClient>(*m_admin->node);
        m_client->setShowsFailures(false);
        m_client->init(QStringLiteral("NetCloseAppTarvo"));
        // m_admin pumps the client's traffic while the fixture's later waits run.
        m_meanwhile = [this] { m_admin->pump(*m_client); };
        // The server list is asked for again on each poll, and the close-down is sent only once
        // the target's net name appears in it.
        ASSERT_TRUE(until([&] {
            m_client->getServers();
            return std::any_of(m_client->servers().begin(), m_client->servers().end(),
                               [&](const net::ServerEntry &s) { return s.netName == copy.netName; });
        }));
        // With broadcast off, the close-down is addressed only to the named copy.
        m_client->setBroadcast(false);
        m_client->sendCloseDown(copy.netName, {});
    }

    // A rule that mails on every change of an issue; a new folder asks before such a mail goes.
    void addNotificationRule()
    {
        auto dict = data::Dictionary::open(core::tarvoDictionary(), m_data);
        ASSERT_TRUE(dict.ok()) << dict.error().message.toStdString();
        test::QuietReporter reporter;
        auto session = (*dict)->createSession(1, &reporter);
        data::FileManager &rules = *session->file(QStringLiteral("EMailEvents"));
        data::Record rule = rules.newRecord();
        // Each field is set through its "EME:" name, and every setValue must succeed. Category is
        // set on its own as the integer 99.
        for (const auto &[field, value] :
             {std::pair{"Description", "Any change"}, std::pair{"EventField", "Record changed"},
              std::pair{"EMailFormat", "Text"}, std::pair{"EMailAddress", "team@example.com"},
              std::pair{"EMailSubject", "Changed"}, std::pair{"EMailText", "^BUG:DESCRIPTION^"}})
            ASSERT_TRUE(rule.setValue(QLatin1String("EME:") + QLatin1String(field), QLatin1String(value)));
        ASSERT_TRUE(rule.setValue(QStringLiteral("EME:Category"), 99));
        ASSERT_TRUE(rules.insert(rule).ok());
    }

    // Reads issue 1 through a session of the test's own and returns its trimmed Description. On
    // failure it returns the error text, so the final EXPECT prints that text instead of a bare
    // mismatch.
    QString storedDescription()
    {
        auto dict = data::Dictionary::open(core::tarvoDictionary(), m_data);
        if (!dict)
            return dict.error().message;
        test::QuietReporter reporter;
        auto session = (*dict)->createSession(1, &reporter);
        data::FileManager &bugs = *session->file(QStringLiteral("Bugs"));
        data::Record issue = bugs.newRecord();
        issue.setValue(QStringLiteral("ID"), 1);
        auto fetched = bugs.fetch(QStringLiteral("KeyID"), issue);
        return fetched ? issue.text(QStringLiteral("Description")).trimmed() : fetched.error().message;
    }

    std::unique_ptr<TestSide> m_admin;
    std::unique_ptr<access::NetCloseAppClient> m_client;
};

TEST_P(CloseDownProcess, AnIssueSavedBeforeTheTimeIsStoredThoughItsSaveAsksAboutTheMailAndTheCopyEnds)
{
    // Issue 1 and the mail rule both exist before the wait for everyCopyShows(1).
    ASSERT_NO_FATAL_FAILURE(insertIssue(QStringLiteral("As it was"), true));
    ASSERT_NO_FATAL_FAILURE(addNotificationRule());
    ASSERT_TRUE(until([&] { return everyCopyShows(1); })) << dump();
    Copy &ben = m_copies[1];
    ben.steps({QStringLiteral("press\t?VSPLIT/Change"),
               QStringLiteral("type\tBUG:Description\tTyped before the close-down")});
    // The typed text must be shown in the form before the close-down is sent, so the save that
    // follows carries it.
    ASSERT_TRUE(until([&] { return ben.shows(QStringLiteral("/BUG:Description\t")); })) << dump();

    ASSERT_NO_FATAL_FAILURE(closeDown(ben));
    // CLOSESAT in the probe output shows the notice had arrived before OK was pressed.
    ASSERT_TRUE(until([&] { return ben.shows(QStringLiteral("NetCloseDown/CLOSESAT\t")); })) << dump();
    // OK before the time; the save asks whether to send the rule's mail, and nobody answers.
    ben.steps({QStringLiteral("press\tUpdateBugs/OK")});
    ASSERT_TRUE(until([&] { return ben.shows(QStringLiteral("EMail_Preview/STR2\t")); })) << dump();

    // The copy has to end on its own: a normal exit with code 0, and the typed description in the
    // store.
    ASSERT_TRUE(until([&] { return ben.process->state() == QProcess::NotRunning; })) << dump();
    EXPECT_EQ(ben.process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ben.process->exitCode(), 0) << ben.errors.toStdString();
    EXPECT_EQ(storedDescription(), QStringLiteral("Typed before the close-down"));
}

TEST_P(CloseDownProcess, TheAdministratorsOwnCopyEndsAtTheTimeWithTheSecurityAndMaintenanceWindowsOpen)
{
    startCopy(QStringLiteral("adm"), QStringLiteral("Admin-1"));
    ASSERT_NO_FATAL_FAILURE(waitForCopies(3, 4));
    Copy &own = m_copies[3];
    own.steps({QStringLiteral("press\tEXTRASECURITYSYSTEM"), QStringLiteral("press\tFileMenu/Maintenance")});
    // This line in the probe output shows that the maintenance window is open when the close-down
    // is sent.
    ASSERT_TRUE(until([&] { return own.shows(QStringLiteral("ProgrammWartungen/CloseDown\t")); })) << dump();

    ASSERT_NO_FATAL_FAILURE(closeDown(own));
    ASSERT_TRUE(until([&] { return own.shows(QStringLiteral("NetCloseDown/CLOSESAT\t")); })) << dump();
    // The notice names a time ten seconds on: the copy ends then, not once its windows are closed.
    ASSERT_TRUE(until([&] { return own.process->state() == QProcess::NotRunning; }, 30000)) << dump();
    EXPECT_EQ(own.process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(own.process->exitCode(), 0) << own.errors.toStdString();
}

// Only SQLite is run, under the name "SQLite".
INSTANTIATE_TEST_SUITE_P(Stores, CloseDownProcess, ::testing::Values(data::StoreKind::Sqlite),
                         [](const ::testing::TestParamInfo<data::StoreKind> &) {
                             return std::string("SQLite");
                         });

} // namespace
} // namespace tarvo
