/*
 * Offers two routines: repairing the data files through AccessServices, and the injected Resort
 * callback. Both start from takeAccepted. Opening posts CloseWindow to the other started contexts
 * except toolbars. Close shuts this window and then either brings a still-running issue browse to
 * the front or starts a new one, recording its number in FrameGlobals.
 */
#include "core/ui/system/SystemroutinenWindow.h"

#include "core/frame/FrameGlobals.h"
#include "core/services/AccessServices.h"
#include "core/services/IssueServices.h"
#include "core/services/Services.h"
#include "core/ui/frame/FrameDialog.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/ui/AcceptedControls.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo::core::ui {

namespace {

// With autoDefault off, Return never starts a routine by accident.
QPushButton *routineButton(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

SystemroutinenWindow::SystemroutinenWindow(Context &context, Resort resort)
    : WindowManager(context, QStringLiteral("Systemroutinen")), m_resort(std::move(resort))
{
    auto *dialog = frameDialog();
    dialog->setObjectName(QStringLiteral("Systemroutinen"));
    dialog->setWindowTitle(QStringLiteral("System"));
    auto *rows = new QVBoxLayout(dialog);
    // A place stored while the texts were in the other language never cuts them.
    rows->setSizeConstraint(QLayout::SetMinimumSize);
    auto *warning = new QLabel(QStringLiteral("The following functions should only be used when you were "
                                              "instructed to use them by a Veltrax Support member."));
    warning->setObjectName(QStringLiteral("Warning"));
    warning->setWordWrap(true);
    warning->setMinimumWidth(380);
    rows->addWidget(warning);
    auto *repair =
        routineButton(QStringLiteral("RepairCorruptedFiles"), QStringLiteral("Repair corrupted files"));
    auto *resortButton =
        routineButton(QStringLiteral("ResortStatusSort"), QStringLiteral("Resort \"BUG:StatusSort\""));
    // Each routine button sits in its own group box, and its clicks go to takeAccepted.
    for (QPushButton *b : {repair, resortButton}) {
        auto *panel = new QGroupBox;
        auto *inside = new QVBoxLayout(panel);
        inside->addWidget(b);
        rows->addWidget(panel);
        acceptOn(b);
    }
    auto *close = routineButton(QStringLiteral("Close"), QStringLiteral("Close"));
    // Close is the default button, so Return closes the window and restarts the issue browse.
    close->setDefault(true);
    acceptOn(close);
    rows->addWidget(close, 0, Qt::AlignRight);
    setWindow(dialog);
}

bool SystemroutinenWindow::open()
{
    if (!WindowManager::open())
        return false;
    // Other windows are asked to close only after the base open succeeded. If it fails, nothing is
    // closed.
    closeOtherWindows();
    fitContents(window());
    activate();
    return true;
}

// Every window but the toolbars and this one goes, each as if the user closed it: a form that
// holds unsaved input asks its question and may stay.
void SystemroutinenWindow::closeOtherWindows()
{
    ContextRegistry *registry = context().registry();
    // Without a registry no window is asked to close.
    if (!registry)
        return;
    const FrameGlobals &globals = FrameGlobals::instance();
    // Skipped are numbers below FirstStartedNumber, this window's own number and any context that
    // FrameGlobals reports as a toolbar.
    for (int number : registry->numbers()) {
        if (number >= ContextRegistry::FirstStartedNumber && number != context().number() &&
            !globals.isToolbar(registry->ref(number)))
            registry->post(number, Events::CloseWindow);
    }
}

void SystemroutinenWindow::takeAccepted(const QString &controlName)
{
    static const tarvo::ui::AcceptedControl<SystemroutinenWindow> controls[] = {
        {"RepairCorruptedFiles",
         [](SystemroutinenWindow &) {
             // Without an access service the button does nothing.
             if (AccessServices *access = Services::access())
                 access->repairDataFiles();
         }},
        {"ResortStatusSort",
         [](SystemroutinenWindow &w) {
             // An empty Resort makes the button do nothing.
             if (w.m_resort)
                 w.m_resort(w.context());
         }},
        {"Close",
         [](SystemroutinenWindow &w) {
             // The window closes first; only then is the issue browse restarted or brought
             // forward.
             w.close();
             w.restartIssues();
         }},
    };
    (void)tarvo::ui::runAccepted(*this, controls, controlName);
}

// The issue browse comes back; one that stayed open (its form kept the user's input) is brought to
// the front instead of opening a second.
void SystemroutinenWindow::restartIssues()
{
    FrameGlobals &globals = FrameGlobals::instance();
    ContextRegistry *registry = context().registry();
    // A thread number of 0 means no browse is recorded. A recorded one counts as running only
    // while its context exists, has a receiver and lists the "BrowseBugs" procedure. Otherwise a
    // new browse starts and its number replaces the stored one.
    if (registry && globals.browseBugsThread() != 0) {
        const Context *running = registry->context(globals.browseBugsThread());
        if (running && running->hasReceiver() &&
            running->procedures().contains(QStringLiteral("BrowseBugs"))) {
            registry->post(globals.browseBugsThread(), Events::GainFocus);
            return;
        }
    }
    globals.setBrowseBugsThread(Services::issues()->browseBugs());
}

} // namespace tarvo::core::ui
