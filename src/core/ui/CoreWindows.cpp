/*
 * Registers, under fixed names, the procedures the frame calls to open the core's windows; install
 * must run before the frame can start any of them. Each procedure builds its window on the heap
 * and opens it, reading the data session, the current user's ini path or the settings record at
 * the moment it is called. About and Systemroutinen go through startOwn and run on a new context
 * from the caller's registry; the others open on the calling context.
 */
#include "core/ui/CoreWindows.h"

#include "core/conversions/Corrections.h"
#include "core/conversions/HotKeysFortschritt.h"
#include "core/frame/FrameProcedures.h"
#include "core/startup/SettingsRecord.h"
#include "core/startup/TarvoData.h"
#include "core/ui/ConversionWindows.h"
#include "core/ui/help/AboutWindow.h"
#include "core/ui/help/DemoFeaturesWindow.h"
#include "core/ui/help/FeedbackWindow.h"
#include "core/ui/help/TipOfTheDayWindow.h"
#include "core/ui/system/SystemroutinenWindow.h"
#include "core/ui/usersettings/UserSettingsWindow.h"
#include "core/usersettings/MailProfiles.h"
#include "core/usersettings/UserIni.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramInfo.h"

namespace tarvo::core::ui {

namespace {

// A window that runs on the caller's context in the original takes a context of its own here, so
// that the events posted to the frame while it is open still reach the frame.
template <class Make> void startOwn(Context &caller, Make make)
{
    // Without a registry on the caller nothing opens and nothing is reported; a failed start is
    // shown as an error. make is copied into the started function and called with the new context.
    if (ContextRegistry *registry = caller.registry())
        if (Result<int> started = registry->start([make](Context &context) { make(context)->open(); });
            !started)
            tarvo::data::showError(started.error());
}

void resortStatusSort(Context &context)
{
    // Handed to the system routines window as its callback; without a data session it does
    // nothing.
    data::Session *session = TarvoData::session(context);
    if (!session)
        return;
    ConversionWindows windows(context);
    // Errors from the correction are shown here, since the callback returns nothing.
    if (Result<void> done = HotKeysFortschritt(*session, kStatusSortCorrection, &windows); !done)
        tarvo::data::showError(done.error());
}

void tipOfTheDay(Context &context)
{
    // Without a session no tip window opens, and no message is shown.
    if (data::Session *session = TarvoData::session(context))
        (new TipOfTheDayWindow(context, *session, currentUserIniPath()))->open();
}

} // namespace

void CoreWindows::install()
{
    FrameProcedures::set(QStringLiteral("Tip_of_the_Day"), &tipOfTheDay);
    // About runs on a context of its own; the feedback and key features windows below open on the
    // caller's.
    FrameProcedures::set(QStringLiteral("About"), [](Context &caller) {
        startOwn(caller, [](Context &context) { return new AboutWindow(context); });
    });
    FrameProcedures::set(QStringLiteral("Feedback"),
                         [](Context &context) { (new FeedbackWindow(context))->open(); });
    FrameProcedures::set(QStringLiteral("Demo_Features"), [](Context &context) {
        (new DemoFeaturesWindow(context, currentUserIniPath(),
                                SettingsRecord::instance().values().isGerman()))
            ->open();
    });
    FrameProcedures::set(QStringLiteral("Systemroutinen"), [](Context &caller) {
        startOwn(caller,
                 [](Context &context) { return new SystemroutinenWindow(context, &resortStatusSort); });
    });
    FrameProcedures::set(QStringLiteral("UserSettings"), [](Context &context) {
        // Mail type 1 hands mail to the system's mail command, whose accounts are the profiles.
        const bool mailCommand = SettingsRecord::instance().values().emailType() == 1;
        (new UserSettingsWindow(context, currentUserIniPath(), MailProfiles::available(), mailCommand))
            ->open();
    });
}

} // namespace tarvo::core::ui
