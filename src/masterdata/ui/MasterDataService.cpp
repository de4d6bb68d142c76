/*
 * Implements the core's master-data service. A path request goes to the dialog function given at
 * construction. The access administration first writes the access button captions into Vuvuzu.ini
 * in the program folder, then runs the access library's administration and refills the user list
 * from it.
 */
#include "masterdata/ui/MasterDataService.h"

#include "core/frame/UserList.h"
#include "core/services/AccessServices.h"
#include "core/services/Services.h"
#include "core/startup/SettingsRecord.h"
#include "masterdata/programs/AccessButtonCaptions.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramFolder.h"

namespace tarvo::masterdata {

MasterDataService::MasterDataService(std::function<bool(Request request)> paths) : m_paths(std::move(paths))
{
}

bool MasterDataService::paths(Request request)
{
    // An empty dialog function answers false, the same as a refused path.
    return m_paths && m_paths(request);
}

void MasterDataService::accessAdministration(int)
{
    IniFile vuvuzuIni(ProgramFolder::filePath(QStringLiteral("Vuvuzu.ini")));
    // A failed caption write is shown but does not stop the administration from running.
    if (auto written = writeAccessButtonCaptions(vuvuzuIni, core::SettingsRecord::instance().record());
        !written)
        tarvo::data::showError(written.error());
    core::AccessServices &access = *core::Services::access();
    access.administration();
    core::refillUserList(access);
}

} // namespace tarvo::masterdata
