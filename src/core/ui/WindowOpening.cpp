/*
 * Connects the platform's window manager and form frame to the program's services. install
 * registers prepare as the hook that each opening window passes through and sendRefresh as the
 * route for a form's refresh notice; uninstall clears both. prepare either translates the window
 * or separates its Alt keys, depending on the settings' language, and then lets the access
 * services decide each rights key.
 */
#include "core/ui/WindowOpening.h"

#include "core/services/AccessServices.h"
#include "core/services/RefreshNotices.h"
#include "core/services/Services.h"
#include "core/startup/SettingsRecord.h"
#include "platform/ui/AltKeys.h"
#include "platform/ui/FormFrame.h"
#include "platform/ui/TranslateWindow.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/WindowRights.h"

namespace tarvo::core::ui {

void WindowOpening::install()
{
    tarvo::ui::WindowManager::setOpenHook(&WindowOpening::prepare);
    tarvo::ui::FormFrame::setRefreshSender(&WindowOpening::sendRefresh);
}

void WindowOpening::uninstall()
{
    tarvo::ui::WindowManager::setOpenHook({});
    tarvo::ui::FormFrame::setRefreshSender({});
}

void WindowOpening::sendRefresh(const QString &files)
{
    if (RefreshNotices *notices = Services::refreshNotices())
        notices->sendRefresh(files);
}

void WindowOpening::prepare(tarvo::ui::WindowManager &manager)
{
    // A German session translates the window, and any other language only has its Alt keys
    // separated; no window gets both.
    if (SettingsRecord::instance().values().isGerman())
        tarvo::ui::translateWindow(manager.window());
    else
        tarvo::ui::AltKeys::separate(manager.window());
    if (AccessServices *access = Services::access())
        tarvo::ui::WindowRights::apply(manager,
                                       [access](const QString &key) { return access->checkControl(key); });
}

} // namespace tarvo::core::ui
