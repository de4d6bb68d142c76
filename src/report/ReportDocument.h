#pragma once

#include "report/ReportLayout.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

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
};

struct ReportPage {
    std::vector<PageItem> items;
};

// What a print produced: pages of drawn items that every target renders in its own way.
struct ReportDocument {
    QString title;
    QSizeF pageSize; // mm
    std::vector<ReportPage> pages;
};

} // namespace tarvo::report
