/*
 * Tests the issue form UpdateBugs against a real store, working it through its controls. Each test
 * opens the form through the fixture, types into fields or clicks named buttons, and then checks
 * the Bugs, History and Notes rows, the mail rules that fired, the message boxes and the response
 * left on the context. RecordingMasterData is registered as the master data service where the form
 * must hand typed releases, program files or a customer pick elsewhere; a shared_ptr with a custom
 * deleter unregisters it when the test's scope ends, even after a failed ASSERT.
 */
#include "issues/ui/form/UpdateBugs.h"

#include "UpdateBugsFixture.h"
#include "core/services/MasterDataServices.h"
#include "core/services/Services.h"
#include "platform/desktop/Desktop.h"
#include "platform/runtime/Context.h"
#include "platform/ui/FormList.h"
#include "support/RecordingDesktop.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace tarvo::test {

using issues::NewIssueValues;
using issues::ui::UpdateBugs;

namespace {

// The master data's forms as the issue form calls them: records what they were handed.
class RecordingMasterData final : public core::MasterDataServices {
  public:
    // One "programId:name" entry per call of the release form and of the program file form
    // respectively.
    QStringList releases;
    QStringList files;

    bool paths(Request) override { return false; }
    void options() override {}
    void browseCustomer() override {}
    // What the user picks; the program each picker was opened for.
    std::function<core::CustomerPick()> pick;
    std::vector<qint64> pickedFor;
    // Records the program the picker was opened for and returns what the test's pick function
    // builds; without one an empty CustomerPick comes back.
    core::CustomerPick pickCustomer(int, qint64 programId) override
    {
        pickedFor.push_back(programId);
        return pick ? pick() : core::CustomerPick{};
    }
    void browseReleaseNotes() override {}
    void accessAdministration(int) override {}
    QString programSelect(Request, const QString &) override { return {}; }
    void updatePrograms(int, core::SubRecordCall, RecordFormDone done) override
    {
        // The programs form is always answered as cancelled with record 0.
        done(Response::Cancelled, 0);
    }
    void updateProgramRelease(int, core::SubRecordCall call, RecordFormDone done) override
    {
        // For program 1 and a typed "2.0" this records "1:2.0", the form the tests compare
        // against.
        releases << QStringLiteral("%1:%2").arg(call.programId).arg(call.name);
        // Completing at once lets the issue form go on as if the release had been added.
        done(Response::Completed, 0);
    }
    void updateProgramFiles(int, core::SubRecordCall call, RecordFormDone done) override
    {
        files << QStringLiteral("%1:%2").arg(call.programId).arg(call.name);
        done(Response::Completed, 0);
    }
    void updateWebLinks(int, qint32, FormDone done) override { done(Response::Cancelled); }
};

TEST_P(UpdateBugsTest, InsertShowsTheNineTabsAndStoresTheIssueWithRecordAddedAndItsMail)
{
    // Adds a mail rule named "entered"; after OK it must be the only mail sent.
    addRule(QStringLiteral("entered"), 99, QStringLiteral("Record entered"));
    const qint64 before = count(QStringLiteral("Bugs"));
    UpdateBugs &form = openForm(Request::Insert, newIssue());
    ASSERT_TRUE(m_opened);
    QStringList captions;
    // Collects every tab caption in order, hidden tabs included, so the list below always has nine
    // entries.
    for (int i = 0; i < form.sheet()->count(); ++i)
        captions << form.sheet()->tabText(i);
    EXPECT_EQ(captions,
              (QStringList{"General", "Custom fields", "Hardware", "Steps to recreate", "Workaround",
                           "Steps to fix", "Verification", "Attachments", "Miscellaneous"}));
    // Tab 1 is "Custom fields"; the fixture enables none, so it stays hidden.
    EXPECT_FALSE(form.sheet()->isTabVisible(1)) << "no custom field is enabled";
    EXPECT_EQ(form.window()->windowTitle(), QStringLiteral("Tarvo - Add Bug..."));
    EXPECT_TRUE(form.createdLine().startsWith(QStringLiteral("Created by JDO at ")));
    // The insert form already holds the new issue's ID when it opens, before anything is stored;
    // the lookups after OK use it.
    const qint32 id = qint32(form.record().integer(QStringLiteral("ID")));

    enter(form, QStringLiteral("BUG:Description"), QStringLiteral("Crash on start"));
    enter(form, QStringLiteral("BUG:BugText"), QStringLiteral("It crashes."));
    button(form, "OK")->click();

    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(m_context->threadResponse(), Response::Completed);
    // Exactly one Bugs row more than before the form opened.
    EXPECT_EQ(count(QStringLiteral("Bugs")), before + 1);
    const data::Record stored = one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}});
    EXPECT_EQ(stored.text(QStringLiteral("Description")), QStringLiteral("Crash on start"));
    EXPECT_EQ(stored.text(QStringLiteral("BugText")), QStringLiteral("It crashes."));
    // An insert writes no entry per field, only "Record added".
    EXPECT_EQ(historyOf(id), 1);
    EXPECT_EQ(m_mail->sent, QStringList{QStringLiteral("entered")});
}

TEST_P(UpdateBugsTest, CustomFieldsAreBuiltFromTheSettingsAndStored)
{
    // Fields 2 and 3 are enabled and field 1 is left out. The choices string is split at the
    // newline, so "Basic" is row 0 and "Premium" row 1, which the findText check below expects.
    setSettings({{QStringLiteral("FIELD2ENABLED"), 1},
                 {QStringLiteral("FIELD2"), QStringLiteral("Contract")},
                 {QStringLiteral("FIELDTYPE2"), QStringLiteral("Drop list")},
                 {QStringLiteral("FIELDCHOICES2"), QStringLiteral("Basic\nPremium")},
                 {QStringLiteral("FIELD3ENABLED"), 1},
                 {QStringLiteral("FIELD3"), QStringLiteral("Remarks")},
                 {QStringLiteral("FIELDTYPE3"), QStringLiteral("Memo")}});
    UpdateBugs &form = openForm(Request::Insert, newIssue());
    ASSERT_TRUE(m_opened);
    EXPECT_TRUE(form.sheet()->isTabVisible(1));
    auto *contract =
        qobject_cast<QComboBox *>(form.fieldNamed(QStringLiteral("BUG:CustomField2"))->control());
    ASSERT_NE(contract, nullptr);
    EXPECT_EQ(contract->findText(QStringLiteral("Premium")), 1);
    EXPECT_EQ(form.fieldNamed(QStringLiteral("BUG:CustomField1")), nullptr)
        << "a disabled field is not built";
    const qint32 id = qint32(form.record().integer(QStringLiteral("ID")));
    // The drop list is entered by picking an existing item, the memo by text and a focus-out.
    enter(form, QStringLiteral("BUG:CustomField2"), QStringLiteral("Premium"));
    enter(form, QStringLiteral("BUG:CustomField3"), QStringLiteral("Call first"));
    button(form, "OK")->click();
    const data::Record stored = one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}});
    EXPECT_EQ(stored.text(QStringLiteral("CustomField2")), QStringLiteral("Premium"));
    EXPECT_EQ(stored.text(QStringLiteral("CustomField3")), QStringLiteral("Call first"));
}

// A release or program file the lists lack is offered to the master data's form for the
// issue's program, unless the settings forbid new releases.
TEST_P(UpdateBugsTest, TypedReleaseAndProgramFileGoToTheMasterDataForms)
{
    RecordingMasterData masterData;
    core::Services::setMasterData(&masterData);
    // A shared_ptr built from nullptr with a deleter still calls the deleter when it goes out of
    // scope, so the service is unregistered on every exit path.
    const std::shared_ptr<void> unregister(nullptr, [](void *) { core::Services::setMasterData(nullptr); });
    // First with new releases allowed, then with DISABLEVERSIONINSERT set, where typing an unknown
    // release must reach no form at all.
    for (const bool disabled : {false, true}) {
        masterData.releases.clear();
        setSettings({{QStringLiteral("DISABLEVERSIONINSERT"), disabled ? 1 : 0}});
        UpdateBugs &form = openForm(Request::Insert, newIssue());
        ASSERT_TRUE(m_opened);
        enter(form, QStringLiteral("BUG:Version"), QStringLiteral("2.0"));
        EXPECT_EQ(masterData.releases, disabled ? QStringList{} : QStringList{QStringLiteral("1:2.0")});
        // Each form is closed before the next one opens.
        button(form, "Cancel")->click();
    }
    // The settings still forbid new releases here, from the loop's last pass, yet a typed program
    // file must still reach the program files form.
    UpdateBugs &form = openForm(Request::Insert, newIssue());
    enter(form, QStringLiteral("BUG:Programfile"), QStringLiteral("main.c"));
    EXPECT_EQ(masterData.files, QStringList{QStringLiteral("1:main.c")});
    button(form, "Cancel")->click();
}

// Used version, fixed in and verified in each offer the releases of the issue's program; a release
// typed that the program lacks goes, as the user leaves the field with Tab, to the release form for
// the issue's program (also when another program has it); a release the program has does not.
TEST_P(UpdateBugsTest, EachReleaseFieldOffersTheProgramsReleasesAndSendsANewOneToTheReleaseForm)
{
    RecordingMasterData masterData;
    core::Services::setMasterData(&masterData);
    const std::shared_ptr<void> unregister(nullptr, [](void *) { core::Services::setMasterData(nullptr); });
    // Program 1 gets release "1.0"; "3.0" exists only for the program "Other", whose ID is read
    // back from the added row.
    add(QStringLiteral("Releases"),
        {{QStringLiteral("PRGID"), 1}, {QStringLiteral("Release"), QStringLiteral("1.0")}});
    const qint64 other =
        add(QStringLiteral("Programs"), {{QStringLiteral("PrgName"), QStringLiteral("Other")}})
            .integer(QStringLiteral("ID"));
    add(QStringLiteral("Releases"),
        {{QStringLiteral("PRGID"), other}, {QStringLiteral("Release"), QStringLiteral("3.0")}});
    // The same checks run on each of the three release fields in turn, each on a fresh form.
    for (const char *label : {"BUG:Version", "BUG:FixedVersion", "BUG:VerifiedVersion"}) {
        SCOPED_TRACE(label);
        masterData.releases.clear();
        UpdateBugs &form = openForm(Request::Insert, newIssue());
        ASSERT_TRUE(m_opened);
        auto *box = qobject_cast<QComboBox *>(form.fieldNamed(QLatin1String(label))->control());
        ASSERT_TRUE(box && box->lineEdit());
        QStringList offered;
        for (int i = 0; i < box->count(); ++i)
            offered << box->itemText(i);
        // Only program 1's release is offered; "3.0" belongs to the other program.
        EXPECT_EQ(offered, QStringList{QStringLiteral("1.0")});
        // Key clicks and Tab focus moves only behave as for a user once the window is active, so
        // the test waits for that.
        box->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box->window()));
        // "1.0" is known for program 1 and must go nowhere; "3.0" is unknown for program 1 and
        // must produce one call "1:3.0".
        for (const char *typed : {"1.0", "3.0"}) {
            box->setFocus(Qt::MouseFocusReason);
            // Selecting everything first makes the typed text replace the previous entry instead
            // of appending to it.
            box->lineEdit()->selectAll();
            QTest::keyClicks(box->lineEdit(), QLatin1String(typed));
            ASSERT_TRUE(box->lineEdit()->hasFocus()) << typed;
            QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
            // Tab must move focus out of the field, since leaving it is what hands the release on.
            EXPECT_FALSE(box->lineEdit()->hasFocus()) << typed;
        }
        EXPECT_EQ(masterData.releases, QStringList{QStringLiteral("1:3.0")});
        button(form, "Cancel")->click();
    }
}

// The reporter's web address is opened only as a web page or a mail address.
// The picker, opened for the issue's program, hands back the customer and the contact picked from its
// lists; the session's Customer buffer, holding another customer, is not read. A new reporter's name
// goes to the history; another contact of the same customer keeps the name, writes no history and
// still goes with the issue.
TEST_P(UpdateBugsTest, APickedCustomerOrContactBecomesTheReporterAndOnlyANewNameGoesToTheHistory)
{
    RecordingMasterData masterData;
    core::Services::setMasterData(&masterData);
    const std::shared_ptr<void> unregister(nullptr, [](void *) { core::Services::setMasterData(nullptr); });
    // Read by the pick function on each call: the first click picks from the customers, the second
    // from the contacts.
    auto from = core::CustomerPick::From::Customers;
    data::FileManager &customers = *session().file(QStringLiteral("Customer"));
    // The session's Customer buffer holds customer 9 "Other"; the stored reporter must come from
    // the pick, customer 7 "Nordwind", not from here.
    customers.buffer() = customers.newRecord();
    customers.buffer().setValue(QStringLiteral("ID"), 9);
    customers.buffer().setValue(QStringLiteral("Searchname"), QStringLiteral("Other"));
    // Captures by reference, so each click sees the current value of from. Both picks return
    // customer 7 "Nordwind" and contact 7 of customer 3.
    masterData.pick = [&]() {
        core::CustomerPick picked;
        picked.from = from;
        picked.customer = customers.newRecord();
        picked.customer.setValue(QStringLiteral("ID"), 7);
        picked.customer.setValue(QStringLiteral("Searchname"), QStringLiteral("Nordwind"));
        picked.contact = session().file(QStringLiteral("CustomerContacts"))->newRecord();
        picked.contact.setValue(QStringLiteral("ID"), 7);
        picked.contact.setValue(QStringLiteral("CID"), 3);
        picked.contact.setValue(QStringLiteral("Firstname"), QStringLiteral("Ole"));
        picked.contact.setValue(QStringLiteral("Lastname"), QStringLiteral("Brandt"));
        return picked;
    };
    const qint32 id = storedIssue();
    UpdateBugs &form = openForm(Request::Change);
    ASSERT_TRUE(m_opened);
    button(form, "?CustomerPick")->click();
    from = core::CustomerPick::From::Contacts;
    button(form, "?CustomerPick")->click();
    // The picker was opened twice, both times with the stored issue's program 1.
    EXPECT_EQ(masterData.pickedFor, (std::vector<qint64>{1, 1})) << "the issue's program";
    EXPECT_EQ(historyOf(id), 0) << "the entry waits for OK";
    button(form, "OK")->click();
    EXPECT_FALSE(form.isOpen());
    const data::Record stored = one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}});
    EXPECT_EQ(stored.text(QStringLiteral("ReportedBy")), QStringLiteral("Nordwind"));
    EXPECT_EQ(stored.integer(QStringLiteral("ReportedByID")), 7);
    EXPECT_EQ(stored.integer(QStringLiteral("ReportedByCID")), 3);
    // Two picks but one History entry: the first brought the new name "Nordwind", the contact pick
    // kept it. The stored IDs still come from the contact: ReportedByID 7 and ReportedByCID 3.
    EXPECT_EQ(historyOf(id), 1);
}

TEST_P(UpdateBugsTest, SurfTheWebOpensOnlyWebAndMailAddresses)
{
    RecordingDesktop desktop;
    const std::pair<const char *, const char *> cases[] = {
        {"www.example.org", "http://www.example.org"},
        {"https://example.org/x", "https://example.org/x"},
        {"mailto:help@example.org", "mailto:help@example.org"},
        {"file:///etc/passwd", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"", nullptr}};
    for (const auto &[web, opened] : cases) {
        desktop.opened.clear();
        m_messages.clear();
        // Each case adds its own customer and issue, so the rows of earlier cases play no part.
        const data::Record customer =
            add(QStringLiteral("Customer"), {{QStringLiteral("Searchname"), QStringLiteral("ACME")},
                                             {QStringLiteral("Web"), QString::fromLatin1(web)}});
        storedIssue();
        // The reporter ID goes both into the Bugs buffer and into the stored row before the Change
        // form opens.
        bugBuffer().setValue(QStringLiteral("ReportedByID"), customer.integer(QStringLiteral("ID")));
        changeWithRules(QStringLiteral("Bugs"),
                        {{QStringLiteral("ID"), bugBuffer().integer(QStringLiteral("ID"))}},
                        {{QStringLiteral("ReportedByID"), customer.integer(QStringLiteral("ID"))}});
        UpdateBugs &form = openForm(Request::Change);
        ASSERT_TRUE(m_opened);
        button(form, "?ReporterWeb")->click();
        EXPECT_EQ(desktop.opened, opened ? QStringList{QString::fromLatin1(opened)} : QStringList{}) << web;
        // Only the empty address produces a message; refused addresses open nothing and say
        // nothing.
        EXPECT_EQ(m_messages.texts().size(), *web ? 0 : 1) << "an empty address is said so";
        button(form, "Cancel")->click();
    }
}

TEST_P(UpdateBugsTest, SettingsRenameTheListButtonsAndTheIdentifier)
{
    // The insert and delete overrides rename the list buttons; CUSTOMIZE1 replaces the
    // identifier's prompt.
    setSettings({{QStringLiteral("OVERRIDEINSERT"), 1},
                 {QStringLiteral("INSERTTEXT"), QStringLiteral("Add")},
                 {QStringLiteral("OVERRIDEDELETE"), 1},
                 {QStringLiteral("DELETETEXT"), QStringLiteral("Remove")},
                 {QStringLiteral("CUSTOMIZE1"), QStringLiteral("Ticket:")}});
    UpdateBugs &form = openForm(Request::Insert, newIssue());
    ASSERT_TRUE(m_opened);
    // Every named insert and delete button takes its override text; ?ResponsibleInsert takes it as
    // its tooltip only.
    for (const char *name : {"?Insert", "?Insert:3"})
        EXPECT_EQ(button(form, name)->text(), QStringLiteral("Add")) << name;
    for (const char *name : {"?Delete", "?Delete:4", "?Delete:2"})
        EXPECT_EQ(button(form, name)->text(), QStringLiteral("Remove")) << name;
    EXPECT_EQ(button(form, "?ResponsibleInsert")->toolTip(), QStringLiteral("Add"));
    // No change override is set, so this button keeps its default caption with its shortcut mark.
    EXPECT_EQ(button(form, "?Change")->text(), QStringLiteral("&Change")) << "not overridden";
    QStringList prompts;
    // All label texts under the window: the new prompt must be there and the default one gone.
    for (const QLabel *label : form.window()->findChildren<QLabel *>())
        prompts << label->text();
    EXPECT_TRUE(prompts.contains(QStringLiteral("Ticket:")));
    EXPECT_FALSE(prompts.contains(QStringLiteral("Identifier:")));
}

TEST_P(UpdateBugsTest, CancelledInsertLeavesNothingBehind)
{
    const qint64 before = count(QStringLiteral("Bugs"));
    UpdateBugs &form = openForm(Request::Insert, newIssue());
    ASSERT_TRUE(m_opened);
    // Read while the form is open, since after Cancel the ID must match no History row.
    const qint32 id = qint32(form.record().integer(QStringLiteral("ID")));
    enter(form, QStringLiteral("BUG:Description"), QStringLiteral("Never stored"));
    button(form, "Cancel")->click();
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(m_context->threadResponse(), Response::Cancelled);
    EXPECT_EQ(count(QStringLiteral("Bugs")), before);
    EXPECT_EQ(historyOf(id), 0);
    // Cancel asks for no mail at all.
    EXPECT_TRUE(m_mail->asked.isEmpty());
}

// An issue belongs to a program: without one no list would show it again, so the form does not
// open for it and says so.
TEST_P(UpdateBugsTest, AnIssueWithoutAProgramIsRefused)
{
    const qint64 before = count(QStringLiteral("Bugs"));
    m_context->setThreadRequest(Request::Insert);
    NewIssueValues values = newIssue();
    values.prgId = 0;
    // Starts at -1 so that a callback that never ran cannot pass for a response.
    int response = -1;
    // Started with a null parent and program 0; the callback has already run when start returns,
    // so the response can be checked at once.
    UpdateBugs::start(*m_context, nullptr, session(), values, [&response](int r) { response = r; });
    EXPECT_EQ(response, Response::Cancelled);
    EXPECT_EQ(m_messages.texts(),
              QStringList{QStringLiteral("Please first select a program to add records to!")});
    EXPECT_EQ(count(QStringLiteral("Bugs")), before);
}

// The notes list runs the note form on the new issue; cancelling the issue takes the note too.
TEST_P(UpdateBugsTest, NoteEnteredThroughTheListGoesWithACancelledInsert)
{
    UpdateBugs &form = openForm(Request::Insert, newIssue());
    ASSERT_TRUE(m_opened);
    const qint32 id = qint32(form.record().integer(QStringLiteral("ID")));
    // Pressing insert on the notes list opens the note form for the issue being entered.
    form.notesList()->press(Request::Insert);
    QWidget *noteWindow = nullptr;
    // The note form is found among the top-level widgets by its object name; only a visible one
    // counts.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("UpdateNotes") && w->isVisible())
            noteWindow = w;
    ASSERT_NE(noteWindow, nullptr) << "the note form opens over the issue form";
    noteWindow->findChild<QPlainTextEdit *>(QStringLiteral("NOTE:Note"))
        ->setPlainText(QStringLiteral("First note"));
    noteWindow->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    // The note is stored at once under the issue's ID, though the issue itself is not stored yet.
    EXPECT_EQ(count(QStringLiteral("Notes"), {{QStringLiteral("ID"), id}}), 1);
    // The issue's note is not the program's: the program's notes pane lists notes by program.
    EXPECT_EQ(count(QStringLiteral("Notes"), {{QStringLiteral("PrgID"), 1}}), 0);
    ASSERT_TRUE(form.notesList()->isLoaded());
    EXPECT_EQ(form.notesList()->rowCount(), 1);
    // Column 3 of the notes list shows the note's text.
    EXPECT_EQ(form.notesList()->cells(0).value(3), QStringLiteral("First note"));

    button(form, "Cancel")->click();
    // Cancelling removes the issue and the note written under its ID.
    EXPECT_EQ(count(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}}), 0);
    EXPECT_EQ(count(QStringLiteral("Notes"), {{QStringLiteral("ID"), id}}), 0);
}

// Instantiates the parameterised suite, which the TEST_P tests above need in order to run.
TARVO_REAL_STORE_SUITE(UpdateBugsTest);

} // namespace
} // namespace tarvo::test
