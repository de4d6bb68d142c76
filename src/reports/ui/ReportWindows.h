#pragma once

#include "reports/ReportOutputs.h"

#include <QPrinter>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace tarvo::reports::ui {

// The windows of a print job in the program: the printer dialog, the progress box with its abort,
// the printer, the preview window, the file chooser of a printer file and the desktop for an
// export's result. The designer is handed to whoever registered it.
class ReportWindows final : public ReportOutputs {
  public:
    using Designer = std::function<int(report::ReportJob &job, const QString &layoutFile,
                                       report::ProjectType type, const QString &title, QWidget *parent)>;

    explicit ReportWindows(QWidget *parent);
    ~ReportWindows() override;

    // The layout designer the program offers; without one the designer is "not available yet".
    static void setDesigner(Designer designer);

    int design(report::ReportJob &job, const QString &layoutFile, report::ProjectType type,
               const QString &title) override;
    int printerSetup(report::ReportJob &job, const QString &text, bool &toPreview) override;
    bool progress(const QString &text, int percent) override;
    int print(const report::ReportDocument &document, const QString &title) override;
    void preview(const report::ReportDocument &document, const QString &pdfFile,
                 const QString &title) override;
    QString printerFile(const QString &title) override;
    void showResult(const QString &file) override;

  private:
    QWidget *m_parent;
    std::unique_ptr<QPrinter> m_printer; // the printer chosen in the set-up, if any
    std::unique_ptr<QProgressDialog> m_progress;
};

} // namespace tarvo::reports::ui
