/*
 * Checks how the user settings values are read and written, one key at a time, from a table. Also
 * checks the defaults an empty file gives and how mail profile names are taken, both from the text
 * of the mail command's configuration and from the .msmtprc file in the home folder. Each table
 * row names a section and key, a value as an earlier run stored it, a check that reading shows
 * that value, a change to another value, and the text the change must be written as.
 */
#include "core/usersettings/UserSettingsValues.h"

#include "core/usersettings/MailProfiles.h"
#include "platform/runtime/IniFile.h"
#include "support/TempDir.h"

#include <QFile>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace tarvo::core {
namespace {

// The check and the change are functions, so that each row can reach its own member.
struct KeyCase {
    const char *section;
    const char *key;
    const char *stored;                                   // what a file of an earlier run holds
    std::function<bool(const UserSettingsValues &)> read; // the value that shows it
    std::function<void(UserSettingsValues &)> change;     // a different choice ...
    const char *written;                                  // ... and how it is stored
};

class UserSettingsKeys : public testing::TestWithParam<KeyCase> {
  protected:
    QString path() const { return m_dir.file(QStringLiteral("User.ini")); }
    tarvo::test::TempDir m_dir;
};

// Each key is read on its own and written on its own: the others keep their defaults.
TEST_P(UserSettingsKeys, IsReadAndWrittenByItself)
{
    const KeyCase &c = GetParam();
    const QString section = QString::fromLatin1(c.section);
    const QString key = QString::fromLatin1(c.key);
    {
        IniFile ini(path());
        ASSERT_TRUE(ini.setValue(section, key, QString::fromUtf8(c.stored)));
    }
    // Only this key is in the file, so every other member comes from its default.
    UserSettingsValues values = UserSettingsValues::read(IniFile(path()));
    EXPECT_TRUE(c.read(values)) << c.key;
    // The copy lets the changed values be compared with what was read.
    UserSettingsValues others = values;
    c.change(others);
    // The tab colour is set back to the value read, so only the row's change can make the two
    // differ.
    others.tabColor = values.tabColor;
    // A change that leaves the values equal would make the write check below prove nothing.
    EXPECT_FALSE(others == values) << "the change must touch the key " << c.key;

    IniFile ini(path());
    // The write goes into the file that already holds the stored value, so the expected text shows
    // the value was replaced.
    ASSERT_TRUE(others.write(ini));
    EXPECT_EQ(IniFile(path()).value(section, key), QString::fromUtf8(c.written));
    // Reading the written file gives back the changed values, so write and read agree on the whole
    // set.
    EXPECT_EQ(UserSettingsValues::read(IniFile(path())), others);
}

using V = UserSettingsValues;
// Each row moves the value away from what was stored; the DateTimeStamp row shows a newline in
// memory stored as the marker pair, for example "one\ntwo" written as "one¤¶two".
INSTANTIATE_TEST_SUITE_P(
    Table, UserSettingsKeys,
    testing::Values(
        KeyCase{"User Settings", "EMailProfile", "2", [](const V &v) { return v.emailProfile == 2; },
                [](V &v) { v.emailProfile = 1; }, "1"},
        KeyCase{"User Settings", "Profile", "work", [](const V &v) { return v.profile == "work"; },
                [](V &v) { v.profile = "home"; }, "home"},
        KeyCase{"User Settings", "AttachPath", "/tmp/t", [](const V &v) { return v.attachPath == "/tmp/t"; },
                [](V &v) { v.attachPath = "/var/tmp"; }, "/var/tmp"},
        KeyCase{"User Settings", "MinimizeToTray", "0", [](const V &v) { return !v.minimizeToTray; },
                [](V &v) { v.minimizeToTray = true; }, "1"},
        KeyCase{"User Settings", "StartIconized", "1", [](const V &v) { return v.startIconized; },
                [](V &v) { v.startIconized = false; }, "0"},
        KeyCase{"BrowseBugs", "AllowMultiSortOrders", "0", [](const V &v) { return !v.allowMultiSortOrders; },
                [](V &v) { v.allowMultiSortOrders = true; }, "1"},
        KeyCase{"BrowseBugs", "MultiSortOrdersReverse", "1",
                [](const V &v) { return v.multiSortOrdersReverse; },
                [](V &v) { v.multiSortOrdersReverse = false; }, "0"},
        KeyCase{"User Settings", "DateTimeStamp", "^Date^¤¶^Initials^",
                [](const V &v) { return v.dateTimeStamp == "^Date^\n^Initials^"; },
                [](V &v) { v.dateTimeStamp = "one\ntwo"; }, "one¤¶two"},
        KeyCase{"User Settings", "DateTimeStampInsPos", "3",
                [](const V &v) { return v.dateTimeStampInsPos == 3; },
                [](V &v) { v.dateTimeStampInsPos = 2; }, "2"},
        KeyCase{"User Settings", "Color Mode", "4", [](const V &v) { return v.colorMode == 4; },
                [](V &v) { v.colorMode = 3; }, "3"},
        KeyCase{"User Settings", "Dup_CustomFields", "0", [](const V &v) { return !v.dupCustomFields; },
                [](V &v) { v.dupCustomFields = true; }, "1"},
        KeyCase{"User Settings", "Dup_Hardware", "0", [](const V &v) { return !v.dupHardware; },
                [](V &v) { v.dupHardware = true; }, "1"},
        KeyCase{"User Settings", "Dup_Stepstorecreate", "1", [](const V &v) { return v.dupStepsToRecreate; },
                [](V &v) { v.dupStepsToRecreate = false; }, "0"},
        KeyCase{"User Settings", "Dup_Workaround", "1", [](const V &v) { return v.dupWorkaround; },
                [](V &v) { v.dupWorkaround = false; }, "0"},
        KeyCase{"User Settings", "Dup_Stepstofix", "1", [](const V &v) { return v.dupStepsToFix; },
                [](V &v) { v.dupStepsToFix = false; }, "0"},
        KeyCase{"User Settings", "Dup_Verification", "1", [](const V &v) { return v.dupVerification; },
                [](V &v) { v.dupVerification = false; }, "0"},
        KeyCase{"User Settings", "Dup_Attachments", "1", [](const V &v) { return v.dupAttachments; },
                [](V &v) { v.dupAttachments = false; }, "0"},
        KeyCase{"User Settings", "Dup_Notes", "1", [](const V &v) { return v.dupNotes; },
                [](V &v) { v.dupNotes = false; }, "0"}));

TEST(UserSettingsDefaults, AnEmptyFileGivesTheDefaultsOfEveryKey)
{
    tarvo::test::TempDir dir;
    const UserSettingsValues values = UserSettingsValues::read(IniFile(dir.file(QStringLiteral("User.ini"))));
    EXPECT_EQ(values, UserSettingsValues{});
    // Besides being equal to a default-built value, an empty file gives tab colour 255, and custom
    // fields and hardware are duplicated while notes are not.
    EXPECT_EQ(values.tabColor, 255);
    EXPECT_TRUE(values.dupCustomFields && values.dupHardware && !values.dupNotes);
}

TEST(MailProfiles, AreTheAccountsOfTheMailCommandsConfiguration)
{
    // A name follows the word account, leading spaces are allowed, and the name ends before any
    // colon; the default entry and the repeated work are left out, so the names come in first-seen
    // order: work, then home.
    EXPECT_EQ(MailProfiles::accountsIn(QStringLiteral("defaults\nauth on\n\naccount work\nhost a\n"
                                                      "  account   home : work\nfrom x\n"
                                                      "account default : home\naccount work\n")),
              (QStringList{QStringLiteral("work"), QStringLiteral("home")}));
    // A line starting with # does not count as an account.
    EXPECT_TRUE(MailProfiles::accountsIn(QStringLiteral("# account none\nhost a\n")).isEmpty());

    tarvo::test::TempDir home;
    home.useAsConfigHome();
    const QByteArray ownHome = qgetenv("HOME");
    // HOME points at the temporary folder, and the guard restores it even when an assertion
    // returns early.
    qputenv("HOME", home.path().toUtf8());
    const auto restore = qScopeGuard([&ownHome]() { qputenv("HOME", ownHome); });
    // There is no configuration file yet, so no profiles are found.
    EXPECT_TRUE(MailProfiles::available().isEmpty());
    QFile rc(home.file(QStringLiteral(".msmtprc")));
    ASSERT_TRUE(rc.open(QIODevice::WriteOnly));
    // One account is written, so one profile is found.
    rc.write("account office\nhost 127.0.0.1\n");
    rc.close();
    EXPECT_EQ(MailProfiles::available(), QStringList{QStringLiteral("office")});
}

} // namespace
} // namespace tarvo::core
