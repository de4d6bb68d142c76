/*
 * Exercises the issue form in its change, view, insert and delete requests against a real store:
 * the history, mail and attachment lists, saving on OK and nothing on Cancel, required fields and
 * refused mail previews, workflow limits on statuses and groups, holds taken by another session or
 * another process, duplication and the hidden quick status change. Most tests store an issue
 * through the fixture, put it in the session's buffer, open the form with openForm, then inspect
 * the form's widgets and read rows back from the store. The hold test starts this same test binary
 * again with a filter and two environment variables, so the peer test does its work only in that
 * child and skips in every other run.
 */
#include "UpdateBugsFixture.h"
#include "core/dictionary/TarvoDictionary.h"
#include "platform/data/RecordHolds.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/DayDate.h"
#include "platform/ui/FormList.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <memory>
#include <tuple>

namespace tarvo::test {

using issues::NewIssueValues;
using issues::ui::UpdateBugs;

namespace {

// Environment variables handed to the child copy: the store folder and the ID of the issue to
// hold.
constexpr char kHoldPeerFolder[] = "TARVO_ISSUE_HOLD_PEER_FOLDER";
constexpr char kHoldPeerIssue[] = "TARVO_ISSUE_HOLD_PEER_ISSUE";

// The child creates this file once it holds the issue, and the parent waits for it before opening
// its form.
QString holdMarker(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("issue-held"));
}

// Runs only as the other copy of the test below: holds the issue, as a copy with the issue's form
// open does, with a short lease, and waits to be killed.
TEST(IssueHoldPeer, Run)
{
    const QString folder = qEnvironmentVariable(kHoldPeerFolder);
    // Without the folder variable this is an ordinary run, so the peer skips.
    if (folder.isEmpty())
        GTEST_SKIP() << "only run as the peer process of UpdateBugsTest.IssueHeldByAnotherProcess";
    // The child opens its own dictionary over the parent's folder, so the two processes share the
    // store only through its files.
    auto dict = data::Dictionary::open(core::tarvoDictionary(), folder);
    ASSERT_TRUE(dict.ok());
    auto session = (*dict)->createSession(1, nullptr);
    data::FileManager &bugs = *session->file(QStringLiteral("Bugs"));
    data::Record issue = bugs.newRecord();
    issue.setValue(QStringLiteral("BUG:ID"), qEnvironmentVariableIntValue(kHoldPeerIssue));
    // The record is fetched by its key, so the hold is taken on the stored issue rather than on an
    // empty record.
    ASSERT_TRUE(bugs.fetch(QStringLiteral("BUG:KeyID"), issue).ok());
    // A short lease lets the hold run out soon after the child is killed, which is what the parent
    // waits for.
    session->holds().setLeaseMilliseconds(1500);
    ASSERT_TRUE(session->holds().hold(bugs, issue).ok());
    (void)QFile(holdMarker(folder)).open(QIODevice::WriteOnly);
    QDeadlineTimer deadline(60000);
    // Spins for up to 60 seconds, longer than any of the parent's 30-second waits.
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50); // the lease is renewed meanwhile
    // Reaching the deadline means the parent never killed this copy.
    FAIL() << "not killed";
}

TEST_P(UpdateBugsTest, ListsShowTheIssuesRowsAndTheMailViewerFollowsTheFormat)
{
    const qint32 id = storedIssue();
    const qint64 day = DayDate::fromDate(QDate(2024, 3, 1));
    // The due date's old content is its day number stored as text; with the date picture the list
    // is expected to show it as a date.
    add(QStringLiteral("History"), {{QStringLiteral("ID"), id},
                                    {QStringLiteral("FIELD"), QStringLiteral("BUG:DueDate")},
                                    {QStringLiteral("FORMAT"), QStringLiteral("@D017B")},
                                    {QStringLiteral("DATE"), day},
                                    {QStringLiteral("Contents_Old"), QString::number(day)},
                                    {QStringLiteral("Contents_New"), QString()}});
    // The same number under a text format is shown as stored; being one day older, this entry is
    // the second row.
    add(QStringLiteral("History"), {{QStringLiteral("ID"), id},
                                    {QStringLiteral("FIELD"), QStringLiteral("BUG:Status")},
                                    {QStringLiteral("FORMAT"), QStringLiteral("S255")},
                                    {QStringLiteral("DATE"), day - 1},
                                    {QStringLiteral("Contents_Old"), QString::number(day)}});
    // The newer HTML mail is the first row, so the viewer renders its markup as rich text.
    add(QStringLiteral("EMails"), {{QStringLiteral("ID"), id},
                                   {QStringLiteral("DateSend"), day},
                                   {QStringLiteral("Format"), QStringLiteral("HTML")},
                                   {QStringLiteral("Text"), QStringLiteral("<b>bold</b>")}});
    // The older mail has the text format, so the viewer shows its tags literally.
    const data::Record older =
        add(QStringLiteral("EMails"), {{QStringLiteral("ID"), id},
                                       {QStringLiteral("DateSend"), day - 1},
                                       {QStringLiteral("Format"), QStringLiteral("Text")},
                                       {QStringLiteral("Text"), QStringLiteral("<b>plain</b>")}});
    // A mass mail of the same number is not the issue's.
    const data::Record massMail =
        add(QStringLiteral("EMails"), {{QStringLiteral("ID"), id}, {QStringLiteral("Type"), 99}});
    for (const char *description : {"log.txt", "screen.png"})
        add(QStringLiteral("Attachments"),
            {{QStringLiteral("BUGID"), id},
             {QStringLiteral("Description"), QString::fromLatin1(description)}});

    UpdateBugs &form = openForm(Request::Change);
    ASSERT_TRUE(m_opened);
    // The list is reloaded before counting, so it reflects the rows added above.
    ASSERT_TRUE(form.historyList()->reload().ok());
    ASSERT_EQ(form.historyList()->rowCount(), 2);
    EXPECT_EQ(form.historyList()->cells(0).value(1), QStringLiteral("03/01/2024"))
        << "a date shows as a date";
    EXPECT_EQ(form.historyList()->cells(1).value(1), QString::number(day)) << "a text shows as stored";

    ASSERT_TRUE(form.mailsList()->reload().ok());
    ASSERT_EQ(form.mailsList()->rowCount(), 2);
    auto *viewer = form.window()->findChild<QTextBrowser *>(QStringLiteral("Browser"));
    ASSERT_NE(viewer, nullptr);
    QTreeWidget *mails = form.mailsList()->view();
    // Selecting a row alone changes the viewer's content.
    mails->setCurrentItem(mails->topLevelItem(0));
    EXPECT_EQ(viewer->toPlainText(), QStringLiteral("bold"));
    mails->setCurrentItem(mails->topLevelItem(1));
    EXPECT_EQ(viewer->toPlainText(), QStringLiteral("<b>plain</b>"));
    // Delete hands the mail form the chosen mail; the session's buffer keeps the mail it held.
    data::Record &mailBuffer = session().file(QStringLiteral("EMails"))->buffer();
    // The buffer is loaded with the mass mail first, to show that Delete leaves it untouched.
    mailBuffer = massMail;
    form.mailsList()->press(Request::Delete);
    // The mail form receives only the row ID of the selected mail, the older one in row 1.
    EXPECT_EQ(m_mail->mailRows, std::vector<qint64>{older.rowId()});
    EXPECT_EQ(mailBuffer.integer(QStringLiteral("Type")), 99);

    ASSERT_TRUE(form.attachmentsList()->reload().ok());
    EXPECT_EQ(form.attachmentsList()->rowCount(), 2);
    // The attachment count is kept in the issue's record as well as shown in a label.
    EXPECT_EQ(form.record().integer(QStringLiteral("AttachCounter")), 2) << "the counter goes with the issue";
    EXPECT_EQ(qobject_cast<QLabel *>(form.fieldNamed(QStringLiteral("BUG:AttachCounter"))->control())->text(),
              QStringLiteral("2"));
}

TEST_P(UpdateBugsTest, ChangeWritesNoHistoryBeforeOkAndNoneOnCancel)
{
    const qint32 id = storedIssue();
    // Another form's entry of the same issue stays.
    add(QStringLiteral("History"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("FIELD"), QStringLiteral("older")}});
    UpdateBugs &form = openForm(Request::Change);
    ASSERT_TRUE(m_opened);
    EXPECT_EQ(form.window()->windowTitle(), QStringLiteral("Tarvo - Change Bug..."));
    enter(form, QStringLiteral("BUG:Description"), QStringLiteral("Crash on exit"));
    enter(form, QStringLiteral("BUG:EstTime"), QStringLiteral("2h"));
    // Both entries only wait, so the single row counted is the older one stored above.
    EXPECT_EQ(historyOf(id), 1) << "an entry waits for OK";

    // Cancel drops the waiting entries, so the older row is still the only one and the description
    // keeps its stored text.
    button(form, "Cancel")->click();
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(historyOf(id), 1);
    EXPECT_EQ(count(QStringLiteral("History"), {{QStringLiteral("FIELD"), QStringLiteral("older")}}), 1);
    EXPECT_EQ(one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}}).text(QStringLiteral("Description")),
              QStringLiteral("Crash on start"));
    // The hold went with the cancel.
    auto other = m_dict->createSession(2, &m_errors);
    // A second session can hold the issue only if the form has let go of it.
    EXPECT_TRUE(other->holds().hold(*other->file(QStringLiteral("Bugs")), bugBuffer()).ok());
}

TEST_P(UpdateBugsTest, ChosenCategoryRenamesTheFormAndItsFixedGroupAndGoesToTheHistory)
{
    const qint32 id = storedIssue();
    UpdateBugs &form = openForm(Request::Change);
    ASSERT_TRUE(m_opened);
    // The group around the fixer's fields is found by its object name.
    auto *fixed = form.window()->findChild<QGroupBox *>(QStringLiteral("?Group:BUG:FixedBy"));
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->title(), QStringLiteral("Fixed"));
    // Choosing category 2 renames the window and the group at once, before anything is saved.
    form.window()->findChild<QAbstractButton *>(QStringLiteral("?BUG:Category:2"))->click();
    EXPECT_EQ(form.window()->windowTitle(), QStringLiteral("Tarvo - Change Feature..."));
    EXPECT_EQ(fixed->title(), QStringLiteral("Completed"));
    button(form, "OK")->click();
    // The changed category is saved as one history row of its own.
    EXPECT_EQ(count(QStringLiteral("History"),
                    {{QStringLiteral("ID"), id}, {QStringLiteral("FIELD"), QStringLiteral("BUG:Category")}}),
              1);
    EXPECT_EQ(one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}}).integer(QStringLiteral("Category")),
              2);
}

TEST_P(UpdateBugsTest, ChangeSavedOnOkKeepsItsHistoryAndStampsTheChange)
{
    // With this rule stored, saving a change is expected to send the "changed" mail to the
    // fixture's mail stub.
    addRule(QStringLiteral("changed"), 99, QStringLiteral("Record changed"));
    const qint32 id = storedIssue();
    UpdateBugs &form = openForm(Request::Change);
    ASSERT_TRUE(m_opened);
    const auto changedLine = [](UpdateBugs &f) {
        return f.window()->findChild<QLabel *>(QStringLiteral("?ChangedLine"));
    };
    // The stream text prints the line's content if it is shown by mistake.
    EXPECT_TRUE(changedLine(form)->isHidden())
        << "never changed: " << changedLine(form)->text().toStdString();
    enter(form, QStringLiteral("BUG:Description"), QStringLiteral("Crash on exit"));
    button(form, "OK")->click();
    EXPECT_FALSE(form.isOpen());
    const data::Record stored = one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}});
    EXPECT_EQ(stored.text(QStringLiteral("Description")), QStringLiteral("Crash on exit"));
    // The change is stamped with the fixture's current user.
    EXPECT_EQ(stored.text(QStringLiteral("ChangedBy")), QStringLiteral("JDO"));
    EXPECT_EQ(historyOf(id), 1);
    EXPECT_EQ(m_mail->sent, QStringList{QStringLiteral("changed")});
    // The stored row replaces the buffer, so the view form shows the change stamp and the saved
    // history.
    bugBuffer() = stored;
    UpdateBugs &again = openForm(Request::View);
    ASSERT_TRUE(m_opened);
    EXPECT_FALSE(changedLine(again)->isHidden());
    EXPECT_TRUE(changedLine(again)->text().startsWith(QStringLiteral("Changed by JDO at ")));
    ASSERT_TRUE(again.historyList()->reload().ok());
    ASSERT_EQ(again.historyList()->rowCount(), 1);
    EXPECT_EQ(again.historyList()->cells(0).value(0), QStringLiteral("Description"))
        << "the row names its field by its column caption, never by its internal name";
}

TEST_P(UpdateBugsTest, RequiredFieldAndRefusedPreviewKeepTheFormOpenWithNothingStored)
{
    // A field rule makes the responsible person required for this issue.
    add(QStringLiteral("FieldConfig"),
        {{QStringLiteral("FIELD"), QStringLiteral("BUG:Responsible")}, {QStringLiteral("REQUIRED"), 1}});
    addRule(QStringLiteral("changed"), 99, QStringLiteral("Record changed"));
    // The mail stub answers the preview of the "changed" mail with Cancelled, which must stop
    // saving as well.
    m_mail->answers.insert(QStringLiteral("changed"), core::MailOutcome::Cancelled);
    const qint32 id = storedIssue();
    UpdateBugs &form = openForm(Request::Change);
    ASSERT_TRUE(m_opened);
    EXPECT_TRUE(form.rules().isRequired(QStringLiteral("BUG:Responsible")));
    enter(form, QStringLiteral("BUG:Description"), QStringLiteral("Crash on exit"));

    button(form, "OK")->click();
    EXPECT_TRUE(form.isOpen()) << "the empty required field stops OK";
    // The required check comes before the mail preview, so no preview was asked for.
    EXPECT_TRUE(m_mail->asked.isEmpty());

    enter(form, QStringLiteral("BUG:Responsible"), QStringLiteral("JDO"));
    button(form, "OK")->click();
    EXPECT_TRUE(form.isOpen()) << "the cancelled preview stops OK";
    // The preview was asked for and refused, so nothing was sent and the stored description is
    // unchanged.
    EXPECT_EQ(m_mail->asked, QStringList{QStringLiteral("changed")});
    EXPECT_TRUE(m_mail->sent.isEmpty());
    EXPECT_EQ(one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}}).text(QStringLiteral("Description")),
              QStringLiteral("Crash on start"));
}

TEST_P(UpdateBugsTest, WorkflowAssignsNewIssuesAndWantsAResponsiblePerson)
{
    // The workflow is on and assigns new issues as they are created.
    setSettings({{QStringLiteral("WFENABLE"), 1}, {QStringLiteral("WFAssignIssue"), 1}});
    UpdateBugs &form = openForm(Request::Insert, newIssue());
    ASSERT_TRUE(m_opened);
    // The ID given to the new record is kept to read the saved row back.
    const qint32 id = qint32(form.record().integer(QStringLiteral("ID")));
    // The new issue starts as Assigned with sort 2 before any user choice.
    EXPECT_EQ(form.record().text(QStringLiteral("Status")), QStringLiteral("Assigned"));
    EXPECT_EQ(form.record().integer(QStringLiteral("StatusSort")), 2);
    const auto *status = qobject_cast<QComboBox *>(form.fieldNamed(QStringLiteral("BUG:Status"))->control());
    ASSERT_NE(status, nullptr);
    QStringList offered;
    for (int i = 0; i < status->count(); ++i)
        offered << status->itemText(i);
    EXPECT_EQ(offered, QStringList{QStringLiteral("Assigned")}) << "only what the workflow allows";
    // OK without a responsible person keeps the form open.
    button(form, "OK")->click();
    EXPECT_TRUE(form.isOpen());
    enter(form, QStringLiteral("BUG:Responsible"), QStringLiteral("JDO"));
    button(form, "OK")->click();
    EXPECT_FALSE(form.isOpen());
    const data::Record stored = one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}});
    EXPECT_EQ(stored.text(QStringLiteral("Status")), QStringLiteral("Assigned"));
    // The responsible person is also collected in AllResponsiblePersons.
    EXPECT_EQ(stored.text(QStringLiteral("AllResponsiblePersons")), QStringLiteral("JDO"));
}

// Under the workflow the status list offers what the user may set next; the master may set
// every status, so no issue is stuck. A group the workflow keeps off says in which statuses it opens.
TEST_P(UpdateBugsTest, WorkflowLeavesTheMasterAWayAndSaysWhyAGroupIsOff)
{
    setSettings({{QStringLiteral("WFENABLE"), 1}});
    // Climbs from the field's control to the nearest enclosing group box, or to null if there is
    // none.
    const auto groupOf = [](UpdateBugs &form, const char *field) {
        QWidget *w = form.fieldNamed(QString::fromLatin1(field))->control();
        while (w && !qobject_cast<QGroupBox *>(w))
            w = w->parentWidget();
        return w;
    };
    // One pass as a plain user, one as the master; each pass stores and opens a fresh issue.
    for (const bool master : {false, true}) {
        SCOPED_TRACE(master ? "master" : "user without workflow rights");
        // The access stub's IS_MASTER value decides the role for this pass.
        m_access.values.insert(QStringLiteral("IS_MASTER"),
                               master ? QStringLiteral("1") : QStringLiteral("0"));
        bugBuffer() = add(QStringLiteral("Bugs"), {{QStringLiteral("Category"), 1},
                                                   {QStringLiteral("PrgID"), 1},
                                                   {QStringLiteral("Status"), QStringLiteral("Assigned")},
                                                   {QStringLiteral("StatusSort"), 2},
                                                   {QStringLiteral("Responsible"), QStringLiteral("JDO")}});
        UpdateBugs &form = openForm(Request::Change);
        ASSERT_TRUE(m_opened);
        QWidget *status = form.fieldNamed(QStringLiteral("BUG:Status"))->control();
        QWidget *fixed = groupOf(form, "BUG:FixedBy");
        ASSERT_NE(fixed, nullptr);
        EXPECT_FALSE(fixed->isEnabled());
        // The tool tip names the statuses in which the workflow opens the group.
        EXPECT_EQ(
            fixed->toolTip(),
            QStringLiteral("The workflow opens these fields in the status \"Resolved\" or \"Closed\"."));
        // From Assigned only the master may change the status here.
        EXPECT_EQ(status->isEnabled(), master);
        if (!master) {
            EXPECT_EQ(status->toolTip(), QStringLiteral("The workflow offers you no status after this one."));
            button(form, "Cancel")->click();
            // The plain user's form is cancelled and the master pass follows.
            continue;
        }
        // Choosing Resolved opens the group and clears its tool tip.
        enter(form, QStringLiteral("BUG:Status"), QStringLiteral("Resolved"));
        EXPECT_TRUE(fixed->isEnabled()) << "a resolved issue takes its fixer and \"fixed in\" release";
        EXPECT_TRUE(fixed->toolTip().isEmpty());
        enter(form, QStringLiteral("BUG:FixedBy"), QStringLiteral("JDO"));
        button(form, "OK")->click();
        EXPECT_FALSE(form.isOpen());
        // The saved row is found by the ID of the form's own record.
        EXPECT_EQ(
            one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), form.record().value(QStringLiteral("ID"))}})
                .text(QStringLiteral("Status")),
            QStringLiteral("Resolved"));
    }
}

TEST_P(UpdateBugsTest, IssueHeldByAnotherContextOpensForViewingAfterTheMessage)
{
    const qint32 id = storedIssue();
    auto other = m_dict->createSession(2, &m_errors);
    data::Record held = bugBuffer();
    // A second session holds the issue before the form opens it for change.
    ASSERT_TRUE(other->holds().hold(*other->file(QStringLiteral("Bugs")), held).ok());

    UpdateBugs &form = openForm(Request::Change);
    ASSERT_TRUE(m_opened);
    // Exactly one message tells the user the issue is held, and the form falls back to View.
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts().front().contains(QStringLiteral("locked because someone else")));
    EXPECT_EQ(form.request(), Request::View);
    EXPECT_EQ(form.window()->windowTitle(), QStringLiteral("Tarvo - View Bug..."));
    // In View the form hides OK, names Cancel Close and disables Duplicate, while Help stays
    // available.
    EXPECT_TRUE(button(form, "OK")->isHidden());
    EXPECT_EQ(button(form, "Cancel")->text(), QStringLiteral("&Close"));
    EXPECT_FALSE(button(form, "?Duplicate")->isEnabled());
    EXPECT_TRUE(button(form, "Help")->isEnabled());
    // The button and the help key ask for the form's page of the help, which is missing here.
    m_messages.clear();
    button(form, "Help")->click();
    QTest::keyClick(form.fieldNamed(QStringLiteral("BUG:Description"))->control(), Qt::Key_F1);
    // The path is built from the application folder, so the expected text holds wherever the
    // binary runs.
    const QString missing =
        QStringLiteral(
            "The help page \"%1/help/Adding Bugs Features Support Requests.htm\" could not be found!")
            .arg(QCoreApplication::applicationDirPath());
    EXPECT_EQ(m_messages.texts(), (QStringList{missing, missing}));
    EXPECT_TRUE(form.fieldNamed(QStringLiteral("BUG:Description"))->control()->isEnabled() == false ||
                qobject_cast<QComboBox *>(form.fieldNamed(QStringLiteral("BUG:Description"))->control()) ==
                    nullptr);
    button(form, "Cancel")->click();
    EXPECT_FALSE(form.isOpen());
    // Viewing writes no history.
    EXPECT_EQ(historyOf(id), 0);
}

// The same with a real second copy: while it runs, the form only shows the issue; once it has been
// killed, its hold runs out by itself and the issue can be changed again.
TEST_P(UpdateBugsTest, IssueHeldByAnotherProcessOpensForViewingUntilThatCopyIsGone)
{
    const qint32 id = storedIssue();
    QProcess peer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kHoldPeerFolder), m_dir.path());
    env.insert(QString::fromLatin1(kHoldPeerIssue), QString::number(id));
    peer.setProcessEnvironment(env);
    peer.setProcessChannelMode(QProcess::MergedChannels);
    // The filter makes the child run only the peer test, with the environment carrying the folder
    // and the ID.
    peer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=IssueHoldPeer.Run")});
    ASSERT_TRUE(peer.waitForStarted());
    // Waits up to 30 seconds for the marker, and stops early if the child exits.
    QDeadlineTimer started(30000);
    while (!QFile::exists(holdMarker(m_dir.path())) && !started.hasExpired() &&
           peer.state() == QProcess::Running)
        QThread::msleep(5);
    // If the marker never appeared, the child's merged output shows why.
    ASSERT_TRUE(QFile::exists(holdMarker(m_dir.path()))) << peer.readAll().toStdString();

    UpdateBugs &viewing = openForm(Request::Change);
    ASSERT_TRUE(m_opened);
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts().front().contains(QStringLiteral("locked because someone else")));
    EXPECT_EQ(viewing.request(), Request::View);
    button(viewing, "Cancel")->click();

    // Killing gives the child no chance to release its hold, so only the lease can end it.
    peer.kill();
    ASSERT_TRUE(peer.waitForFinished(30000));
    // The dead copy's hold runs out with its lease: wait until a session of our own can take it.
    auto probeStore = data::Dictionary::open(core::tarvoDictionary(), m_dir.path());
    ASSERT_TRUE(probeStore.ok());
    // A separate dictionary and session probe the hold as a third party.
    auto probe = (*probeStore)->createSession(7, nullptr);
    data::FileManager &probeBugs = *probe->file(QStringLiteral("Bugs"));
    data::Record probed = probeBugs.newRecord();
    probed.setValue(QStringLiteral("BUG:ID"), id);
    ASSERT_TRUE(probeBugs.fetch(QStringLiteral("BUG:KeyID"), probed).ok());
    QDeadlineTimer leaseOver(30000);
    // Polls every 20 ms until the hold can be taken or 30 seconds pass.
    while (!probe->holds().hold(probeBugs, probed).ok() && !leaseOver.hasExpired())
        QThread::msleep(20);
    // The probe lets go at once so the form can take the hold itself.
    probe->holds().releaseAll();
    UpdateBugs &changing = openForm(Request::Change);
    ASSERT_TRUE(m_opened);
    // The messages were not cleared, so a count of one means this open raised no new message.
    EXPECT_EQ(m_messages.texts().size(), 1) << m_messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(changing.request(), Request::Change);
    enter(changing, QStringLiteral("BUG:Description"), QStringLiteral("Crash after the other copy died"));
    button(changing, "OK")->click();
    EXPECT_FALSE(changing.isOpen());
    EXPECT_EQ(one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}}).value(QStringLiteral("Description")),
              QVariant(QStringLiteral("Crash after the other copy died")));
}

TEST_P(UpdateBugsTest, DeleteRemovesTheIssueWithItsChildrenOnlyWhenConfirmed)
{
    const qint32 id = storedIssue();
    add(QStringLiteral("Notes"), {{QStringLiteral("ID"), id}, {QStringLiteral("Note"), QStringLiteral("n")}});
    // No to the delete question cancels and keeps the row.
    m_messages.answer(Button::No);
    openForm(Request::Delete);
    EXPECT_EQ(m_context->threadResponse(), Response::Cancelled);
    EXPECT_EQ(count(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}}), 1);

    // The buffer is reloaded from the store before the second attempt.
    bugBuffer() = one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}});
    m_messages.answer(Button::Yes);
    openForm(Request::Delete);
    EXPECT_EQ(m_context->threadResponse(), Response::Completed);
    EXPECT_EQ(count(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}}), 0);
    // The issue's notes are removed with it.
    EXPECT_EQ(count(QStringLiteral("Notes"), {{QStringLiteral("ID"), id}}), 0);
}

TEST_P(UpdateBugsTest, DuplicateSavesTheChangeAndNamesTheIssueToCopy)
{
    const qint32 id = storedIssue();
    UpdateBugs &form = openForm(Request::Change);
    ASSERT_TRUE(m_opened);
    ASSERT_TRUE(button(form, "?Duplicate")->isEnabled());
    enter(form, QStringLiteral("BUG:EstTime"), QStringLiteral("3h"));
    // Duplicate saves the waiting change, closes the form and records the source ID.
    button(form, "?Duplicate")->click();
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(form.duplicateSource(), id);
    EXPECT_EQ(one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}}).text(QStringLiteral("EstTime")),
              QStringLiteral("3h"));

    NewIssueValues values = newIssue();
    // A new issue naming the source copies its fields, including the change just saved, under a
    // new ID.
    values.duplicateSource = id;
    UpdateBugs &copy = openForm(Request::Insert, values);
    ASSERT_TRUE(m_opened);
    EXPECT_NE(copy.record().integer(QStringLiteral("ID")), id);
    EXPECT_EQ(copy.record().text(QStringLiteral("Description")), QStringLiteral("Crash on start"));
    EXPECT_EQ(copy.record().text(QStringLiteral("EstTime")), QStringLiteral("3h"));
}

// The quick status change of the browse: the form sets the status of a position of its list and
// presses OK with its window hidden; saving a resolved issue closes it when the user agrees.
TEST_P(UpdateBugsTest, QuickStatusChangeSavesUnseenAndClosesOnlyWhenTheUserAgrees)
{
    // Workflow on, resolved issues may be closed, and the user is asked first.
    setSettings({{QStringLiteral("WFENABLE"), 1},
                 {QStringLiteral("WFCloseIssue"), 1},
                 {QStringLiteral("WFPromptBeforeClose"), 1}});
    // The user may set "Resolved" only: the list from "Assigned" holds that one status.
    m_access.values.insert(QStringLiteral("BEN:UserByte6"), QStringLiteral("1"));
    // The No pass leaves the issue Resolved with sort 5; the Yes pass closes it with sort 8.
    for (const auto &[answer, status, sort] :
         {std::tuple{Button::No, "Resolved", 5}, std::tuple{Button::Yes, "Closed", 8}}) {
        const data::Record issue =
            add(QStringLiteral("Bugs"), {{QStringLiteral("Category"), 1},
                                         {QStringLiteral("Status"), QStringLiteral("Assigned")},
                                         {QStringLiteral("StatusSort"), 2},
                                         {QStringLiteral("Responsible"), QStringLiteral("JDO")}});
        bugBuffer() = issue;
        const qint32 id = qint32(issue.integer(QStringLiteral("ID")));
        m_messages.clear();
        m_messages.answer(answer);
        m_context->setThreadRequest(Request::Change);
        // The trailing argument asks for the quick change, so open() saves and closes without ever
        // showing the window.
        auto form = std::make_unique<UpdateBugs>(*m_context, session(), settings(), NewIssueValues{}, 1);
        form->setDeleteOnClose(false);
        ASSERT_TRUE(form->open());
        EXPECT_FALSE(form->isOpen()) << status;
        EXPECT_FALSE(form->window()->isVisible());
        EXPECT_EQ(m_messages.texts().size(), 1) << "the close question";
        const data::Record stored = one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}});
        // The stored status and sort show which answer the form followed.
        EXPECT_EQ(stored.text(QStringLiteral("Status")), QString::fromLatin1(status));
        EXPECT_EQ(stored.integer(QStringLiteral("StatusSort")), sort);
    }
}

} // namespace
} // namespace tarvo::test
