#include "reports/ui/ReportWindowOutputs.h"

#include "platform/desktop/Desktop.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramInfo.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/ContentSize.h"
#include "report/ResultCode.h"
#include "report/ui/ReportDesigner.h"
#include "report/ui/ReportPreviewWindow.h"
#include "report/ui/ReportPrinter.h"
#include "reports/ReportFields.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QUrl>
#include <QVBoxLayout>

namespace tarvo::reports::ui {

ReportWindowOutputs::ReportWindowOutputs(Context &context, core::ReportType reportType)
    : m_context(context), m_reportType(reportType)
{
}

ReportWindowOutputs::~ReportWindowOutputs()
{
    delete m_progress.data();
}

QStringList ReportWindowOutputs::namesOf(core::ReportType reportType)
{
    return ReportFields::reportNames(reportType);
}

int ReportWindowOutputs::design(report::ReportJob &, const QString &layoutFile, report::ProjectType type,
                                const QString &title)
{
    return report::ui::ReportDesigner::run(m_context, layoutFile, type, namesOf(m_reportType), title);
}

int ReportWindowOutputs::printerSetup(report::ReportJob &, const QString &text, bool &toPreview)
{
    toPreview = false;
    if (!report::ui::ReportPrinter::hasPrinter())
        return 0; // the print itself says that there is no printer
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), QApplication::activeWindow());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    dialog.setWindowTitle(lines.value(0));
    // The report and its number of records, and the preview in place of the printer.
    auto *report = new QWidget;
    report->setWindowTitle(translated("Report"));
    auto *layout = new QVBoxLayout(report);
    layout->addWidget(new QLabel(lines.join(QLatin1Char('\n')), report));
    auto *preview = new QCheckBox(translated("Preview"), report);
    preview->setObjectName(QStringLiteral("SetupPreview"));
    layout->addWidget(preview);
    layout->addStretch(1);
    dialog.setOptionTabs({report});
    if (dialog.exec() != QDialog::Accepted)
        return report::ResultCode::Cancelled;
    toPreview = preview->isChecked();
    m_printer = std::move(printer);
    return 0;
}

bool ReportWindowOutputs::progress(const QString &text, int percent)
{
    if (!m_progress) {
        // Modal, so that nothing else changes the data while the records go out; it shows itself
        // once the print looks like taking a while and goes at 100 %.
        m_progress = new QProgressDialog(text, translated("&Cancel"), 0, 100, QApplication::activeWindow());
        m_progress->setObjectName(QStringLiteral("ReportProgress"));
        m_progress->setWindowTitle(QStringLiteral("Tarvo"));
        m_progress->setWindowModality(Qt::ApplicationModal);
        m_progress->setMinimumDuration(500);
        tarvo::ui::keepContentSize(m_progress);
    }
    if (m_progress->wasCanceled())
        return false;
    m_progress->setLabelText(text);
    m_progress->setValue(percent);
    // The box answers its Cancel between the percent steps too: a step of a long print takes
    // seconds.
    if (!m_sinceEvents.isValid() || m_sinceEvents.hasExpired(50)) {
        QCoreApplication::processEvents();
        m_sinceEvents.start();
    }
    return !m_progress->wasCanceled();
}

std::unique_ptr<report::PageSink> ReportWindowOutputs::printer(QSizeF pageSize, const QString &title)
{
    // Without a printer the print says so at its end, as print() does.
    if (!report::ui::ReportPrinter::hasPrinter())
        return nullptr;
    return report::ui::ReportPrinter::open(std::move(m_printer), pageSize, title);
}

int ReportWindowOutputs::print(const report::ReportDocument &document, const QString &title)
{
    if (m_printer)
        return report::ui::ReportPrinter::print(document, title, *m_printer);
    return report::ui::ReportPrinter::print(document, title, QApplication::activeWindow(), false);
}

void ReportWindowOutputs::preview(const QString &pdfFile, const QString &title)
{
    report::ui::ReportPreviewWindow window(pdfFile, title, {}, QApplication::activeWindow());
    window.exec();
}

void ReportWindowOutputs::previewDocument(const report::ReportDocument &document, const QString &pdfFile,
                                          const QString &title)
{
    QPointer<report::ui::ReportPreviewWindow> window;
    report::ui::ReportPreviewWindow shown(
        pdfFile, title,
        [&document, &title, &window] {
            const int printed = report::ui::ReportPrinter::print(document, title, window, true);
            if (printed < 0 && printed != report::ResultCode::Cancelled)
                Messages::show(report::resultMessage(printed, QString(), Translator::instance().hasTable()),
                               title, MessageIcon::Exclamation);
        },
        QApplication::activeWindow());
    window = &shown;
    shown.exec();
}

QString ReportWindowOutputs::printerFile(const QString &title)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, QString(),
                                        translated("PDF Files") + QStringLiteral(" (*.pdf)"));
}

QString ReportWindowOutputs::exportFile(const QString &title, const QString &target)
{
    const std::pair<const char *, const char *> filters[] = {
        {"PDF", "PDF (*.pdf)"},
        {"HTML", "HTML (*.htm *.html)"},
        {"MHTML", "MHTML (*.mht *.mhtml)"},
        {"RTF", "RTF (*.rtf)"},
        {"PICTURE_JPEG", "JPG (*.jpg *.jpeg)"},
        {"PICTURE_BMP", "BMP (*.bmp)"},
        {"PICTURE_EMF", "EMF (*.emf)"},
    };
    QString filter;
    for (const auto &[name, pattern] : filters)
        if (target == QLatin1String(name))
            filter = QLatin1String(pattern) + QStringLiteral(";;");
    // The print asks before its export replaces a file, once (replaceFile).
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, QString(),
                                        filter + translated("All files") + QStringLiteral(" (*.*)"), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

bool ReportWindowOutputs::replaceFile(const QString &file)
{
    // The print asks before its progress box opens; a file that came while it ran is asked about
    // at its end. A box still there goes first: being modal, it would sit over the question and
    // leave it unanswerable. A Cancel pressed in it is the answer.
    if (m_progress) {
        const bool cancelled = m_progress->wasCanceled();
        delete m_progress.data();
        if (cancelled) {
            return false;
        }
    }
    const QString question = translated("The file %1 already exists.").arg(QDir::toNativeSeparators(file)) +
                             QLatin1Char('|') + translated("Do you want to replace it?");
    return Messages::show(question, ProgramInfo::productName(), MessageIcon::Question,
                          Button::Yes | Button::No, Button::No) == Button::Yes;
}

void ReportWindowOutputs::showResult(const QString &file)
{
    (void)Desktop::openOrSay(QUrl::fromLocalFile(file));
}

} // namespace tarvo::reports::ui
