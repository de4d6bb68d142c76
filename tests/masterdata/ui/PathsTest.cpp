/*
 * Tests the dialog that edits the single folder record kept in the path file. The fixture points
 * the configuration home at a temporary folder and creates an empty path file there. It also swaps
 * the folder dialog for a lambda that records its title and start folder and answers with
 * `m_chosen`. Each test builds a `Paths` dialog for a request, drives it by buttons found by
 * object name or by keys, and then reads back the record through `stored()`. Scripted messages
 * catch every question and warning the dialog raises, so the tests can check their texts.
 */
#include "masterdata/ui/Paths.h"

#include "core/startup/PathFile.h"
#include "platform/runtime/Translator.h"
#include "support/RecordingDesktop.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tarvo::masterdata::ui {
namespace {

// The path dialog on a path file in a temporary program folder, its folder dialog answered.
class PathsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // This runs before the path file is created, so the file made below and every later
        // `stored()` and `store()` use the temporary folder.
        m_home.useAsConfigHome();
        core::PathFile file;
        // The file starts with no record; the tests rely on this when they expect
        // `ErrorRecordNotFound` until OK writes one.
        ASSERT_TRUE(file.create());
        // An empty `m_chosen` acts as a cancelled folder dialog; the button test relies on that.
        Paths::setFolderChooser([this](QWidget *, const QString &title, const QString &start) {
            m_chooserTitle = title;
            m_chooserStart = start;
            return m_chosen;
        });
    }
    // The chooser captures `this`, so it is cleared before the fixture is destroyed and no later
    // test calls into a dead object.
    void TearDown() override { Paths::setFolderChooser({}); }

    // An open failure is returned as it stands; otherwise the read result is, which is
    // `ErrorRecordNotFound` while nothing was written.
    static Result<QString> stored()
    {
        core::PathFile file;
        if (auto opened = file.open(); !opened)
            return opened.error();
        return file.read();
    }
    // The ASSERTs in this void helper end only the helper, not the calling test.
    static void store(const QString &folder)
    {
        core::PathFile file;
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.add(folder));
    }
    // A folder that exists, below the test's own.
    QString made(const QString &name) const
    {
        // `mkpath` also creates the parent folders, so "srv/tarvo" makes both levels below the
        // temporary folder.
        const QString path = m_home.file(name);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    static void press(Paths &dialog, const char *name)
    {
        // `QAbstractButton` matches both the push buttons and the `DIRLOOK` tool button.
        auto *button = dialog.findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    tarvo::test::TempDir m_home;
    tarvo::test::ScriptedMessages m_messages;
    tarvo::test::RecordingDesktop m_desktop;
    QString m_chosen;
    QString m_chooserTitle;
    QString m_chooserStart;
};

TEST_F(PathsTest, WindowHasItsCaptionTextsAndControls)
{
    Paths dialog(Request::Insert, core::PathFile::defaultPath());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Path"));
    EXPECT_NE(dialog.findChild<QLineEdit *>(QStringLiteral("P")), nullptr);
    EXPECT_NE(dialog.findChild<QToolButton *>(QStringLiteral("DIRLOOK")), nullptr);
    for (const char *name : {"OK", "Cancel", "Help"})
        EXPECT_NE(dialog.findChild<QPushButton *>(QString::fromLatin1(name)), nullptr) << name;
    // The Help button and the help key ask for the dialog's page; it is missing here, which is said.
    press(dialog, "Help");
    // Each of the two help requests says once that the page is missing, hence the two equal texts
    // below.
    QTest::keyClick(dialog.entry(), Qt::Key_F1);
    const QString missing = QStringLiteral("The help page \"%1/help/Path.htm\" could not be found!")
                                .arg(QCoreApplication::applicationDirPath());
    EXPECT_EQ(m_messages.texts(), (QStringList{missing, missing}));
    // With the page missing, nothing is handed to the desktop to open.
    EXPECT_TRUE(m_desktop.opened.isEmpty());
    dialog.reject();
}

TEST_F(PathsTest, AnInsertStartsEmptyAndAddsRecord1)
{
    Paths dialog(Request::Insert);
    dialog.show();
    EXPECT_TRUE(dialog.entry()->text().isEmpty());
    const QString data = made(QStringLiteral("srv/tarvo"));
    dialog.entry()->setText(data);
    press(dialog, "OK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(*stored(), data);
    EXPECT_TRUE(m_messages.stops().isEmpty());
}

TEST_F(PathsTest, AChangeShowsTheStoredFolderAndOverwritesIt)
{
    // The record is stored before the dialog is built, because a Change shows what is stored.
    store(QStringLiteral("/old/place"));
    Paths dialog(Request::Change);
    dialog.show();
    EXPECT_EQ(dialog.entry()->text(), QStringLiteral("/old/place"));
    const QString place = made(QStringLiteral("new/place"));
    dialog.entry()->setText(place);
    press(dialog, "OK");
    EXPECT_EQ(*stored(), place);
}

// The folder takes the first key; Enter is OK, and Escape cancels at once until a folder was typed,
// then asks first.
TEST_F(PathsTest, EnterIsOkAndEscapeAsksOnlyOnceAFolderWasTyped)
{
    {
        // The inner scope destroys the first dialog before the second one is built.
        Paths dialog(Request::Insert);
        dialog.show();
        EXPECT_EQ(dialog.focusWidget(), dialog.entry());
        QTest::keyClick(dialog.entry(), Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(m_messages.texts().isEmpty());
    }
    Paths dialog(Request::Insert);
    dialog.show();
    const QString keys = made(QStringLiteral("srv/keys"));
    QTest::keyClicks(dialog.entry(), keys);
    // The answer is queued before Escape asks; No keeps the dialog open.
    m_messages.answer(Button::No);
    QTest::keyClick(dialog.entry(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Are you sure you want to cancel?")});
    // Return after the refused cancel still accepts and writes the typed folder.
    QTest::keyClick(dialog.entry(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(*stored(), keys);
}

// Cancel writes nothing; on a computer where the program never ran it does not even make the path
// file, which only OK does.
TEST_F(PathsTest, CancelWritesNothingAndOnlyOkMakesThePathFile)
{
    {
        Paths dialog(Request::Insert);
        dialog.entry()->setText(made(QStringLiteral("srv/tarvo")));
        press(dialog, "Cancel");
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // Cancel left the file without a record.
    auto none = stored();
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().code, core::PathFile::ErrorRecordNotFound);

    // Removing the path file stands for a computer where the program never ran.
    ASSERT_TRUE(QFile::remove(core::PathFile::defaultPath()));
    // Cancel runs first while the file is absent and must not create it; only the OK pass may
    // create it.
    for (const bool ok : {false, true}) {
        Paths dialog(Request::Insert);
        dialog.entry()->setText(made(QStringLiteral("first/run")));
        EXPECT_FALSE(QFile::exists(core::PathFile::defaultPath()));
        press(dialog, ok ? "OK" : "Cancel");
        EXPECT_EQ(QFile::exists(core::PathFile::defaultPath()), ok);
    }
    // The record is the folder typed in the OK pass.
    EXPECT_EQ(*stored(), m_home.file(QStringLiteral("first/run")));
}

// OK with no folder, or one that does not exist, says so in the user's language and keeps the
// dialog open with nothing written.
TEST_F(PathsTest, OkWithAFolderThatDoesNotExistSaysSoAndStaysOpen)
{
    // This path lies below the temporary folder and is never created.
    const QString missing = m_home.file(QStringLiteral("not/there"));
    const struct {
        bool german;
        QString typed;
        QString said;
        QString title;
    } cases[] = {
        {false, missing,
         QStringLiteral("The folder \"%1\" does not exist. Choose a folder that exists, or create it first.")
             .arg(missing),
         QStringLiteral("Path")},
        {true, missing,
         QStringLiteral("Der Ordner \"%1\" existiert nicht. Wählen Sie einen vorhandenen Ordner, oder legen "
                        "Sie ihn zuerst an.")
             .arg(missing),
         QStringLiteral("Pfad")},
        {false, QStringLiteral("  "),
         QStringLiteral("Please specify the path where your data should reside."), QStringLiteral("Path")},
    };
    // Each case runs once for Insert and once for Change, so two warnings are expected per case.
    for (const auto &c : cases) {
        // The German table stays loaded only for this case; it is cleared after the two dialogs.
        if (c.german)
            Translator::instance().addTable();
        // Clearing keeps each case's warnings apart from the previous case's.
        m_messages.clear();
        for (const Request request : {Request::Insert, Request::Change}) {
            Paths dialog(request);
            dialog.show();
            dialog.entry()->setText(c.typed);
            press(dialog, "OK");
            // A refused OK leaves the dialog shown and unaccepted, with the focus back in the
            // folder entry.
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            EXPECT_EQ(dialog.focusWidget(), dialog.entry());
        }
        Translator::instance().clear();
        ASSERT_EQ(m_messages.requests().size(), 2u);
        EXPECT_EQ(m_messages.requests().front().text, c.said);
        EXPECT_EQ(m_messages.requests().front().title, c.title);
        EXPECT_EQ(m_messages.requests().front().icon, MessageIcon::Exclamation);
        auto none = stored();
        ASSERT_FALSE(none);
        EXPECT_EQ(none.error().code, core::PathFile::ErrorRecordNotFound);
    }
}

TEST_F(PathsTest, FolderButtonCutsOneTrailingSlashButATypedOneStays)
{
    Paths dialog(Request::Insert);
    dialog.entry()->setText(QStringLiteral("/start"));
    // The chooser answers with a trailing slash, which the entry shows without it.
    m_chosen = QStringLiteral("/chosen/folder/");
    press(dialog, "DIRLOOK");
    EXPECT_EQ(m_chooserTitle, QStringLiteral("Lookup Directory..."));
    // The folder dialog starts at whatever the entry holds.
    EXPECT_EQ(m_chooserStart, QStringLiteral("/start"));
    EXPECT_EQ(dialog.entry()->text(), QStringLiteral("/chosen/folder"));

    m_chosen.clear(); // the folder dialog cancelled: the entry stays
    press(dialog, "DIRLOOK");
    EXPECT_EQ(dialog.entry()->text(), QStringLiteral("/chosen/folder"));

    // A slash the user typed is written as typed.
    const QString typed = made(QStringLiteral("typed/folder")) + u'/';
    dialog.entry()->setText(typed);
    press(dialog, "OK");
    EXPECT_EQ(*stored(), typed);
}

// The keyboard user's way through: Tab to the folder button, Enter chooses a folder, and the next
// Enter is OK, not the folder dialog again.
TEST_F(PathsTest, AfterTheFolderButtonEnterIsOk)
{
    // This chooser replaces the fixture's one so the test can count how often the folder dialog
    // opens.
    int asked = 0;
    const QString chosen = made(QStringLiteral("chosen/by/keys"));
    Paths::setFolderChooser([&asked, chosen](QWidget *, const QString &, const QString &) {
        ++asked;
        return chosen;
    });
    Paths dialog(Request::Insert);
    dialog.show();
    auto *lookup = dialog.findChild<QToolButton *>(QStringLiteral("DIRLOOK"));
    ASSERT_NE(lookup, nullptr);
    // The focus reason makes the move look like a Tab press.
    lookup->setFocus(Qt::TabFocusReason);
    QTest::keyClick(lookup, Qt::Key_Return);
    EXPECT_EQ(asked, 1);
    // After a folder is chosen the focus goes back to the entry, so the next Return reaches OK.
    EXPECT_EQ(dialog.focusWidget(), dialog.entry());
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    // The count staying at one shows the second Return did not open the folder dialog again.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(*stored(), chosen);
}

TEST_F(PathsTest, OtherRequestsStartEmptyAndWriteNothing)
{
    store(QStringLiteral("/kept"));
    // `View` is neither Insert nor Change, so OK leaves the stored "/kept" as it is.
    Paths dialog(Request::View);
    EXPECT_TRUE(dialog.entry()->text().isEmpty());
    dialog.entry()->setText(QStringLiteral("/ignored"));
    press(dialog, "OK");
    EXPECT_EQ(*stored(), QStringLiteral("/kept"));
}

} // namespace
} // namespace tarvo::masterdata::ui
