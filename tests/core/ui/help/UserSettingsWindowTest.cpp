/*
 * Checks the user settings window against the User.ini file in the fixture's user folder. OK
 * writes what the controls hold and tells an open issue browse that the settings changed, adding a
 * second event when the sort order settings changed. Cancel and Escape write nothing, and Escape
 * asks first only once something was changed. The mail profile controls depend on whether the mail
 * command is used. A noting window stands in for the issue browse, and the folder and colour
 * dialogs are replaced by functions that return fixed values.
 */
#include "core/ui/usersettings/UserSettingsWindow.h"

#include "CoreWindowsFixture.h"
#include "platform/runtime/Events.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace tarvo::core::ui::test {
namespace {

class UserSettings : public CoreWindowsFixture {
  protected:
    void SetUp() override
    {
        CoreWindowsFixture::SetUp();
        // The browse is started and registered before each test, so the window has a browse to
        // tell.
        m_issues = start<NotingWindow>(
            [](Context &context) { return new NotingWindow(context, QStringLiteral("BrowseBugs")); });
        FrameGlobals::instance().setBrowseBugsThread(m_issues->context().number());
    }
    UserSettingsWindow *openSettings(bool mailCommand = true)
    {
        return start<UserSettingsWindow>([this, mailCommand](Context &context) {
            auto *window = new UserSettingsWindow(
                context, userIni(), {QStringLiteral("office"), QStringLiteral("home")}, mailCommand);
            // The folder dialog gives a path with a trailing slash, and the colour dialog gives
            // red 0x10, green 0x20 and blue 0x30.
            window->setDialogs(
                [](QWidget *, const QString &, const QString &) { return QStringLiteral("/srv/tmp/"); },
                [](QWidget *, const QColor &) { return QColor(0x10, 0x20, 0x30); });
            return window;
        });
    }
    template <class T> T *control(UserSettingsWindow *window, const char *name)
    {
        // A missing control fails the expectation with its name but does not stop the test, so the
        // caller gets null.
        T *found = window->window()->findChild<T *>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    std::vector<int> browseEvents()
    {
        // Posted events are processed first, so the browse has received what the window posted.
        settle();
        std::vector<int> events;
        // Only the two settings events are kept; any other event the browse received is dropped.
        for (int e : m_issues->events)
            if (e == Events::SettingsChanged || e == Events::SortOrderSettingsChanged)
                events.push_back(e);
        return events;
    }

    NotingWindow *m_issues = nullptr;
};

TEST_F(UserSettings, OkWritesWhatTheControlsHoldAndTellsTheIssueBrowse)
{
    UserSettingsWindow *window = openSettings();
    control<QRadioButton>(window, "EMailProfile2")->click();
    // Row 1 is home, the second of the two profiles given.
    control<QListWidget>(window, "PROFILE")->setCurrentRow(1);
    // The path from the folder dialog is shown without its trailing slash, as /srv/tmp.
    control<QToolButton>(window, "SelectPath")->click();
    EXPECT_EQ(control<QLineEdit>(window, "TEMPPATH")->text(), QStringLiteral("/srv/tmp"));
    control<QPlainTextEdit>(window, "DateTimeStamp")->setPlainText(QStringLiteral("^Date^\n^Initials^: "));
    control<QRadioButton>(window, "DateTimeStampInsPos3")->click();
    control<QRadioButton>(window, "ColorMode4")->click();
    control<QPushButton>(window, "SelectColor")->click();
    control<QCheckBox>(window, "Dup_Notes")->click();
    control<QCheckBox>(window, "Dup_Hardware")->click();
    control<QPushButton>(window, "OK")->click();
    EXPECT_FALSE(window->isOpen());

    const auto value = [this](const char *section, const char *key) {
        return iniValue(QString::fromLatin1(section), QString::fromLatin1(key));
    };
    EXPECT_EQ(value("User Settings", "EMailProfile"), QStringLiteral("2"));
    EXPECT_EQ(value("User Settings", "Profile"), QStringLiteral("home"));
    EXPECT_EQ(value("User Settings", "AttachPath"), QStringLiteral("/srv/tmp"));
    // The line break is stored as the two-character marker shown here, not as a newline.
    EXPECT_EQ(value("User Settings", "DateTimeStamp"), QString::fromUtf8("^Date^¤¶^Initials^: "));
    EXPECT_EQ(value("User Settings", "DateTimeStampInsPos"), QStringLiteral("3"));
    EXPECT_EQ(value("User Settings", "Color Mode"), QStringLiteral("4"));
    // The colour 0x10, 0x20, 0x30 is stored with red in the low byte and blue in the high byte,
    // giving 0x302010, written as a decimal string.
    EXPECT_EQ(value("User Settings", "Tab Color"), QString::number(0x302010));
    EXPECT_EQ(value("User Settings", "Dup_Notes"), QStringLiteral("1"));
    // Dup_Hardware is on by default, so one click stores 0; Dup_Notes is off by default, so one
    // click stores 1.
    EXPECT_EQ(value("User Settings", "Dup_Hardware"), QStringLiteral("0"));
    // Keys the test did not touch are written too, with their defaults.
    EXPECT_EQ(value("User Settings", "MinimizeToTray"), QStringLiteral("1"));
    EXPECT_EQ(value("BrowseBugs", "AllowMultiSortOrders"), QStringLiteral("1"));
    // OK also updates the frame's tab colour.
    EXPECT_EQ(FrameGlobals::instance().tabColor(), 0x302010);
    // The sort orders did not change: the browse reads its settings, its sorts stay.
    EXPECT_EQ(browseEvents(), std::vector<int>{Events::SettingsChanged});
    EXPECT_TRUE(m_messages.texts().isEmpty());

    // Shown again as stored, the template with its line break.
    UserSettingsWindow *again = openSettings();
    // The stored marker is read back into a line break.
    EXPECT_EQ(control<QPlainTextEdit>(again, "DateTimeStamp")->toPlainText(),
              QStringLiteral("^Date^\n^Initials^: "));
    EXPECT_EQ(control<QListWidget>(again, "PROFILE")->currentItem()->text(), QStringLiteral("home"));
    EXPECT_TRUE(control<QRadioButton>(again, "ColorMode4")->isChecked());
}

TEST_F(UserSettings, ChangedSortOrdersAndTrayTellWhatTheyMust)
{
    UserSettingsWindow *window = openSettings();
    auto *multi = control<QCheckBox>(window, "AllowMultiSortOrders");
    auto *reverse = control<QCheckBox>(window, "MultiSortOrdersReverse");
    // The reverse box starts enabled because multi sort orders is on by default, and turning that
    // off disables it.
    EXPECT_TRUE(reverse->isEnabled());
    multi->click();
    EXPECT_FALSE(reverse->isEnabled());
    // Unchecking minimize-to-tray needs a restart, which OK announces in a single message.
    control<QCheckBox>(window, "MinimizeToTray")->click();
    control<QPushButton>(window, "OK")->click();
    EXPECT_EQ(m_messages.texts(),
              QStringList{QStringLiteral("Some of the settings require a restart of Tarvo!")});
    // A changed sort setting adds the sort order event after the general settings event.
    EXPECT_EQ(browseEvents(), (std::vector<int>{Events::SettingsChanged, Events::SortOrderSettingsChanged}));
    EXPECT_EQ(iniValue(QStringLiteral("User Settings"), QStringLiteral("MinimizeToTray")),
              QStringLiteral("0"));
}

TEST_F(UserSettings, CancelWritesNothing)
{
    UserSettingsWindow *window = openSettings();
    control<QRadioButton>(window, "ColorMode3")->click();
    control<QPushButton>(window, "Cancel")->click();
    EXPECT_FALSE(window->isOpen());
    // Cancel does not even create the file.
    EXPECT_FALSE(QFile::exists(userIni()));
    EXPECT_TRUE(browseEvents().empty());
}

// Escape is Cancel: at once while nothing was changed, after asking once a setting was.
TEST_F(UserSettings, EscapeAsksOnlyOnceASettingWasChanged)
{
    UserSettingsWindow *untouched = openSettings();
    // Escape is sent to the focused widget, so there has to be one.
    ASSERT_NE(untouched->window()->focusWidget(), nullptr);
    QTest::keyClick(untouched->window()->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(untouched->isOpen());
    EXPECT_TRUE(m_messages.texts().isEmpty());
    settle();

    UserSettingsWindow *window = openSettings();
    control<QRadioButton>(window, "ColorMode3")->click();
    m_messages.answer(Button::No);
    // One change makes Escape ask, and No keeps the window open with nothing written.
    QTest::keyClick(window->window()->focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Are you sure you want to cancel?")});
    ASSERT_TRUE(window->isOpen());
    m_messages.answer(Button::Yes);
    QTest::keyClick(window->window()->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window->isOpen());
    // Yes closes the window, and the file is still not created.
    EXPECT_FALSE(QFile::exists(userIni()));
}

TEST_F(UserSettings, TheProfileListFollowsTheMailTransport)
{
    UserSettingsWindow *command = openSettings(true);
    auto *list = control<QListWidget>(command, "PROFILE");
    EXPECT_TRUE(control<QRadioButton>(command, "EMailProfile1")->isEnabled());
    // With the command transport, profile 1 hides the list, and choosing profile 2 shows and
    // enables it.
    EXPECT_FALSE(list->isVisible());
    control<QRadioButton>(command, "EMailProfile2")->click();
    EXPECT_TRUE(list->isVisible() && list->isEnabled());
    control<QPushButton>(command, "Cancel")->click();

    UserSettingsWindow *smtp = openSettings(false);
    // Without the command, both profile choices and the list are disabled.
    EXPECT_FALSE(control<QRadioButton>(smtp, "EMailProfile1")->isEnabled());
    EXPECT_FALSE(control<QRadioButton>(smtp, "EMailProfile2")->isEnabled());
    EXPECT_FALSE(control<QListWidget>(smtp, "PROFILE")->isEnabled());
}

} // namespace
} // namespace tarvo::core::ui::test
