#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPdfDocument;
class QPdfView;

namespace tarvo::report::ui {

// The preview: the report's PDF with page, zoom and print.
class ReportPreviewWindow final : public QDialog {
    Q_OBJECT

  public:
    // print runs when the user prints from the preview.
    ReportPreviewWindow(const QString &pdfFile, const QString &title, std::function<void()> print,
                        QWidget *parent = nullptr);
    ~ReportPreviewWindow() override;

    int pageCount() const;
    int currentPage() const;
    void goToPage(int page);
    void zoomBy(double factor);
    double zoom() const;

  private:
    void showPosition();

    QPdfDocument *m_document;
    QPdfView *m_view;
    QLabel *m_position;
    std::function<void()> m_print;
};

} // namespace tarvo::report::ui
