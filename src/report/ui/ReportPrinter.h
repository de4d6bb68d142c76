#pragma once

#include "report/PageSink.h"
#include "report/ReportDocument.h"

#include <QString>

#include <memory>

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
    // A printer that takes a print's pages as they are made: the one the user set up before, or the
    // system's default when there is none (null). The print goes to the printer on commit; dropped
    // before that, the printer's job is aborted. A page the printer refuses is -12.
    static std::unique_ptr<PageSink> open(std::unique_ptr<QPrinter> printer, QSizeF pageSize,
                                          const QString &title);
};

} // namespace tarvo::report::ui
