/*
 * Returns the program folder's User.ini when no access services exist or their folder is empty;
 * otherwise the path comes from those services.
 */
#include "core/usersettings/UserIni.h"

#include "core/frame/FrameUserSettings.h"
#include "core/services/AccessServices.h"
#include "core/services/Services.h"
#include "platform/runtime/ProgramFolder.h"

namespace tarvo::core {

QString currentUserIniPath()
{
    const AccessServices *access = Services::access();
    if (!access || access->makOrdner().isEmpty())
        return ProgramFolder::filePath(QStringLiteral("User.ini"));
    return FrameUserSettings::userIniPath(*access);
}

} // namespace tarvo::core
