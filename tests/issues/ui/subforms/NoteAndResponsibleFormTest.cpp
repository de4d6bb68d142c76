/*
 * Tests the UpdateNotes and UpdateBugsResponsible forms, opened directly through
 * SubFormFolder::run on both stores. The note tests cover the status choices, the heading text,
 * the creation and change stamps, and that cancel stores nothing. The heading test calls the
 * static heading function on records built in place. The responsible tests fill the global
 * UserQueue with known users and check when initials are accepted, blanked or refused, clearing
 * the queue at the end because it is global state. A plain test checks how the function list text
 * splits into choices.
 */
#include "SubFormFolder.h"
#include "core/lists/UserQueue.h"
#include "issues/ui/subforms/UpdateBugsResponsible.h"
#include "issues/ui/subforms/UpdateNotes.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace tarvo::issues::test {

namespace {

using issues::ui::SubFormOwner;
using issues::ui::UpdateBugsResponsible;
using issues::ui::UpdateNotes;

using NoteForm = SubFormFolder;

// Inserts a Status row for a program; a failed ASSERT here ends only this helper, not the calling
// test.
void addStatus(data::FileManager &status, qint64 program, int sort, const char *text)
{
    data::Record r = status.newRecord();
    r.setValue(QStringLiteral("STA:PrgID"), program);
    r.setValue(QStringLiteral("STA:SORT"), sort);
    r.setValue(QStringLiteral("STA:STATUS"), QString::fromLatin1(text));
    ASSERT_TRUE(status.insert(r).ok());
}

TEST_P(NoteForm, SavesAProgramsNoteWithItsStampsAndCancelLeavesNothing)
{
    data::FileManager &status = file(QStringLiteral("Status"));
    // Three statuses belong to the note program; the row for program 1 must not appear among the
    // form's choices.
    addStatus(status, UpdateNotes::NoteStatusProgram, 2, "Waiting");
    addStatus(status, UpdateNotes::NoteStatusProgram, 1, "Open");
    addStatus(status, UpdateNotes::NoteStatusProgram, 1, "Done");
    addStatus(status, 1, 0, "Not a note status");
    const qint64 alpha = folder->programId(QStringLiteral("Alpha"));
    // The count is taken first so that the test checks growth, not an absolute number.
    const qint64 before = count(QStringLiteral("Notes"));

    auto cancelled = run<UpdateNotes>(Request::Insert, user, SubFormOwner{0, alpha});
    ASSERT_TRUE(cancelled && cancelled->isOpen());
    cancelled->noteEdit()->setPlainText(QStringLiteral("never kept"));
    ASSERT_TRUE(cancelled->cancel());
    EXPECT_EQ(response, Response::Cancelled);
    // Text was typed before cancelling, yet the note count must not change.
    EXPECT_EQ(count(QStringLiteral("Notes")), before);
    drain();

    auto form = run<UpdateNotes>(Request::Insert, user, SubFormOwner{0, alpha});
    ASSERT_TRUE(form && form->isOpen());
    QStringList choices;
    for (int i = 0; i < form->statusBox()->count(); ++i)
        choices << form->statusBox()->itemText(i);
    EXPECT_EQ(choices,
              (QStringList{QStringLiteral("Done"), QStringLiteral("Open"), QStringLiteral("Waiting")}));
    EXPECT_EQ(form->headingLabel()->text(), QStringLiteral("Note for \"Alpha\""));
    // The changed-stamp line stays hidden for a new note.
    EXPECT_FALSE(form->changedLine()->isVisibleTo(form->window()));
    // A status typed into the box rather than chosen from it is stored as typed, as the count
    // query below requires.
    form->statusBox()->setEditText(QStringLiteral("Typed status"));
    form->noteEdit()->setPlainText(QStringLiteral("First words"));
    ASSERT_TRUE(form->ok());
    EXPECT_EQ(response, Response::Completed);
    EXPECT_EQ(count(QStringLiteral("Notes")), before + 1);
    // The row must carry the owner's ID 0 and program, a creation stamp, and an empty CHANGEDBY,
    // since a new note has not been changed.
    EXPECT_EQ(count(QStringLiteral("Notes"), QStringLiteral("\"PrgID\" = %1 AND \"ID\" = 0 AND \"Status\" = "
                                                            "'Typed status' AND \"CREATEDBY\" = 'JDO' AND "
                                                            "\"CreatedDate\" > 0 AND \"CHANGEDBY\" = ''")
                                                 .arg(alpha)),
              1);
    drain();

    // A change that alters nothing keeps the changed stamps empty; an altered note takes them.
    pointAt(QStringLiteral("Notes"), QStringLiteral("Status"), QStringLiteral("Typed status"));
    // pointAt has put the stored note into the buffer, which the change form reads, so the owner
    // is left empty.
    auto unchanged = run<UpdateNotes>(Request::Change, user, SubFormOwner{});
    ASSERT_TRUE(unchanged && unchanged->isOpen());
    ASSERT_TRUE(unchanged->ok());
    // OK with no edits must leave every note without JDO's change stamp.
    EXPECT_EQ(count(QStringLiteral("Notes"), QStringLiteral("\"CHANGEDBY\" = 'JDO'")), 0);
    drain();
    pointAt(QStringLiteral("Notes"), QStringLiteral("Status"), QStringLiteral("Typed status"));
    auto changed = run<UpdateNotes>(Request::Change, user, SubFormOwner{});
    ASSERT_TRUE(changed && changed->isOpen());
    changed->noteEdit()->setPlainText(QStringLiteral("Second words"));
    ASSERT_TRUE(changed->ok());
    // After the text is altered, exactly one note carries both change stamps.
    EXPECT_EQ(count(QStringLiteral("Notes"), QStringLiteral("\"CHANGEDBY\" = 'JDO' AND \"CHANGEDDATE\" > 0")),
              1);
}

// The heading of an issue's note names the issue's category; a program's note its program.
struct HeadingCase {
    // Value stored in BUG:Category of the caller's issue.
    int category;
    qint64 program; // -1: the folder's program "Beta"
    // Expected result of UpdateNotes::heading.
    const char *heading;
};

TEST_P(NoteForm, HeadingNamesTheIssuesCategoryOrTheProgram)
{
    // Category 1 gives Bug and 3 gives Support, while 0 and 4 both give To-Do; program -1 gives
    // Beta's name, and an unknown program id gives the bare "Note for"; the trailing spaces of
    // "Crash   " are left out of every heading.
    const HeadingCase cases[] = {
        {1, 0, "Note for Bug \"Crash\""},   {3, 0, "Note for Support \"Crash\""},
        {0, 0, "Note for To-Do \"Crash\""}, {4, 0, "Note for To-Do \"Crash\""},
        {0, -1, "Note for \"Beta\""},       {0, 999999, "Note for"},
    };
    // The calling form's issue, not stored as it stands.
    data::Record issue = file(QStringLiteral("Bugs")).newRecord();
    issue.setValue(QStringLiteral("BUG:ID"), 5);
    issue.setValue(QStringLiteral("BUG:Description"), QStringLiteral("Crash   "));
    for (const HeadingCase &c : cases) {
        SCOPED_TRACE(c.heading);
        issue.setValue(QStringLiteral("BUG:Category"), c.category);
        data::Record note = file(QStringLiteral("Notes")).newRecord();
        // A note without a program takes ID 5, the caller's issue, so its heading comes from that
        // issue; a program note has ID 0.
        note.setValue(QStringLiteral("NOTE:ID"), c.program == 0 ? 5 : 0);
        note.setValue(QStringLiteral("NOTE:PrgID"),
                      c.program < 0 ? folder->programId(QStringLiteral("Beta")) : c.program);
        EXPECT_EQ(UpdateNotes::heading(session(), note, issue), QString::fromUtf8(c.heading));
    }
    // A note of another issue than the caller's, or without a caller's issue, names its stored issue.
    data::Record stored = file(QStringLiteral("Bugs")).newRecord();
    stored.setValue(QStringLiteral("BUG:Description"), QStringLiteral("Stored"));
    stored.setValue(QStringLiteral("BUG:Category"), 2);
    ASSERT_TRUE(file(QStringLiteral("Bugs")).insert(stored).ok());
    data::Record note = file(QStringLiteral("Notes")).newRecord();
    note.setValue(QStringLiteral("NOTE:ID"), stored.integer(QStringLiteral("BUG:ID")));
    // The caller issue has ID 5 rather than the stored issue's ID, and the empty record has no ID
    // at all; both must fall back to the stored issue.
    for (const data::Record &caller : {issue, data::Record()})
        EXPECT_EQ(UpdateNotes::heading(session(), note, caller),
                  QStringLiteral("Note for Feature \"Stored\""));
}

TARVO_SUBFORM_SUITE(NoteForm);

using ResponsibleForm = SubFormFolder;

TEST_P(ResponsibleForm, KnownUsersAreSavedUnknownInitialsBlankedAndASecondEntryRefused)
{
    // Two known users, so the responsible box below lists two entries.
    core::UserQueue::global().replace({{QStringLiteral("ANN"), QStringLiteral("Ann Archer"), {}},
                                       {QStringLiteral("BOB"), QStringLiteral("Bob Baker"), {}}});
    // The fake access service answers the user picker with this value; after pickUser the box must
    // show BOB with the queue's name for him.
    access.chosenUser = QStringLiteral("BOBBY");
    // 42 is the issue ID that the saved row must carry.
    auto form = run<UpdateBugsResponsible>(Request::Insert, qint64(42));
    ASSERT_TRUE(form && form->isOpen());
    EXPECT_EQ(form->responsibleBox()->count(), 2);

    form->responsibleBox()->setEditText(QStringLiteral("XYZ"));
    // Unknown initials are blanked with exactly one beep.
    form->acceptResponsible();
    EXPECT_EQ(form->responsibleBox()->currentText(), QString());
    EXPECT_EQ(messages.beeps().size(), 1u);
    // A second accept on the now blank box must not beep again.
    form->acceptResponsible();
    EXPECT_EQ(messages.beeps().size(), 1u) << "a blank entry is accepted without a beep";

    form->pickUser();
    EXPECT_EQ(form->responsibleBox()->currentText(), QStringLiteral("BOB"));
    EXPECT_EQ(form->nameDisplay()->text(), QStringLiteral("Bob Baker"));
    form->functionBox()->setEditText(QStringLiteral("Tester"));
    ASSERT_TRUE(form->ok());
    EXPECT_EQ(response, Response::Completed);
    EXPECT_EQ(count(QStringLiteral("BugsResponsible"),
                    QStringLiteral(
                        "\"ID\" = 42 AND \"RESPONSIBLE\" = 'BOB' AND \"RESPONSIBLEFUNCTION\" = 'Tester'")),
              1);
    drain();

    // The same user twice for one issue: the key refuses it and the form stays open.
    auto twice = run<UpdateBugsResponsible>(Request::Insert, qint64(42));
    ASSERT_TRUE(twice && twice->isOpen());
    twice->responsibleBox()->setEditText(QStringLiteral("BOB"));
    twice->acceptResponsible();
    EXPECT_FALSE(twice->ok());
    EXPECT_TRUE(twice->isOpen());
    EXPECT_EQ(count(QStringLiteral("BugsResponsible"), QStringLiteral("\"ID\" = 42")), 1);
    // The refused form is still open, so it is cancelled before the test ends.
    ASSERT_TRUE(twice->cancel());
    // Clears the global queue so that later tests do not see these users.
    core::UserQueue::global().clear();
}

// Tab checks only initials the user typed: typed and unknown, they are blanked with a beep and the
// keys stay in the field; the stored initials of a user no longer known are passed and kept.
TEST_P(ResponsibleForm, TabChecksTypedInitialsAndPassesTheStoredOnes)
{
    // Only ANN is known, so the stored initials OLD belong to no known user.
    core::UserQueue::global().replace({{QStringLiteral("ANN"), QStringLiteral("Ann Archer"), {}}});
    data::Record stored = file(QStringLiteral("BugsResponsible")).newRecord();
    stored.setValue(QStringLiteral("BUR:ID"), 42);
    stored.setValue(QStringLiteral("BUR:RESPONSIBLE"), QStringLiteral("OLD"));
    ASSERT_TRUE(file(QStringLiteral("BugsResponsible")).insert(stored).ok());
    pointAt(QStringLiteral("BugsResponsible"), QStringLiteral("RESPONSIBLE"), QStringLiteral("OLD"));
    auto form = run<UpdateBugsResponsible>(Request::Change, qint64(42));
    ASSERT_TRUE(form && form->isOpen());
    // Activates the window and drains events so that the simulated key clicks move focus.
    form->window()->activateWindow();
    drain();
    QLineEdit *entry = form->responsibleBox()->lineEdit();
    // A null string tabs without typing; returns the widget that has focus after Tab, mapping the
    // box's line edit to the box itself so results compare with responsibleBox.
    const auto tabFrom = [&](const QString &typed) {
        entry->setFocus(Qt::TabFocusReason);
        if (!typed.isNull()) {
            entry->selectAll();
            QTest::keyClicks(entry, typed);
        }
        QTest::keyClick(entry, Qt::Key_Tab);
        QWidget *focus = form->window()->focusWidget();
        return focus == entry ? form->responsibleBox() : focus;
    };

    // The untouched stored OLD passes on to the pick button with no beep.
    EXPECT_EQ(tabFrom(QString()), form->pickButton());
    EXPECT_EQ(form->responsibleBox()->currentText(), QStringLiteral("OLD"));
    EXPECT_TRUE(messages.beeps().empty());

    // Typed XYZ is blanked with a beep and focus stays in the field.
    EXPECT_EQ(tabFrom(QStringLiteral("XYZ")), form->responsibleBox());
    EXPECT_EQ(form->responsibleBox()->currentText(), QString());
    EXPECT_EQ(messages.beeps().size(), 1u);

    // Typed ANN moves focus on and shows Ann's name, and the beep count stays at one.
    EXPECT_EQ(tabFrom(QStringLiteral("ANN")), form->pickButton());
    EXPECT_EQ(form->nameDisplay()->text(), QStringLiteral("Ann Archer"));
    EXPECT_EQ(messages.beeps().size(), 1u);
    // A Yes is scripted in advance, in case cancelling the edited form asks a question.
    messages.answer(Button::Yes);
    ASSERT_TRUE(form->cancel());
    core::UserQueue::global().clear();
}

TEST(ResponsibleFunctions, OneChoiceALineAndNoneForAnEmptyList)
{
    // The list text is split at CRLF into one choice per line, and a null string yields no
    // choices.
    EXPECT_EQ(UpdateBugsResponsible::functionChoices(QStringLiteral("Developer\r\nTester\r\nLead")),
              (QStringList{QStringLiteral("Developer"), QStringLiteral("Tester"), QStringLiteral("Lead")}));
    EXPECT_EQ(UpdateBugsResponsible::functionChoices(QString()), QStringList());
}

TARVO_SUBFORM_SUITE(ResponsibleForm);

} // namespace

} // namespace tarvo::issues::test
