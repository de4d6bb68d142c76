// The browse's panel of the current issue in one copy while another copy saves that issue: the
// panel follows the notice, and the store's change marks when the notice was lost.
#include "RunningCopies.h"

namespace tarvo {
namespace {

using test::Copy;

class IssuePanelProcess : public test::RunningCopiesProcess {
  protected:
    // The issue's text written as another copy writes it, its files marked as changed in the store
    // and no notice sent.
    void writeUnannounced(const QString &text)
    {
        auto dict = data::Dictionary::open(core::tarvoDictionary(), m_data);
        ASSERT_TRUE(dict.ok()) << dict.error().message.toStdString();
        test::QuietReporter reporter;
        auto session = (*dict)->createSession(1, &reporter);
        data::FileManager &bugs = *session->file(QStringLiteral("Bugs"));
        data::Record issue = bugs.newRecord();
        issue.setValue(QStringLiteral("ID"), 1);
        ASSERT_TRUE(bugs.fetch(QStringLiteral("KeyID"), issue).ok());
        const data::Record read = issue;
        issue.setValue(QStringLiteral("BugText"), text);
        issue.setValue(QStringLiteral("ChangedBy"), QStringLiteral("car"));
        ASSERT_TRUE(bugs.update(issue, read).ok());
        ASSERT_TRUE(
            data::ChangeMarks::mark((*dict)->store(), IssueFiles.split(u'|', Qt::SkipEmptyParts)).ok());
    }
};

TEST_P(IssuePanelProcess, AnIssueSavedElsewhereReachesThePanelByItsNoticeOrItsChangeMarks)
{
    ASSERT_NO_FATAL_FAILURE(insertIssue(QStringLiteral("Shown in every panel"), true));
    ASSERT_TRUE(until([&] { return everyCopyShows(1); })) << dump();
    Copy &anna = m_copies[0];
    const Copy &ben = m_copies[1];
    ASSERT_TRUE(until([&] { return ben.shows(QStringLiteral("/?CHANGED=\ttext")); })) << dump();

    // Anna changes the issue in her form; Ben's panel shows her text and her stamp without a click.
    anna.steps({QStringLiteral("press\t?VSPLIT/Change"), QStringLiteral("type\tBUG:BugText\tTyped by Anna")});
    ASSERT_TRUE(until([&] { return anna.shows(QStringLiteral("/BUG:BugText=Typed by Anna\t")); })) << dump();
    anna.steps({QStringLiteral("press\tUpdateBugs/OK")});
    EXPECT_TRUE(until([&] {
        return ben.shows(QStringLiteral("/?BUG:BUGTEXT:2=Typed by Anna\t")) &&
               ben.shows(QStringLiteral("/?CHANGED=Changed by ann at "));
    })) << dump();

    // A change whose notice is lost reaches the panel once the copy finds the files marked.
    ASSERT_NO_FATAL_FAILURE(writeUnannounced(QStringLiteral("Notice lost")));
    EXPECT_TRUE(until([&] {
        return ben.shows(QStringLiteral("/?BUG:BUGTEXT:2=Notice lost\t")) &&
               ben.shows(QStringLiteral("/?CHANGED=Changed by car at "));
    })) << dump();
}

INSTANTIATE_TEST_SUITE_P(Stores, IssuePanelProcess, ::testing::Values(data::StoreKind::Sqlite),
                         [](const ::testing::TestParamInfo<data::StoreKind> &) {
                             return std::string("SQLite");
                         });

} // namespace
} // namespace tarvo
