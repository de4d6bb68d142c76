/*
 * Runs the "Duplicate report..." dialog: it copies the layout of the definition in the session's
 * report definition buffer to a new file name, then adds a definition for the copy through
 * UpdateReport. open fills the read-only current name from that buffer's PRN:FILENAME field. ok
 * copies the layout through ReportFiles::copyLayout and then opens the definition form modally
 * under an Insert thread request. While that form runs, m_busy makes OK and Cancel do nothing. The
 * form's closing callback clears m_busy and closes this dialog. m_addedRow is only set when the
 * form closes as Completed, and stays 0 otherwise.
 */
#include "reports/ui/DuplicateReport.h"

#include "core/startup/SettingsRecord.h"
#include "listext/ui/ColourValue.h"
#include "listext/ui/TextContrast.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/FormFrame.h"
#include "reports/ReportDefinitions.h"
#include "reports/ReportFiles.h"
#include "reports/ui/UpdateReport.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tarvo::reports::ui {

DuplicateReport::DuplicateReport(Context &context, data::Session &session, data::Record issue,
                                 QObject *parent)
    : WindowManager(context, QStringLiteral("DuplicateReport"), parent), m_session(session),
      m_issue(std::move(issue))
{
    // The widgets are made here, before any open, because open writes the current name into
    // m_current.
    build();
}

DuplicateReport::~DuplicateReport() = default;

void DuplicateReport::build()
{
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("DuplicateReport"));
    window->setWindowTitle(translated("Duplicate report..."));
    auto *layout = new QVBoxLayout(window);
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(window);
    icon->setPixmap(
        QIcon::fromTheme(QStringLiteral("edit-copy"), window->style()->standardIcon(QStyle::SP_FileIcon))
            .pixmap(32, 32));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto *text = new QLabel(translated("Please specify a new filename for the new report."), window);
    text->setWordWrap(true);
    top->addWidget(text, 1);
    layout->addLayout(top);

    auto *form = new QFormLayout;
    m_current = new QLineEdit(window);
    m_current->setObjectName(QStringLiteral("PRN:FILENAME"));
    m_current->setReadOnly(true);
    m_current->setFocusPolicy(Qt::NoFocus);
    // A negative colour setting leaves the field's palette untouched; any other value becomes its
    // background.
    const qint32 colour = core::SettingsRecord::instance().values().colour();
    if (colour >= 0) {
        QPalette palette = m_current->palette();
        const QColor background = listext::ui::colourOf(colour);
        palette.setColor(QPalette::Base, background);
        // The name stays readable on a dark colour.
        palette.setColor(QPalette::Text,
                         listext::ui::readableTextColour(background, palette.color(QPalette::Text)));
        m_current->setPalette(palette);
    }
    form->addRow(translated("Current:"), m_current);
    m_newName = new QLineEdit(window);
    m_newName->setObjectName(QStringLiteral("NewFileName"));
    // New names are capped at 255 characters as they are typed.
    m_newName->setMaxLength(255);
    form->addRow(translated("New:"), m_newName);
    layout->addLayout(form);

    m_frame = new tarvo::ui::FormFrame(this);
    const tarvo::ui::FormFrame::Buttons buttons =
        tarvo::ui::FormFrame::makeButtons(window, tarvo::ui::FormFrame::Help::None);
    connect(buttons.ok, &QPushButton::clicked, this, &DuplicateReport::ok);
    connect(buttons.cancel, &QPushButton::clicked, this, &DuplicateReport::cancel);
    window->resize(420, 170);
    setWindow(window);
    m_frame->watchKeys(
        window, [this] { ok(); }, [this] { cancel(); });
}

bool DuplicateReport::open()
{
    // A second open of an open dialog leaves both fields as they are and reports success.
    if (isOpen())
        return true;
    // When the session has no such file, the current name keeps whatever text it already had.
    if (data::FileManager *file = m_session.file(ReportDefinitions::Label))
        m_current->setText(Text::clip(file->buffer().text(QStringLiteral("PRN:FILENAME"))));
    // The name is filled in before the window is shown, so it is visible at once.
    if (!WindowManager::open())
        return false;
    m_newName->setFocus(Qt::OtherFocusReason);
    return true;
}

void DuplicateReport::cancel()
{
    // While the copy's definition form is open, Cancel is ignored; that form's callback closes
    // this dialog instead.
    if (!m_busy)
        (void)close();
}

void DuplicateReport::ok()
{
    if (m_busy)
        return;
    // The name is clipped first, so a name of only blanks counts as empty: the dialog beeps,
    // copies nothing and keeps the focus on the field.
    const QString target = Text::clip(m_newName->text());
    if (target.isEmpty()) {
        Messages::beep();
        m_newName->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (auto copied = ReportFiles::copyLayout(m_current->text(), target); !copied) {
        // Nothing was copied and no definition is added. A name that is taken can be typed again;
        // a layout that cannot be copied stays so, and the dialog closes.
        tarvo::data::showError(copied.error(), {}, translated("Duplicate report..."));
        // Only TargetExists keeps the dialog open, with the typed name selected for retyping;
        // every other copy error closes it.
        if (copied.error().code == ReportFiles::TargetExists) {
            m_newName->selectAll();
            m_newName->setFocus(Qt::OtherFocusReason);
            return;
        }
        (void)close();
        return;
    }
    // The flag is set before the form opens, so ok and cancel stay inert until the form's callback
    // clears it.
    m_busy = true;
    // The form is made under an Insert thread request and given the copied target's name and the
    // issue this dialog was opened with.
    context().setThreadRequest(Request::Insert);
    auto *form = new UpdateReport(context(), m_session, target, m_issue);
    m_form = form;
    // The added row is taken only on a Completed response; any other response leaves m_addedRow at
    // 0.
    connect(form, &WindowManager::closed, this, [this, form](int response) {
        if (response == Response::Completed)
            m_addedRow = form->record().rowId();
    });
    // This callback runs once the form ends, whatever its response, and then clears the form
    // pointer and the busy flag and closes this dialog.
    form->openModal(window(), [this](int) {
        m_form = nullptr;
        m_busy = false;
        (void)close();
    });
}

} // namespace tarvo::reports::ui
