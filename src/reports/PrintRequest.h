#pragma once

#include "core/services/ReportServices.h"

#include <QString>

#include <vector>

namespace tarvo::data {
class View;
}

namespace tarvo::reports {

// What the report list hands the print job besides the definition: the report type, the calling
// list's view, the tagged issues and the query description.
struct PrintRequest {
    core::ReportType reportType = core::ReportType::Issues; // a stored type: never CurrentIssueOnly
    bool designer = false;
    QString queryDescription;
    // Customers, programs and rules: the records printed; issues: the order in which the tagged
    // issues print.
    data::View *view = nullptr;
    std::vector<qint64> taggedIssues;
    bool currentIssueOnly = false; // issues: only the issue in the Bugs buffer
    // Where relative layout files are found (the data folder) and where the attachment copy of
    // the attachment sheet goes.
    QString layoutFolder;
    QString temporaryFolder;
    bool german = false;
    int contextNumber = 0;
};

} // namespace tarvo::reports
