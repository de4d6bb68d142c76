#pragma once

#include "report/ReportJob.h"

#include <QString>

namespace tarvo::reports {

// The windows a print job uses: the designer, the printer set-up, the progress box, the printer,
// the preview, the questions about files and the desktop. The program's are in reports/ui; tests answer them.
class ReportOutputs {
  public:
    virtual ~ReportOutputs() = default;
    // Opens the designer on the layout with the job's names; a result code.
    virtual int design(report::ReportJob &job, const QString &layoutFile, report::ProjectType type,
                       const QString &title) = 0;
    // The printer set-up before the print: 0, or -99 when cancelled. The user may choose the
    // preview instead (true in toPreview).
    virtual int printerSetup(report::ReportJob &job, const QString &text, bool &toPreview) = 0;
    // The progress box; false when the user pressed its abort.
    virtual bool progress(const QString &text, int percent) = 0;
    // The pages to the printer: 0, -11 when no printer is installed, -12 on a printer error.
    virtual int print(const report::ReportDocument &document, const QString &title) = 0;
    // Shows the preview's PDF until the user closes it.
    virtual void preview(const QString &pdfFile, const QString &title) = 0;
    // The same with the pages, so that the preview can print them (report::ui::ReportPreviewWindow
    // with report::ui::ReportPrinter); by default the PDF alone.
    virtual void previewDocument(const report::ReportDocument &document, const QString &pdfFile,
                                 const QString &title)
    {
        (void)document;
        preview(pdfFile, title);
    }
    // A printer file's name chosen by the user; empty when cancelled.
    virtual QString printerFile(const QString &title) = 0;
    // The file of an export ("PDF", "PICTURE_JPEG" ...) whose definition names none, chosen by the
    // user; empty when cancelled.
    virtual QString exportFile(const QString &title, const QString &target) = 0;
    // Whether an export may replace the file that is there: the user's answer.
    virtual bool replaceFile(const QString &file) = 0;
    // Opens an export's main file through the desktop.
    virtual void showResult(const QString &file) = 0;
};

} // namespace tarvo::reports
