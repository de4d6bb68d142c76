/*
 * Starts a fourth copy logged in as the administrator beside the three copies the fixture already
 * runs. It writes steps into that copy's drive file so the copy creates user ABE in the access
 * administration and then opens the issue form. The test passes when the form offers ABE as
 * responsible. It runs on SQLite only.
 */
#include "RunningCopies.h"

namespace tarvo {
namespace {

using test::Copy;

// The administrator's own copy: a user created in its access administration is offered as
// responsible in the issue form it opens afterwards.
class NewUserProcess : public test::RunningCopiesProcess {};

TEST_P(NewUserProcess, AUserCreatedInTheAdministrationIsOfferedAsResponsibleInTheIssueFormOpenedAfterwards)
{
    ASSERT_NO_FATAL_FAILURE(insertIssue(QStringLiteral("Crash on start")));
    startCopy(QStringLiteral("adm"), QStringLiteral("Admin-1"));
    // SetUp already filled indexes 0 to 2 of m_copies, so the range 3 to 4 waits only for the new
    // administrator copy to listen and show its browse.
    ASSERT_NO_FATAL_FAILURE(waitForCopies(3, 4));
    Copy &own = m_copies[3];
    // The trailing tab makes the match end right after ABE, so a longer code that merely starts
    // with ABE would not count.
    const QString offered = QStringLiteral("/BUG:Responsible#ABE\t");
    own.steps({QStringLiteral("press\tEXTRASECURITYSYSTEM"), QStringLiteral("press\tVuvuzu/Insert"),
               QStringLiteral("type\tNAME\tBerg"), QStringLiteral("type\tZUSATZ\tAnna"),
               QStringLiteral("type\tMAK\tABE"), QStringLiteral("type\tPASSWORT\tStart-123x"),
               QStringLiteral("press\tUpdateBenutzer/OK"), QStringLiteral("press\tVuvuzu/Close"),
               QStringLiteral("press\t?VSPLIT/Change")});
    // This first waits for any responsible entry at all, so a slow form times out here, while a
    // form that lacks ABE fails on the next check with every copy's controls dumped.
    ASSERT_TRUE(until([&] { return own.shows(QStringLiteral("/BUG:Responsible#")); })) << dump();
    EXPECT_TRUE(own.shows(offered)) << dump();
}

// The name generator ignores the parameter; with only the SQLite value given, the single instance
// is always named SQLite.
INSTANTIATE_TEST_SUITE_P(Stores, NewUserProcess, ::testing::Values(data::StoreKind::Sqlite),
                         [](const ::testing::TestParamInfo<data::StoreKind> &) {
                             return std::string("SQLite");
                         });

} // namespace
} // namespace tarvo
