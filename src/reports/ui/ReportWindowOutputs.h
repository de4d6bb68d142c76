#pragma once

#include "core/services/ReportServices.h"
#include "reports/ReportOutputs.h"

#include <QElapsedTimer>
#include <QPointer>

#include <memory>

class QPrinter;
class QProgressDialog;

namespace tarvo {
class Context;
}

namespace tarvo::reports::ui {

// The windows of a print job in the program: the report designer, the printer, the preview and
// the user's file choice; a print of the report list's type.
class ReportWindowOutputs final : public ReportOutputs {
  public:
    ReportWindowOutputs(Context &context, core::ReportType reportType);
    ~ReportWindowOutputs() override;

    // The names a layout of the report type can place, for the designer's list.
    static QStringList namesOf(core::ReportType reportType);

    int design(report::ReportJob &job, const QString &layoutFile, report::ProjectType type,
               const QString &title) override;
    int printerSetup(report::ReportJob &job, const QString &text, bool &toPreview) override;
    bool progress(const QString &text, int percent) override;
    std::unique_ptr<report::PageSink> printer(QSizeF pageSize, const QString &title) override;
    int print(const report::ReportDocument &document, const QString &title) override;
    void preview(const QString &pdfFile, const QString &title) override;
    void previewDocument(const report::ReportDocument &document, const QString &pdfFile,
                         const QString &title) override;
    QString printerFile(const QString &title) override;
    QString exportFile(const QString &title, const QString &target) override;
    bool replaceFile(const QString &file) override;
    void showResult(const QString &file) override;

  private:
    Context &m_context;
    core::ReportType m_reportType;
    // The progress box of the print, made at its first record.
    QPointer<QProgressDialog> m_progress;
    QElapsedTimer m_sinceEvents;
    // The printer as the user set it up before the print, which then prints on it.
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace tarvo::reports::ui
