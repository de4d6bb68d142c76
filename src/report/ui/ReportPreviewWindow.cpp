/*
 * Shows a PDF file in a dialog as a multi-page view fitted to width, with toolbar actions to print
 * through the supplied callback, step between pages, zoom and fit to width again, and a label
 * giving the current page. The label follows the view's page navigator: each of its page changes
 * and each jump calls showPosition. The destructor cuts that link before the children are
 * destroyed.
 */
#include "report/ui/ReportPreviewWindow.h"

#include "platform/runtime/Translator.h"

#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QToolBar>
#include <QVBoxLayout>

namespace tarvo::report::ui {

// print may be empty, and then the Print action does nothing.
ReportPreviewWindow::ReportPreviewWindow(const QString &pdfFile, const QString &title,
                                         std::function<void()> print, QWidget *parent)
    : QDialog(parent), m_document(new QPdfDocument(this)), m_view(new QPdfView(this)),
      m_position(new QLabel(this)), m_print(std::move(print))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(translated("Print Preview") + QStringLiteral(" - ") + title);
    m_document->load(pdfFile);
    m_view->setDocument(m_document);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);

    auto *tools = new QToolBar(this);
    // Each action gets its translated text and an object name, and its handler is bound to this
    // window, so it stops when the window goes.
    auto add = [&](const char *text, const char *name, std::function<void()> act) {
        QAction *action = tools->addAction(translated(text));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, std::move(act));
    };
    add("Print...", "Print", [this] {
        if (m_print) {
            m_print();
        }
    });
    // Steps past the first or last page are ignored by goToPage.
    add("Previous Page", "PreviousPage", [this] { goToPage(currentPage() - 1); });
    add("Next Page", "NextPage", [this] { goToPage(currentPage() + 1); });
    // The two factors undo each other (1.25 × 0.8 = 1), unless the clamp in zoomBy cut one of
    // them.
    add("Zoom In", "ZoomIn", [this] { zoomBy(1.25); });
    add("Zoom Out", "ZoomOut", [this] { zoomBy(0.8); });
    add("Fit Width", "FitWidth", [this] { m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth); });
    tools->addWidget(m_position);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addWidget(m_view, 1);
    connect(m_view->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this,
            [this] { showPosition(); });
    showPosition();
    resize(900, 1000);
}

// The view goes with the window's children, after this part of the window is gone: its page
// changes must no longer reach the page label.
ReportPreviewWindow::~ReportPreviewWindow()
{
    disconnect(m_view->pageNavigator(), nullptr, this, nullptr);
}

int ReportPreviewWindow::pageCount() const
{
    return m_document->pageCount();
}

int ReportPreviewWindow::currentPage() const
{
    return m_view->pageNavigator()->currentPage();
}

void ReportPreviewWindow::goToPage(int page)
{
    if (page < 0 || page >= pageCount()) {
        return;
    }
    // The jump keeps the current zoom.
    m_view->pageNavigator()->jump(page, {}, m_view->pageNavigator()->currentZoom());
    showPosition();
}

void ReportPreviewWindow::zoomBy(double factor)
{
    // Kept within 0.1 to 8.0: for example 7.0 × 1.25 = 8.75 becomes 8.0. Custom mode makes the
    // view use this factor instead of fitting to width.
    const double zoom = std::clamp(m_view->zoomFactor() * factor, 0.1, 8.0);
    m_view->setZoomMode(QPdfView::ZoomMode::Custom);
    m_view->setZoomFactor(zoom);
}

double ReportPreviewWindow::zoom() const
{
    return m_view->zoomFactor();
}

void ReportPreviewWindow::showPosition()
{
    // Pages count from 0 and show from 1. A document with no pages still shows "of 1".
    m_position->setText(translated("Page %1 of %2").arg(currentPage() + 1).arg(std::max(1, pageCount())));
}

} // namespace tarvo::report::ui
