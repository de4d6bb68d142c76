#pragma once

#include <QtGlobal>

namespace tarvo::reports {

// What the report list leaves for the definition form: one set for the whole process, written when
// the list opens and while its selection moves; the next list overwrites it. What a print prints
// travels in its request, not here.
struct ReportGlobals final {
    // Type_loc: the report type the list shows (11 already mapped to 1).
    qint32 typeLoc = 0;
    // ReportSelectedSort: the sort number of the definition selected in the list (0 when none).
    qint32 selectedSort = 0;

    static ReportGlobals &instance();
};

} // namespace tarvo::reports
