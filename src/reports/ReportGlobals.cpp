/*
 * Holds the one ReportGlobals of the process.
 */
#include "reports/ReportGlobals.h"

namespace tarvo::reports {

ReportGlobals &ReportGlobals::instance()
{
    static ReportGlobals globals;
    return globals;
}

} // namespace tarvo::reports
