/*
 * Drives ProgramMain through a StartupParts whose every hook appends a line to one shared log, so
 * each test checks which start-up and shutdown steps ran and in what order. SetUp writes a real
 * path file that names an existing data folder, installs FakeAccess as the access services and
 * lets the settingsFile hook build a FakeSettings that m_prepare may shape before ProgramMain uses
 * it. TearDown resets the process-wide globals, translator and picture locale. SettingsRules
 * reuses this fixture with a table of settings-file answers to check the open, create, read and
 * add calls and whether the start goes on.
 */
#include "core/startup/ProgramMain.h"

#include "StartupFakes.h"
#include "core/services/Services.h"
#include "core/startup/PathFile.h"
#include "core/startup/ProgramGlobals.h"
#include "core/startup/StartupParts.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Picture.h"
#include "platform/runtime/PictureLocale.h"
#include "platform/runtime/Translator.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tarvo::core {
namespace {

using test::FakeAccess;
using test::FakeSettings;

// ProgramMain with every outside part replaced by one that logs its call; the path file is
// real and names an existing data folder.
class ProgramMainTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Globals are cleared before the run so nothing set by an earlier test in the process is
        // seen here.
        ProgramGlobals::reset();
        m_home.useAsConfigHome();
        m_data = m_home.file(QStringLiteral("data"));
        QDir().mkpath(m_data);
        PathFile file;
        ASSERT_TRUE(file.create());
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.add(m_data));
        // TearDown sets this back to null, so no later test reaches a FakeAccess whose fixture has
        // been destroyed.
        Services::setAccess(&m_access);

        m_parts.openIni = [this](const QString &path) {
            // Only the folder's last name is logged, so the expected log does not depend on where
            // the temporary home lies.
            m_log << QStringLiteral("ini.open ") + QDir(path).dirName();
        };
        m_parts.endIni = [this] { m_log << QStringLiteral("ini.end"); };
        m_parts.setUpTranslator = [this] { m_log << QStringLiteral("translator"); };
        m_parts.pathFile = PathFile::defaultPath();
        // With canAsk false a missing or unusable path record cannot open the dialog, so these
        // runs rely on the record written above.
        m_parts.prompt.canAsk = [] { return false; };
        // Answers with m_german, which is ok unless a test stores an error there to see it
        // reported.
        m_parts.switchToGerman = [this](const QString &) -> Result<void> {
            m_log << QStringLiteral("german");
            return m_german;
        };
        m_parts.registerFiles = [this](const QString &folder) -> Result<void> {
            // The data folder is logged as "data", so expectations need not know the temporary
            // path.
            m_log << QStringLiteral("register ") + (folder == m_data ? QStringLiteral("data") : folder);
            return {};
        };
        // Each run gets a new FakeSettings owned by ProgramMain; m_settings points at it only
        // while that object lives.
        m_parts.settingsFile = [this](Context &) -> std::unique_ptr<SettingsFile> {
            auto s = std::make_unique<FakeSettings>(m_log);
            m_settings = s.get();
            if (m_prepare)
                m_prepare(*s);
            return s;
        };
        m_parts.conversions = [this](Context &) { m_log << QStringLiteral("conversions"); };
        m_parts.frame = [this](Context &) { m_log << QStringLiteral("frame"); };
        m_parts.netCloseCallBackWindow = [this] { m_log << QStringLiteral("net.close"); };
        m_parts.netDebugTrace = [this](const QString &line) {
            // Keeps the first 18 characters of each trace line, exactly "[Nettalk Template]", so
            // the log does not depend on the rest of the line.
            m_log << QStringLiteral("trace ") + line.left(18);
        };
        m_parts.releaseHtmlEditor = [this] { m_log << QStringLiteral("html.release"); };
    }

    // The German tables are process-wide: other tests of this program expect English.
    void TearDown() override
    {
        Services::setAccess(nullptr);
        ProgramGlobals::reset();
        // Undoes a German switch such as the one GermanSettingsSetTheGermanTables makes, for the
        // translator and for date pictures.
        Translator::instance() = Translator();
        PictureLocale::setCurrent(PictureLocale::english());
    }

    int run(QStringList arguments)
    {
        // Every run in one test gets the same Context m_first, so a second run in the same test
        // meets whatever state the first one left behind.
        return ProgramMain(m_first, CommandLine(std::move(arguments)), m_parts);
    }

    tarvo::test::TempDir m_home;
    tarvo::test::ScriptedMessages m_messages;
    QStringList m_log;
    Result<void> m_german; // what switching the settings to German answers
    // m_log is declared before this member, so the reference FakeAccess keeps names a list that
    // has already been constructed.
    FakeAccess m_access{m_log};
    FakeSettings *m_settings = nullptr;
    std::function<void(FakeSettings &)> m_prepare;
    StartupParts m_parts;
    Context m_first{1};
    QString m_data;
};

TEST_F(ProgramMainTest, StartUpAndShutdownRunInTheirOrder)
{
    // "/nettalklog" turns the trace on, which is why three trace lines come between net.close and
    // settings.close.
    EXPECT_EQ(run({QStringLiteral("/nettalklog")}), 0);
    // The start-up runs up to the frame: ini, translator, PFAD with the data folder, registration,
    // settings, the default COLOR value through setFarbe, then login; the shutdown follows and
    // ends with ini.end.
    const QStringList expected{
        QStringLiteral("ini.open Tarvo.INI"),
        QStringLiteral("translator"),
        QStringLiteral("PFAD"),
        QStringLiteral("register data"),
        QStringLiteral("settings.open"),
        QStringLiteral("settings.read"),
        QStringLiteral("FARBE 10485760"),
        QStringLiteral("login Tarvo.sec"),
        QStringLiteral("frame"),
        QStringLiteral("net.close"),
        QStringLiteral("trace [Nettalk Template]"),
        QStringLiteral("trace [Nettalk Template]"),
        QStringLiteral("trace [Nettalk Template]"),
        QStringLiteral("settings.close"),
        QStringLiteral("html.release"),
        QStringLiteral("ini.end"),
    };
    EXPECT_EQ(m_log, expected);
    // The folder read from the path file reaches the access library through setPfad.
    EXPECT_EQ(m_access.pfad(), m_data);
    EXPECT_EQ(ProgramGlobals::ownerPassword(), QStringLiteral("kolvin"));
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

TEST_F(ProgramMainTest, TraceOnlyWithATraceSwitchAndWithoutNetnolog)
{
    // The first list has no trace switch; the second has one, but "/netnolog" suppresses the
    // trace. The net window is closed in both cases.
    for (const QStringList &args :
         {QStringList{}, QStringList{QStringLiteral("/netall"), QStringLiteral("/netnolog")}}) {
        m_log.clear();
        // Reset between runs so that the second argument list starts from fresh globals.
        ProgramGlobals::reset();
        EXPECT_EQ(run(args), 0);
        EXPECT_FALSE(m_log.join(u'\n').contains(QStringLiteral("trace"))) << args.join(u' ').toStdString();
        EXPECT_TRUE(m_log.contains(QStringLiteral("net.close")));
    }
}

TEST_F(ProgramMainTest, FilesAreRegisteredOncePerProcess)
{
    EXPECT_EQ(run({}), 0);
    // The second run, with no reset in between, must skip the registration.
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(m_log.count(QStringLiteral("register data")), 1);
}

TEST_F(ProgramMainTest, ConversionSwitchRunsTheConversionsAndNothingAfter)
{
    // "/C" counts as a finished run, since it returns 0, although no login and no shutdown step
    // follow the conversions.
    EXPECT_EQ(run({QStringLiteral("/C")}), 0);
    EXPECT_EQ(m_log.last(), QStringLiteral("conversions"));
    EXPECT_FALSE(m_log.contains(QStringLiteral("login Tarvo.sec")));
    EXPECT_FALSE(m_log.contains(QStringLiteral("settings.close")));
    EXPECT_FALSE(m_log.contains(QStringLiteral("ini.end")));
}

TEST_F(ProgramMainTest, CancelledLoginEndsWithoutFrameOrShutdown)
{
    // A refused login still returns 0, and nothing is logged after it: no frame and no shutdown.
    m_access.loginAnswer = false;
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(m_log.last(), QStringLiteral("login Tarvo.sec"));
}

// The path dialog left with Cancel is the user's way out: a clean end before anything of the data
// folder, the login or the frame, and the path file as it was.
TEST_F(ProgramMainTest, CancelledPathDialogEndsCleanlyBeforeTheDataFolder)
{
    // Without a path file the start asks in insert mode; canAsk is true so the dialog runs, and
    // its false answer is the cancel.
    ASSERT_TRUE(QFile::remove(PathFile::defaultPath()));
    m_parts.prompt.canAsk = [] { return true; };
    m_parts.prompt.pathsDialog = [this](Request) {
        m_log << QStringLiteral("paths");
        return false;
    };
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(m_log, (QStringList{QStringLiteral("ini.open Tarvo.INI"), QStringLiteral("translator"),
                                  QStringLiteral("paths")}));
    EXPECT_FALSE(QFile::exists(PathFile::defaultPath()));
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

TEST_F(ProgramMainTest, LoginGetsLanguageAndCharacterSetNumber)
{
    // These override two of the FakeSettings defaults: "Cyrillic" must give character set 204, and
    // "255" must reach setFarbe in place of the default colour.
    m_prepare = [](FakeSettings &s) {
        s.fields.insert(QStringLiteral("Charset"), QStringLiteral("Cyrillic"));
        s.fields.insert(QStringLiteral("COLOR"), QStringLiteral("255"));
    };
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(m_access.loginLanguage, QStringLiteral("English"));
    // The information passed to login ends with 204, the character set number that "Cyrillic"
    // gives.
    EXPECT_EQ(m_access.loginInformation, QString::fromUtf8("4.1\u00b0204"));
    EXPECT_EQ(m_access.farbe(), 255);
    EXPECT_EQ(ProgramGlobals::charsetCode(), 204);
    EXPECT_EQ(ProgramGlobals::weekdayNames(), DayDate::weekdayNames(DayDate::Language::English));
}

TEST_F(ProgramMainTest, GermanSettingsSetTheGermanTables)
{
    m_prepare = [](FakeSettings &s) {
        s.fields.insert(QStringLiteral("Language"), QStringLiteral("Deutsch"));
    };
    EXPECT_EQ(run({}), 0);
    // The names sit in ten-character columns, as "Sonntag" followed by three spaces shows;
    // trimmed() drops any padding at the ends.
    EXPECT_EQ(ProgramGlobals::weekdayNames().trimmed(),
              QStringLiteral("Sonntag   Montag    Dienstag  Mittwoch  DonnerstagFreitag   Samstag"));
    EXPECT_EQ(Translator::instance().translate(QStringLiteral("&Insert")), QString::fromUtf8("&Einfügen"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("&Abbruch"));
    // Qt's own file dialog speaks German too.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Suchen in:"));
    // Dates are German whatever language the system speaks.
    EXPECT_EQ(Picture::format(QDate(2026, 12, 13), QStringLiteral("@D017B")), QStringLiteral("13.12.2026"));
}

TEST_F(ProgramMainTest, InstallerModeStoresTheFolderAndEndsBeforeTheTranslator)
{
    const QString other = m_home.file(QStringLiteral("other"));
    EXPECT_EQ(run({QStringLiteral("/Path"), other, QStringLiteral("/Language"), QStringLiteral("German")}),
              0);
    // Only ini.open and german are logged: installer mode stores the folder and switches the
    // settings, and then returns before the translator and every later step.
    EXPECT_EQ(m_log, (QStringList{QStringLiteral("ini.open Tarvo.INI"), QStringLiteral("german")}));
    PathFile file;
    ASSERT_TRUE(file.open());
    EXPECT_EQ(*file.read(), other);
}

// "/Path" without a folder stores a blank one, first and again: the next start asks for the folder.
TEST_F(ProgramMainTest, InstallerModeWithoutAFolderStoresABlankOne)
{
    // The second start finds the blank record that the first one stored, and it must still store a
    // blank one quietly.
    for (int start = 0; start < 2; ++start) {
        EXPECT_EQ(run({QStringLiteral("/Path")}), 0) << start;
        EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(QLatin1Char('\n')).toStdString();
        PathFile file;
        ASSERT_TRUE(file.open());
        EXPECT_EQ(*file.read(), QString()) << start;
    }
}

TEST_F(ProgramMainTest, InstallerModeSaysWhyTheSettingsStayedAsTheyWere)
{
    // With this error the run returns 1 and shows exactly the error's message.
    m_german = makeError(2, QStringLiteral("The settings were not switched to German."));
    const QString other = m_home.file(QStringLiteral("other"));
    EXPECT_EQ(run({QStringLiteral("/Path"), other, QStringLiteral("/Language"), QStringLiteral("German")}),
              1);
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("The settings were not switched to German.")});
    PathFile file;
    ASSERT_TRUE(file.open());
    EXPECT_EQ(*file.read(), other); // the folder is stored all the same
}

// How the start-up treats its settings file: which calls it makes and whether it goes on.
struct SettingsCase {
    const char *name;
    std::vector<int> openCodes; // 0: opens
    // 0 lets create succeed; any other value makes create fail with that code.
    int createCode;
    // Whether readFirst finds a record; false leads to addDefaults.
    bool hasRecord;
    // The expected settings calls, without the "settings." prefix and without close.
    QStringList calls;
    // Whether run returns 0 and the login is reached.
    bool goesOn;
    // The text the single message must start with; the expected texts show the error in the form
    // "Failed (code)".
    const char *messageStart; // nullptr: no message
};

class SettingsRules : public ProgramMainTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsRules, OpenCreateAndReport)
{
    const SettingsCase c = GetParam();
    // c is captured by reference, which is fine because m_prepare runs inside run() while c is
    // still in scope.
    m_prepare = [&c](FakeSettings &s) {
        // Each code becomes one open() answer, in order: 0 succeeds, and any other code is an
        // error with that code.
        for (int code : c.openCodes)
            s.openAnswers.push_back(code == 0 ? Result<void>()
                                              : Result<void>(makeError(code, QStringLiteral("Failed"))));
        if (c.createCode)
            s.createAnswer = makeError(c.createCode, QStringLiteral("Failed"));
        s.readAnswer = c.hasRecord;
    };
    const int code = run({});
    QStringList calls;
    for (const QString &entry : m_log)
        if (entry.startsWith(QStringLiteral("settings.")) && entry != QStringLiteral("settings.close"))
            calls << entry.mid(9);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(code == 0, c.goesOn);
    EXPECT_EQ(m_log.contains(QStringLiteral("login Tarvo.sec")), c.goesOn);
    if (c.messageStart) {
        ASSERT_EQ(m_messages.texts().size(), 1);
        EXPECT_TRUE(m_messages.texts().first().startsWith(QString::fromUtf8(c.messageStart)))
            << m_messages.texts().first().toStdString();
    } else {
        EXPECT_TRUE(m_messages.texts().isEmpty());
    }
}

const QString kOpen = QStringLiteral("open"), kRead = QStringLiteral("read"), kAdd = QStringLiteral("add"),
              kCreate = QStringLiteral("create");

// For example, {2, 0} makes the first open fail with 2, so the file is created, opened again and
// given the default record without a read. A failure with 36 is followed by no create at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRules,
    ::testing::Values(
        SettingsCase{"Read", {0}, 0, true, {kOpen, kRead}, true, nullptr},
        SettingsCase{"EmptyFileGetsTheDefaultRecord", {0}, 0, false, {kOpen, kRead, kAdd}, true, nullptr},
        SettingsCase{"MissingFileIsCreated", {2, 0}, 0, false, {kOpen, kCreate, kOpen, kAdd}, true, nullptr},
        SettingsCase{"CreationFails",
                     {2},
                     90,
                     false,
                     {kOpen, kCreate},
                     false,
                     "Error creating file \"/data/Tarvo.db (table Parameter)\"!|Error: Failed (90)"},
        SettingsCase{"CreatedFileDoesNotOpen",
                     {2, 5},
                     0,
                     false,
                     {kOpen, kCreate, kOpen},
                     false,
                     "Error creating file \"/data/Tarvo.db (table Parameter)\"!|Error: Failed (5)"},
        SettingsCase{"ExistingFileThatDoesNotOpenIsNeverRecreated",
                     {36},
                     0,
                     true,
                     {kOpen},
                     false,
                     "The settings file \"/data/Tarvo.db (table Parameter)\" could not be opened.|Error: "
                     "Failed (36)"}),
    [](const ::testing::TestParamInfo<SettingsCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvo::core
