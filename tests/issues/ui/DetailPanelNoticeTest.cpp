// The issue browse's detail panel when another copy changed the issue it shows: a refresh notice
// (or the change marks a copy finds after a lost notice, which end in the same event) shows the
// issue as stored, and what the user is typing in the panel is neither lost nor written over the
// other user's change unasked.
#include "core/services/RefreshNotices.h"
#include "core/services/Services.h"
#include "issues/ui/IssueBrowseFixture.h"
#include "listext/ListLoader.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/BrowseListModel.h"
#include "listext/ui/ListsIdle.h"
#include "listext/ui/XploreClass.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "platform/runtime/ErrorClass.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Messages.h"
#include "support/StatementTrace.h"
#include "support/TestFolder.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <gtest/gtest.h>
#include <utility>

using namespace tarvo;
using tarvo::issues::ui::IssueDetailPanel;

namespace {

// Every notice is about the files the browse shows, as another copy's save of an issue is, or
// about those named.
class IssueNotices final : public core::RefreshNotices {
  public:
    void sendRefresh(const QString &files, int) override { sent << files; }
    bool needsRefresh(int, qint32 &, qint32 &, const QString &watched) override
    {
        const QStringList labels = named.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        return labels.isEmpty() || std::any_of(labels.begin(), labels.end(), [&](const QString &label) {
                   return watched.contains(QLatin1Char('|') + label + QLatin1Char('|'));
               });
    }
    QStringList sent;
    QString named;
};

class DetailPanelNotice : public tarvo::test::IssueBrowseFixture,
                          public ::testing::WithParamInterface<data::StoreKind> {
  protected:
    void SetUp() override
    {
        setUpFolder(GetParam());
        if (!issues)
            return;
        // The managers' questions reach the user as in the program.
        errors.init(QStringLiteral("English"));
        issues->session().setReporter(&reporter);
        core::Services::setRefreshNotices(&notices);
        ASSERT_NO_FATAL_FAILURE(openBrowse());
        browse->selectCategory(5);
        browse->setShowFixed(true);
        tarvo::test::drainEvents();
        panel = browse->detailPanel();
        id = panel->shownId();
        ASSERT_GT(id, 0);
        estTime = panel->findChild<QLineEdit *>(QStringLiteral("?BUG:ESTTIME:2"));
        bugText = panel->findChild<QPlainTextEdit *>(QStringLiteral("?BUG:BUGTEXT:2"));
        ASSERT_TRUE(estTime && bugText);
    }
    void TearDown() override
    {
        IssueBrowseFixture::TearDown();
        core::Services::setRefreshNotices(nullptr);
        // The reporter ends before the folder does.
        if (issues)
            issues->session().setReporter(nullptr);
    }

    // Another copy writes fields of the shown issue with its stamp, and its notice arrives.
    void changedElsewhere(const QString &assignments)
    {
        writtenElsewhere(assignments);
        noticeArrives();
    }
    void writtenElsewhere(const QString &assignments)
    {
        issues->column(QStringLiteral("UPDATE \"Bugs\" SET %1, \"ChangedBy\"='XY', \"ChangedDate\"=82000, "
                                      "\"ChangedTime\"=3600001 WHERE \"ID\"=%2")
                           .arg(assignments)
                           .arg(id));
    }
    void noticeArrives()
    {
        registry.post(browse->context().number(), Events::Refresh);
        tarvo::test::drainEvents();
    }
    // The user types into Est. Time and has not left it yet.
    void typeEstTime(const QString &text)
    {
        estTime->selectAll();
        QTest::keyClicks(estTime, text);
        ASSERT_TRUE(estTime->isModified());
    }
    QString stored(const char *field)
    {
        return issues
            ->column(QStringLiteral("SELECT \"%1\" FROM \"Bugs\" WHERE \"ID\"=%2")
                         .arg(QLatin1String(field))
                         .arg(id))
            .value(0)
            .toString()
            .trimmed();
    }

    ErrorClass errors;
    data::ErrorClassReporter reporter{errors};
    IssueNotices notices;
    QPointer<IssueDetailPanel> panel;
    QPointer<QLineEdit> estTime;
    QPointer<QPlainTextEdit> bugText;
    qint64 id = 0;
};

// The notice shows the other copy's text and stamp at once; the estimate the user is typing stays,
// and leaving it writes it beside the other copy's text without a question, and tells the copies.
TEST_P(DetailPanelNotice, ANoticeShowsTheIssueAsStoredAndKeepsWhatIsBeingTyped)
{
    typeEstTime(QStringLiteral("2 days"));
    changedElsewhere(QStringLiteral("\"BugText\"='From another copy'"));
    EXPECT_EQ(panel->shownId(), id);
    EXPECT_EQ(bugText->toPlainText(), QStringLiteral("From another copy"));
    EXPECT_TRUE(panel->changedText().startsWith(QStringLiteral("Changed by XY at ")))
        << panel->changedText().toStdString();
    EXPECT_EQ(estTime->text(), QStringLiteral("2 days"));

    QTest::keyClick(estTime, Qt::Key_Return);
    tarvo::test::drainEvents();
    EXPECT_EQ(stored("EstTime"), QStringLiteral("2 days"));
    EXPECT_EQ(stored("BugText"), QStringLiteral("From another copy"));
    EXPECT_TRUE(panel->changedText().startsWith(QStringLiteral("Changed by ABC at ")))
        << panel->changedText().toStdString();
    EXPECT_EQ(notices.sent, QStringList{QStringLiteral("|Bugs|")});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

// A long list sorted by a header, read on its workers: the notice of the other copy's change
// runs no statement on the window's connection. The list reads the issue anew there and the panel
// takes it from the list's row; the notes and attachments lists, whose files the notice does not
// name, are not read again.
TEST_P(DetailPanelNotice, ANoticeReadsNothingOnTheWindowsConnection)
{
    const qint64 longRows = listext::ListLoader::longListRows();
    listext::ListLoader::setLongListRows(10);
    listext::ui::BrowseList &list = browse->issueList();
    list.xplore().headerClicked(list.model().columnOf(QStringLiteral("BUG:Status")));
    ASSERT_TRUE(tarvo::test::listsIdle());
    id = panel->shownId();
    ASSERT_GT(id, 0);
    auto connection = issues->session().store().connection();
    ASSERT_TRUE(connection.ok());
    // The notice of a change made in the issue list's panel, which names the issues alone.
    notices.named = QStringLiteral("|Bugs|");
    writtenElsewhere(QStringLiteral("\"BugText\"='From another copy'"));
    const QStringList statements = tarvo::test::statementsOn(*connection.value(), [&] {
        noticeArrives();
        ASSERT_TRUE(tarvo::test::listsIdle());
    });
    listext::ListLoader::setLongListRows(longRows);
    EXPECT_TRUE(statements.isEmpty()) << statements.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(panel->shownId(), id);
    EXPECT_EQ(bugText->toPlainText(), QStringLiteral("From another copy"));
    EXPECT_TRUE(panel->changedText().startsWith(QStringLiteral("Changed by XY at ")))
        << panel->changedText().toStdString();
}

// The other copy changed the very field the user is typing into: leaving it asks, and the user
// either sees the other copy's value or writes his own over it.
TEST_P(DetailPanelNotice, TheFieldBeingTypedChangedElsewhereIsAskedAbout)
{
    const std::pair<int, const char *> answers[] = {{Button::Yes, "4 hours"}, {Button::No, "5 hours"}};
    for (const auto &[answer, theirs] : answers) {
        SCOPED_TRACE(answer == Button::Yes ? "reload" : "keep mine");
        messages.clear();
        typeEstTime(QStringLiteral("2 days"));
        changedElsewhere(QStringLiteral("\"EstTime\"='%1'").arg(QLatin1String(theirs)));
        EXPECT_EQ(estTime->text(), QStringLiteral("2 days"));
        EXPECT_EQ(stored("EstTime"), QLatin1String(theirs));

        messages.answer(answer);
        QTest::keyClick(estTime, Qt::Key_Return);
        tarvo::test::drainEvents();
        ASSERT_EQ(messages.requests().size(), 1u) << messages.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(messages.requests().front().title, QStringLiteral("Record Changed by Another User"));
        const QString kept = answer == Button::Yes ? QLatin1String(theirs) : QStringLiteral("2 days");
        EXPECT_EQ(stored("EstTime"), kept);
        EXPECT_EQ(estTime->text(), kept);
        EXPECT_FALSE(estTime->isModified());
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, DetailPanelNotice,
                         ::testing::Values(data::StoreKind::Sqlite, data::StoreKind::Postgres),
                         [](const ::testing::TestParamInfo<data::StoreKind> &info) {
                             return info.param == data::StoreKind::Sqlite ? std::string("SQLite")
                                                                          : std::string("PostgreSQL");
                         });

} // namespace
