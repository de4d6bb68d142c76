/*
 * Gives each master-data call the not-available notice and the answer of a cancelled window. paths
 * stores nothing, the picker and the program selection return empty values, and every form's done
 * runs at once with Cancelled.
 */
#include "core/services/MasterDataStandIn.h"

#include "core/services/NotAvailable.h"
#include "platform/runtime/Context.h"

namespace tarvo::core {

bool MasterDataStandIn::paths(Request)
{
    NotAvailable::say();
    // false tells the caller that no folder was stored, so it does not read the path file again.
    return false; // nothing stored
}
void MasterDataStandIn::options()
{
    NotAvailable::say();
}
void MasterDataStandIn::browseCustomer()
{
    NotAvailable::say();
}
CustomerPick MasterDataStandIn::pickCustomer(int, qint64)
{
    NotAvailable::say();
    return {}; // nothing chosen
}
void MasterDataStandIn::browseReleaseNotes()
{
    NotAvailable::say();
}
void MasterDataStandIn::accessAdministration(int)
{
    NotAvailable::say();
}
QString MasterDataStandIn::programSelect(Request, const QString &)
{
    NotAvailable::say();
    return {}; // cancelled
}
void MasterDataStandIn::updatePrograms(int, SubRecordCall, RecordFormDone done)
{
    NotAvailable::say();
    // Row 0 goes with Cancelled, so no stored record is reported back to the caller.
    if (done)
        done(Response::Cancelled, 0);
}
void MasterDataStandIn::updateProgramRelease(int, SubRecordCall, RecordFormDone done)
{
    NotAvailable::say();
    if (done)
        done(Response::Cancelled, 0);
}
void MasterDataStandIn::updateProgramFiles(int, SubRecordCall, RecordFormDone done)
{
    NotAvailable::say();
    if (done)
        done(Response::Cancelled, 0);
}
void MasterDataStandIn::updateWebLinks(int, qint32, FormDone done)
{
    NotAvailable::say();
    if (done)
        done(Response::Cancelled);
}

} // namespace tarvo::core
