#pragma once

#include "report/ReportLayout.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace tarvo::report {

// One thing drawn on a page, with its texts already filled in; positions in millimetres from the
// page's top left corner.
struct PageItem {
    enum class Kind { Text, Html, Picture, Line, Rect, Cell };
    Kind kind = Kind::Text;
    QRectF rect;
    TextFont font;
    HAlign align = HAlign::Left;
    QString text; // Picture: the resolved picture file
    double pen = 0.3;
    // Cells: the table's name, the row on this page (-1 header, -2 footer) and the column.
    QString table;
    int row = 0;
    int column = 0;
    // Cells: the text wraps at the cell's width onto as many lines as its row grew to hold.
    bool wrap = false;
};

struct ReportPage {
    std::vector<PageItem> items;
};

class PageSpool;

// What a print produced: pages of drawn items that every target renders in its own way. A print
// for the printer or the preview keeps its pages in a temporary file as they are made (spooled),
// so that it holds one page at a time; the pages held in memory follow those.
struct ReportDocument {
    QString title;
    QSizeF pageSize; // mm
    std::vector<ReportPage> pages;
    std::shared_ptr<const PageSpool> spooled;

    std::size_t pageCount() const;
    // Gives every page in order, one at a time, until visit answers false; false then, or when a
    // spooled page cannot be read back.
    bool forEachPage(const std::function<bool(const ReportPage &)> &visit) const;
};

} // namespace tarvo::report
