/*
 * Shows the not-available notice for the report list, and nothing prints.
 */
#include "core/services/ReportStandIn.h"

#include "core/services/NotAvailable.h"

namespace tarvo::core {

void ReportStandIn::browseReports(int, const ReportRequest &)
{
    NotAvailable::say();
}

} // namespace tarvo::core
