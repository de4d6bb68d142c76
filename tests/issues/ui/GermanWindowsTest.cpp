/*
 * Opens each listed window offscreen in a German and then an English session and collects every
 * text that is cut off or in the other language. check() hands inBothLanguages() the text check,
 * plus the Alt key check for windows opened with insideFrame true; inBothLanguages() builds a
 * fresh frame for each pass, starts a context on m_registry that makes and opens the window, shows
 * it, runs the inspection and closes the window again. Each pass sets the frame's MDI area before
 * the window is made and clears it on every way out. Faults come back prefixed with their language
 * and go to expectNoFaults().
 */
#include "core/ui/frame/FrameMdi.h"
#include "core/ui/frame/FrameWindow.h"
#include "issues/ui/BrowseBugs.h"
#include "issues/ui/ProgramWindowsTest.h"
#include "issues/ui/form/UpdateBugs.h"
#include "mail/ui/BrowseEMailEvents.h"
#include "mail/ui/BrowseEMailTemplates.h"
#include "mail/ui/BrowseMassEMails.h"
#include "mail/ui/EMailPreview.h"
#include "mail/ui/UpdateEMailEvents.h"
#include "mail/ui/UpdateEMailTemplates.h"
#include "mail/ui/UpdateMassEMails.h"
#include "masterdata/ui/customers/BrowseCustomer.h"
#include "masterdata/ui/customers/UpdateCustomer.h"
#include "masterdata/ui/customers/UpdateCustomerPrograms.h"
#include "masterdata/ui/options/OptionsWindow.h"
#include "masterdata/ui/programs/UpdatePrograms.h"
#include "masterdata/ui/releasenotes/BrowseReleaseNotes.h"
#include "platform/runtime/Events.h"
#include "platform/ui/TranslateWindow.h"
#include "reports/ui/BrowseReports.h"
#include "reports/ui/UpdateReport.h"
#include "support/Mnemonics.h"
#include "support/TestFolder.h"
#include "support/WindowTextFaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>

#include <functional>

namespace tarvo::test {
namespace {

// Every window built so far, opened offscreen as the program opens it, in a German session and in
// an English one: each shows its texts whole and none in the other language.
class GermanWindowsTest : public ProgramWindowsTest {
  protected:
    // What is found in a window shown in one language, with the frame's menu bar in that language.
    using Inspect = std::function<QStringList(ui::WindowManager &window, bool german, const QMenuBar &menus)>;

    // Opens a window on a context of its own in each language, shows it at its own size and
    // returns what `inspect` found, each fault named with its language.
    QStringList inBothLanguages(const std::function<ui::WindowManager *(Context &context)> &make,
                                const Inspect &inspect)
    {
        // Holds the faults of both passes, so one call reports German and English faults together.
        QStringList faults;
        // German runs first and English last, so after a call the session is left in English.
        for (const bool german : {true, false}) {
            speak(german);
            // Each fault of this pass gets this prefix, so a report says which language it came
            // from.
            const QString language = german ? QStringLiteral("German: ") : QStringLiteral("English: ");
            // The lists open inside the frame, whose menu bar is shown with them.
            core::ui::FrameWindow frame;
            // Only the German frame is translated; the English frame keeps the texts it was built
            // with.
            if (german)
                ui::translateWindow(&frame);
            // Set before the context starts, so a list made in it opens inside this frame; the
            // frame is local to the pass and goes at its end, so the area is set back to null on
            // both exits below.
            core::ui::FrameMdi::setArea(frame.mdiArea());
            frame.resize(1280, 960);
            frame.show();
            // QPointer turns null if the window is destroyed, and null here means the window did
            // not open.
            QPointer<ui::WindowManager> window;
            // The window is made and opened inside the context's start; a failed open leaves the
            // pointer null.
            auto started = m_registry.start([&](Context &c) {
                window = make(c);
                if (window && !window->open())
                    window = nullptr;
            });
            // EXPECT rather than ASSERT, so a failed start still lets the pass report that the
            // window did not open.
            EXPECT_TRUE(started.ok());
            drainEvents();
            // Records the missing window, clears the area and goes on with the other language
            // instead of ending the test.
            if (!window) {
                core::ui::FrameMdi::setArea(nullptr);
                faults << language + QStringLiteral("the window did not open");
                continue;
            }
            QWidget *shown = window->frame();
            // A window inside the frame is maximized to fill the frame's 1280 by 960; any other
            // window is shown at its own size.
            if (qobject_cast<QMdiSubWindow *>(shown))
                shown->showMaximized();
            else
                shown->show();
            drainEvents();
            // The inspection sees the frame's menu bar in the same language as the window.
            for (const QString &fault : inspect(*window, german, *frame.menuBar()))
                faults << language + fault;
            // The close is drained before the pass ends, so the window is gone before its frame is
            // destroyed.
            m_registry.post(window->context().number(), Events::CloseWindow);
            drainEvents();
            core::ui::FrameMdi::setArea(nullptr);
        }
        return faults;
    }

    // Each window shows its texts whole and none in the other language; a window shown inside the
    // frame takes no Alt key of the frame's menus.
    QStringList check(const std::function<ui::WindowManager *(Context &context)> &make,
                      bool insideFrame = false)
    {
        return inBothLanguages(make, [&](ui::WindowManager &window, bool german, const QMenuBar &menus) {
            // The check flips with the pass: in German it looks for texts that are still
            // untranslated, in English for German words.
            QStringList faults =
                windowTextFaults(window.window(), german ? WrongLanguage(untranslated) : germanIn());
            // Only a window inside the frame shares Alt keys with the frame's menu bar, so only
            // then are clashes looked for.
            if (insideFrame)
                faults << mnemonicClashes(window.window(), &menus, true);
            return faults;
        });
    }
};

TEST_P(GermanWindowsTest, TheIssueBrowseShowsEveryTranslatedTextInGermanAndWhole)
{
    // The issue browse is a list shown inside the frame, so its Alt keys are checked too.
    expectNoFaults(
        check([&](Context &c) { return new issues::ui::BrowseBugs(c, session(), m_bugsUser); }, true));
}

TEST_P(GermanWindowsTest, TheIssueFormShowsEveryTranslatedTextInGermanAndWhole)
{
    // Program 1 and category 1 give the form an issue to be added under.
    issues::NewIssueValues values;
    values.prgId = 1;
    values.category = 1;
    expectNoFaults(check([&](Context &c) {
        // The request is set on the context before the form is built, so it opens as an insert.
        c.setThreadRequest(Request::Insert);
        return new issues::ui::UpdateBugs(c, session(), settings(), values);
    }));
}

TEST_P(GermanWindowsTest, TheCustomersShowEveryTranslatedTextInGermanAndWhole)
{
    expectNoFaults(check(
        [&](Context &c) { return new masterdata::ui::BrowseCustomer(c, session(), m_customerUser); }, true));
}

TEST_P(GermanWindowsTest, TheOptionsShowEveryTranslatedTextInGermanAndAllTabsWhole)
{
    expectNoFaults(check([&](Context &c) { return new masterdata::ui::OptionsWindow(c, session()); }));
}

TEST_P(GermanWindowsTest, TheCustomerFormShowsEveryTranslatedTextInGermanAndWhole)
{
    expectNoFaults(check([&](Context &c) {
        c.setThreadRequest(Request::Insert);
        return new masterdata::ui::UpdateCustomer(c, session());
    }));
}

// The customer's program: its button that starts the program for customer programs speaks German
// too, a word no other window has.
TEST_P(GermanWindowsTest, TheCustomerProgramFormShowsEveryTranslatedTextInGermanAndWhole)
{
    const auto make = [&](Context &c) {
        c.setThreadRequest(Request::Insert);
        return new masterdata::ui::UpdateCustomerPrograms(c, session());
    };
    // The usual check runs first; the German button text is checked on its own below.
    expectNoFaults(check(make));
    // The last pass of check() was English, so German is switched back on before the form is
    // opened again.
    speak(true);
    QPointer<ui::WindowManager> form;
    ASSERT_TRUE(m_registry
                    .start([&](Context &c) {
                        form = make(c);
                        // A failed open leaves the pointer null, which the ASSERT below reports.
                        if (!form->open())
                            form = nullptr;
                    })
                    .ok());
    drainEvents();
    ASSERT_TRUE(form);
    // The button is found by its object name.
    auto *run = form->window()->findChild<QPushButton *>(QStringLiteral("BUTTON9"));
    ASSERT_TRUE(run);
    // That caption must be the German one.
    EXPECT_EQ(run->text(), QStringLiteral("Ausführen..."));
    // The form's close is drained so it is gone before the next test.
    m_registry.post(form->context().number(), Events::CloseWindow);
    drainEvents();
}

TEST_P(GermanWindowsTest, TheProgramFormShowsEveryTranslatedTextInGermanAndWhole)
{
    expectNoFaults(check([&](Context &c) {
        c.setThreadRequest(Request::Insert);
        return new masterdata::ui::UpdatePrograms(c, session());
    }));
}

TEST_P(GermanWindowsTest, TheReleaseNotesShowEveryTranslatedTextInGermanAndWhole)
{
    expectNoFaults(
        check([&](Context &c) { return new masterdata::ui::BrowseReleaseNotes(c, session()); }, true));
}

TEST_P(GermanWindowsTest, TheMailWindowsShowEveryTranslatedTextInGermanAndWhole)
{
    expectNoFaults(check([&](Context &c) { return new mail::ui::BrowseEMailEvents(c, session()); }, true));
    expectNoFaults(check([&](Context &c) { return new mail::ui::BrowseMassEMails(c, session()); }, true));
}

TEST_P(GermanWindowsTest, TheMailFormsAndThePreviewShowEveryTranslatedTextInGermanAndWhole)
{
    expectNoFaults(check([&](Context &c) {
        c.setThreadRequest(Request::Insert);
        return new mail::ui::UpdateEMailEvents(c, session());
    }));
    expectNoFaults(check([&](Context &c) {
        c.setThreadRequest(Request::Insert);
        return new mail::ui::UpdateEMailTemplates(c, session());
    }));
    expectNoFaults(check([&](Context &c) {
        c.setThreadRequest(Request::Insert);
        return new mail::ui::UpdateMassEMails(c, session());
    }));
    expectNoFaults(check([&](Context &c) {
        // The preview gets a mail with an address, a subject and HTML as its format instead of an
        // insert request.
        mail::ui::EMailPreview::Setup setup;
        setup.mail.to = QStringLiteral("jane@example.com");
        setup.mail.subject = QStringLiteral("Issue 1");
        setup.mail.format = QStringLiteral("HTML");
        return new mail::ui::EMailPreview(c, setup);
    }));
}

TEST_P(GermanWindowsTest, TheReportFormShowsEveryTranslatedTextInGermanAndWhole)
{
    expectNoFaults(check([&](Context &c) {
        c.setThreadRequest(Request::Insert);
        return new reports::ui::UpdateReport(c, session(), QString());
    }));
}

TEST_P(GermanWindowsTest, TheReportListShowsEveryTranslatedTextInGermanAndWhole)
{
    expectNoFaults(check([&](Context &c) {
        // The report list is opened for issue reports with the user's ini file in the test folder.
        return new reports::ui::BrowseReports(c, session(), core::ReportRequest(core::ReportType::Issues),
                                              m_dir.file(QStringLiteral("User.ini")));
    }));
}

// An Alt key of the frame's menus opens its menu: no button of a window shown inside the frame
// (the lists with their panes and the program tree) takes it, in either language.
TEST_P(GermanWindowsTest, NoButtonOfAWindowInTheFrameTakesAnAltKeyOfTheMenus)
{
    // Each list shown inside the frame, with the name that begins its faults.
    const std::vector<std::pair<const char *, std::function<ui::WindowManager *(Context &)>>> windows = {
        {"issues", [&](Context &c) { return new issues::ui::BrowseBugs(c, session(), m_bugsUser); }},
        {"customers",
         [&](Context &c) { return new masterdata::ui::BrowseCustomer(c, session(), m_customerUser); }},
        {"release notes", [&](Context &c) { return new masterdata::ui::BrowseReleaseNotes(c, session()); }},
        {"mail events", [&](Context &c) { return new mail::ui::BrowseEMailEvents(c, session()); }},
        {"mail templates", [&](Context &c) { return new mail::ui::BrowseEMailTemplates(c, session()); }},
        {"mass mails", [&](Context &c) { return new mail::ui::BrowseMassEMails(c, session()); }},
    };
    QStringList clashes;
    // Each window runs through both languages; each clash is prefixed with the window's name and
    // then its language.
    for (const auto &[name, make] : windows)
        for (const QString &clash :
             inBothLanguages(make, [](ui::WindowManager &window, bool, const QMenuBar &menus) {
                 // Unlike check(), this inspection ignores the language and looks only for Alt key
                 // clashes.
                 return mnemonicClashes(window.window(), &menus, true);
             }))
            clashes << QString::fromLatin1(name) + QStringLiteral(", ") + clash;
    expectNoFaults(clashes);
}

// Runs on SQLite only; tarvoStoreName names the case.
INSTANTIATE_TEST_SUITE_P(Sqlite, GermanWindowsTest, ::testing::Values(data::StoreKind::Sqlite),
                         tarvoStoreName);

} // namespace
} // namespace tarvo::test
