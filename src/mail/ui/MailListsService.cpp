/*
 * Opens the lists of notification rules and of mass e-mails, each at most once. Each list is run
 * in a context of its own, and each service method keeps its own static RunOnce slot. While a list
 * is running, a repeated call only sends that context a GainFocus event.
 */
#include "core/startup/TarvoData.h"
#include "mail/ui/BrowseEMailEvents.h"
#include "mail/ui/BrowseMassEMails.h"
#include "mail/ui/MailService.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/RunOnce.h"
#include "platform/runtime/Translator.h"

namespace tarvo::mail {

namespace {

// Opens one list window at a time in a context of its own: a second start brings it to the front.
template <typename Window> void browseOnce(RunOnce &slot, const QString &procedure)
{
    ContextRegistry &registry = ContextRegistry::instance();
    // A non-zero number is the context where this window already runs.
    if (const int running = slot.number()) {
        registry.post(running, Events::GainFocus);
        return;
    }
    // The slot is captured by reference because it is a function-local static in each caller and
    // outlives this call; the procedure name is copied.
    Result<int> started = registry.start([&slot, procedure](Context &context) {
        data::Session *session = core::TarvoData::session(context);
        if (!session) {
            Messages::show(translated(QStringLiteral("The data files are not open.")), procedure,
                           MessageIcon::Exclamation);
            return;
        }
        auto *window = new Window(context, *session);
        // Hands the window the slot that the check at the top reads on the next call.
        window->setRunOnce(&slot);
        // A window that fails to open is released with deleteLater rather than deleted at once.
        if (!window->open())
            window->deleteLater();
    });
    // A context that cannot be started is reported under the procedure's name.
    if (!started)
        tarvo::data::showError(started.error(), {}, procedure);
}

} // namespace

void MailService::browseEMailEvents()
{
    // Each list has its own slot, so the two lists can be open side by side.
    static RunOnce slot(ContextRegistry::instance());
    browseOnce<ui::BrowseEMailEvents>(slot, QStringLiteral("BrowseEMailEvents"));
}

void MailService::browseMassEMails()
{
    static RunOnce slot(ContextRegistry::instance());
    browseOnce<ui::BrowseMassEMails>(slot, QStringLiteral("BrowseMassEMails"));
}

} // namespace tarvo::mail
