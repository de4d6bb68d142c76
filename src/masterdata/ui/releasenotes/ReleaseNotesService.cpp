/*
 * Opens the Release Notes window in its own context, and only one at a time. A function-local
 * RunOnce shared by all calls holds the running window's context number. A second call posts
 * GainFocus to that context instead of starting another. In the new context, a missing data
 * session is reported and nothing opens. A window that fails to open is deleted later.
 */
#include "core/startup/TarvoData.h"
#include "masterdata/ui/MasterDataService.h"
#include "masterdata/ui/releasenotes/BrowseReleaseNotes.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramInfo.h"
#include "platform/runtime/RunOnce.h"
#include "platform/runtime/Translator.h"

namespace tarvo::masterdata {

void MasterDataService::browseReleaseNotes()
{
    ContextRegistry &registry = ContextRegistry::instance();
    static RunOnce slot(registry);
    // A running window comes to the front; no context is started for a window that would not open.
    if (const int running = slot.number()) {
        registry.post(running, Events::GainFocus);
        return;
    }
    // The lambda runs in the started context. If the start itself fails, the error is shown below.
    Result<int> started = registry.start([](Context &context) {
        data::Session *session = core::TarvoData::session(context);
        if (!session) {
            Messages::show(translated(QStringLiteral("The data files are not open.")),
                           ProgramInfo::productName(), MessageIcon::Exclamation);
            return;
        }
        auto *window = new ui::BrowseReleaseNotes(context, *session);
        // The window is tied to the slot, so later calls find it running.
        window->setRunOnce(&slot);
        if (!window->open())
            window->deleteLater();
    });
    if (!started)
        tarvo::data::showError(started.error());
}

} // namespace tarvo::masterdata
