/*
 * Tests the release-notes definition form and its list window on a TarvoDataFixture folder. The
 * folder is seeded with one program, releases "2.9" and "2.10", and one issue fixed in each.
 * Windows are started in their own contexts through a ContextRegistry, with events drained so they
 * are open before use. TearDown closes every context still registered. The tests cover saving a
 * definition and generating its file, the message for a run with no issues, the linked release
 * choices, cancelling the file dialog, placeholder insertion at the cursor, and the help page
 * lookup.
 */
#include "core/conversions/TarvoDataFixture.h"
#include "masterdata/releasenotes/ReleaseNotesRows.h"
#include "masterdata/ui/releasenotes/BrowseReleaseNotes.h"
#include "masterdata/ui/releasenotes/UpdateReleaseNotes.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Translator.h"
#include "support/RecordingDesktop.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tarvo::masterdata::ui {
namespace {

// A data folder with one program and its releases, where definitions are written through the form
// and generated from the list window.
class ReleaseNotesWindowsTest : public test::TarvoDataFixture {
  protected:
    void SetUp() override
    {
        TarvoDataFixture::SetUp();
        add("Programs", {{"PRG:ID", 1}, {"PRG:PrgName", "Tarvo"}});
        for (const char *release : {"2.9", "2.10"})
            add("Releases", {{"REL:PRGID", 1}, {"REL:Release", release}});
        add("Bugs",
            {{"BUG:ID", 1}, {"BUG:PrgID", 1}, {"BUG:FixedVersion", "2.10"}, {"BUG:ReleaseNotes", "New"}});
        add("Bugs",
            {{"BUG:ID", 2}, {"BUG:PrgID", 1}, {"BUG:FixedVersion", "2.9"}, {"BUG:ReleaseNotes", "Old"}});
    }
    void TearDown() override
    {
        // Each registered context is asked to close its window, then events are drained so the
        // windows are gone before the next test.
        for (int number : registry.numbers())
            registry.post(number, Events::CloseWindow);
        tarvo::test::drainEvents();
    }

    QPointer<UpdateReleaseNotes> openForm(Request request)
    {
        QPointer<UpdateReleaseNotes> form;
        // The lambda builds the form inside the started context. Events are drained before
        // returning, so `form` has been set, or has been emptied by a failed open.
        auto started = registry.start([&](Context &c) {
            c.setThreadRequest(request);
            form = new UpdateReleaseNotes(c, session());
            // A form that fails to open is deleted later. After the drain its QPointer is null,
            // and the caller's ASSERT fails.
            if (!form->open())
                form->deleteLater();
        });
        EXPECT_TRUE(started.ok());
        tarvo::test::drainEvents();
        return form;
    }

    QPointer<BrowseReleaseNotes> openBrowse()
    {
        QPointer<BrowseReleaseNotes> browse;
        auto started = registry.start([&](Context &c) {
            browse = new BrowseReleaseNotes(c, session());
            EXPECT_TRUE(browse->open());
        });
        EXPECT_TRUE(started.ok());
        tarvo::test::drainEvents();
        return browse;
    }

    ContextRegistry registry;
};

TEST_F(ReleaseNotesWindowsTest, ADefinitionWrittenThroughTheFormIsListedAndGenerated)
{
    QPointer<UpdateReleaseNotes> form = openForm(Request::Insert);
    ASSERT_TRUE(form);
    const QString file = m_dir.path() + QStringLiteral("/notes.txt");
    form->window()
        ->findChild<QLineEdit *>(QStringLiteral("REN:DESCRIPTION"))
        ->setText(QStringLiteral("Tarvo"));
    form->chooseProgram(1);
    form->fileEdit()->setText(file);
    form->window()
        ->findChild<QPlainTextEdit *>(QStringLiteral("REN:Detail"))
        ->setPlainText(QStringLiteral("#^BUG:ID^"));
    ASSERT_TRUE(form->ok());
    tarvo::test::drainEvents();

    QPointer<BrowseReleaseNotes> browse = openBrowse();
    ASSERT_TRUE(browse);
    auto &model = browse->list().model();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.rawValue(0, ReleaseNotesRows::ProgramColumn).toString(), QStringLiteral("Tarvo"));
    EXPECT_EQ(model.rawValue(0, ReleaseNotesRows::ReleaseColumn).toString(),
              QStringLiteral("Latest Release"));
    // Generation works on the current row, so the single definition is selected first.
    browse->list().goToRow(0);

    m_messages.answer(Button::No);
    browse->generate();
    EXPECT_FALSE(QFile::exists(file)) << "No ends the run before anything is written";

    m_messages.clear();
    m_messages.answer(Button::Yes);
    browse->generate();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Only issue 1, fixed in "2.10" with notes "New", is written; "2.9"'s "Old" is left out. Lines
    // end in CRLF.
    EXPECT_EQ(written.readAll(), QByteArray("#1\r\nNew\r\n"));
    ASSERT_EQ(m_messages.texts().size(), 2);
    EXPECT_EQ(m_messages.texts().at(1),
              QStringLiteral("Release Notes Generation successful.||1 records written."));

    // The same run in a German session says so in German, all of it.
    m_messages.clear();
    m_messages.answer(Button::Yes);
    // Added only for this run and cleared at once, so later messages are English again.
    Translator::instance().addTable();
    browse->generate();
    Translator::instance().clear();
    ASSERT_EQ(m_messages.texts().size(), 2);
    EXPECT_EQ(m_messages.texts().at(1),
              QStringLiteral("Die Release Notes wurden erfolgreich erzeugt.||1 Datensätze geschrieben."));
}

TEST_F(ReleaseNotesWindowsTest, ARunThatFindsNoIssueSaysSoInsteadOfSuccess)
{
    const QString file = m_dir.path() + QStringLiteral("/none.txt");
    // No issue is fixed in "3.0", so the run finds nothing to write.
    add("ReleaseNotes", {{"REN:Description", "Nothing fixed"},
                         {"REN:PrgID", 1},
                         {"REN:Release", "3.0"},
                         {"REN:ReleaseNotesFile", file},
                         {"REN:Detail", "#^BUG:ID^"}});
    QPointer<BrowseReleaseNotes> browse = openBrowse();
    ASSERT_TRUE(browse);
    browse->list().goToRow(0);
    m_messages.answer(Button::Yes);
    browse->generate();
    ASSERT_EQ(m_messages.texts().size(), 2);
    EXPECT_EQ(
        m_messages.texts().at(1),
        QStringLiteral("No issue of this selection has release notes.|The file holds only its header and "
                       "footer: ") +
            file);
}

TEST_F(ReleaseNotesWindowsTest, TheReleaseChoicesEnableEachOtherAndTheRootIsNoProgram)
{
    QPointer<UpdateReleaseNotes> form = openForm(Request::Insert);
    ASSERT_TRUE(form);
    const struct {
        bool latest;
        bool all;
        bool allEnabled;
        bool releaseEnabled;
    } cases[] = {
        {true, false, false, false},
        {false, false, true, true},
        {false, true, true, false},
    };
    for (const auto &c : cases) {
        form->latestBox()->setChecked(c.latest);
        form->allBox()->setChecked(c.all);
        EXPECT_EQ(form->allBox()->isEnabled(), c.allEnabled) << c.latest << c.all;
        EXPECT_EQ(form->releaseBox()->isEnabled(), c.releaseEnabled) << c.latest << c.all;
    }

    form->chooseProgram(1);
    EXPECT_EQ(form->record().integer(QStringLiteral("REN:PrgID")), 1);
    // Program 1 has the two seeded releases.
    EXPECT_EQ(form->releaseBox()->count(), 2) << "the releases of the chosen program are offered";
    // 0 stands for the root row: the program is cleared, nothing stays selected, and an
    // exclamation beep is given.
    form->chooseProgram(0);
    EXPECT_EQ(form->record().integer(QStringLiteral("REN:PrgID")), 0);
    EXPECT_EQ(form->programBox()->currentIndex(), -1);
    EXPECT_EQ(m_messages.beeps(), std::vector<MessageIcon>{MessageIcon::Exclamation});
}

TEST_F(ReleaseNotesWindowsTest, CancellingTheFileDialogKeepsTheTypedName)
{
    QPointer<UpdateReleaseNotes> form = openForm(Request::Insert);
    ASSERT_TRUE(form);
    QString offered;
    // The chooser is handed the typed name as its starting point. Its empty return counts as a
    // cancel.
    UpdateReleaseNotes::setFileChooser([&offered](QWidget *, const QString &current) {
        offered = current;
        return QString();
    });
    form->fileEdit()->setText(QStringLiteral("/typed/name.txt"));
    form->lookupButton()->click();
    UpdateReleaseNotes::setFileChooser({});
    EXPECT_EQ(offered, QStringLiteral("/typed/name.txt"));
    EXPECT_EQ(form->fileEdit()->text(), QStringLiteral("/typed/name.txt"));
}

TEST_F(ReleaseNotesWindowsTest, ASelectedFieldGoesInAtTheCursorAndTheCursorFollowsIt)
{
    QPointer<UpdateReleaseNotes> form = openForm(Request::Insert);
    ASSERT_TRUE(form);
    QStringList offered;
    // The stub records the offered placeholders and returns one, as if the user had picked it.
    UpdateReleaseNotes::setFieldPicker([&offered](QWidget *, const QStringList &placeholders) {
        offered = placeholders;
        return QStringLiteral("^BUG:FIXEDVERSION^");
    });
    QPlainTextEdit *header = form->text(QStringLiteral("REN:GroupHeader"));
    header->setPlainText(QStringLiteral(" notes"));
    QTextCursor start = header->textCursor();
    start.setPosition(0);
    header->setTextCursor(start);
    // B2 is the group header's placeholder button, so the header text edit receives the field.
    form->window()->findChild<QPushButton *>(QStringLiteral("B2"))->click();
    UpdateReleaseNotes::setFieldPicker({});
    EXPECT_TRUE(offered.contains(QStringLiteral("^BUG:RELEASENOTES^")));
    EXPECT_EQ(header->toPlainText(), QStringLiteral("^BUG:FIXEDVERSION^ notes"));
    // The field went in at position 0, and "^BUG:FIXEDVERSION^" is 18 characters long, so the
    // cursor ends at 18, just after it.
    EXPECT_EQ(header->textCursor().position(), 18);
    EXPECT_EQ(form->window()->findChild<QPushButton *>(QStringLiteral("B1")), nullptr)
        << "the file header is written unfilled and offers no placeholders";
}

// The form's Help button and help key and the list window's Help button ask for the one page on
// release notes; it is missing here, which is said with its path.
TEST_F(ReleaseNotesWindowsTest, BothWindowsAskForTheReleaseNotesPageAndSayWhenItIsMissing)
{
    // Records page-open requests instead of performing them, so the test can confirm nothing was
    // opened.
    test::RecordingDesktop desktop;
    QPointer<UpdateReleaseNotes> form = openForm(Request::Insert);
    ASSERT_TRUE(form);
    m_messages.clear();
    form->window()->findChild<QPushButton *>(QStringLiteral("Help"))->click();
    QTest::keyClick(form->fileEdit(), Qt::Key_F1);

    QPointer<BrowseReleaseNotes> browse = openBrowse();
    ASSERT_TRUE(browse);
    browse->window()->findChild<QPushButton *>(QStringLiteral("Help"))->click();

    const QString missing =
        QStringLiteral("The help page \"%1/help/%2\" could not be found!")
            .arg(QCoreApplication::applicationDirPath(), QStringLiteral("Adding Updating Release Notes.htm"));
    // One message for each of the three requests: the form's button, F1 in the form, and the list
    // window's button.
    EXPECT_EQ(m_messages.texts(), (QStringList{missing, missing, missing}));
    EXPECT_TRUE(desktop.opened.isEmpty());
}

} // namespace
} // namespace tarvo::masterdata::ui
