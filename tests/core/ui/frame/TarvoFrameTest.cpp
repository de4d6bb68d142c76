#include "FrameFixture.h"
#include "core/dictionary/TarvoDictionary.h"
#include "core/frame/FrameGlobals.h"
#include "core/frame/FrameProcedures.h"
#include "core/frame/MenuRights.h"
#include "core/frame/SyncToolbarStates.h"
#include "core/services/IssueStandIn.h"
#include "core/services/MailStandIn.h"
#include "core/services/MasterDataStandIn.h"
#include "core/services/NotAvailable.h"
#include "core/services/Services.h"
#include "core/startup/SettingsRecord.h"
#include "core/ui/WindowOpening.h"
#include "core/ui/frame/FrameDesktop.h"
#include "core/ui/frame/FrameWindow.h"
#include "core/ui/help/FeedbackWindow.h"
#include "platform/data/RecordLayout.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/WindowManager.h"
#include "support/WindowTextFaults.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>

namespace tarvo::core::ui::test {
namespace {

using FrameRights = FrameFixture;

TEST_F(FrameRights, RefusedKeysDisableTheirItemsAndAreAskedInTableOrder)
{
    // One of the three refused keys names no item in the table, so the check below covers only the
    // table's own keys.
    m_access.refused = {QStringLiteral("TARVO:?BrowseCustomer"), QStringLiteral("TARVO:?Extra"),
                        QStringLiteral("TARVO:?VerschiedenesINIDateilöschen")};
    TarvoFrame &frame = openFrame();
    QStringList expectedOrder;
    for (const MenuRight &right : MenuRights::table()) {
        expectedOrder.append(right.rightsKey);
        QAction *item = frame.frameWindow()->action(right.control);
        ASSERT_NE(item, nullptr) << right.control.toStdString();
        EXPECT_EQ(item->isEnabled(), !m_access.refused.contains(right.rightsKey))
            << right.control.toStdString();
    }
    // checkControl records every key the frame asks, not only menu rights, so only the TARVO: keys
    // are kept before comparing them with the table's order.
    QStringList menuKeys;
    for (const QString &key : m_access.asked)
        if (key.startsWith(QLatin1String("TARVO:")))
            menuKeys.append(key);
    EXPECT_EQ(menuKeys, expectedOrder);
    // Zone 4 is the user text FakeAccess returns for StatusBenutzer; the version text in zone 3 is
    // compared with its trailing spaces.
    EXPECT_EQ(frame.frameWindow()->statusZone(4), QStringLiteral("Anna Berg (ABC)"));
    EXPECT_EQ(frame.frameWindow()->statusZone(3), QStringLiteral("Version 4.1       "));
}

TEST_F(FrameRights, ChangePasswordNamesTheWholeUserCode)
{
    // The library looks users up by their whole code; the initials would name nobody, or another user.
    m_access.code = QStringLiteral("Annabelle");
    TarvoFrame &frame = openFrame();
    // Triggered by the user, so the forced flag is false and the noted change ends in "|0".
    frame.frameWindow()->action(QStringLiteral("EXTRACHANGEPASSWORD"))->trigger();
    settle();
    EXPECT_EQ(m_access.passwordChanges, QStringList{QStringLiteral("Annabelle|0")});
}

// toolbars is the User.ini switch string with one character per toolbar in the order Standard,
// Navigation, Update, Options, Help; shown holds the toolbars expected to be open afterwards.
struct ChainCase {
    const char *toolbars;
    QStringList shown;
};

class FrameToolbarChain : public FrameFixture, public testing::WithParamInterface<ChainCase> {};

TEST_P(FrameToolbarChain, ShowsTheSwitchedOnToolbarsInOrderThenTheFrame)
{
    userIni(QStringLiteral("Toolbars"), QStringLiteral("Toolbars"), QString::fromLatin1(GetParam().toolbars));
    TarvoFrame &frame = openFrame();
    EXPECT_EQ(toolbarNames(), GetParam().shown);
    EXPECT_TRUE(frame.frameWindow()->isVisible());
    // By the time openFrame returns, the chain has shown every switched-on toolbar and then the
    // frame, and no longer counts as running.
    EXPECT_FALSE(FrameGlobals::instance().chainRunning());
}

// In "X1100" the X is treated like 0: only the second and third toolbars open; "00000" opens none
// and still shows the frame.
INSTANTIATE_TEST_SUITE_P(
    Switches, FrameToolbarChain,
    testing::Values(ChainCase{"11111",
                              {"Toolbar_Standard", "Toolbar_Navigation", "Toolbar_Update", "Toolbar_Options",
                               "Toolbar_Help"}},
                    ChainCase{"10101", {"Toolbar_Standard", "Toolbar_Update", "Toolbar_Help"}},
                    ChainCase{"X1100", {"Toolbar_Navigation", "Toolbar_Update"}}, ChainCase{"00000", {}}));

using FrameClosing = FrameFixture;

TEST_F(FrameClosing, StoresTheChosenToolbarsEvenWhenTheShutdownClosedThemFirst)
{
    TarvoFrame &frame = openFrame();
    frame.frameWindow()->action(QStringLiteral("TOOLNAVIGATION"))->trigger(); // the user turns it off
    settle();
    // TOOLNAVIGATION toggles the Navigation toolbar, so after one trigger it is no longer among
    // the open toolbars.
    EXPECT_FALSE(toolbarNames().contains(QStringLiteral("Toolbar_Navigation")));
    // A close-down reaches the toolbars before the frame.
    for (ToolbarKind kind : AllToolbars)
        m_registry.postTo(FrameGlobals::instance().toolbarContext(kind), Events::CloseDown);
    settle();
    EXPECT_TRUE(toolbarNames().isEmpty());
    closeFrame();
    // The stored string keeps the user's choice, not the all-closed state the shutdown left: only
    // the second place, Navigation, is 0.
    EXPECT_EQ(userIniValue(QStringLiteral("Toolbars"), QStringLiteral("Toolbars")), QStringLiteral("10111"));
    EXPECT_EQ(userIniValue(QStringLiteral("Toolbars"), QStringLiteral("ToolbarStandardDocked")),
              QStringLiteral("2"));
    // Closing the frame asks the access library to close its rights tables and writes the frame's
    // own size into Tarvo.INI.
    EXPECT_EQ(m_access.useFilesMode, core::AccessServices::RightsTables::Close);
    EXPECT_TRUE(IniFile(m_dir.file(QStringLiteral("Tarvo.INI")))
                    .contains(QStringLiteral("TARVO"), QStringLiteral("Width")));
}

// Exit asks a window that holds the user's text while the program can still go on: No keeps the
// program and the text; Yes ends both, and nothing asks once the frame has gone.
TEST_F(FrameClosing, ExitAsksTheWindowsFirstAndNothingAsksAfterTheFrameWent)
{
    TarvoFrame &frame = openFrame();
    // A QPointer, because the window may be deleted when it closes; the checks below then accept a
    // null pointer as closed.
    QPointer<FeedbackWindow> feedback;
    ASSERT_TRUE(m_registry.start([&feedback](Context &c) {
        feedback = new FeedbackWindow(c);
        feedback->open();
    }));
    settle();
    ASSERT_TRUE(feedback && feedback->isOpen());
    // Unsent text is what makes the feedback window ask before it lets the program close.
    feedback->text()->setPlainText(QStringLiteral("Half a thought"));
    const QString question = QStringLiteral("Are you sure you want to close without sending the feedback?");

    // The answer is scripted before the trigger, since the question comes up while settle runs the
    // exit.
    m_messages.answer(Button::No);
    frame.takeAccepted(QStringLiteral("FILEEXIT"));
    settle();
    EXPECT_TRUE(frame.isOpen());
    ASSERT_TRUE(feedback && feedback->isOpen());
    EXPECT_TRUE(feedback->window()->isVisible());
    // No keeps the frame, the window and its text, and the question has been asked exactly once.
    EXPECT_EQ(m_messages.texts(), QStringList{question});

    m_messages.answer(Button::Yes);
    frame.takeAccepted(QStringLiteral("FILEEXIT"));
    settle();
    EXPECT_FALSE(frame.isOpen());
    EXPECT_TRUE(!feedback || !feedback->isOpen());
    // Yes closes both, and only one more question is noted, so nothing asked again after the frame
    // had gone.
    EXPECT_EQ(m_messages.texts(), (QStringList{question, question}));
}

using FramePlace = FrameFixture;

// A first start fills the screen's working area, so that no window inside is cut.
TEST_F(FramePlace, AFirstStartFillsTheScreensWorkingArea)
{
    TarvoFrame &frame = openFrame();
    const QWidget *window = frame.frameWindow();
    ASSERT_TRUE(window->screen());
    const QRect area = window->screen()->availableGeometry();
    // The whole frame, decorations included, must lie inside the working area and come within 40
    // pixels of its width and height.
    EXPECT_TRUE(area.contains(window->frameGeometry()));
    EXPECT_GE(window->frameGeometry().width(), area.width() - 40);
    EXPECT_GE(window->frameGeometry().height(), area.height() - 40);
}

TEST_F(FramePlace, AStoredPlaceWinsOverTheScreen)
{
    IniFile ini(m_dir.file(QStringLiteral("Tarvo.INI")));
    // These values are written before the frame opens, so it reads them as a stored place instead
    // of filling the screen.
    for (const auto &[key, value] : {std::pair{"XPos", 20}, std::pair{"YPos", 30}, std::pair{"Width", 500},
                                     std::pair{"Height", 400}, std::pair{"Maximize", 0}})
        ASSERT_TRUE(ini.setIntValue(QStringLiteral("TARVO"), QLatin1String(key), value).ok());
    TarvoFrame &frame = openFrame();
    EXPECT_EQ(frame.frameWindow()->size(), QSize(500, 400));
    // The stored size is used exactly, and Maximize 0 keeps the frame unmaximised.
    EXPECT_FALSE(frame.frameWindow()->isMaximized());
}

using FrameStartIconized = FrameFixture;

TEST_F(FrameStartIconized, WithoutATrayTheFrameStaysReachableAsAnIcon)
{
    // Without a tray, StartIconized leaves the frame visible but minimised, so it can still be
    // reached from the taskbar.
    userIni(QStringLiteral("User Settings"), QStringLiteral("StartIconized"), QStringLiteral("1"));
    TarvoFrame &frame = openFrame(false);
    EXPECT_EQ(frame.tray(), nullptr);
    EXPECT_TRUE(frame.frameWindow()->isVisible());
    EXPECT_TRUE(frame.frameWindow()->isMinimized());
}

TEST_F(FrameStartIconized, WithATrayTheFrameWaitsThereUntilDoubleClicked)
{
    userIni(QStringLiteral("User Settings"), QStringLiteral("StartIconized"), QStringLiteral("1"));
    TarvoFrame &frame = openFrame(true);
    ASSERT_NE(m_tray, nullptr);
    EXPECT_TRUE(m_tray->added);
    EXPECT_FALSE(frame.frameWindow()->isVisible());
    // click posts the event the way a real tray would; the right click pops the tray menu once
    // with its restore item enabled.
    m_tray->click(Events::TrayRightClick);
    settle();
    EXPECT_EQ(m_tray->popups, 1);
    EXPECT_TRUE(frame.trayMenu().findChild<QAction *>(QStringLiteral("TRAYRESTORE"))->isEnabled());
    // A left double click restores the frame: visible and no longer minimised.
    m_tray->click(Events::TrayLeftDoubleClick);
    settle();
    EXPECT_TRUE(frame.frameWindow()->isVisible());
    EXPECT_FALSE(frame.frameWindow()->isMinimized());
}

using FrameWindows = FrameFixture;

// Collects the MDI children with the given title; callers use value(0), which yields null when
// none is found.
QList<QMdiSubWindow *> childrenTitled(TarvoFrame &frame, const QString &title)
{
    QList<QMdiSubWindow *> found;
    for (QMdiSubWindow *child : frame.frameWindow()->mdiArea()->subWindowList())
        if (child->windowTitle() == title)
            found.append(child);
    return found;
}

// The services of the subsystems as stand-ins that note each call instead of saying anything.
class NotedMasterData final : public MasterDataStandIn {
  public:
    explicit NotedMasterData(QStringList &calls) : m_calls(calls) {}
    void options() override { m_calls << QStringLiteral("options"); }
    void browseCustomer() override { m_calls << QStringLiteral("browseCustomer"); }
    void browseReleaseNotes() override { m_calls << QStringLiteral("browseReleaseNotes"); }
    void accessAdministration(int context) override
    {
        m_calls << QStringLiteral("accessAdministration %1").arg(context);
    }

  private:
    QStringList &m_calls;
};

class NotedMail final : public MailStandIn {
  public:
    explicit NotedMail(QStringList &calls) : m_calls(calls) {}
    void browseEMailEvents() override { m_calls << QStringLiteral("browseEMailEvents"); }
    void browseEMailTemplates() override { m_calls << QStringLiteral("browseEMailTemplates"); }
    void browseMassEMails() override { m_calls << QStringLiteral("browseMassEMails"); }

  private:
    QStringList &m_calls;
};

struct CommandCase {
    const char *control;
    // The test expects exactly this one entry in the noted list.
    const char *call; // a service's method, or the core window's procedure with the context it ran on
};

class FrameCommandTable : public FrameFixture, public testing::WithParamInterface<CommandCase> {
  protected:
    void TearDown() override
    {
        // The base teardown runs first; clearing the services afterwards leaves none pointing at
        // this fixture's members once they are destroyed.
        FrameFixture::TearDown();
        Services::setMasterData(nullptr);
        Services::setMail(nullptr);
    }
    // Registers the noting services and core windows when built is true; the stand-ins answer otherwise.
    void build(bool built)
    {
        if (!built)
            return;
        // The tip of the day at start-up would be one more call.
        userIni(QStringLiteral("Tip_of_the_Day"), QStringLiteral("Show on Start-Up"), QStringLiteral("0"));
        Services::setMasterData(&m_master);
        Services::setMail(&m_mail);
        for (const char *procedure :
             {"UserSettings", "Systemroutinen", "Feedback", "Tip_of_the_Day", "Demo_Features", "About"}) {
            const QString name = QString::fromLatin1(procedure);
            // Each noter records the procedure name and "frame" when its context has number 1,
            // otherwise "own"; for EXTRASYSTEMROUTINEN this yields "Systemroutinen frame".
            FrameProcedures::set(name, [this, name](Context &context) {
                m_calls << QStringLiteral("%1 %2").arg(name).arg(
                    context.number() == 1 ? QStringLiteral("frame") : QStringLiteral("own"));
            });
        }
    }
    void trigger(TarvoFrame &frame)
    {
        frame.frameWindow()->action(QString::fromLatin1(GetParam().control))->trigger();
        settle();
    }

    QStringList m_calls;
    NotedMasterData m_master{m_calls};
    NotedMail m_mail{m_calls};
};

TEST_P(FrameCommandTable, ABuiltFunctionRunsThroughItsService)
{
    build(true);
    TarvoFrame &frame = openFrame();
    trigger(frame);
    // Exactly one call must result, and no message may appear along with it.
    EXPECT_EQ(m_calls, QStringList{QString::fromLatin1(GetParam().call)});
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

TEST_F(FrameWindows, TheTipOfTheDayFollowsTheIssueBrowseWhenTheUserAskedForIt)
{
    // The unset case must come first: once "0" is written to User.ini, it would stay for every
    // later round.
    for (const char *show : {"", "0"}) {
        if (*show)
            userIni(QStringLiteral("Tip_of_the_Day"), QStringLiteral("Show on Start-Up"),
                    QString::fromLatin1(show));
        int tips = 0;
        // Replaced before each opening, so the count covers only that opening's start-up.
        FrameProcedures::set(QStringLiteral("Tip_of_the_Day"), [&tips](Context &) { ++tips; });
        openFrame();
        EXPECT_EQ(tips, *show ? 0 : 1) << show;
        closeFrame();
        // Closing, dropping and settling the frame lets the next round open a new frame from
        // scratch.
        m_frame.reset();
        settle();
    }
}

TEST_P(FrameCommandTable, AFunctionNotBuiltSaysSoInOneMessageAndOpensNothing)
{
    build(false);
    TarvoFrame &frame = openFrame();
    // Counted after opening, because the issue browse may already have added a child.
    const qsizetype children = frame.frameWindow()->mdiArea()->subWindowList().size();
    trigger(frame);
    // One message, the not-available text, and no child window is added for the command.
    EXPECT_EQ(m_messages.texts(), QStringList{NotAvailable::text()});
    EXPECT_EQ(frame.frameWindow()->mdiArea()->subWindowList().size(), children);
}

INSTANTIATE_TEST_SUITE_P(Controls, FrameCommandTable,
                         testing::Values(CommandCase{"BROWSECUSTOMER", "browseCustomer"},
                                         CommandCase{"FILEGENERATERELEASENOTES", "browseReleaseNotes"},
                                         CommandCase{"EXTRAOPTIONS", "options"},
                                         CommandCase{"EXTRASECURITYSYSTEM", "accessAdministration 1"},
                                         CommandCase{"EXTRAEMAILEVENTS", "browseEMailEvents"},
                                         CommandCase{"EXTRAEMAILTEMPLATES", "browseEMailTemplates"},
                                         CommandCase{"FILEMASSEMAILS", "browseMassEMails"},
                                         CommandCase{"EXTRAUSERSETTINGS", "UserSettings own"},
                                         CommandCase{"EXTRASYSTEMROUTINEN", "Systemroutinen frame"},
                                         CommandCase{"HELPSENDFEEDBACK", "Feedback own"},
                                         CommandCase{"HELPTIPOFTHEDAY", "Tip_of_the_Day own"},
                                         CommandCase{"HELPKEYFEATURES", "Demo_Features own"},
                                         CommandCase{"HELPABOUTTARVO", "About frame"}));

TEST_F(FrameWindows, WithoutTheIssueTrackingTheFrameSaysSoInGermanAndStillOpens)
{
    Services::setIssues(nullptr);
    // The German table makes the not-available message come out in German; the shared translator
    // is reset at the end, so later tests get the plain one again.
    Translator::instance().addTable();
    TarvoFrame &frame = openFrame();
    EXPECT_EQ(m_messages.texts(), QStringList{QString::fromUtf8("Diese Funktion ist noch nicht verfügbar.")});
    EXPECT_TRUE(frame.frameWindow()->isVisible());
    // No browse was started, so its thread number stays 0 and the frame has no children.
    EXPECT_EQ(FrameGlobals::instance().browseBugsThread(), 0);
    EXPECT_TRUE(frame.frameWindow()->mdiArea()->subWindowList().isEmpty());
    Translator::instance() = Translator();
}

struct DocumentCase {
    const char *control;
    const char *file;
};

class FrameDocuments : public FrameFixture, public testing::WithParamInterface<DocumentCase> {
  protected:
    void TearDown() override
    {
        // The opener is reset first, so no later test calls a lambda that refers to this test's
        // local list.
        FrameDesktop::setOpener({});
        FrameFixture::TearDown();
    }
};

// The help and the manuals are looked for where the program and the working folder are; a missing
// one must be named, not met with silence.
TEST_P(FrameDocuments, AMissingDocumentIsNamedAndAPresentOneOpens)
{
    QList<QUrl> opened;
    // Records each URL and reports success instead of handing it to the desktop.
    FrameDesktop::setOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    TarvoFrame &frame = openFrame();
    const QString control = QString::fromLatin1(GetParam().control);
    const QString file = QString::fromUtf8(GetParam().file);
    const QString previous = QDir::currentPath();
    // Documents outside help/ are looked for in the working folder, which is pointed at the
    // temporary folder here and restored at the end.
    QDir::setCurrent(m_dir.path());
    frame.frameWindow()->action(control)->trigger();
    settle();
    EXPECT_TRUE(opened.isEmpty());
    // The whole name: the user sees which folder it was looked for in.
    const QString where = file.startsWith(QLatin1String("help/"))
                              ? QDir(QCoreApplication::applicationDirPath()).filePath(file)
                              : QDir::current().filePath(file);
    EXPECT_EQ(m_messages.texts(),
              QStringList{QStringLiteral("\"%1\" not found!").arg(QDir::toNativeSeparators(where))});
    // What F1 and the Help menu show is about the help: its title and its icon say so alike.
    ASSERT_EQ(m_messages.requests().size(), 1u);
    // A single request is made, titled Help with the information icon, whichever document is
    // missing.
    EXPECT_EQ(m_messages.requests()[0].title, QStringLiteral("Help"));
    EXPECT_EQ(m_messages.requests()[0].icon, MessageIcon::Information);

    if (!file.startsWith(QLatin1String("help/"))) { // the program's own folder is not the test's to fill
        // An empty file is enough, since only its presence is checked before it is opened.
        QFile made(m_dir.file(file));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.close();
        frame.frameWindow()->action(control)->trigger();
        settle();
        // Once the file exists, its local-file URL goes to the opener and nothing else is opened.
        EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(m_dir.file(file))});

        // A desktop without a program for it: said, not left to stderr.
        FrameDesktop::setOpener([](const QUrl &) { return false; });
        // Cleared, so the compare that follows sees only the message about the missing program.
        m_messages.clear();
        frame.frameWindow()->action(control)->trigger();
        settle();
        EXPECT_EQ(m_messages.texts(),
                  QStringList{QStringLiteral("No program on this computer opens \"%1\".")
                                  .arg(QDir::toNativeSeparators(QFileInfo(m_dir.file(file)).filePath()))});
    }
    QDir::setCurrent(previous);
}

INSTANTIATE_TEST_SUITE_P(
    Help, FrameDocuments,
    testing::Values(DocumentCase{"HELPCONTENTS", "help/Tarvo.html"},
                    DocumentCase{"HELPDOCUMENTATIONGETTINGSTARTED", "Getting Started.pdf"},
                    DocumentCase{"HELPDOCUMENTATIONADMINISTRATORSGUIDE", "Administrator's Guide.pdf"}));

TEST_F(FrameWindows, RecordButtonsReachTheActiveChildsContext)
{
    TarvoFrame &frame = openFrame();
    QMdiSubWindow *issues = childrenTitled(frame, QStringLiteral("Issues")).value(0);
    ASSERT_NE(issues, nullptr);
    const int browse = FrameGlobals::instance().browseBugsThread();
    QStringList received;
    // The receiver is registered on the browse's context, so it sees only what reaches that
    // context.
    Context *context = m_registry.context(browse);
    const auto receiver =
        context->addReceiver([&](const PostedEvent &e) { received.append(e.data.toString()); });
    frame.frameWindow()->mdiArea()->setActiveSubWindow(issues);
    // The button is posted to context 1; the frame must pass it on to the context of the active
    // child, which is the issue browse here.
    m_registry.post(1, Events::Accepted, QStringLiteral("TOOLBAR:DOWN"));
    settle();
    // Removed before the check, so no later post can append to the local list through the
    // reference.
    context->removeReceiver(receiver);
    EXPECT_EQ(received, QStringList{QStringLiteral("TOOLBAR:DOWN")});
}

class CountingIssues final : public IssueStandIn {
  public:
    // The first start returns 41, a number the frame cannot have made up itself, so finding it in
    // FrameGlobals shows that the service's result was kept.
    int browseBugs() override { return ++starts + 40; }
    int starts = 0;
};

TEST_F(FrameWindows, TheIssueBrowseStartsThroughItsServiceWhenThereIsOne)
{
    CountingIssues issues;
    Services::setIssues(&issues);
    TarvoFrame &frame = openFrame();
    EXPECT_EQ(issues.starts, 1);
    EXPECT_EQ(FrameGlobals::instance().browseBugsThread(), 41);
    EXPECT_TRUE(childrenTitled(frame, QStringLiteral("Issues")).isEmpty());
}

// A list that keeps its place in "Tarvo.INI" when it closes, as every window does.
class PlacedWindow final : public tarvo::ui::WindowManager {
  public:
    // The name is the section under which it keeps its place in Tarvo.INI when it closes.
    explicit PlacedWindow(Context &context) : WindowManager(context, QStringLiteral("BrowsePlaced"))
    {
        auto *label = new QLabel(QStringLiteral("placed"));
        setWindow(label);
    }
};

TEST_F(FrameWindows, ResetClosesTheOtherWindowsBeforeDeletingTheIniFile)
{
    TarvoFrame &frame = openFrame();
    const QString ini = m_dir.file(QStringLiteral("Tarvo.INI"));
    // A section written ahead of time makes sure the file exists before the reset.
    ASSERT_TRUE(IniFile(ini).setValue(QStringLiteral("Old"), QStringLiteral("Width"), QStringLiteral("9")));
    ASSERT_TRUE(m_registry.start([](Context &c) { (new PlacedWindow(c))->open(); }));
    settle();

    // The item's name contains a non-ASCII letter, hence fromUtf8.
    frame.frameWindow()->action(QString::fromUtf8("VERSCHIEDENESINIDATEILÖSCHEN"))->trigger();
    settle();
    // The reset must close every other window before the deletion; a window closed later would
    // write its place back into a new file.
    EXPECT_FALSE(QFile::exists(ini)) << "a window closed after the deletion wrote the file again";
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("INI file \"Tarvo.ini\" deleted!")});
    // All five toolbars stay, and the issue browse is started again: a new thread and one Issues
    // child.
    EXPECT_EQ(toolbarNames().size(), 5); // the toolbars stay
    EXPECT_NE(FrameGlobals::instance().browseBugsThread(), 0);
    EXPECT_EQ(childrenTitled(frame, QStringLiteral("Issues")).size(), 1);
}

TEST_F(FrameWindows, AFailedDeletionSaysSoAndRestartsNothing)
{
    TarvoFrame &frame = openFrame();
    // A folder in place of the file cannot be deleted.
    ASSERT_TRUE(QDir().mkpath(m_dir.file(QStringLiteral("Tarvo.INI"))));
    frame.resetWindowPositions();
    settle();
    EXPECT_EQ(m_messages.texts(),
              QStringList{QStringLiteral("INI file \"Tarvo.ini\" could not be deleted!")});
    // The issue browse is closed before the deletion and is not started again when the deletion
    // fails.
    EXPECT_TRUE(childrenTitled(frame, QStringLiteral("Issues")).isEmpty());
    // The folder is removed, so the temporary directory is left as the test found it.
    QDir(m_dir.file(QStringLiteral("Tarvo.INI"))).removeRecursively();
}

TEST_F(FrameWindows, RecordButtonsAreDisabledWhileNoWindowTakesThem)
{
    TarvoFrame &frame = openFrame();
    QAction *insert = frame.frameWindow()->findChild<QAction *>(QStringLiteral("TOOLBAR:INSERT"));
    QAction *down = frame.frameWindow()->findChild<QAction *>(QStringLiteral("TOOLBAR:DOWN"));
    ASSERT_NE(insert, nullptr);
    ASSERT_NE(down, nullptr);
    // The sample issue browse has not said that it takes them.
    EXPECT_FALSE(insert->isEnabled());
    EXPECT_FALSE(down->isEnabled());

    // Default states stand for a list that takes every button, and both buttons become enabled.
    SyncToolbarStates(m_registry, RecordButtonStates{}); // a list that takes every button
    settle();
    EXPECT_TRUE(insert->isEnabled());
    EXPECT_TRUE(down->isEnabled());

    // Once the browse closes, no active child is left to take the buttons, and they must be
    // disabled again.
    m_registry.post(FrameGlobals::instance().browseBugsThread(), Events::CloseWindow);
    settle();
    ASSERT_TRUE(frame.frameWindow()->mdiArea()->subWindowList().isEmpty() ||
                frame.frameWindow()->mdiArea()->activeSubWindow() == nullptr);
    EXPECT_FALSE(insert->isEnabled());
    EXPECT_FALSE(down->isEnabled());
}

TEST_F(FrameWindows, AGermanInterfaceShowsTheDateInGerman)
{
    // A fixed clock makes the weekday and the month name predictable.
    Clock::setSource([] { return QDateTime(QDate(2026, 3, 5), QTime(9, 30)); });
    m_language = QStringLiteral("Deutsch");
    TarvoFrame &frame = openFrame();
    const QString zone = frame.frameWindow()->statusZone(5);
    // The clock is reset straight after the read, before any check, so later code sees the real
    // time again.
    Clock::setSource({});
    EXPECT_TRUE(zone.startsWith(QStringLiteral("Donnerstag, "))) << zone.toStdString();
    EXPECT_TRUE(zone.contains(QString::fromUtf8("März"))) << zone.toStdString();
}

// Every menu item's text, by the item's object name (the Window menu's by its text, as it has none).
QMap<QString, QString> menuTexts(FrameWindow &window)
{
    // Emitting aboutToShow makes the Window menu list its entries, so they are there to be
    // collected.
    if (QMenu *windows = window.findChild<QMenu *>(QStringLiteral("WINDOWMENU")))
        Q_EMIT windows->aboutToShow();
    QMap<QString, QString> texts;
    for (QMenu *menu : window.findChildren<QMenu *>())
        for (QAction *item : menu->actions())
            if (!item->isSeparator())
                texts.insert(item->objectName().isEmpty() ? QStringLiteral("WINDOW:") + item->text()
                                                          : item->objectName(),
                             item->text());
    // Menu-bar headings are added by object name too, so the headings get compared along with the
    // items.
    for (QAction *heading : window.menuBar()->actions())
        texts.insert(heading->objectName(), heading->text());
    return texts;
}

TEST_F(FrameWindows, AnEnglishFrameLeavesNoGermanInItsMenusAndTitle)
{
    // The frame is built without opening, so its texts are the untranslated ones; "Standard" is
    // allowed as the only word shared by both languages.
    FrameWindow english;
    // The standard toolbar is "Standard" in both languages.
    const QStringList faults =
        tarvo::test::windowTextFaults(&english, tarvo::test::germanIn({}, {QStringLiteral("Standard")}));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FrameWindows, AGermanFrameLeavesNoEnglishInItsMenusAndTitle)
{
    FrameWindow english;
    const QMap<QString, QString> englishTexts = menuTexts(english);
    Translator::instance().addTable();
    m_language = QStringLiteral("Deutsch");
    // The program translates its windows through the hook every window opens with, in the
    // language of the settings record.
    data::Record settings(data::RecordLayout::make(parameterFile()));
    settings.setValue(QStringLiteral("Language"), m_language);
    SettingsRecord::instance().set(settings);
    WindowOpening::install();
    TarvoFrame &frame = openFrame();
    WindowOpening::uninstall();
    SettingsRecord::instance().clear();
    const QMap<QString, QString> germanTexts = menuTexts(*frame.frameWindow());
    const QString title = frame.frameWindow()->windowTitle();
    // Texts and title are read before the shared translator is reset.
    Translator::instance() = Translator();

    EXPECT_NE(title, english.windowTitle());
    // These texts are the same in both languages, so they are left out of the inequality check.
    const QSet<QString> sameInBoth = {QStringLiteral("E&xtra"), QStringLiteral("&Standard"),
                                      QStringLiteral("&Navigation")};
    int compared = 0;
    for (auto it = englishTexts.cbegin(); it != englishTexts.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("WINDOW:")))
            continue; // their German texts are other keys; the menu is checked below
        ++compared;
        if (!sameInBoth.contains(it.value())) {
            EXPECT_NE(germanTexts.value(it.key()), it.value())
                << it.key().toStdString() << ": " << it.value().toStdString();
        }
    }
    // A minimum count, so that empty or mismatched maps cannot pass the loop without checking
    // anything.
    EXPECT_GT(compared, 30);
    for (auto it = germanTexts.cbegin(); it != germanTexts.cend(); ++it) {
        // German Window-menu entries must not share a key with an English one, so each of their
        // texts has changed.
        if (it.key().startsWith(QLatin1String("WINDOW:"))) {
            EXPECT_FALSE(englishTexts.contains(it.key())) << it.key().toStdString();
        }
    }
}

} // namespace
} // namespace tarvo::core::ui::test
