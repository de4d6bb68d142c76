#pragma once

#include <QtGlobal>

namespace tarvo::data {
class View;
}

namespace tarvo::reports {

// What the report list leaves for the print job: one set for the whole process, written when the
// list opens and while its selection moves; the next list overwrites it.
struct ReportGlobals final {
    // Type_loc: the report type the list shows (11 already mapped to 1).
    qint32 typeLoc = 0;
    // ReportCurrentBugOnly: the list was opened for the current issue only.
    bool currentBugOnly = false;
    // ReportView: the caller's view of the records to print; null when none.
    const data::View *view = nullptr;
    // ReportSelectedSort: the sort number of the definition selected in the list (0 when none).
    qint32 selectedSort = 0;

    static ReportGlobals &instance();
};

} // namespace tarvo::reports
