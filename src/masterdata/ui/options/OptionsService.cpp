/*
 * Opens the Options window in a context started through the context registry. Without an open data
 * session it shows a message and opens nothing. A window whose open fails is deleted later. A
 * failure to start the context is shown as an error.
 */
#include "core/startup/TarvoData.h"
#include "masterdata/ui/MasterDataService.h"
#include "masterdata/ui/options/OptionsWindow.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramInfo.h"
#include "platform/runtime/Translator.h"

namespace tarvo::masterdata {

void MasterDataService::options()
{
    Result<int> started = ContextRegistry::instance().start([](Context &context) {
        data::Session *session = core::TarvoData::session(context);
        if (!session) {
            Messages::show(translated(QStringLiteral("The data files are not open.")),
                           ProgramInfo::productName(), MessageIcon::Exclamation);
            return;
        }
        auto *window = new ui::OptionsWindow(context, *session);
        if (!window->open())
            window->deleteLater();
    });
    if (!started)
        tarvo::data::showError(started.error());
}

} // namespace tarvo::masterdata
