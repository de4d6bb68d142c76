/*
 * Tests the administration's user form UpdateBenutzer under the Administration fixture. The tests
 * drive it through its own widgets, and through hooks that stand in for the host's program picker,
 * archive browser and workflow check, then read the result back from the repository. firstLine
 * finds rows of the rights tree by their level, and grantsOf reads a user's stored grants as a
 * set. Most tests switch the session's language or security file first. The security file decides
 * which product tabs appear, and the language decides the notes shown on saving.
 */
#include "AdministrationFixture.h"
#include "access/AccessSession.h"
#include "access/Phrases.h"
#include "access/Vuvuzu.h"
#include "access/ui/ArchiveFoldersTab.h"
#include "access/ui/RightsTree.h"
#include "access/ui/UpdateArchivOrdner.h"
#include "access/ui/UpdateBenutzer.h"
#include "platform/runtime/Translator.h"
#include "support/WindowTextFaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <set>

// The user form of the administration: its code, rights, program limits, product tabs and the
// notes it gives on saving.
namespace tarvo::access::test {

namespace {

// Walks the tree depth-first in display order and returns the first item whose LevelRole matches,
// or null when no row has that level.
QTreeWidgetItem *firstLine(QTreeWidget *tree, int level)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, RightsTree::LevelRole).toInt() == level)
            return *it;
    return nullptr;
}

// The repository's result is dereferenced without a check. Copying it into a std::set makes
// comparisons ignore order and collapse duplicate ids.
std::set<qint32> grantsOf(const QString &code)
{
    auto grants = AccessSession::repository()->grants(code);
    return std::set<qint32>(grants->begin(), grants->end());
}

} // namespace

// The code proposed from the names when the blank field is entered is selected, so that typing
// the code the administrator had in mind replaces it, however the field was entered.
TEST_F(Administration, TheProposedCodeIsReplacedByWhatIsTyped)
{
    // Both ways into the field are tried: a mouse click, and Backtab from the password field,
    // which precedes it in the tab order.
    for (const bool byMouse : {false, true}) {
        UpdateBenutzer form(Request::Insert, QString());
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.findChild<QLineEdit *>(QStringLiteral("ZUSATZ"))->setText(QStringLiteral("Anna"));
        form.findChild<QLineEdit *>(QStringLiteral("NAME"))->setText(QStringLiteral("Meier"));
        QLineEdit *code = form.codeField();
        if (byMouse) {
            QTest::mouseClick(code, Qt::LeftButton, {}, QPoint(code->width() / 2, code->height() / 2));
        } else {
            form.passwordField()->setFocus();
            QTest::keyClick(form.passwordField(), Qt::Key_Backtab);
        }
        // The zero wait and the event pass let the focus-in and selection handling run before the
        // field is inspected.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        ASSERT_TRUE(code->hasFocus()) << "by mouse " << byMouse;
        // From "Anna" and "Meier" the form proposes "am", the two initials in lower case, and
        // selects them whole.
        EXPECT_EQ(code->selectedText(), QStringLiteral("am")) << "by mouse " << byMouse;
        QTest::keyClicks(code, QStringLiteral("AM"));
        EXPECT_EQ(code->text(), QStringLiteral("AM")) << "by mouse " << byMouse;
    }
}

TEST_F(Administration, CancelOnANewUserLeavesNoUserAndNoGrants)
{
    UpdateBenutzer form(Request::Insert, QString());
    ASSERT_TRUE(form.isReady());
    form.codeField()->setText(QStringLiteral("hm"));
    form.rightsTree()->fill();
    // Yes is queued for the question that granting every right asks.
    m_messages.answer(Button::Yes);
    form.rightsTree()->grantAll();
    // The grants exist only in the form's account at this point; the reject below must drop them.
    EXPECT_FALSE(form.account().grants().empty());
    form.reject();
    EXPECT_FALSE(AccessSession::repository()->user(QStringLiteral("hm"))->has_value());
    EXPECT_TRUE(grantsOf(QStringLiteral("hm")).empty());
}

TEST_F(Administration, TheRightsTreeTogglesControlsOnlyAndOkSavesThem)
{
    UpdateBenutzer form(Request::Insert, QString());
    form.codeField()->setText(QStringLiteral("hm"));
    form.passwordField()->setText(QStringLiteral("pw"));
    RightsTree *rights = form.rightsTree();
    rights->fill();
    QTreeWidget *tree = rights->tree();
    // Procedure and group rows only arrange the tree, so the toggle stays disabled on them.
    tree->setCurrentItem(firstLine(tree, RightsTree::ProcedureLine));
    EXPECT_FALSE(rights->toggleButton()->isEnabled());
    tree->setCurrentItem(firstLine(tree, RightsTree::GroupLine));
    EXPECT_FALSE(rights->toggleButton()->isEnabled());
    QTreeWidgetItem *control = firstLine(tree, RightsTree::ControlLine);
    ASSERT_NE(control, nullptr);
    tree->setCurrentItem(control);
    ASSERT_TRUE(rights->toggleButton()->isEnabled());
    const qint32 id = control->data(0, RightsTree::ResourceRole).toInt();
    rights->toggleButton()->click();
    // The row's accessible description reports its state, here "granted" after one toggle.
    EXPECT_EQ(control->data(0, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("granted"));
    EXPECT_TRUE(grantsOf(QStringLiteral("hm")).empty()) << "nothing is written before OK";
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(grantsOf(QStringLiteral("hm")), std::set<qint32>{id});
}

TEST_F(Administration, TheFormRefusesABadCodeAndStaysOpen)
{
    UpdateBenutzer form(Request::Insert, QString());
    // A code holding ".." and "/" cannot serve as a file name and is refused.
    form.codeField()->setText(QStringLiteral("../anna"));
    form.accept();
    EXPECT_NE(form.result(), QDialog::Accepted);
    ASSERT_FALSE(m_messages.texts().isEmpty());
    EXPECT_EQ(
        m_messages.texts().constLast(),
        QStringLiteral("These Initials are not allowed.|Initials may not hold \"/\", \"\\\" or \"..\" and "
                       "must be valid as a file name."));
    // Only the user the fixture put into the store is there; the refused code was not saved.
    EXPECT_EQ(AccessSession::repository()->users()->size(), 1u);
}

TEST_F(Administration, ProgramLimitsComeFromTheHostsPicker)
{
    QString answer = QStringLiteral("Tarvo Desktop\u00B012");
    QList<std::pair<int, QString>> calls;
    // The hook records each request with the value passed as current and returns the prepared
    // answer.
    setVuvuzu_ProgramSelect([&](int request, const QString &current) {
        calls << std::pair{request, current};
        return answer;
    });
    UpdateBenutzer form(Request::Change, QStringLiteral("anna"));
    form.findChild<QPushButton *>(QStringLiteral("InsertProgram"))->click();
    ASSERT_EQ(form.programList()->count(), 1);
    // The list shows only the part of the answer before the U+00B0 separator, while the full
    // answer is what gets stored.
    EXPECT_EQ(form.programList()->item(0)->text(), QStringLiteral("Tarvo Desktop"));
    // An empty answer is taken as a cancelled picker and leaves the row unchanged.
    answer.clear(); // the user cancelled the picker
    form.findChild<QPushButton *>(QStringLiteral("ChangeProgram"))->click();
    EXPECT_EQ(form.programList()->count(), 1);
    ASSERT_EQ(calls.size(), 2);
    // Insert asks with request 1 and no current value; Change asks with request 2 and the full
    // stored entry of the row.
    EXPECT_EQ(calls.at(0), (std::pair{1, QString()}));
    EXPECT_EQ(calls.at(1), (std::pair{2, QStringLiteral("Tarvo Desktop\u00B012")}));
    form.accept();
    EXPECT_EQ(*AccessSession::repository()->programLimits(QStringLiteral("anna")),
              std::vector<QString>{QStringLiteral("Tarvo Desktop\u00B012")});
}

// A program limit added on its tab is an entry like a typed one: Escape asks before it is lost,
// and the limit list's Change and Delete wait for a row.
TEST_F(Administration, AProgramLimitAddedOnItsTabMakesEscapeAsk)
{
    setVuvuzu_ProgramSelect([](int, const QString &) { return QStringLiteral("Tarvo Desktop\u00B012"); });
    UpdateBenutzer form(Request::Change, QStringLiteral("anna"));
    form.show();
    auto *change = form.findChild<QPushButton *>(QStringLiteral("ChangeProgram"));
    // Change has no row to act on until the picker has added one.
    EXPECT_FALSE(change->isEnabled());
    form.findChild<QPushButton *>(QStringLiteral("InsertProgram"))->click();
    EXPECT_TRUE(change->isEnabled());
    // No keeps the form open; the Yes that follows closes it, and the added limit is never saved.
    m_messages.answer(Button::No);
    QTest::keyClick(form.codeField(), Qt::Key_Escape);
    EXPECT_EQ(m_messages.texts(),
              QStringList{AccessSession::tr(QStringLiteral("Sind Sie sicher, dass Sie abbrechen möchten?"))});
    EXPECT_TRUE(form.isVisible());
    m_messages.answer(Button::Yes);
    QTest::keyClick(form.codeField(), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(AccessSession::repository()->programLimits(QStringLiteral("anna"))->empty());
}

TEST_F(Administration, ArchiveFoldersAreStoredByCategoryForTheProductsThatKeepThem)
{
    // The RF.SEC security file selects the product that keeps archive folders.
    AccessSession::change([](SessionState &s) { s.securityFile = QStringLiteral("RF.SEC"); });
    QList<int> asked;
    setVuvuzuLookUp_BrowseArchivOrdner([&](int category) {
        asked << category;
        return QStringLiteral("Akten\u00B07");
    });
    UpdateBenutzer form(Request::Change, QStringLiteral("anna"));
    ArchiveFoldersTab *archive = form.archiveTab();
    ASSERT_NE(archive, nullptr);
    EXPECT_FALSE(form.tabs()->isTabVisible(1)) << "the tracker's own tab belongs to its own product";
    // The editor is replaced by one that looks the folder up through the browse hook and accepts
    // at once, without user input.
    archive->setEditor([](Request request, int category, const QString &row) {
        UpdateArchivOrdner editor(request, category, row);
        editor.lookup();
        editor.accept();
        return editor.result();
    });
    archive->categoryBox()->setCurrentIndex(0); // "Kunde", category 20
    archive->insertRow();
    ASSERT_EQ(archive->list()->count(), 1);
    EXPECT_EQ(archive->list()->item(0)->text(), QStringLiteral("Akten"));
    EXPECT_EQ(asked, QList<int>{20});
    archive->categoryBox()->setCurrentIndex(1); // "Vertrag", category 200
    // Each category keeps its own list, so category 200 shows none of category 20's folder.
    EXPECT_EQ(archive->list()->count(), 0);
    form.accept();
    EXPECT_EQ(*AccessSession::repository()->programLimits(QStringLiteral("anna")),
              std::vector<QString>{QStringLiteral("020Akten\u00B07")});

    // With the tracker's security file the archive tab is absent and the tracker's own tab 1 is
    // shown.
    AccessSession::change([](SessionState &s) { s.securityFile = QStringLiteral("Tarvo.sec"); });
    UpdateBenutzer tracker(Request::Change, QStringLiteral("anna"));
    EXPECT_EQ(tracker.archiveTab(), nullptr);
    EXPECT_TRUE(tracker.tabs()->isTabVisible(1));
}

TEST_F(Administration, TheCustomerRangeTabBelongsToItsProductAndIsSaved)
{
    AccessSession::change([](SessionState &s) { s.securityFile = QStringLiteral("RF.SEC"); });
    UpdateBenutzer form(Request::Change, QStringLiteral("anna"));
    QStringList visible;
    for (int i = 0; i < form.tabs()->count(); ++i)
        if (form.tabs()->isTabVisible(i))
            visible << form.tabs()->tabText(i);
    // This is the exact order of the visible tabs for the RF.SEC product; the tracker's tab is
    // hidden.
    EXPECT_EQ(visible, (QStringList{QStringLiteral("General"), QStringLiteral("R-Fintol Daten-Zugriff"),
                                    QStringLiteral("Document archive"), QStringLiteral("User rights"),
                                    QStringLiteral("Passwords")}));
    form.findChild<QSpinBox *>(QStringLiteral("USERLONG1"))->setValue(1200);
    form.findChild<QSpinBox *>(QStringLiteral("USERLONG2"))->setValue(1299);
    form.findChild<QCheckBox *>(QStringLiteral("USERBYTE1:2"))->setChecked(true);
    form.accept();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    const UserRecord anna = storedUser(QStringLiteral("anna"));
    EXPECT_EQ(anna.userLong1, 1200);
    EXPECT_EQ(anna.userLong2, 1299);
    // The box named USERBYTE1:2 is stored as 1 in the first user byte.
    EXPECT_EQ(anna.userByte[0], 1);

    AccessSession::change([](SessionState &s) { s.securityFile = QStringLiteral("Tarvo.sec"); });
    UpdateBenutzer tracker(Request::Change, QStringLiteral("anna"));
    EXPECT_EQ(tracker.findChild<QSpinBox *>(QStringLiteral("USERLONG1")), nullptr);
    // The tracker shows the same first user byte through its own USERBYTE1 box.
    EXPECT_TRUE(tracker.findChild<QCheckBox *>(QStringLiteral("USERBYTE1"))->isChecked());
    tracker.accept();
    // Saving under the tracker's security file must not reset a value that only the other product
    // can edit.
    EXPECT_EQ(storedUser(QStringLiteral("anna")).userLong1, 1200) << "a product without the tab keeps it";
}

// A user saved without a single right can open nothing that is protected; the administrator is
// told so, and how to grant them, in the session's language. A user with a right is saved quietly.
TEST_F(Administration, SavingAUserWithoutRightsSaysSoAndHowToGrantThem)
{
    const struct {
        bool english;
        const char *told;
    } languages[] = {
        {true,
         "This User has no rights: every protected menu, menu item and button stays locked for him.|Grant "
         "them on the \"User rights\" tab with \"Allow all\" or \"Import User rights from another User\"."},
        {false,
         "Dieser Benutzer hat keine Zugriffsrechte: alle geschützten Menüs, Menüeinträge und Schaltflächen "
         "bleiben für ihn gesperrt.|Erteilen Sie sie auf der Karteikarte \"Zugriffsrechte\" mit \"Jeden "
         "Zugriff erlauben\" oder \"Zugriffsrechte von anderem Benutzer übernehmen\"."},
    };
    // The counter gives each pass a new code, u1 to u4, so every form inserts a new user.
    int n = 0;
    for (const auto &language : languages) {
        AccessSession::change([&](SessionState &s) { s.english = language.english; });
        for (const bool granted : {false, true}) {
            m_messages.clear();
            const QString code = QStringLiteral("u%1").arg(++n);
            UpdateBenutzer form(Request::Insert, QString());
            form.codeField()->setText(code);
            form.passwordField()->setText(QStringLiteral("pw"));
            RightsTree *rights = form.rightsTree();
            rights->fill();
            // One toggled control is enough to count as a right and silence the note.
            if (granted) {
                rights->tree()->setCurrentItem(firstLine(rights->tree(), RightsTree::ControlLine));
                rights->toggleButton()->click();
            }
            form.accept();
            EXPECT_EQ(form.result(), QDialog::Accepted);
            EXPECT_TRUE(AccessSession::repository()->user(code)->has_value());
            // The note appears only for the user saved without rights, and in the session's
            // language.
            EXPECT_EQ(m_messages.texts(),
                      granted ? QStringList() : QStringList{QString::fromUtf8(language.told)})
                << "english " << language.english << ", granted " << granted;
        }
    }
}

// Under the host's workflow a status can be set only with its box ticked; a user saved with none
// is pointed to the boxes, in the session's language. Without the workflow, or with a box ticked,
// the user is saved quietly.
TEST_F(Administration, SavingAUserWithoutWorkflowStatusUnderTheWorkflowSaysWhereToTickThem)
{
    const char *english =
        "This User may set no workflow status: he can change the status of no issue and is not "
        "offered as responsible person.|Allow the statuses on the \"Tarvo Limitations\" tab "
        "in the group \"Workflow\".";
    const char *german =
        "Diesem Benutzer ist kein Workflow-Status erlaubt: er kann den Status keines Vorgangs "
        "ändern und wird nicht als Verantwortlicher angeboten.|Erlauben Sie die Status auf der "
        "Karteikarte \"Tarvo Einschränkungen\" in der Gruppe \"Workflow\".";
    const struct {
        bool english;
        bool workflowOn;
        const char *ticked; // a box's name, or none
        const char *told;
    } cases[] = {
        {true, true, nullptr, english},      {false, true, nullptr, german},
        {true, false, nullptr, nullptr},     {true, true, "USERBYTE3", nullptr},
        {false, true, "USERBYTE9", nullptr},
    };
    int n = 0;
    for (const auto &c : cases) {
        AccessSession::change([&](SessionState &s) { s.english = c.english; });
        const bool on = c.workflowOn;
        // The hook decides whether the host's workflow is in use for this case.
        setVuvuzu_WorkflowInUse([on] { return on; });
        m_messages.clear();
        const QString code = QStringLiteral("w%1").arg(++n);
        UpdateBenutzer form(Request::Insert, QString());
        form.codeField()->setText(code);
        form.passwordField()->setText(QStringLiteral("pw"));
        RightsTree *rights = form.rightsTree();
        rights->fill();
        // A right is granted in every case, so that the note about missing rights never mixes with
        // the workflow note.
        rights->tree()->setCurrentItem(firstLine(rights->tree(), RightsTree::ControlLine));
        rights->toggleButton()->click();
        if (c.ticked)
            form.findChild<QCheckBox *>(QString::fromLatin1(c.ticked))->setChecked(true);
        form.accept();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(m_messages.texts(), c.told ? QStringList{QString::fromUtf8(c.told)} : QStringList())
            << "english " << c.english << ", workflow " << on << ", ticked " << (c.ticked ? c.ticked : "-");
    }
    // The hook is reset so that later tests use the form's own workflow check.
    setVuvuzu_WorkflowInUse(nullptr);
    // w4 is the case that ticked USERBYTE3; its stored options have their one set flag in the
    // second of eight places.
    const QString options = VUVUZU_GETVALUE(QStringLiteral("WORKFLOWOPTIONS"), QStringLiteral("w4"));
    EXPECT_EQ(options, QStringLiteral("01000000")) << "the box is stored at its place, whatever its word";
}

// The user form speaks the session's language on every tab, its rights tab included: the buttons
// show whole, and the controls' descriptions, which the host's security file gives in English, are
// in the host's language.
TEST_F(Administration, TheUserFormAndItsRightsSpeakTheSessionsLanguageAndShowWhole)
{
    QSet<QString> englishForms;
    QSet<QString> germanForms;
    for (const auto &[german, english] : Phrases::table()) {
        englishForms.insert(tarvo::test::plainText(english));
        germanForms.insert(tarvo::test::plainText(german));
    }
    for (const bool english : {true, false}) {
        AccessSession::change([english](SessionState &s) { s.english = english; });
        // The German pass loads the translation table, which the clear below removes again before
        // the next pass.
        if (!english)
            Translator::instance().addTable();
        UpdateBenutzer form(Request::Insert, QString());
        form.codeField()->setText(QStringLiteral("hm"));
        form.show();
        // The rights tab is made current so its tree is shown and included in the text check.
        form.tabs()->setCurrentWidget(form.rightsTree());
        QApplication::processEvents();
        // This is the same language check as for the maintenance window: English texts must not
        // have another English form, and German texts must not be known only in English.
        const tarvo::test::WrongLanguage wrong = [&](const QString &text) {
            const QString shown = tarvo::test::plainText(text);
            return english ? Phrases::english(text) != text
                           : englishForms.contains(shown) && !germanForms.contains(shown);
        };
        const QStringList faults = tarvo::test::windowTextFaults(&form, wrong);
        EXPECT_TRUE(faults.isEmpty()) << "english " << english << ": " << faults.join(u'\n').toStdString();
        // The two controls are found by their tooltips, which hold the security file's
        // identifiers. Each one is recorded as its first column, a bar, then its second column.
        QStringList lines;
        for (QTreeWidgetItemIterator it(form.rightsTree()->tree()); *it; ++it)
            if ((*it)->toolTip(0) == QStringLiteral("TARVO:?BrowseCustomer") ||
                (*it)->toolTip(0) == QStringLiteral("BrowseBugs:?Change:2"))
                lines << (*it)->text(0) + u'|' + (*it)->text(1);
        const QStringList expected =
            english
                ? QStringList{QStringLiteral("Browse: Customer|"), QStringLiteral("Change|notes list")}
                : QStringList{QStringLiteral("Listen: Kunde|"), QStringLiteral("Ändern|Liste der Notizen")};
        // Sorting makes the check independent of the order of the tree rows.
        lines.sort();
        EXPECT_EQ(lines, expected);
        Translator::instance().clear();
        form.reject();
    }
}

} // namespace tarvo::access::test
