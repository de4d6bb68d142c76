// An issue dragged onto the program tree is written there, so the lists of the other windows and
// running copies must read it again: without the notice another copy keeps showing the moved issue
// in its old program's list.
#include "core/services/RefreshNotices.h"
#include "core/services/Services.h"
#include "issues/ui/IssueBrowseFixture.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace tarvo;

namespace {

class SentNotices final : public core::RefreshNotices {
  public:
    void sendRefresh(const QString &files, int) override { sent << files; }
    bool needsRefresh(int, qint32 &, qint32 &, const QString &) override { return false; }
    QStringList sent;
};

class DroppedIssueNotice : public tarvo::test::IssueBrowseFixture {
  protected:
    void SetUp() override
    {
        setUpFolder(data::StoreKind::Sqlite);
        ASSERT_TRUE(issues);
        core::Services::setRefreshNotices(&notices);
        ASSERT_NO_FATAL_FAILURE(openBrowse());
    }
    void TearDown() override
    {
        IssueBrowseFixture::TearDown();
        core::Services::setRefreshNotices(nullptr);
    }
    QModelIndex programRow(const char *program)
    {
        EXPECT_TRUE(browse->selectTreeRow(issues->programId(QLatin1String(program)), QString(), QString()));
        return browse->programTreeView()->currentIndex();
    }

    SentNotices notices;
};

// A move and a copy each tell the other copies; a drop that writes nothing tells nobody.
TEST_F(DroppedIssueNotice, AMoveOrCopyOnTheTreeTellsTheOtherCopies)
{
    const QModelIndex beta = programRow("Beta");
    notices.sent.clear();
    auto moved = browse->dropIssue(1, beta, false);
    ASSERT_TRUE(moved.ok()) << moved.error().message.toStdString();
    ASSERT_EQ(*moved, 1);
    EXPECT_EQ(notices.sent, QStringList{QStringLiteral("|Bugs|")});

    notices.sent.clear();
    auto copied = browse->dropIssue(1, programRow("Alpha"), true);
    ASSERT_TRUE(copied.ok()) << copied.error().message.toStdString();
    ASSERT_GT(*copied, 1);
    EXPECT_EQ(notices.sent, QStringList{QStringLiteral("|Bugs|")});

    notices.sent.clear();
    auto nowhere = browse->dropIssue(1, QModelIndex(), false);
    ASSERT_TRUE(nowhere.ok());
    EXPECT_EQ(*nowhere, 0);
    EXPECT_TRUE(notices.sent.isEmpty());
}

} // namespace
