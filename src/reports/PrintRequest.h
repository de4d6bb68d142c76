#pragma once

#include "core/services/ReportServices.h"
#include "platform/data/Record.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarvo::reports {

// What the report list hands the print job besides the definition: the report type and the
// records printed, as values, the query description and where the files go.
struct PrintRequest {
    core::ReportType reportType = core::ReportType::Issues; // a stored type: never CurrentIssueOnly
    bool designer = false;
    QString queryDescription;
    // Customers, programs and rules: the records printed (none: the whole file in its natural
    // order); issues: the order in which the tagged issues print.
    std::optional<core::ReportRows> rows;
    std::vector<qint64> taggedIssues;
    // Issues: this issue alone, in place of the tagged ones (the issue form's record).
    // Attachment sheet: the attachment's issue as its caller holds it; without it the stored one.
    std::optional<data::Record> issue;
    // Attachment sheet: the attachment printed.
    std::optional<data::Record> attachment;
    // Where relative layout files are found (the data folder) and where the attachment copy of
    // the attachment sheet goes.
    QString layoutFolder;
    QString temporaryFolder;
    bool german = false;
    int contextNumber = 0;
};

} // namespace tarvo::reports
