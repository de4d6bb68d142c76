/*
 * Supplies a report job's outputs against one parent widget: the designer through a process-wide
 * registered callback, the print dialog, a progress box, printing, preview, PDF file choice and
 * opening the result. printerSetup may leave a QPrinter in m_printer, and print then paints on
 * that printer instead of the default print path. progress makes its box at the first call. print,
 * preview and showResult drop that box before they go on.
 */
#include "reports/ui/ReportWindows.h"

#include "core/services/NotAvailable.h"
#include "platform/desktop/Desktop.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ui/ReportPreviewWindow.h"
#include "platform/report/ui/ReportPrinter.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"

#include <QApplication>
#include <QFileDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QProgressDialog>

namespace tarvo::reports::ui {

namespace {

ReportWindows::Designer &designer()
{
    // One function-local designer is shared by every ReportWindows and stays empty until
    // setDesigner is called.
    static ReportWindows::Designer registered;
    return registered;
}

} // namespace

ReportWindows::ReportWindows(QWidget *parent) : m_parent(parent) {}

ReportWindows::~ReportWindows() = default;

void ReportWindows::setDesigner(Designer d)
{
    designer() = std::move(d);
}

int ReportWindows::design(report::ReportJob &job, const QString &layoutFile, report::ProjectType type,
                          const QString &title)
{
    // Without a registered designer the user is told it is not available, and Ok is returned
    // rather than an error code.
    if (!designer()) {
        core::NotAvailable::say();
        return report::ResultCode::Ok;
    }
    return designer()(job, layoutFile, type, title, m_parent);
}

int ReportWindows::printerSetup(report::ReportJob &job, const QString &text, bool &toPreview)
{
    toPreview = false;
    // Only printer targets get the dialog; toPreview is never set true here.
    if (job.target() != report::Target::Printer) {
        return report::ResultCode::Ok;
    }
    if (!report::ui::ReportPrinter::hasPrinter()) {
        return report::ResultCode::NoPrinterForOptions;
    }
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(m_printer.get(), m_parent);
    // The text's lines are joined with spaces into one title, so "A\r\nB" becomes "A B".
    dialog.setWindowTitle(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    if (dialog.exec() != QDialog::Accepted) {
        // A cancelled dialog drops the printer, so a later print falls back to
        // ReportPrinter::print.
        m_printer.reset();
        return report::ResultCode::Cancelled;
    }
    return report::ResultCode::Ok;
}

bool ReportWindows::progress(const QString &text, int percent)
{
    if (!m_progress) {
        m_progress = std::make_unique<QProgressDialog>(text, translated("Cancel"), 0, 100, m_parent);
        // The box is modal to the parent window and only shows itself after 1000 ms.
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setMinimumDuration(1000);
    }
    m_progress->setValue(percent);
    // Events are processed on every call, so a Cancel press is seen at the next step.
    QApplication::processEvents();
    return !m_progress->wasCanceled();
}

int ReportWindows::print(const report::ReportDocument &document, const QString &title)
{
    // The progress box goes first, so it does not sit over the printing or its dialogs.
    m_progress.reset();
    if (m_printer) {
        m_printer->setDocName(title);
        // Full-page mode makes the document paint from the paper's edge rather than the printer's
        // margins.
        m_printer->setFullPage(true);
        return report::PageRenderer::paintDocument(*m_printer, document) ? report::ResultCode::Ok
                                                                         : report::ResultCode::PrinterError;
    }
    return report::ui::ReportPrinter::print(document, title, m_parent, false);
}

void ReportWindows::preview(const report::ReportDocument &document, const QString &pdfFile,
                            const QString &title)
{
    m_progress.reset();
    // The callback captures by reference; that is sound only because exec below runs the window to
    // its end within this call.
    report::ui::ReportPreviewWindow window(
        pdfFile, title,
        [&] {
            const int result = report::ui::ReportPrinter::print(document, title, m_parent, true);
            if (result < 0 && result != report::ResultCode::Cancelled) {
                // The interface is German when the translator turns its words into German ones.
                const bool german = translated("Printer") != QLatin1String("Printer");
                Messages::show(report::resultMessage(result, QString(), german), QStringLiteral("Tarvo"),
                               MessageIcon::Exclamation);
            }
        },
        m_parent);
    window.exec();
}

QString ReportWindows::printerFile(const QString &)
{
    // The title argument is ignored; the dialog always has the translated "Printer File" title.
    return QFileDialog::getSaveFileName(m_parent, translated("Printer File"), QString(),
                                        translated("PDF Files") + QStringLiteral(" (*.pdf)"));
}

void ReportWindows::showResult(const QString &file)
{
    m_progress.reset();
    // The progress box is closed before the file is opened.
    Desktop::instance().openFile(file);
}

} // namespace tarvo::reports::ui
