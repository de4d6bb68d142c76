/*
 * Looks up the caller's context by its number and that context's data-file session; when either is
 * missing, tells the user and reports Cancelled to the callback.
 */
#include "core/services/CalledForm.h"

#include "core/startup/TarvoData.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"

namespace tarvo::core {

CalledForm CalledForm::of(int contextNumber, const FormDone &done)
{
    CalledForm called;
    called.context = ContextRegistry::instance().context(contextNumber);
    // Without a context the session stays null, so the test below fails.
    called.session = called.context ? TarvoData::session(*called.context) : nullptr;
    if (called)
        return called;
    Messages::show(translated(QStringLiteral("The data files are not open.")), QStringLiteral("Tarvo"),
                   MessageIcon::Exclamation);
    if (done)
        done(Response::Cancelled);
    // An empty `done` is allowed; the result is a null CalledForm.
    return {};
}

} // namespace tarvo::core
