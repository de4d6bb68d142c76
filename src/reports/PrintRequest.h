#pragma once

#include <QString>

#include <vector>

namespace tarvo::data {
class View;
}

namespace tarvo::reports {

// What the report list hands the print job besides the definition: the report type, the calling
// list's view, the tagged issues and the query description.
struct PrintRequest {
    int reportType = 1; // 1 issues, 2 customers, 3 programs, 4 notification rules, 5 attachment sheet
    bool designer = false;
    QString queryDescription;
    // Types 2 to 4: the records printed; type 1: the order in which the tagged issues print.
    data::View *view = nullptr;
    std::vector<qint64> taggedIssues;
    bool currentIssueOnly = false; // type 1: only the issue in the Bugs buffer
    // Where relative layout files are found (the data folder) and where the attachment copy of
    // the attachment sheet goes.
    QString layoutFolder;
    QString temporaryFolder;
    bool german = false;
    int contextNumber = 0;
};

} // namespace tarvo::reports
