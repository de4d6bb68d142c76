/*
 * Opens the customer browse in two ways: from the menu as one shared window run in a newly started
 * context, and as a modal picker that blocks in a local event loop until the user ends it and then
 * returns what was chosen. Both paths fetch the context's data session, showing a message when
 * none is open, and build the current user the same way. The picker reuses an existing context and
 * answers it with Completed or Cancelled, depending on whether anything was picked.
 */
#include "core/frame/FrameUserSettings.h"
#include "core/services/AccessServices.h"
#include "core/services/Services.h"
#include "core/startup/TarvoData.h"
#include "masterdata/ui/MasterDataService.h"
#include "masterdata/ui/customers/BrowseCustomer.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/Session.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/ProgramInfo.h"
#include "platform/runtime/RunOnce.h"
#include "platform/runtime/Translator.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>

namespace tarvo::masterdata {

namespace {

// The settings file is User.ini in the program folder when the user has no folder of their own,
// else the path the frame settings derive; prgId stays 0 here.
ui::BrowseCustomerUser currentUser()
{
    ui::BrowseCustomerUser user;
    core::AccessServices &access = *core::Services::access();
    user.mak = access.mak();
    user.userIniPath = access.makOrdner().isEmpty() ? ProgramFolder::filePath(QStringLiteral("User.ini"))
                                                    : core::FrameUserSettings::userIniPath(access);
    return user;
}

// Callers must stop on null, as the message has already been shown.
data::Session *sessionOf(Context &context)
{
    data::Session *session = core::TarvoData::session(context);
    if (!session)
        Messages::show(translated(QStringLiteral("The data files are not open.")), ProgramInfo::productName(),
                       MessageIcon::Exclamation);
    return session;
}

} // namespace

void MasterDataService::browseCustomer()
{
    // The one customer window of the program; a second start brings it to the front.
    static RunOnce once(ContextRegistry::instance());
    Result<int> started = ContextRegistry::instance().start([](Context &context) {
        data::Session *session = sessionOf(context);
        if (!session)
            return;
        // Request None opens the window as the plain browse, not the Select picker.
        context.setThreadRequest(Request::None);
        auto *browse = new ui::BrowseCustomer(context, *session, currentUser());
        browse->setRunOnce(&once);
        // Only a window that failed to open is scheduled for deletion here.
        if (!browse->open())
            browse->deleteLater();
    });
    if (!started)
        tarvo::data::showError(started.error());
}

core::CustomerPick MasterDataService::pickCustomer(int contextNumber, qint64 programId)
{
    Context *context = ContextRegistry::instance().context(contextNumber);
    data::Session *session = context ? sessionOf(*context) : nullptr;
    if (!session)
        return {};
    ui::BrowseCustomerUser user = currentUser();
    // The customers of the program, and those who bought nothing.
    user.prgId = programId;
    // Request Select makes the browse run as a picker limited to the given program.
    context->setThreadRequest(Request::Select);
    QPointer<ui::BrowseCustomer> picker = new ui::BrowseCustomer(*context, *session, user);
    // The window must outlive its close so that picked() can still be read; it is deleted at the
    // end of this function.
    picker->setDeleteOnClose(false);
    QEventLoop loop;
    core::CustomerPick picked;
    const bool opened = picker->openModal(QApplication::activeWindow(), [&](int) {
        if (picker)
            picked = picker->picked();
        loop.quit();
    });
    // quit() on a loop that is not running has no effect, so exec() would block for good if the
    // window had already ended; the loop runs only while the picker is still open.
    if (opened && picker && picker->isOpen())
        loop.exec();
    context->setThreadResponse(picked.from != core::CustomerPick::From::Nothing ? Response::Completed
                                                                                : Response::Cancelled);
    // If the window was already destroyed, data() is null and the delete does nothing.
    delete picker.data();
    return picked;
}

} // namespace tarvo::masterdata
