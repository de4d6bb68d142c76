#pragma once

#include "report/ReportDocument.h"

#include <vector>

namespace tarvo::report {

// One thing a flowing export (HTML, RTF) writes of a page: a page object, or a table with all its
// cells on the page.
struct PageBlock {
    const PageItem *item = nullptr;      // a page object; null for a table
    std::vector<const PageItem *> cells; // a table's cells, in the order they were drawn
};

// The page's objects and tables in the order a reader meets them on the page: from top to bottom,
// and from left to right where they start at the same height. A table starts at its first cell's
// top left corner. Things at the same place keep the order they were drawn in.
std::vector<PageBlock> readingOrder(const ReportPage &page);

} // namespace tarvo::report
