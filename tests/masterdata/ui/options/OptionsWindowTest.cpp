/*
 * Tests for the options window that work its controls by object name and check three outcomes:
 * what is written to the stored Parameter record, what the shared SettingsRecord publishes, and
 * what another context hears. SetUp stores one Parameter record, publishes it through
 * SettingsRecord and opens a window on a context from the fixture's own registry. TearDown closes
 * the window if it still exists and clears the shared settings, so no values carry over between
 * tests. For a German window, tests close the open window, add the translator table and open a new
 * one, then clear the table again. The window is held in a QPointer, so checks stay valid after
 * the window deletes itself.
 */
#include "masterdata/ui/options/OptionsWindow.h"

#include "core/conversions/TarvoDataFixture.h"
#include "core/frame/FrameGlobals.h"
#include "core/startup/SettingsRecord.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/BrowseListModel.h"
#include "masterdata/ui/options/ReferenceLists.h"
#include "platform/data/FileManager.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Translator.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace tarvo::test {

class OptionsWindowTest : public TarvoDataFixture {
  protected:
    void SetUp() override
    {
        // The base fixture's SetUp runs first, so the session and its files exist before the
        // Parameter record is added.
        TarvoDataFixture::SetUp();
        // Only language, mail type and port are set; every other field, such as CUSTOMIZE1, starts
        // blank, which is why the stored prompt reads empty until OK succeeds.
        stored = add("Parameter", {{"Language", "English"}, {"EMailType", 1}, {"EMailServerPort", 25}});
        // Publishing the record makes it the shared settings, so identifierPrompt starts from this
        // record's blank prompt.
        core::SettingsRecord::instance().set(stored);
        window = new masterdata::ui::OptionsWindow(registry.openFirst(), session());
        // A failed ASSERT in SetUp skips the test body, so no test runs against a window that did
        // not open.
        ASSERT_TRUE(window->open());
    }
    void TearDown() override
    {
        // The QPointer is null once the window has deleted itself (for example after Escape), so
        // close is only called on a window that is still there.
        if (window)
            window->close();
        // Pending posted and deferred events run here, before the shared settings are cleared, so
        // none of them acts on the next test's state.
        QApplication::processEvents();
        core::SettingsRecord::instance().clear();
    }

    // Searches the window's top-level widget by object name. EXPECT_NE only records a failure that
    // names the missing control, and the null pointer is still returned to the caller.
    template <class T> T *control(const QString &name)
    {
        T *found = window->window()->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // The form that a list's button opened, by its title.
    QWidget *openForm(const QString &title)
    {
        // Events are processed first, so a form opened through a queued call is already shown when
        // the top-level widgets are searched; the result is null when no visible window has
        // exactly this title.
        QApplication::processEvents();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle() == title)
                return top;
        return nullptr;
    }
    // Reads the first Parameter record from the file on each call, so the value reflects what was
    // written, and trims it so padding does not count.
    QString storedText(const QString &field) { return records("Parameter").front().text(field).trimmed(); }

    data::Record stored;
    ContextRegistry registry;
    // A QPointer so the fixture can tell when the window object has been destroyed by closing.
    QPointer<masterdata::ui::OptionsWindow> window;
};

TEST_F(OptionsWindowTest, SmtpWithoutPortWritesNothingAndOkPublishesEverything)
{
    control<QLineEdit>("CUSTOMIZE1")->setText("Ticket:");
    // Clicks the second button inside the EMailType widget. With a server set and a port of 0,
    // this makes up the refused mail setup that the test name describes.
    window->window()->findChild<QWidget *>("EMailType")->findChildren<QAbstractButton *>().at(1)->click();
    control<QLineEdit>("EMAILSERVER")->setText("mail.example.com");
    control<QSpinBox>("EMailServerPort")->setValue(0);
    // With port 0, ok reports failure and leaves the window open; the prompt typed above is
    // neither stored nor shared.
    EXPECT_FALSE(window->ok());
    EXPECT_TRUE(window->isOpen());
    // The refusal brings the port's tab forward, so the spin box becomes visible even if another
    // tab was showing.
    EXPECT_TRUE(control<QSpinBox>("EMailServerPort")->isVisible()) << "the port's tab is brought forward";
    EXPECT_EQ(storedText("CUSTOMIZE1"), "");
    EXPECT_EQ(core::SettingsRecord::instance().values().identifierPrompt(), "")
        << "no unconfirmed value is shared";

    // The issue browse runs on a context of its own and hears of the new settings on OK.
    Context &browse = ContextRegistry::instance().openFirst();
    // Collects the event numbers that are posted to the browse context, in the order they arrive.
    std::vector<int> heard;
    const auto receiver = browse.addReceiver([&heard](const PostedEvent &e) { heard.push_back(e.event); });
    // Registering the browse context as the issue browse thread is what makes OK post its notice
    // to that context.
    core::FrameGlobals::instance().setBrowseBugsThread(browse.number());

    // 65535, the highest TCP port, must be accepted unclamped and stored as is.
    control<QSpinBox>("EMailServerPort")->setValue(65535);
    EXPECT_EQ(control<QSpinBox>("EMailServerPort")->value(), 65535);
    control<QLineEdit>("EMAILAUTHPASSWORD")->setText("pw-typed-here");
    EXPECT_EQ(control<QLineEdit>("EMAILAUTHPASSWORD")->echoMode(), QLineEdit::Password);
    // With StorePassword unchecked, the password typed above must not reach the stored record.
    control<QCheckBox>("StorePassword")->setChecked(false);
    EXPECT_TRUE(window->ok());
    EXPECT_EQ(storedText("CUSTOMIZE1"), "Ticket:");
    EXPECT_EQ(records("Parameter").front().integer("EMailServerPort"), 65535);
    EXPECT_EQ(storedText("EMAILAUTHPASSWORD"), "") << "a password the user does not want kept is not stored";
    EXPECT_EQ(core::SettingsRecord::instance().values().identifierPrompt(), "Ticket:");
    // The notice is posted, so it is delivered only here; exactly one SettingsChanged must arrive.
    QApplication::processEvents();
    EXPECT_EQ(heard, std::vector<int>{Events::SettingsChanged});
    // Removes the receiver and resets the browse thread to 0, so later tests post nothing to this
    // context.
    browse.removeReceiver(receiver);
    core::FrameGlobals::instance().setBrowseBugsThread(0);
}

TEST_F(OptionsWindowTest, CancelSharesAndStoresNothing)
{
    control<QLineEdit>("CUSTOMIZE1")->setText("Ticket:");
    // Events are processed after the click so the window finishes closing before the stored and
    // shared values are read.
    control<QPushButton>("Cancel")->click();
    QApplication::processEvents();
    EXPECT_EQ(storedText("CUSTOMIZE1"), "");
    EXPECT_EQ(core::SettingsRecord::instance().values().identifierPrompt(), "");
}

// The window opens with the keyboard in its first entry; Escape closes it at once while nothing was
// changed, and asks first once something was.
TEST_F(OptionsWindowTest, EscapeAsksOnlyOnceSomethingWasChanged)
{
    // The first entry must hold the keyboard when the window opens, and that entry must be a line
    // edit visible within the window.
    QWidget *focus = window->window()->focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_NE(qobject_cast<QLineEdit *>(focus), nullptr) << focus->objectName().toStdString();
    EXPECT_TRUE(focus->isVisibleTo(window->window())) << focus->objectName().toStdString();
    auto *prompt = control<QLineEdit>("CUSTOMIZE1");
    QTest::keyClicks(prompt, QStringLiteral("Ticket:"));
    // Queues No as the answer to the next question, so the first Escape must ask and then keep the
    // window open.
    m_messages.answer(Button::No);
    QTest::keyClick(prompt, Qt::Key_Escape);
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Are you sure you want to cancel?")});
    ASSERT_TRUE(window && window->isOpen());
    // Answering Yes closes the window without storing anything that was typed.
    m_messages.answer(Button::Yes);
    QTest::keyClick(prompt, Qt::Key_Escape);
    EXPECT_FALSE(window && window->isOpen());
    QApplication::processEvents();
    EXPECT_EQ(storedText("CUSTOMIZE1"), "");

    // Clears the recorded questions, then opens an untouched window; its Escape must close it
    // without asking.
    m_messages.clear();
    window = new masterdata::ui::OptionsWindow(registry.openFirst(), session());
    ASSERT_TRUE(window->open());
    QTest::keyClick(window->window()->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window && window->isOpen());
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

// Looking through the tabs changes nothing: Escape closes without a question.
TEST_F(OptionsWindowTest, ChangingTabsIsNoEntry)
{
    QApplication::processEvents();
    // Visits every tab of every tab widget and returns each to its first tab, processing events
    // after each switch so any handler tied to a tab change runs.
    for (QTabWidget *tabs : window->window()->findChildren<QTabWidget *>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
        }
        tabs->setCurrentIndex(0);
        QApplication::processEvents();
    }
    QWidget *focus = window->window()->focusWidget();
    // Falls back to the window itself when no widget has focus, so the key is always sent
    // somewhere.
    QTest::keyClick(focus ? focus : window->window(), Qt::Key_Escape);
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'|').toStdString();
    EXPECT_FALSE(window && window->isOpen());
}

TEST_F(OptionsWindowTest, CustomFieldControlsFollowTheirTypeAndSwitch)
{
    auto *enabled = control<QCheckBox>("FIELD3ENABLED");
    auto *type = control<QComboBox>("FIELDTYPE3");
    auto *length = control<QSpinBox>("FIELDLEN3");
    auto *prompt = control<QLabel>("LengthPrompt3");
    // The type stays disabled until field 3 is enabled, and the length stays disabled while the
    // type is blank.
    EXPECT_FALSE(type->isEnabled());
    enabled->setChecked(true);
    EXPECT_TRUE(type->isEnabled());
    EXPECT_FALSE(length->isEnabled()) << "a blank type has no length";
    // Memo counts lines (up to 25) and Text counts characters (up to 255). A checkbox has no
    // length, so the spin box is disabled again.
    type->setCurrentText("Memo");
    EXPECT_TRUE(length->isEnabled());
    EXPECT_EQ(prompt->text(), "Lines:");
    EXPECT_EQ(length->maximum(), 25);
    type->setCurrentText("Text");
    EXPECT_EQ(prompt->text(), "Length:");
    EXPECT_EQ(length->maximum(), 255);
    type->setCurrentText("Checkbox");
    EXPECT_FALSE(length->isEnabled());
}

// The choice lists whose words the settings store show them in the user's language and store
// the English word the issue form reads.
TEST_F(OptionsWindowTest, AGermanWindowShowsStoredWordsInGermanAndStoresThemInEnglish)
{
    // The first window is closed and its events processed before the table is added, so only the
    // new window is built with the German texts.
    window->close();
    QApplication::processEvents();
    Translator::instance().addTable();
    window = new masterdata::ui::OptionsWindow(registry.openFirst(), session());
    ASSERT_TRUE(window->open());
    auto *type = control<QComboBox>("FIELDTYPE3");
    auto *first = control<QComboBox>("UpdateBugFirstField");
    // Each item's data holds the English word while its text is German, so findData("Checkbox")
    // finds the German "Kontrollkästchen".
    EXPECT_EQ(type->itemText(type->findData("Checkbox")), QString::fromUtf8("Kontrollkästchen"));
    type->setCurrentIndex(type->findText("Auswahlliste"));
    first->setCurrentIndex(first->findText("Optionsfeld"));
    control<QCheckBox>("FIELD3ENABLED")->setChecked(true);
    control<QLineEdit>("FIELD3")->setText("Kundentyp");
    // Choosing a drop list by its German name enables the length, just as the English choice does.
    EXPECT_TRUE(control<QSpinBox>("FIELDLEN3")->isEnabled()) << "a drop list has a length";
    EXPECT_TRUE(window->ok()) << m_messages.texts().join(u'|').toStdString();
    // The translator is cleared before the stored values are read, so the test ends in English;
    // the stored words themselves must be English.
    Translator::instance().clear();
    EXPECT_EQ(storedText("FIELDTYPE3"), "Drop list");
    EXPECT_EQ(storedText("UpdateBugFirstField"), "Radio button");
}

// The location is a country: the user reads it in the interface's language, and what is stored
// stays as it was unless the user names another country (stored by its English name).
TEST_F(OptionsWindowTest, TheLocationShowsItsCountryInTheUsersLanguageAndKeepsWhatIsStored)
{
    // One location case: the window language, the value stored beforehand, the text shown, the
    // text typed, and the value expected to be stored after OK.
    struct Case {
        bool german;
        const char *stored;
        const char *shown;
        const char *typed; // nullptr: left as shown
        const char *storedAfter;
    };
    // A country name or code is shown translated and kept unchanged when left alone. A typed
    // country name is stored in English, an unknown name is stored as typed, and a value that is
    // not a country is shown and kept as it is.
    const Case cases[] = {
        {true, "Germany", "Deutschland", nullptr, "Germany"},
        {true, "DE", "Deutschland", nullptr, "DE"},
        {true, "Germany", "Deutschland", "Frankreich", "France"},
        {true, "Germany", "Deutschland", "Atlantis", "Atlantis"},
        {true, "Springfield", "Springfield", nullptr, "Springfield"},
        {false, "Germany", "Germany", nullptr, "Germany"},
        {false, "de", "Germany", "Austria", "Austria"},
    };
    // The quoted table name is needed for the raw UPDATE that sets each case's stored location.
    const QString table =
        data::RecordLayout::quote(session().file(QStringLiteral("Parameter"))->layout().table());
    for (const Case &c : cases) {
        if (window)
            window->close();
        QApplication::processEvents();
        Translator::instance().clear();
        if (c.german)
            Translator::instance().addTable();
        // Writes the location directly into the table, then publishes the re-read record, so the
        // new window starts from this case's value.
        exec(QStringLiteral("UPDATE %1 SET LOCATION = '%2'").arg(table, QLatin1String(c.stored)));
        core::SettingsRecord::instance().set(records("Parameter").front());
        window = new masterdata::ui::OptionsWindow(registry.openFirst(), session());
        ASSERT_TRUE(window->open());
        auto *location = control<QLineEdit>("LOCATION");
        ASSERT_TRUE(location);
        // The stored value is streamed into each failure message to show which case failed.
        EXPECT_EQ(location->text(), QString::fromUtf8(c.shown)) << c.stored;
        if (c.typed)
            location->setText(QString::fromUtf8(c.typed));
        EXPECT_TRUE(window->ok());
        EXPECT_EQ(storedText("LOCATION"), QString::fromUtf8(c.storedAfter)) << c.stored;
    }
    Translator::instance().clear();
}

} // namespace tarvo::test

namespace tarvo::test {

TEST_F(OptionsWindowTest, WorkflowStatusesStandInForTheIssueStatusList)
{
    // A status another user added meanwhile shows when the user turns to the issue settings.
    add("Status", {{"PrgID", 0}, {"SORT", 1}, {"STATUS", "Open"}});
    // The issue status list from the window's reference lists; the Status row above is added after
    // the window opened.
    auto &statuses = *window->referenceLists()->list(masterdata::ui::ReferenceLists::IssueStatuses);
    // The list is still empty, so its rows are not read at open; they are read only when the "Bug"
    // Settings tab is chosen.
    EXPECT_EQ(statuses.model().rowCount(), 0);
    auto *moveUp = control<QPushButton>("MoveUp");
    EXPECT_FALSE(moveUp->isEnabled()) << "an empty list has nothing to move";
    // Only a tab widget that is a direct child of the window is taken, so nested tab widgets are
    // skipped.
    auto *tabs = window->window()->findChild<QTabWidget *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == "\"Bug\" Settings")
            tabs->setCurrentIndex(i);
    EXPECT_EQ(statuses.model().rowCount(), 1);
    EXPECT_TRUE(moveUp->isEnabled());

    // With the workflow off, the status list page is shown and the workflow statuses are hidden;
    // checking WFENABLE swaps the two.
    auto *page = control<QWidget>("IssueStatusList");
    EXPECT_FALSE(page->isHidden());
    EXPECT_TRUE(control<QWidget>("WorkflowStatuses")->isHidden());
    control<QCheckBox>("WFENABLE")->setChecked(true);
    EXPECT_TRUE(page->isHidden()) << "the list and its buttons are hidden";
    EXPECT_FALSE(control<QWidget>("WorkflowStatuses")->isHidden());
}

// In a German window the workflow's lines are German, each of them.
TEST_F(OptionsWindowTest, AGermanWindowListsTheWorkflowStatusesInGerman)
{
    window->close();
    QApplication::processEvents();
    Translator::instance().addTable();
    window = new masterdata::ui::OptionsWindow(registry.openFirst(), session());
    ASSERT_TRUE(window->open());
    // The translator is cleared right after opening, so these labels must keep the German text
    // they were given when the window was built.
    Translator::instance().clear();
    QStringList lines;
    for (const QLabel *line : control<QWidget>("WorkflowStatuses")->findChildren<QLabel *>())
        lines << line->text();
    // The expected lines, in findChildren order: two explanatory sentences followed by the eight
    // workflow statuses.
    EXPECT_EQ(lines,
              QString::fromUtf8("Der Workflow ist aktiviert.|Diese Einträge stehen für das Feld Status zur "
                                "Auswahl:|Neu|Zugewiesen|Zurückgestellt|Untersucht|Gelöst|Überprüft|"
                                "Fehlgeschlagen|Geschlossen")
                  .split(u'|'));
}
} // namespace tarvo::test

namespace tarvo::test {

TEST_F(OptionsWindowTest, RepeatedEntryIsRefusedOnceAndChangeReadsTheListAgain)
{
    using masterdata::ui::ReferenceLists;
    listext::ui::BrowseList &resolutions = *window->referenceLists()->list(ReferenceLists::Resolutions);
    QWidget *form = nullptr;
    // The third entry repeats "Fixed", so its form is refused and stays open; form then points at
    // that refused form.
    for (const char *resolution : {"Fixed", "Duplicate", "Fixed"}) {
        resolutions.button(Request::Insert)->click();
        form = openForm("Add Resolution...");
        ASSERT_NE(form, nullptr);
        form->findChild<QLineEdit *>("RESOLUTION")->setText(resolution);
        form->findChild<QPushButton *>("OK")->click();
        QApplication::processEvents();
    }
    ASSERT_TRUE(form->isVisible()) << "the refused entry stays in its form to be corrected";
    // The refusal may come through the error log or through a message, but only one of them, and
    // only once, in total.
    EXPECT_EQ(m_errors.errors.size() + size_t(m_messages.texts().size()), 1u) << "the refusal is told once";
    form->findChild<QPushButton *>("Cancel")->click();
    QApplication::processEvents();
    // After Cancel only "Fixed" and "Duplicate" remain.
    ASSERT_EQ(resolutions.model().rowCount(), 2);
    // Each list's buttons follow its own rows.
    EXPECT_TRUE(resolutions.button(Request::Change)->isEnabled());
    EXPECT_FALSE(
        window->referenceLists()->list(ReferenceLists::Priorities)->button(Request::Change)->isEnabled());

    // A double click changes the entry; the list shows the change at once.
    resolutions.goToRow(1);
    // Emitting rowActivated does what a double click does on row 1, which must hold "Fixed".
    Q_EMIT resolutions.rowActivated();
    form = openForm("Change Resolution...");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findChild<QLineEdit *>("RESOLUTION")->text().trimmed(), "Fixed");
    form->findChild<QLineEdit *>("RESOLUTION")->setText("Won't fix");
    form->findChild<QPushButton *>("OK")->click();
    QApplication::processEvents();
    // The model shows the changed text right away, and the selection stays on the changed row.
    EXPECT_EQ(resolutions.model().rawValue(1, "RES:RESOLUTION").toString().trimmed(), "Won't fix");
    EXPECT_EQ(resolutions.currentRow(), 1);
}

} // namespace tarvo::test
