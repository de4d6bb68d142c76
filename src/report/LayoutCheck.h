#pragma once

#include "report/ReportLayout.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tarvo::report {

// One thing that keeps a layout from being saved as it is: the object it concerns (its index in
// the layout; -1 the layout itself) and what is wrong, in the user's words.
struct LayoutProblem {
    int object = -1;
    QString text;
};

// The columns of a table: the most texts its header, its rows or its footer have.
qsizetype columnCount(const LayoutObject &table);
// Whether a table has a width for each of its columns; the layout reader refuses one that has not.
bool columnsHaveWidths(const LayoutObject &table);

// What the layout reader would refuse in this layout, object by object; empty when a file written
// from it reads back.
std::vector<LayoutProblem> layoutProblems(const ReportLayout &layout);

// The names in braces that are none of `known` (compared without regard to case) and no user
// variable of the layout, each once, in the order of the objects.
QStringList unknownNames(const ReportLayout &layout, const QStringList &known);

} // namespace tarvo::report
