#include "reports/ui/ReportWindowOutputs.h"

#include "platform/desktop/Desktop.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ui/ReportDesigner.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/Translator.h"
#include "reports/ReportFields.h"

#include <QApplication>
#include <QFileDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QUrl>

namespace tarvo::reports::ui {

namespace {

// The data files whose names a layout of each report type places.
QStringList reportFiles(int reportType)
{
    switch (reportType) {
    case 1:
        return {QStringLiteral("Bugs"), QStringLiteral("Attachments"), QStringLiteral("Notes"),
                QStringLiteral("Programs")};
    case 2:
        return {QStringLiteral("Customer"), QStringLiteral("CustomerContacts"),
                QStringLiteral("CustomerPrograms")};
    case 3:
        return {QStringLiteral("Programs"), QStringLiteral("Releases"), QStringLiteral("Programfiles")};
    case 4:
        return {QStringLiteral("EMailEvents")};
    case 5:
        return {QStringLiteral("Programs"), QStringLiteral("Bugs"), QStringLiteral("Attachments")};
    default:
        return {};
    }
}

} // namespace

ReportWindowOutputs::ReportWindowOutputs(Context &context, int reportType)
    : m_context(context), m_reportType(reportType)
{
}

QStringList ReportWindowOutputs::namesOf(int reportType)
{
    QStringList names;
    for (const QString &label : reportFiles(reportType))
        names << ReportFields::names(label, QStringLiteral("F"))
              << ReportFields::names(label, QStringLiteral("V"));
    names.removeDuplicates();
    return names;
}

int ReportWindowOutputs::design(report::ReportJob &, const QString &layoutFile, report::ProjectType type,
                                const QString &title)
{
    return report::ui::ReportDesigner::run(m_context, layoutFile, type, namesOf(m_reportType), title);
}

int ReportWindowOutputs::printerSetup(report::ReportJob &, const QString &, bool &toPreview)
{
    toPreview = false;
    if (QPrinterInfo::availablePrinters().isEmpty())
        return 0; // the print itself says that there is no printer
    QPrinter printer;
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted ? 0 : -99;
}

bool ReportWindowOutputs::progress(const QString &, int)
{
    return true;
}

int ReportWindowOutputs::print(const report::ReportDocument &document, const QString &title)
{
    if (QPrinterInfo::availablePrinters().isEmpty())
        return -11;
    QPrinter printer;
    printer.setDocName(title);
    printer.setPageSize(QPageSize(document.pageSize, QPageSize::Millimeter));
    return report::PageRenderer::paintDocument(printer, document) ? 0 : -12;
}

void ReportWindowOutputs::preview(const QString &pdfFile, const QString &)
{
    (void)Desktop::openOrSay(QUrl::fromLocalFile(pdfFile));
}

QString ReportWindowOutputs::printerFile(const QString &title)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, QString(),
                                        translated("PDF Files") + QStringLiteral(" (*.pdf)"));
}

void ReportWindowOutputs::showResult(const QString &file)
{
    (void)Desktop::openOrSay(QUrl::fromLocalFile(file));
}

} // namespace tarvo::reports::ui
