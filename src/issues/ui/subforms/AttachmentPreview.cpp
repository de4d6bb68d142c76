/*
 * Shows an attachment on one of six stacked pages, chosen by previewKindOf of its file name: a
 * pixmap page with stretched, centered or tiled display, a LibraryImageView, a read-only text
 * view, an HTML browser, a PDF view, or a no-preview message. The two image pages are fed from the
 * bytes passed to showFile. The text, HTML and PDF pages read the file whose path the CopyMaker
 * callback returns, so the owner must be able to write that copy on demand. Each showFile first
 * runs end() to drop the previous content, and print works only while the last shown kind is HTML
 * or PDF.
 */
#include "issues/ui/subforms/AttachmentPreview.h"

#include "issues/ui/subforms/LibraryImageView.h"
#include "issues/ui/subforms/SubFormTexts.h"
#include "platform/desktop/Desktop.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"

#include <QButtonGroup>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tarvo::issues::ui {

// Builds every page up front; showFile picks one with setCurrentWidget. Until the first showFile
// the stack shows the pixmap page, because it is added first.
AttachmentPreview::AttachmentPreview(CopyMaker copy, QWidget *parent)
    : QWidget(parent), m_copy(std::move(copy))
{
    setObjectName(QStringLiteral("Preview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);

    m_windowPage = new QWidget;
    auto *windowLayout = new QVBoxLayout(m_windowPage);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    m_windowArea = new QScrollArea(m_windowPage);
    m_windowImage = new QLabel;
    m_windowImage->setObjectName(QStringLiteral("Image"));
    m_windowImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_windowArea->setWidget(m_windowImage);
    m_windowArea->setAlignment(Qt::AlignCenter);
    windowLayout->addWidget(m_windowArea, 1);
    m_options = new QGroupBox(translated("Preview Options"), m_windowPage);
    m_options->setObjectName(QStringLiteral("PreviewOptions"));
    auto *optionLayout = new QHBoxLayout(m_options);
    m_optionButtons = new QButtonGroup(this);
    // Button ids start at 1, so ids 1, 2 and 3 match the option numbers that applyWindowOption and
    // the stored preview setting use. An option of 0 or any other value has no button.
    int option = 1;
    for (const char *caption : {"Stretched", "Centered", "Tiled"}) {
        auto *radio = new QRadioButton(translated(caption), m_options);
        radio->setObjectName(QString::fromLatin1(caption));
        m_optionButtons->addButton(radio, option++);
        optionLayout->addWidget(radio);
    }
    windowLayout->addWidget(m_options);
    // Clicks while the top-level window is minimized are ignored, so neither the display nor the
    // stored option changes. Otherwise the display is updated first, and optionChosen then lets
    // the owner record the choice.
    connect(m_optionButtons, &QButtonGroup::idClicked, this, [this](int chosen) {
        if (window()->isMinimized())
            return;
        applyWindowOption(chosen);
        Q_EMIT optionChosen(chosen);
    });
    m_pages->addWidget(m_windowPage);

    m_library = new LibraryImageView;
    m_pages->addWidget(m_library);

    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("TextViewer"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pages->addWidget(m_text);

    m_html = new QTextBrowser;
    m_html->setObjectName(QStringLiteral("HtmlViewer"));
    // Links are not followed inside the browser. anchorClicked passes each one to the handler
    // below, which sends only addresses that isOpenableAddress accepts to
    // Desktop::instance().openUrl and beeps for the rest.
    m_html->setOpenLinks(false);
    connect(m_html, &QTextBrowser::anchorClicked, this, [](const QUrl &url) {
        if (isOpenableAddress(url))
            (void)Desktop::instance().openUrl(url);
        else
            Messages::beep();
    });
    m_pages->addWidget(m_html);

    // The document is parented to the preview and lives as long as it does; the view only displays
    // it, and end() closes it between files.
    m_pdf = new QPdfDocument(this);
    m_pdfView = new QPdfView;
    m_pdfView->setObjectName(QStringLiteral("PdfViewer"));
    m_pdfView->setDocument(m_pdf);
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_pages->addWidget(m_pdfView);

    m_message = new QLabel(translated(noPreviewText()));
    m_message->setObjectName(QStringLiteral("NoPreview"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_pages->addWidget(m_message);
}

AttachmentPreview::~AttachmentPreview() = default;

bool AttachmentPreview::isOpenableAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

QWidget *AttachmentPreview::currentPage() const
{
    return m_pages->currentWidget();
}

// Without a CopyMaker the path is empty. The text page then shows nothing, the HTML page is
// cleared and the PDF is not loaded.
QString AttachmentPreview::copyPath()
{
    return m_copy ? m_copy() : QString();
}

// end() runs first, so the previous library image, PDF, HTML and text are dropped before the new
// kind is chosen; m_kind keeps that kind for print. Only the two image kinds use bytes and option,
// and the library view gets option == 2 as its third load argument.
void AttachmentPreview::showFile(const QString &fileName, const QByteArray &bytes, int option)
{
    end();
    m_kind = previewKindOf(fileName);
    switch (m_kind) {
    case PreviewKind::WindowImage:
        showWindowImage(bytes, option);
        m_pages->setCurrentWidget(m_windowPage);
        break;
    case PreviewKind::LibraryImage:
        m_pages->setCurrentWidget(m_library);
        (void)m_library->load(bytes, fileName, option == 2);
        break;
    case PreviewKind::Text: {
        m_pages->setCurrentWidget(m_text);
        // The text page reads the copy from disk, not the passed bytes, and decodes it as UTF-8. A
        // failed open, including one on an empty path, leaves the view empty.
        QFile file(copyPath());
        m_text->setPlainText(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
        break;
    }
    case PreviewKind::Html: {
        m_pages->setCurrentWidget(m_html);
        const QString path = copyPath();
        // An empty path means no copy was written, so the browser is cleared rather than pointed
        // at an empty local URL.
        if (path.isEmpty())
            m_html->clear();
        else
            m_html->setSource(QUrl::fromLocalFile(path));
        break;
    }
    case PreviewKind::Pdf: {
        m_pages->setCurrentWidget(m_pdfView);
        const QString path = copyPath();
        // Without a path the document stays closed after end(), so the view shows no pages.
        if (!path.isEmpty())
            m_pdf->load(path);
        break;
    }
    case PreviewKind::None:
        m_pages->setCurrentWidget(m_message);
        break;
    }
}

// A failed decode leaves a null pixmap, which the label shows as empty. setChecked does not emit
// idClicked, so showing a file never sends optionChosen. An option with no button, e.g. 0, leaves
// the previous radio checked.
void AttachmentPreview::showWindowImage(const QByteArray &bytes, int option)
{
    QPixmap picture;
    picture.loadFromData(bytes);
    m_windowImage->setPixmap(picture);
    if (QAbstractButton *radio = m_optionButtons->button(option))
        radio->setChecked(true);
    applyWindowOption(option);
}

void AttachmentPreview::applyWindowOption(int option)
{
    // Every display is switched off first; an unknown option leaves none on.
    m_windowImage->setScaledContents(false);
    m_windowArea->setWidgetResizable(false);
    m_windowImage->setAutoFillBackground(false);
    m_windowImage->setPalette(QPalette());
    // The pixmap is read back from the label, so this works both after showWindowImage and after a
    // later radio click.
    const QPixmap picture = m_windowImage->pixmap();
    // Stretched: the label resizes with the scroll area and scales its pixmap to fill it, without
    // keeping the aspect ratio.
    if (option == 1) {
        m_windowImage->setScaledContents(true);
        m_windowArea->setWidgetResizable(true);
    } else if (option == 2) {
        m_windowImage->resize(picture.size());
    } else if (option == 3) {
        m_windowArea->setWidgetResizable(true);
        QPalette tiles = m_windowImage->palette();
        tiles.setBrush(QPalette::Window, QBrush(picture));
        m_windowImage->setPalette(tiles);
        m_windowImage->setAutoFillBackground(true);
    }
}

// Other kinds and a cancelled dialog return false without printing, and HTML uses its
// QTextDocument's own pagination. A PDF is rendered page by page: each page's point size is scaled
// to fit the printable rectangle, keeping its aspect ratio, and drawn at the top left. E.g. a
// 595x842-point page on a 4800x6900-pixel rectangle has factors 8.07 and 8.19; the smaller one
// wins, giving 4800x6793.
bool AttachmentPreview::print(QWidget *parent)
{
    if (m_kind != PreviewKind::Html && m_kind != PreviewKind::Pdf)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (m_kind == PreviewKind::Html) {
        m_html->document()->print(&printer);
        return true;
    }
    QPainter painter;
    // An empty or failed document, or a printer the painter cannot open, returns before any page
    // is drawn.
    if (m_pdf->pageCount() <= 0 || !painter.begin(&printer))
        return false;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    for (int i = 0; i < m_pdf->pageCount(); ++i) {
        // newPage comes before every page but the first, so the number of sheets matches the
        // document. A page with no size still takes its sheet and leaves it empty.
        if (i > 0)
            printer.newPage();
        const QSizeF points = m_pdf->pagePointSize(i);
        if (points.width() <= 0 || points.height() <= 0)
            continue;
        const QSize size = points.scaled(page.size(), Qt::KeepAspectRatio).toSize();
        painter.drawImage(QPoint(0, 0), m_pdf->render(i, size));
    }
    // The result is painter.end(), which reports whether the job finished.
    return painter.end();
}

// Releases what the previous file left in the library view, the PDF document and the HTML and text
// pages. The pixmap page is left as it is, and showWindowImage replaces its pixmap.
void AttachmentPreview::end()
{
    m_library->clear();
    m_pdf->close();
    m_html->clear();
    m_text->clear();
}

} // namespace tarvo::issues::ui
