/*
 * Runs the form that adds, changes or views one attachment of an issue or a program, whose bytes
 * live in a separate AttachmentFiles record. open() reads that content record, or makes an empty
 * one for an insert, and shows it through AttachmentPreview. Selecting, dropping or pasting a file
 * replaces the content and marks it changed, and the check step refuses a record without a name or
 * description. On save the history hook writes the content in the same transaction. After close,
 * the temporary copies are deleted, and the user's original files marked for removal are deleted
 * only after a completed save.
 */
#include "issues/ui/subforms/UpdateAttachments.h"

#include "core/services/ReportServices.h"
#include "core/services/Services.h"
#include "issues/attachments/AttachmentContent.h"
#include "issues/attachments/PreviewKind.h"
#include "issues/ui/subforms/AttachmentPreview.h"
#include "issues/ui/subforms/SubFormTexts.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/desktop/Desktop.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarvo::issues::ui {

namespace {

// Section of the user's settings file that holds the last chosen folder and the remove-original
// box.
const QString kAttachmentsSection = QStringLiteral("UpdateAttachments");
const QString NameField = QStringLiteral("ATT:Attachment");
const QString PreviewField = QStringLiteral("ATT:Preview");

// The chooser held in m_chooser, through which selectAttachment asks for a file.
QString defaultChooser(QWidget *parent, const QString &title, const QString &folder, const QString &filters)
{
    return QFileDialog::getOpenFileName(parent, title, folder, filters);
}

// Modification time and size of a file, taken when a copy is opened externally and compared again
// later to tell whether it was edited. A missing file gives an invalid time and size 0.
std::pair<QDateTime, qint64> entryOf(const QString &path)
{
    const QFileInfo info(path);
    return {info.lastModified(), info.size()};
}

} // namespace

UpdateAttachments::UpdateAttachments(Context &context, data::Session &session, SubFormUser user,
                                     SubFormOwner owner, QObject *parent)
    : UpdateForm(context, QStringLiteral("UpdateAttachments"), session, QStringLiteral("Attachments"),
                 parent),
      m_user(std::move(user)), m_owner(owner), m_chooser(defaultChooser)
{
    build();
    onPrime([this](data::Record &attachment) {
        // A new attachment belongs to the issue when one is set, and ATT:PrgID is then 0, so a
        // record never names both. E.g. issueId 12 with programId 4 stores BUGID 12 and PrgID 0.
        attachment.setValue(QStringLiteral("ATT:BUGID"), m_owner.issueId);
        attachment.setValue(QStringLiteral("ATT:PrgID"), m_owner.issueId != 0 ? 0 : m_owner.programId);
        attachment.setValue(QStringLiteral("ATT:Date"), DayDate::today());
        attachment.setValue(QStringLiteral("ATT:CREATEDATE"), DayDate::today());
        attachment.setValue(QStringLiteral("ATT:CREATEDBY"), m_user.initials());
    });
    onCheck([this](data::Record &attachment) {
        // A missing file name only beeps, since the name label cannot be typed into. A missing
        // description also selects its field.
        if (Text::clip(attachment.text(NameField)).isEmpty()) {
            Messages::beep();
            return false;
        }
        if (Text::clip(attachment.text(QStringLiteral("ATT:Description"))).isEmpty()) {
            Messages::beep();
            selectControl(m_description);
            return false;
        }
        // Cancelling the question about an edited external copy stops the save.
        if (!askToStoreCopy())
            return false;
        // Change date and user are set only when something changed: content replaced in this
        // session, or any field differing from snapshot().
        if (request() == Request::Change && (m_contentChanged || !attachment.sameValues(snapshot()))) {
            attachment.setValue(QStringLiteral("ATT:CHANGEDDATE"), DayDate::today());
            attachment.setValue(QStringLiteral("ATT:CHANGEDBY"), m_user.initials());
        }
        return true;
    });
    // The stored bytes are written in the transaction of the attachment, so both or neither stay.
    onHistory([this](const data::Record &, const data::Record &attachment) -> Result<void> {
        // Only an insert, or a change whose content was replaced, writes bytes; a plain field
        // change leaves the stored content alone. The id is taken from the record being saved.
        if (request() != Request::Insert && !m_contentChanged)
            return {};
        data::FileManager *files = this->session().file(QStringLiteral("AttachmentFiles"));
        if (!files)
            return makeError(0, QStringLiteral("The file AttachmentFiles is not declared"));
        return AttachmentContent::write(*files, attachment.integer(QStringLiteral("ATT:ID")), m_content);
    });
    connect(this, &WindowManager::closed, this, &UpdateAttachments::afterClose);
}

UpdateAttachments::~UpdateAttachments() = default;

QWidget *UpdateAttachments::buildToolbar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto button = [bar, row](const char *name, const char *caption) {
        auto *b = new QPushButton(translated(caption), bar);
        b->setObjectName(QLatin1String(name));
        row->addWidget(b);
        return b;
    };
    m_select = button("SelectAttachment", "Select Attachment...");
    m_paste = button("PasteFromClipboard", "Paste from clipboard");
    m_open = button("OpenAttachment", "Open Attachment");
    m_save = button("SaveAttachment", "Save Attachment");
    m_print = button("Print", "Print");
    m_originalSize = button("OriginalSize", "Original Size");
    m_toWidth = button("SizeToWidth", "Size to Width");
    m_removeOriginal = new QCheckBox(translated("Remove original file after archiving"), bar);
    m_removeOriginal->setObjectName(QStringLiteral("RemoveOriginalFile"));
    row->addWidget(m_removeOriginal);
    row->addStretch(1);
    // Save stays off until openAttachment has handed a copy to an external program.
    m_save->setEnabled(false);
    connect(m_select, &QPushButton::clicked, this, &UpdateAttachments::selectAttachment);
    connect(m_paste, &QPushButton::clicked, this, &UpdateAttachments::pasteFromClipboard);
    connect(m_open, &QPushButton::clicked, this, &UpdateAttachments::openAttachment);
    connect(m_save, &QPushButton::clicked, this, &UpdateAttachments::saveAttachment);
    connect(m_originalSize, &QPushButton::clicked, this, [this] { sizeToWidth(false); });
    connect(m_toWidth, &QPushButton::clicked, this, [this] { sizeToWidth(true); });
    // Library images print an attachment sheet through the report service, and the preview is
    // shown again once browseReports returns. Other kinds go straight to the preview, which
    // refuses kinds it cannot print.
    connect(m_print, &QPushButton::clicked, this, [this] {
        if (m_preview->kind() != PreviewKind::LibraryImage) {
            (void)m_preview->print(window());
            return;
        }
        if (core::ReportServices *reports = core::Services::reports())
            reports->browseReports(context().number(), sheetRequest());
        showPreview();
    });
    // The box is written to the user's settings at once. open() blocks this signal while it loads
    // the stored state, so loading does not write it back.
    connect(m_removeOriginal, &QCheckBox::toggled, this, [this](bool on) {
        (void)IniFile(m_user.userIniPath)
            .setIntValue(kAttachmentsSection, QStringLiteral("RemoveOriginalFile"), on ? 1 : 0);
    });
    return bar;
}

void UpdateAttachments::build()
{
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("UpdateAttachments"));
    // Drag and drop is handled in eventFilter, which this form installs on its own window.
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(buildToolbar(window));

    m_tabs = new QTabWidget(window);
    auto *general = new QWidget;
    general->setObjectName(QStringLiteral("?Tab:1"));
    auto *generalLayout = new QVBoxLayout(general);
    auto *fields = new QFormLayout;
    m_description = new QLineEdit(general);
    m_description->setObjectName(QStringLiteral("ATT:Description"));
    m_date = new QLineEdit(general);
    m_date->setObjectName(QStringLiteral("ATT:Date"));
    fields->addRow(translated("Description:"), m_description);
    fields->addRow(translated("Date:"), m_date);
    generalLayout->addLayout(fields);
    // The preview asks this form for a temporary copy only when it needs a file to read.
    m_preview = new AttachmentPreview([this] { return temporaryCopy(); }, general);
    generalLayout->addWidget(m_preview, 1);
    // A radio click in the preview stores its option in ATT:Preview, so the next showing of this
    // record uses it.
    connect(m_preview, &AttachmentPreview::optionChosen, this,
            [this](int option) { record().setValue(PreviewField, option); });
    m_tabs->addTab(general, translated("General"));

    auto *notes = new QWidget;
    notes->setObjectName(QStringLiteral("?Tab:2"));
    auto *notesLayout = new QFormLayout(notes);
    m_attachment = new QLabel(notes);
    m_attachment->setObjectName(QStringLiteral("ATT:Attachment"));
    m_attachment->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notesLayout->addRow(translated("Attachment:"), m_attachment);
    m_notes = new QPlainTextEdit(notes);
    m_notes->setObjectName(QStringLiteral("ATT:Notes"));
    notesLayout->addRow(m_notes);
    auto *stampButton = new QPushButton(translated("Date && Time Stamp"), notes);
    stampButton->setObjectName(QStringLiteral("DateTimeStamp"));
    notesLayout->addRow(stampButton);
    connect(stampButton, &QPushButton::clicked, this, &UpdateAttachments::stamp);
    m_tabs->addTab(notes, translated("Notes"));
    // The Notes caption is recoloured on every tab change, so text typed there is reflected once
    // the user switches tabs.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { colourNotesTab(); });
    layout->addWidget(m_tabs, 1);

    m_created = new QLabel(window);
    m_created->setObjectName(QStringLiteral("CreatedLine"));
    m_changed = new QLabel(window);
    m_changed->setObjectName(QStringLiteral("ChangedLine"));
    auto *bottom = new QHBoxLayout;
    auto *lines = new QVBoxLayout;
    lines->addWidget(m_created);
    lines->addWidget(m_changed);
    bottom->addLayout(lines, 1);
    layout->addLayout(bottom);
    window->resize(760, 580);
    setWindow(window);
    addButtonRow(QStringLiteral("UpdateAttachments.htm"), tarvo::ui::FormFrame::Help::Shown, bottom);
    setCaptions(QStringLiteral("Add Attachment..."), QStringLiteral("Change Attachment..."));
    refreshOnClose(QStringLiteral("|Attachments|"));

    field(QStringLiteral("ATT:Description"), m_description);
    field(QStringLiteral("ATT:Date"), m_date).picture(QStringLiteral("@D017B"));
    field(NameField, m_attachment);
    field(QStringLiteral("ATT:Notes"), m_notes);
}

// AttachPath from the user's settings is passed with the data folder, or with the system temporary
// folder when no data folder is known. TempCopies::baseFolder chooses between them.
QString UpdateAttachments::baseFolder() const
{
    const QString attachPath =
        IniFile(m_user.userIniPath).value(QStringLiteral("User Settings"), QStringLiteral("AttachPath"));
    return TempCopies::baseFolder(attachPath,
                                  m_user.dataFolder.isEmpty() ? QDir::tempPath() : m_user.dataFolder);
}

// A second call on an open form returns true at once. The request is read before UpdateForm::open,
// and a delete needs no content or preview. If the content cannot be read the form is cancelled
// and open fails, so no attachment is shown without its bytes.
bool UpdateAttachments::open()
{
    if (isOpen())
        return true;
    const Request request = context().threadRequest();
    if (!UpdateForm::open())
        return false;
    if (request == Request::Delete)
        return true;
    if (!readContent()) {
        (void)cancel();
        return false;
    }
    const data::Record &attachment = record();
    {
        const QSignalBlocker block(m_removeOriginal);
        m_removeOriginal->setChecked(
            IniFile(m_user.userIniPath)
                .intValue(kAttachmentsSection, QStringLiteral("RemoveOriginalFile"), 0) != 0);
    }
    m_created->setText(SubFormTexts::dateLine("Created by", attachment.text(QStringLiteral("ATT:CREATEDBY")),
                                              attachment.integer(QStringLiteral("ATT:CREATEDATE"))));
    // The changed line appears only outside an insert, and only when CHANGEDBY holds non-blank
    // text.
    const bool changeLine =
        request != Request::Insert && !Text::clip(attachment.text(QStringLiteral("ATT:CHANGEDBY"))).isEmpty();
    m_changed->setVisible(changeLine);
    if (changeLine)
        m_changed->setText(SubFormTexts::dateLine("Changed by",
                                                  attachment.text(QStringLiteral("ATT:CHANGEDBY")),
                                                  attachment.integer(QStringLiteral("ATT:CHANGEDDATE"))));
    // Paste reflects the clipboard at the moment of opening and needs an editable form.
    m_paste->setEnabled(!isViewOnly() && QGuiApplication::clipboard()->mimeData() &&
                        QGuiApplication::clipboard()->mimeData()->hasImage());
    SubFormTexts::colourText(m_attachment, SubFormTexts::displayColour());
    // A view-only form turns off select, paste and save, while open and print stay available.
    if (isViewOnly())
        for (QPushButton *b : {m_select, m_paste, m_save})
            b->setEnabled(false);
    colourNotesTab();
    showPreview();
    return true;
}

// An insert has no stored content, so an empty AttachmentFiles record is made with ATF:ID taken
// from ATT:ID. Otherwise the stored record is read, and a failure is reported through the file
// manager. A missing AttachmentFiles declaration fails without a message.
bool UpdateAttachments::readContent()
{
    data::FileManager *files = session().file(QStringLiteral("AttachmentFiles"));
    if (!files)
        return false;
    const qint64 id = record().integer(QStringLiteral("ATT:ID"));
    if (request() == Request::Insert) {
        m_content = files->newRecord();
        m_content.setValue(QStringLiteral("ATF:ID"), id);
        return true;
    }
    auto read = AttachmentContent::read(*files, id, m_content);
    if (!read)
        files->report(tarvo::ui::UpdateForm::MessageDatabase, read.error());
    return read.ok();
}

QByteArray UpdateAttachments::content() const
{
    // An invalid content record, e.g. before readContent has run, gives empty bytes.
    return m_content.isValid() ? m_content.bytes(AttachmentContent::blobField()) : QByteArray();
}

void UpdateAttachments::colourNotesTab()
{
    const bool filled = !Text::clip(m_notes->toPlainText()).isEmpty();
    // Tab 1 is Notes; its caption is green while the notes hold non-blank text and black
    // otherwise.
    m_tabs->tabBar()->setTabTextColor(1, filled ? QColor(0x00, 0x80, 0x00) : QColor(Qt::black));
}

core::ReportRequest UpdateAttachments::sheetRequest()
{
    // The issue form that opened this one hands its record over, with what is not stored yet;
    // otherwise the print reads the stored issue.
    const qint64 issueId = record().integer(QStringLiteral("ATT:BUGID"));
    const data::Record &issue = m_owner.issue;
    // The handed-over issue is used only when it is the very issue of this attachment. A program's
    // attachment, with BUGID 0, always prints without one.
    const bool formOfIssue =
        issueId != 0 && issue.isValid() && issue.integer(QStringLiteral("BUG:ID")) == issueId;
    return core::ReportRequest::attachmentSheet(record(), formOfIssue ? std::optional(issue) : std::nullopt);
}

void UpdateAttachments::showPreview()
{
    const data::Record &attachment = record();
    // The name is clipped, and ATT:Preview serves as the display option for both image kinds.
    m_preview->showFile(Text::clip(attachment.text(NameField)), content(),
                        int(attachment.integer(PreviewField)));
    const PreviewKind kind = m_preview->kind();
    // Print is offered for library images, which go through reports, and for HTML and PDF, which
    // go through the preview. The two size buttons apply only to library images.
    m_print->setEnabled(kind == PreviewKind::LibraryImage || kind == PreviewKind::Html ||
                        kind == PreviewKind::Pdf);
    m_originalSize->setEnabled(kind == PreviewKind::LibraryImage);
    m_toWidth->setEnabled(kind == PreviewKind::LibraryImage);
}

// The folder of the chosen file is stored in the user's settings and offered the next time. A
// cancelled dialog changes nothing.
void UpdateAttachments::selectAttachment()
{
    IniFile ini(m_user.userIniPath);
    const QString filters =
        QStringLiteral("All Files (*.*);;PDF (*.pdf);;JPG (*.jpg);;GIF (*.gif);;BMP (*.bmp);;"
                       "PCX (*.pcx);;HTML (*.htm *.html);;DOC (*.doc);;XLS (*.xls);;TXT (*.txt)");
    const QString chosen = m_chooser(window(), translated("Select Attachment..."),
                                     ini.value(kAttachmentsSection, QStringLiteral("LastFolder")), filters);
    if (chosen.isEmpty())
        return;
    (void)ini.setValue(kAttachmentsSection, QStringLiteral("LastFolder"), QFileInfo(chosen).absolutePath());
    (void)takeFile(chosen);
}

bool UpdateAttachments::takeFile(const QString &path)
{
    if (!takeControls())
        return false;
    // The file is read before its name is taken, so a refused file leaves the attachment as it was.
    data::Record read = m_content;
    // The wait cursor is restored on both outcomes, before any message is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto stored = AttachmentContent::readFile(read, path);
    QApplication::restoreOverrideCursor();
    if (!stored) {
        // A too-large file gets the translated size warning; any other failure shows its own
        // message.
        if (stored.error().code == AttachmentContent::TooLarge)
            Messages::show(translated(AttachmentContent::tooLargeText().toUtf8().constData()),
                           QStringLiteral("Tarvo"), MessageIcon::Exclamation);
        else
            Messages::stop(stored.error().message);
        return false;
    }
    m_content = read;
    m_contentChanged = true;
    // A path naming the temporary copy means edits made in an external program are being stored,
    // so the attachment's name is kept.
    const bool fromCopy = !m_copyPath.isEmpty() && QFileInfo(path) == QFileInfo(m_copyPath);
    if (fromCopy) {
        // The copy is ours: with the box set it goes at once, and the next use writes a new one.
        if (m_removeOriginal->isChecked()) {
            m_copies->remove(m_copyPath);
            m_copyPath.clear();
            m_copyCurrent = false;
        }
    } else {
        record().setValue(NameField, QDir::toNativeSeparators(path));
        m_copyCurrent = false;
        // The user's own file goes only once the attachment is safely saved.
        if (m_removeOriginal->isChecked())
            m_sourcesToRemove << path;
    }
    // The fields are shown before the preview, and the preview reads the new name and content.
    showRecord();
    showPreview();
    return true;
}

void UpdateAttachments::pasteFromClipboard()
{
    if (!takeControls())
        return;
    record().setValue(NameField, QStringLiteral("Clipboard.png"));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasImage()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Only a successful PNG encode replaces the content and marks it changed. A too-large
        // picture gets the size warning, and any other error shows its own message.
        const auto png = AttachmentContent::encodePng(qvariant_cast<QImage>(data->imageData()));
        QApplication::restoreOverrideCursor();
        if (png) {
            m_content.setValue(AttachmentContent::blobField(), *png);
            m_contentChanged = true;
            m_copyCurrent = false;
        } else if (png.error().code == AttachmentContent::TooLarge) {
            Messages::show(translated(AttachmentContent::tooLargeText().toUtf8().constData()),
                           QStringLiteral("Tarvo"), MessageIcon::Exclamation);
        } else {
            tarvo::data::showError(png.error(), translated("The picture could not be stored."));
        }
    }
    showRecord();
    showPreview();
}

// The copy is reused while m_copyCurrent holds and the file still exists. Otherwise the old copy
// is removed and a new one is written from content() under the attachment's name, with m_copies
// made on first use from baseFolder and the user code. An empty name beeps and returns no path,
// and so does a failed write after its message.
QString UpdateAttachments::temporaryCopy()
{
    const QString name = Text::clip(record().text(NameField));
    if (name.isEmpty()) {
        Messages::beep();
        return {};
    }
    if (m_copyCurrent && !m_copyPath.isEmpty() && QFileInfo::exists(m_copyPath))
        return m_copyPath;
    if (!m_copies)
        m_copies = std::make_unique<TempCopies>(baseFolder(), m_user.mak);
    if (!m_copyPath.isEmpty())
        m_copies->remove(m_copyPath);
    m_copyPath.clear();
    m_copyCurrent = false;
    auto written = m_copies->write(content(), name);
    if (!written) {
        Messages::stop(written.error().message);
        return {};
    }
    m_copyPath = *written;
    m_copyCurrent = true;
    return m_copyPath;
}

// The copy's time and size are taken when it is opened, so askToStoreCopy can later tell whether
// the external program changed it. Save is enabled only for an editable form.
void UpdateAttachments::openAttachment()
{
    const QString path = temporaryCopy();
    if (path.isEmpty())
        return;
    if (Desktop::instance().openFile(path)) {
        m_openedEntry = entryOf(path);
        m_save->setEnabled(!isViewOnly());
        return;
    }
    Messages::show(
        translated("No program is associated with this file type. Please specify a file type for") +
            QLatin1Char(' ') + path + QLatin1Char('.'),
        QStringLiteral("Tarvo"), MessageIcon::Exclamation);
}

// Save turns off and takes the edited copy back as the content. Without a copy there is nothing to
// take, so only the preview is refreshed.
void UpdateAttachments::saveAttachment()
{
    m_save->setEnabled(false);
    if (!m_copyPath.isEmpty())
        (void)takeFile(m_copyPath);
    else
        showPreview();
}

// Asks only when Save is still on, a copy was opened and still exists, and its time or size differ
// from when it was opened. Yes stores the copy and turns Save off, No keeps the current content,
// and Cancel stops the save.
bool UpdateAttachments::askToStoreCopy()
{
    if (!m_save->isEnabled() || !m_openedEntry || m_copyPath.isEmpty() || !QFileInfo::exists(m_copyPath))
        return true;
    if (entryOf(m_copyPath) == *m_openedEntry)
        return true;
    const int answer = Messages::show(
        translated("Attachment has been changed!|Do you want to save the changes?"), QStringLiteral("Tarvo"),
        MessageIcon::Question, Button::Yes | Button::No | Button::Cancel, Button::Yes);
    if (answer == Button::Cancel)
        return false;
    if (answer == Button::Yes) {
        m_save->setEnabled(false);
        return takeFile(m_copyPath);
    }
    return true;
}

void UpdateAttachments::stamp()
{
    if (!takeControls())
        return;
    (void)SubFormTexts::stamp(m_notes, m_user, 4096);
    colourNotesTab();
}

// Stores 2 for size to width and 1 for original size in ATT:Preview and shows the preview again.
// Nothing changes while the window is minimized.
void UpdateAttachments::sizeToWidth(bool on)
{
    if (window()->isMinimized())
        return;
    record().setValue(PreviewField, on ? 2 : 1);
    showPreview();
}

// The preview's files are closed before the temporary copies are deleted. Originals are deleted
// only after a completed save: a file that no longer exists is skipped silently, and each one that
// cannot be removed is listed in a single message. The list is emptied after any response, so a
// cancelled form deletes no original.
void UpdateAttachments::afterClose(int response)
{
    m_preview->end();
    if (m_copies)
        m_copies->removeAll();
    if (response == Response::Completed) {
        QStringList kept;
        for (const QString &source : std::as_const(m_sourcesToRemove))
            if (QFile::exists(source) && !QFile::remove(source))
                kept << QDir::toNativeSeparators(source);
        if (!kept.isEmpty())
            Messages::show(
                QStringLiteral("The attachment is saved, but its original file could not be removed:|") +
                    kept.join(QLatin1Char('|')),
                QStringLiteral("Tarvo"), MessageIcon::Exclamation);
    }
    m_sourcesToRemove.clear();
}

bool UpdateAttachments::eventFilter(QObject *watched, QEvent *event)
{
    // Only the form's own window, and only when editable, takes drags. A drag carrying URLs is
    // accepted, but a drop takes just the first URL and only when it is a local file; everything
    // else goes on to UpdateForm.
    if (watched == window() && !isViewOnly()) {
        if (event->type() == QEvent::DragEnter) {
            auto *drag = static_cast<QDragEnterEvent *>(event);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            const QList<QUrl> urls = drop->mimeData()->urls();
            if (!urls.isEmpty() && urls.first().isLocalFile()) {
                drop->acceptProposedAction();
                (void)takeFile(urls.first().toLocalFile());
                return true;
            }
        }
    }
    return UpdateForm::eventFilter(watched, event);
}

} // namespace tarvo::issues::ui
