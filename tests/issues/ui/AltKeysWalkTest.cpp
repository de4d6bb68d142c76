#include "core/frame/ToolbarTable.h"
#include "core/ui/CalendarDialog.h"
#include "core/ui/DatenkonvertierenWindow.h"
#include "core/ui/HotKeysFortschrittWindow.h"
#include "core/ui/frame/FloatingToolbar.h"
#include "core/ui/frame/FrameMdi.h"
#include "core/ui/frame/FrameWindow.h"
#include "core/ui/frame/MaintenanceNotice.h"
#include "core/ui/help/AboutWindow.h"
#include "core/ui/help/DemoFeaturesWindow.h"
#include "core/ui/help/FeedbackWindow.h"
#include "core/ui/help/TipOfTheDayWindow.h"
#include "core/ui/system/SystemroutinenWindow.h"
#include "core/ui/usersettings/UserSettingsWindow.h"
#include "issues/ui/BrowseBugs.h"
#include "issues/ui/ProgramWindowsTest.h"
#include "issues/ui/VoidFilters.h"
#include "listext/ui/ColumnColorsWindow.h"
#include "listext/ui/GraphOptionsWindow.h"
#include "listext/ui/ListPropertiesWindow.h"
#include "listext/ui/SflSuchen.h"
#include "mail/ui/Addressbook.h"
#include "mail/ui/BrowseEMailEvents.h"
#include "mail/ui/BrowseEMailTemplates.h"
#include "mail/ui/BrowseMassEMails.h"
#include "mail/ui/HtmlTableDialog.h"
#include "mail/ui/HtmlToolbar.h"
#include "mail/ui/SelectFields.h"
#include "mail/ui/SendEMail.h"
#include "masterdata/ui/Paths.h"
#include "masterdata/ui/customers/BrowseCustomer.h"
#include "masterdata/ui/options/OptionsWindow.h"
#include "masterdata/ui/releasenotes/BrowseReleaseNotes.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/IniFile.h"
#include "platform/ui/TranslateWindow.h"
#include "report/ui/ReportDesigner.h"
#include "reports/ui/BrowseReports.h"
#include "reports/ui/DuplicateReport.h"
#include "support/Mnemonics.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace tarvo::test {
namespace {

using Make = std::function<ui::WindowManager *(Context &context)>;

// Every window of the program, opened as the program opens it, in German and in English: each Alt
// key reaches one control, and a window inside the frame leaves the letters of the frame's menus
// to the menus. The update forms and the dialogs of the form tables are walked with their tables
// (FormFrames.h), the access library's windows in its own tests.
class AltKeysWalk : public ProgramWindowsTest {
  protected:
    // The frame as the program shows it, its menus in the session's language.
    std::unique_ptr<core::ui::FrameWindow> frame(bool german)
    {
        auto window = std::make_unique<core::ui::FrameWindow>();
        if (german)
            ui::translateWindow(window.get());
        window->show();
        return window;
    }

    // Opens each window on a context of its own in both languages, inside the frame or as a window
    // of its own, and names every key with two targets with the language and the window.
    QStringList walk(const std::vector<std::pair<const char *, Make>> &windows, bool insideFrame)
    {
        QStringList faults;
        for (const bool german : {true, false}) {
            speak(german);
            const QString language = german ? QStringLiteral("German, ") : QStringLiteral("English, ");
            auto shownFrame = frame(german);
            core::ui::FrameMdi::setArea(insideFrame ? shownFrame->mdiArea() : nullptr);
            for (const auto &[name, make] : windows) {
                const QString where = language + QString::fromUtf8(name) + QStringLiteral(": ");
                QPointer<ui::WindowManager> window;
                EXPECT_TRUE(m_registry
                                .start([&](Context &c) {
                                    window = make(c);
                                    if (window && !window->open())
                                        window = nullptr;
                                })
                                .ok());
                drainEvents();
                if (!window) {
                    faults << where + QStringLiteral("the window did not open");
                    continue;
                }
                window->frame()->show();
                drainEvents();
                for (const QString &clash :
                     mnemonicClashes(window->window(), insideFrame ? shownFrame->menuBar() : nullptr))
                    faults << where + clash;
                m_registry.post(window->context().number(), Events::CloseWindow);
                drainEvents();
            }
            core::ui::FrameMdi::setArea(nullptr);
        }
        return faults;
    }

    // A dialog that runs a loop of its own, looked at once it is up and then cancelled.
    QStringList whileUp(const QString &where, const std::function<void()> &run)
    {
        QStringList faults;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                seen = true;
                for (const QString &clash : mnemonicClashes(dialog))
                    faults << where + clash;
                dialog->close();
            }
        });
        run();
        if (!seen)
            faults << where + QStringLiteral("the dialog did not come up");
        return faults;
    }
};

// The frame's menu bar and every menu under it, the window list included, in both languages.
TEST_P(AltKeysWalk, TheFramesMenusGiveEachLetterOneItem)
{
    QStringList faults;
    for (const bool german : {true, false}) {
        speak(german);
        auto shown = frame(german);
        core::ui::FrameMdi::setArea(shown->mdiArea());
        // The window list names the open lists after its own items.
        for (const auto &make : std::vector<Make>{
                 [&](Context &c) { return new issues::ui::BrowseBugs(c, session(), m_bugsUser); },
                 [&](Context &c) {
                     return new masterdata::ui::BrowseCustomer(c, session(), m_customerUser);
                 }})
            EXPECT_TRUE(m_registry.start([make](Context &c) { make(c)->open(); }).ok());
        drainEvents();
        if (QMenu *windows = shown->findChild<QMenu *>(QStringLiteral("WINDOWMENU")))
            Q_EMIT windows->aboutToShow();
        // The lists' own keys are looked at by the walk over them: Alt reaches only the child in front.
        for (const QString &clash : mnemonicClashes(shown->menuBar(), shown->menuBar()))
            faults << (german ? QStringLiteral("German: ") : QStringLiteral("English: ")) + clash;
        for (QMdiSubWindow *child : shown->mdiArea()->subWindowList())
            m_registry.post(core::ui::FrameMdi::contextOf(child), Events::CloseWindow);
        drainEvents();
        core::ui::FrameMdi::setArea(nullptr);
    }
    expectNoFaults(faults);
}

// The lists that open inside the frame: their buttons, tabs, panes and popups beside the frame's
// menu bar.
TEST_P(AltKeysWalk, TheListsInsideTheFrameLeaveTheMenusTheirLetters)
{
    expectNoFaults(walk(
        {
            {"Issues", [&](Context &c) { return new issues::ui::BrowseBugs(c, session(), m_bugsUser); }},
            {"Customers",
             [&](Context &c) { return new masterdata::ui::BrowseCustomer(c, session(), m_customerUser); }},
            {"Release Notes",
             [&](Context &c) { return new masterdata::ui::BrowseReleaseNotes(c, session()); }},
            {"EMail Notification", [&](Context &c) { return new mail::ui::BrowseEMailEvents(c, session()); }},
            {"EMail Templates", [&](Context &c) { return new mail::ui::BrowseEMailTemplates(c, session()); }},
            {"Mass EMails", [&](Context &c) { return new mail::ui::BrowseMassEMails(c, session()); }},
        },
        true));
}

// The windows of their own that the program's contexts run.
TEST_P(AltKeysWalk, TheWindowsOfTheirOwnGiveEachLetterOneControl)
{
    using namespace core::ui;
    const QString userIni = m_bugsUser.userIniPath;
    expectNoFaults(walk(
        {
            {"Options", [&](Context &c) { return new masterdata::ui::OptionsWindow(c, session()); }},
            {"User Settings", [&](Context &c) { return new UserSettingsWindow(c, userIni, {}, true); }},
            {"Tip of the Day", [&](Context &c) { return new TipOfTheDayWindow(c, session(), userIni); }},
            {"Key Features", [&](Context &c) { return new DemoFeaturesWindow(c, userIni, false); }},
            {"Feedback", [&](Context &c) { return new FeedbackWindow(c); }},
            {"About", [&](Context &c) { return new AboutWindow(c); }},
            {"System routines", [&](Context &c) { return new SystemroutinenWindow(c, {}); }},
            {"Data conversion", [&](Context &c) { return new DatenkonvertierenWindow(c); }},
            {"Hot keys", [&](Context &c) { return new HotKeysFortschrittWindow(c); }},
            {"Warning",
             [&](Context &c) {
                 return new MaintenanceNotice(c, MaintenanceNotice::Kind::Warning, QStringLiteral("Backup"),
                                              QStringLiteral("ADM"), 6000);
             }},
            {"Close-down",
             [&](Context &c) {
                 return new MaintenanceNotice(c, MaintenanceNotice::Kind::CloseDown, QString(),
                                              QStringLiteral("ADM"), 6000);
             }},
            {"Reports",
             [&](Context &c) {
                 return new reports::ui::BrowseReports(
                     c, session(), core::ReportRequest(core::ReportType::Issues), userIni);
             }},
            {"Duplicate report", [&](Context &c) { return new reports::ui::DuplicateReport(c, session()); }},
            {"Report designer",
             [&](Context &c) {
                 return new report::ui::ReportDesigner(
                     c, m_dir.file(QStringLiteral("issues.tpl")), report::ProjectType::List,
                     {QStringLiteral("Bugs.ID"), QStringLiteral("Bugs.Title")});
             }},
            {"Send EMail",
             [&](Context &c) { return new mail::ui::SendEMail(c, session(), QString(), nullptr); }},
            {"HTML toolbar", [&](Context &c) { return new mail::ui::HtmlToolbar(c); }},
            {"HTML table", [&](Context &c) { return new mail::ui::HtmlTableDialog(c); }},
            {"Addressbook",
             [&](Context &c) { return new mail::ui::Addressbook(c, core::AddressbookMode::Addresses, {}); }},
            {"Select field",
             [&](Context &c) {
                 return new mail::ui::SelectFields(c, core::FieldWrap::Caret, core::FieldSet::Issue);
             }},
        },
        false));
}

// The dialogs that are no window of a context: those a list opens, the calendar, the data path,
// and the text search, which runs a loop of its own until it is answered (the mass update's
// fields, beside OK and Cancel, take no keys).
TEST_P(AltKeysWalk, TheDialogsGiveEachLetterOneControl)
{
    QStringList faults;
    for (const bool german : {true, false}) {
        speak(german);
        const QString language = german ? QStringLiteral("German, ") : QStringLiteral("English, ");
        QPointer<ui::WindowManager> issues;
        ASSERT_TRUE(m_registry
                        .start([&](Context &c) {
                            issues = new issues::ui::BrowseBugs(c, session(), m_bugsUser);
                            issues->open();
                        })
                        .ok());
        drainEvents();
        ASSERT_TRUE(issues);
        auto &list = static_cast<listext::ui::ListWindow &>(*issues).currentList().xplore();
        std::vector<issues::ActiveFilter> filters{{QStringLiteral("BUG:Status"), QStringLiteral("Status"),
                                                   QStringLiteral("="), QStringLiteral("Open")}};
        const std::vector<std::pair<const char *, std::function<std::unique_ptr<QWidget>()>>> dialogs = {
            {"List properties", [&] { return std::make_unique<listext::ui::ListPropertiesWindow>(list); }},
            {"Column colours",
             [&] {
                 return std::make_unique<listext::ui::ColumnColorsWindow>(list, QStringLiteral("BUG:Status"));
             }},
            {"Graph options",
             [&] {
                 return std::make_unique<listext::ui::GraphOptionsWindow>(IniFile(m_bugsUser.userIniPath));
             }},
            {"Void filters", [&] { return std::make_unique<issues::ui::VoidFilters>(filters); }},
            {"Calendar", [&] { return std::make_unique<core::ui::CalendarDialog>(0); }},
            {"Data path",
             [&] {
                 return std::make_unique<masterdata::ui::Paths>(Request::Change,
                                                                m_dir.file(QStringLiteral("PATHS.db")));
             }},
        };
        for (const auto &[name, make] : dialogs) {
            std::unique_ptr<QWidget> dialog = make();
            dialog->show();
            drainEvents();
            for (const QString &clash : mnemonicClashes(dialog.get()))
                faults << language + QString::fromUtf8(name) + QStringLiteral(": ") + clash;
        }
        QWidget *parent = issues->window();
        faults << whileUp(language + QStringLiteral("Text search: "),
                          [&] { listext::ui::SflSuchen::ask(parent); });
        m_registry.post(issues->context().number(), Events::CloseWindow);
        drainEvents();
    }
    expectNoFaults(faults);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, AltKeysWalk, ::testing::Values(data::StoreKind::Sqlite), tarvoStoreName);

} // namespace
} // namespace tarvo::test
