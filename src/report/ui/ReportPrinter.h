#pragma once

#include "report/ReportDocument.h"

#include <QString>

class QPrinter;
class QWidget;

namespace tarvo::report::ui {

// The printer target: a report's pages to a printer of the system (CUPS).
class ReportPrinter final {
  public:
    // Whether the system has a printer at all.
    static bool hasPrinter();
    // Prints the pages, after the printer dialog when asked for: 0, -11 without a printer, -99
    // when the dialog was cancelled, -12 when the printer failed.
    static int print(const ReportDocument &document, const QString &title, QWidget *parent, bool dialog);
    // Prints the pages on the printer as the user set it up before (printer, copies, range).
    static int print(const ReportDocument &document, const QString &title, QPrinter &printer);
};

} // namespace tarvo::report::ui
