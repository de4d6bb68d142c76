/*
 * Sends report pages to a system printer in two ways. The print overloads paint a finished
 * ReportDocument in one call through PageRenderer::paintDocument. open returns a PageSink that
 * paints each page as it is added and ends the job on commit. Both put the report's page size, in
 * millimetres, on the printer and switch it to full-page mode.
 */
#include "report/ui/ReportPrinter.h"

#include "platform/runtime/Translator.h"
#include "report/PageRenderer.h"
#include "report/ResultCode.h"
#include "report/TextLayouts.h"

#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace tarvo::report::ui {

namespace {

// The one error every printer failure here returns; the language of its message follows whether
// the translator holds a table.
Error printerFailed()
{
    return makeError(ResultCode::PrinterError,
                     resultMessage(ResultCode::PrinterError, {}, Translator::instance().hasTable()));
}

// The pages on the printer as they are made: the painter begins with the first page.
class PrinterPages final : public PageSink {
  public:
    PrinterPages(std::unique_ptr<QPrinter> printer, QSizeF pageSize, const QString &title)
        : m_printer(std::move(printer))
    {
        m_printer->setDocName(title);
        m_printer->setPageSize(QPageSize(pageSize, QPageSize::Millimeter));
        m_printer->setFullPage(true);
    }
    // A sink dropped while its painter is still active never got through commit, so the job is
    // aborted rather than sent half done.
    ~PrinterPages() override
    {
        if (m_painter.isActive()) {
            m_printer->abort();
            m_painter.end();
        }
    }
    Result<void> add(const ReportPage &page) override
    {
        if (auto begun = begin(); !begun.ok()) {
            return begun;
        }
        // The painter's begin already opened the first page, so each later page needs newPage
        // first; a report of three pages makes two calls.
        if (m_pages > 0 && !m_printer->newPage()) {
            return printerFailed();
        }
        ++m_pages;
        // logicalDpiX divided by 25.4 gives device pixels per millimetre, e.g. about 47.2 at 1200
        // dpi, which turns the layout's millimetres into pixels.
        PageRenderer::paintPage(m_painter, page, m_printer->logicalDpiX() / 25.4, {}, &m_texts);
        return {};
    }
    QStringList files() const override { return {}; }
    Result<void> commit() override
    {
        // A print without a page gives a blank one, as a print of no pages always did.
        if (auto begun = begin(); !begun.ok()) {
            return begun;
        }
        if (!m_painter.end()) {
            return printerFailed();
        }
        return {};
    }

  private:
    // Starts the painter on first use, from either add or commit; later calls find it active and
    // return at once.
    Result<void> begin()
    {
        if (m_painter.isActive()) {
            return {};
        }
        if (!m_painter.begin(m_printer.get())) {
            return printerFailed();
        }
        // Positions are from the paper's edge; the painter starts at the device's margins.
        m_painter.translate(
            -QPointF(m_printer->pageLayout().paintRectPixels(m_printer->logicalDpiX()).topLeft()));
        return {};
    }

    std::unique_ptr<QPrinter> m_printer;
    TextLayouts m_texts;
    // Declared after m_printer, so it is destroyed before the printer it paints on.
    QPainter m_painter;
    int m_pages = 0;
};

} // namespace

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
    // Set before the dialog so that it opens with the report's paper size; the other overload sets
    // it again after the user's choices.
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

std::unique_ptr<PageSink> ReportPrinter::open(std::unique_ptr<QPrinter> printer, QSizeF pageSize,
                                              const QString &title)
{
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return std::make_unique<PrinterPages>(std::move(printer), pageSize, title);
}

} // namespace tarvo::report::ui
