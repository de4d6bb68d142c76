/*
 * Lists e-mail templates from the EMailTemplates file by their key, colours each row by its
 * priority word, and shows the highlighted template's subject and body as plain text or HTML. The
 * constructor declares the list and a change procedure that reads the selected row into the file
 * buffer before opening the UpdateEMailTemplates form. open builds the window once and then wires
 * the list's state and current-row signals to showPreview. When opened with a Select request, the
 * window stays outside the MDI frame and gains a Select button. Enter or a double click on a row
 * then ends it through finish, which reads the chosen row into the buffer first.
 */
#include "mail/ui/BrowseEMailTemplates.h"

#include "core/frame/FrameUserSettings.h"
#include "core/services/AccessServices.h"
#include "core/services/Services.h"
#include "core/ui/frame/FrameMdi.h"
#include "listext/ViewRowSource.h"
#include "mail/MailPriorityWords.h"
#include "mail/ui/HtmlEditor.h"
#include "mail/ui/UpdateEMailTemplates.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tarvo::mail::ui {

namespace {

const QString kFile = QStringLiteral("EMailTemplates");

// Returns the session's EMailTemplates file after asking it to open, so the row source built on it
// in the constructor starts on an opened file.
data::FileManager &opened(data::Session &session)
{
    data::FileManager &file = *session.file(kFile);
    (void)file.open(); // a file that does not open reports through the session; the list stays empty
    return file;
}

} // namespace

BrowseEMailTemplates::BrowseEMailTemplates(Context &context, data::Session &session, QObject *parent)
    : ListWindow(context, QStringLiteral("BrowseEMailTemplate"), parent), m_session(session),
      m_selecting(context.threadRequest() == Request::Select)
{
    setPositionSection(QStringLiteral("BrowseEMailTemplates"));
    // keep takes the row source for the window's lifetime, and addList is given only a reference
    // to it.
    auto *source =
        keep(std::make_unique<listext::ViewRowSource>(opened(session), QStringLiteral("EMT:KeyTemplate")));
    listext::ui::ListDeclaration declaration;
    declaration.control = QStringLiteral("?Browse:1");
    listext::ColumnDefinition name = listext::ColumnDefinition::of(
        QStringLiteral("EMT:TEMPLATE"), QStringLiteral("Template"), QStringLiteral("@s255"), 300);
    name.sortable = true;
    name.colors = true;
    declaration.columns = {name};
    declaration.updateProcedure = UpdateEMailTemplatesProcedure;
    // The list is refreshed when the EMailTemplates file changes.
    declaration.watchedFiles = QStringLiteral("|EMailTemplates|");
    addList(std::move(declaration), *source);
    setUserIni(IniFile(core::FrameUserSettings::currentUserIniPath()));
    // This is the change procedure. For any request but Insert, the highlighted row must first be
    // read into the file buffer; otherwise the thread answers Cancelled and finished runs at once,
    // so the caller is not left waiting. On success, finished moves into the form's modal callback
    // and runs when the form closes.
    setProcedure(UpdateEMailTemplatesProcedure, [this](std::function<void()> finished) {
        const Request request = this->context().threadRequest();
        if (request != Request::Insert && !readSelected(m_session.file(kFile))) {
            this->context().setThreadResponse(Response::Cancelled);
            finished();
            return;
        }
        auto *form = new UpdateEMailTemplates(this->context(), m_session);
        // After a completed Insert, the list moves to the new record's row, so the added template
        // is highlighted.
        connect(form, &WindowManager::closed, this, [this, form](int response) {
            if (response == Response::Completed && form->request() == Request::Insert)
                followKey(form->record().rowId());
        });
        form->openModal(window(), [finished = std::move(finished)](int) { finished(); });
    });
}

BrowseEMailTemplates::~BrowseEMailTemplates() = default;

QWidget *BrowseEMailTemplates::buildWindow()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("BrowseEMailTemplates"));
    content->setWindowTitle(QStringLiteral("EMail Templates"));
    auto *layout = new QVBoxLayout(content);
    auto *sheet = new QTabWidget(content);
    sheet->setObjectName(QStringLiteral("Sheet1"));
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(list().panel(), 2);
    auto *rows = new QFormLayout;
    m_subject = new QLineEdit;
    m_subject->setObjectName(QStringLiteral("EMT:EMailSubject"));
    m_subject->setReadOnly(true);
    rows->addRow(QStringLiteral("Subject:"), m_subject);
    pageLayout->addLayout(rows);
    m_preview = new QStackedWidget;
    m_plain = new QPlainTextEdit;
    m_plain->setObjectName(QStringLiteral("EMT:EMailText"));
    m_plain->setReadOnly(true);
    m_html = new HtmlEditor;
    m_html->setObjectName(QStringLiteral("HtmlPreview"));
    m_html->setViewOnly(true);
    m_preview->addWidget(m_plain);
    m_preview->addWidget(m_html);
    pageLayout->addWidget(m_preview, 3);
    sheet->addTab(page, QStringLiteral("Template"));
    layout->addWidget(sheet, 1);

    // Only a selecting window gets a Select button, and it is made the default button of the
    // dialog.
    if (m_selecting) {
        m_select = new QPushButton(QStringLiteral("&Select"), content);
        m_select->setObjectName(QStringLiteral("Select"));
        m_select->setDefault(true);
        layout->addLayout(closeHelpRow(content, {m_select.data()}));
    } else {
        layout->addLayout(closeHelpRow(content, {}));
    }
    content->resize(560, 520);
    // A selecting window is returned bare and shown on its own; any other window is placed in the
    // MDI frame.
    if (m_selecting)
        return content;
    return core::ui::FrameMdi::addWindow(content, context());
}

bool BrowseEMailTemplates::open()
{
    if (isOpen())
        return true;
    // The window is built once and reused when the list is opened again.
    if (!window()) {
        setWindow(buildWindow());
        setHelp(window()->findChild<QPushButton *>(QStringLiteral("Help")),
                QStringLiteral("EMail Templates.htm"));
    }
    // The decorator is installed before the base open loads rows, so the first rows already carry
    // their colour. A negative colour from MailPriorityWords leaves the row's default look;
    // otherwise the priority colour fills two of the four colour slots and -1 fills the others.
    list().model().setRowDecorator([this](const listext::SourceRow &row) {
        listext::ui::RowLook look;
        const int colour = MailPriorityWords::colourOf(
            list().model().fieldValue(row, QStringLiteral("EMT:EMailPriority")).toString());
        if (colour >= 0)
            look.colors = {colour, -1, colour, -1};
        return look;
    });
    if (!ListWindow::open())
        return false;
    // Both the list's state and the current row can change what is highlighted, so either one
    // refreshes the preview and the Select button.
    connect(&list(), &listext::ui::BrowseList::stateChanged, this, &BrowseEMailTemplates::showPreview);
    connect(list().view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &BrowseEMailTemplates::showPreview);
    showPreview();
    if (m_selecting) {
        // Opened to select, Enter and a double click choose the highlighted template as Select
        // does; a template is changed through the Change button.
        list().view()->installEventFilter(this);
        // Mouse double clicks arrive at the viewport, not the view itself, so the filter is
        // installed on both.
        list().view()->viewport()->installEventFilter(this);
    }
    return true;
}

bool BrowseEMailTemplates::eventFilter(QObject *watched, QEvent *event)
{
    // The filter acts only while the window is selecting and open; otherwise view is null and
    // every event goes to the base filter.
    QTableView *view = m_selecting && isOpen() ? list().view() : nullptr;
    bool choose = false;
    if (view && watched == view && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return or Enter counts only with no modifier, the keypad flag aside. For example, Enter
        // on the number pad chooses a row, but Shift+Enter does not.
        choose = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                 (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    } else if (view && watched == view->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // A double click chooses only when it lands on a cell; a double click on the empty area
        // below the rows passes on.
        choose = view->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()).isValid();
    }
    if (!choose)
        return ListWindow::eventFilter(watched, event);
    // The choosing event is consumed even when Select is off, so a row still loading is neither
    // chosen nor handled by the view.
    if (m_select && m_select->isEnabled())
        finish(Response::Completed);
    return true;
}

void BrowseEMailTemplates::showPreview()
{
    // A row whose page is still to come shows no template and cannot be chosen until it is here
    // (the list tells its state again then).
    const bool held = list().currentHeld() != nullptr;
    // A Select button refused by the user's rights is left as it is rather than enabled here.
    if (m_select && !isDenied(m_select->objectName()))
        m_select->setEnabled(held);
    // When no row is held, the fields are emptied and the plain page is shown, so no earlier HTML
    // stays visible.
    if (!held) {
        m_subject->clear();
        m_plain->clear();
        m_preview->setCurrentWidget(m_plain);
        return;
    }
    const listext::ui::BrowseList &l = list();
    m_subject->setText(Text::clip(l.currentValue(QStringLiteral("EMT:EMailSubject")).toString()));
    const QString text = l.currentValue(QStringLiteral("EMT:EMailText")).toString();
    // Only the format word HTML, after Text::clip, switches to the HTML editor; any other value
    // shows the body as plain text.
    if (Text::clip(l.currentValue(QStringLiteral("EMT:EMailFormat")).toString()) == QLatin1String("HTML")) {
        m_html->load(text);
        m_preview->setCurrentWidget(m_html);
    } else {
        m_plain->setPlainText(text);
        m_preview->setCurrentWidget(m_plain);
    }
}

void BrowseEMailTemplates::takeAccepted(const QString &controlName)
{
    // Controls are matched by object name; a name not in this table goes to the base window.
    static const tarvo::ui::AcceptedControl<BrowseEMailTemplates> controls[] = {
        {"Select", [](BrowseEMailTemplates &w) { w.finish(Response::Completed); }},
        {"Close", [](BrowseEMailTemplates &w) { w.finish(Response::Cancelled); }},
    };
    if (!tarvo::ui::runAccepted(*this, controls, controlName))
        ListWindow::takeAccepted(controlName);
}

// Select ends here with the chosen row read into the EMailTemplates buffer, where the caller finds
// it. If that read fails, the window stays open; Cancelled closes without reading.
void BrowseEMailTemplates::finish(int response)
{
    // A template is chosen only when its row could be read.
    if (response == Response::Completed && !readSelected(m_session.file(kFile)))
        return;
    setResponse(response);
    (void)close();
}

} // namespace tarvo::mail::ui
