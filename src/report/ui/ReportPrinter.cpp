#include "report/ui/ReportPrinter.h"

#include "report/PageRenderer.h"
#include "report/ResultCode.h"

#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace tarvo::report::ui {

bool ReportPrinter::hasPrinter()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

int ReportPrinter::print(const ReportDocument &document, const QString &title, QWidget *parent, bool dialog)
{
    if (!hasPrinter()) {
        return ResultCode::NoPrinter;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(document.pageSize, QPageSize::Millimeter));
    if (dialog) {
        QPrintDialog choose(&printer, parent);
        if (choose.exec() != QDialog::Accepted) {
            return ResultCode::Cancelled;
        }
    }
    return print(document, title, printer);
}

int ReportPrinter::print(const ReportDocument &document, const QString &title, QPrinter &printer)
{
    printer.setDocName(title);
    printer.setPageSize(QPageSize(document.pageSize, QPageSize::Millimeter));
    printer.setFullPage(true);
    return PageRenderer::paintDocument(printer, document) ? ResultCode::Ok : ResultCode::PrinterError;
}

} // namespace tarvo::report::ui
