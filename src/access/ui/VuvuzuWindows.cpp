// The boundary functions that open the library's windows.
#include "access/AccessMessages.h"
#include "access/AccessSession.h"
#include "access/LoginService.h"
#include "access/Vuvuzu.h"
#include "access/ui/ImportProgress.h"
#include "access/ui/VuvuzuAdministration.h"
#include "access/ui/Vuvuzu_BrowseUsers.h"
#include "access/ui/Vuvuzu_ChangePassword.h"
#include "access/ui/Vuvuzu_Login.h"
#include "access/ui/Vuvuzu_TPSFIX.h"

#include <QPointer>

namespace tarvo::access {

// Returns 1 when somebody is logged in afterwards and 0 otherwise. prepare() can settle the login
// either way without building a window.
quint8 VUVUZU_LOGIN(const QString &securityFile, const QString &language, const QString &information)
{
    // Stays null until the dialog exists, so the show callback does nothing before then. It
    // becomes null again when the dialog is destroyed, before the service that holds the callback.
    QPointer<Vuvuzu_Login> window;
    LoginService service(
        [](const QString &code, bool master, const QString &verifiedPassword) {
            // Forced change after login. The password that was just checked is passed on, so the
            // dialog asks only for the new one.
            Vuvuzu_ChangePassword::run(code, master, true, nullptr, verifiedPassword);
        },
        [&window] {
            // Brings up a login window that run() kept hidden, for example during an automatic
            // login that was refused.
            if (window && !window->isVisible())
                window->show();
        },
        [](AccessRepository &repository, const QString &file) {
            (void)ImportProgress::import(repository, file);
        });
    switch (service.prepare(securityFile, language, information)) {
    case LoginService::Start::NobodyLoggedIn:
        return 0;
    case LoginService::Start::LoggedInWithoutWindow:
        return 1;
    case LoginService::Start::ShowWindow:
        break;
    }
    Vuvuzu_Login dialog(service);
    window = &dialog;
    const bool loggedIn = dialog.run();
    // The service is told the outcome only after the dialog has closed.
    service.finish(loggedIn);
    return loggedIn ? 1 : 0;
}

void VUVUZU_CHANGEPASSWORD(const QString &userCode, int forced)
{
    // Forced only when the flag is exactly 1. Any other value lets the user cancel.
    Vuvuzu_ChangePassword::run(userCode, false, forced == 1, nullptr);
}

QString VUVUZU_BROWSEUSERS(const QString &userCode)
{
    return Vuvuzu_BrowseUsers::choose(userCode, nullptr);
}

void VUVUZU()
{
    // Only an administrator or the master access runs the administration; with every check
    // switched off nobody logs in, and the administration stays reachable to switch them on.
    const SessionState s = AccessSession::state();
    if (!s.masterLogin && !s.isAdmin && !s.options.disableSecCheck) {
        AccessMessages::refuse(
            {QStringLiteral("Sie besitzen nicht die Berechtigung für die Vuvuzusverwaltung!")});
        return;
    }
    VuvuzuAdministration window;
    window.exec();
}

void VUVUZU_TPSFIX()
{
    Vuvuzu_TPSFIX window;
    window.exec();
}

} // namespace tarvo::access
