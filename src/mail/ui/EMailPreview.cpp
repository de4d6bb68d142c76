/*
 * Builds and runs the modal dialog that shows a notification, template or report mail before it
 * goes out. The dialog holds the To, Cc, subject, priority, body and attachments, which can be
 * edited only when the setup allows. The user's choice becomes Send, DontSend or Cancelled, and
 * finish refuses Send while To is empty. run creates the dialog, shows it modal over the active
 * visible window and spins a local event loop until the dialog closes. It then copies the
 * decision, the possibly edited mail and the attachment list back into the caller's setup.
 */
#include "mail/ui/EMailPreview.h"

#include "core/startup/TarvoData.h"
#include "core/ui/MailFieldPicks.h"
#include "mail/EmbeddedImages.h"
#include "mail/ui/Addressbook.h"
#include "mail/ui/HtmlEditor.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace tarvo::mail::ui {

namespace {

// When set, this is used in place of QFileDialog to choose attachments; every preview shares it.
EMailPreview::FileChooser g_chooser;

QPushButton *button(const QString &name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    // The button is not auto-default, so focusing it does not make Enter press it; Enter is
    // handled by the frame's key watch instead.
    b->setAutoDefault(false);
    return b;
}

// Priorities with the colours the list shows them in: grey, black, red.
const std::pair<const char *, Qt::GlobalColor> kPriorities[] = {
    {"Low", Qt::gray}, {"Normal", Qt::black}, {"High", Qt::red}};

} // namespace

void EMailPreview::setFileChooser(FileChooser chooser)
{
    g_chooser = std::move(chooser);
}

EMailPreview::EMailPreview(Context &context, Setup setup)
    : WindowManager(context, QStringLiteral("EMail_Preview")), m_setup(std::move(setup))
{
    build();
}

QString EMailPreview::eventLine() const
{
    // Only notification rules describe what happened; every other kind shows the plain word EMail.
    if (m_setup.kind != core::PreviewKind::NotificationRule)
        return translated("EMail");
    const QString event = m_setup.mail.eventField;
    if (event == QLatin1String("Record entered"))
        return translated("The record is entered.");
    if (event == QLatin1String("Record changed"))
        return translated("The record has changed.");
    if (event == QLatin1String("Record deleted"))
        return translated("The record is deleted.");
    // Any other event is a field change. For example, "Status changed" loses its eight-character "
    // changed" suffix and reads: The value for the field "Status" has changed.
    QString field = event;
    if (field.endsWith(QLatin1String(" changed")))
        field.chop(8);
    return translated("The value for the field \"") + field + translated("\" has changed.");
}

void EMailPreview::build()
{
    auto *widget = new QWidget;
    widget->setObjectName(QStringLiteral("EMail_Preview"));
    widget->setWindowTitle(translated("EMail Notification"));
    auto *question = new QLabel(translated("Do you want to send the following EMail now?"));
    question->setObjectName(QStringLiteral("STR2"));
    auto *event = new QLabel(eventLine());
    event->setObjectName(QStringLiteral("STR1"));

    auto edit = [](const QString &name, const QString &text) {
        auto *e = new QLineEdit(text);
        e->setObjectName(name);
        return e;
    };
    const core::NotificationMail &mail = m_setup.mail;
    m_to = edit(QStringLiteral("EMAILTO"), mail.to);
    m_cc = edit(QStringLiteral("EMAILCC"), mail.cc);
    m_subject = edit(QStringLiteral("EMAILSUBJECT"), mail.subject);
    m_priority = new QComboBox;
    m_priority->setObjectName(QStringLiteral("EMAILPRIORITY"));
    for (const auto &[word, colour] : kPriorities) {
        m_priority->addItem(translated(word));
        // Each item's text colour matches the colour the list uses for that priority.
        m_priority->setItemData(m_priority->count() - 1, QColor(colour), Qt::ForegroundRole);
    }
    // The stored word is in the language of whoever wrote the rule: either spelling is found.
    int chosen = m_priority->findText(mail.priority.trimmed());
    // If the translated text is not found, the untranslated words are compared instead. The loop
    // index matches the combo index because items were added in kPriorities order.
    for (int i = 0; chosen < 0 && i < int(std::size(kPriorities)); ++i)
        if (mail.priority.trimmed() == QLatin1String(kPriorities[i].first))
            chosen = i;
    // A priority word that matches neither spelling falls back to index 1, Normal.
    m_priority->setCurrentIndex(chosen >= 0 ? chosen : 1);

    auto *fields = new QFormLayout;
    // The address book adds a recipient to the field beside its button.
    const auto withBook = [this](QLineEdit *field, const QString &name) {
        auto *row = new QHBoxLayout;
        row->addWidget(field, 1);
        // Address book buttons exist only on an editable preview; a read-only preview shows the
        // bare field.
        if (m_setup.editable) {
            auto *book =
                button(name, name == QLatin1String("TOBUTTON") ? translated("To...") : translated("Cc..."));
            connect(book, &QPushButton::clicked, this, [this, field] { pickRecipient(field); });
            row->addWidget(book);
        }
        return row;
    };
    fields->addRow(translated("To:"), withBook(m_to, QStringLiteral("TOBUTTON")));
    fields->addRow(translated("Cc:"), withBook(m_cc, QStringLiteral("CCBUTTON")));
    fields->addRow(translated("Subject:"), m_subject);
    fields->addRow(translated("Priority:"), m_priority);

    // Any format other than exactly Text after trimming shows the HTML editor.
    const bool html = mail.format.trimmed() != QLatin1String("Text");
    QWidget *body = nullptr;
    if (html) {
        // The HTML is shown as it will look; it is sent as filled unless the user edits it.
        m_html = new HtmlEditor;
        m_html->setObjectName(QStringLiteral("FE_HTML"));
        m_html->setViewOnly(!m_setup.editable);
        body = m_html;
    } else {
        // The plain text is set here, while the HTML is loaded later in open.
        m_text = new QPlainTextEdit(mail.text);
        m_text->setObjectName(QStringLiteral("EMAILTEXT"));
        body = m_text;
    }

    m_attachments = new QListWidget;
    m_attachments->setObjectName(QStringLiteral("LIST1"));
    m_attachments->addItems(m_setup.attachments);
    m_attachments->setMaximumHeight(80);
    auto *attach = button(QStringLiteral("ATTACH"), translated("Attach file..."));
    // Delete removes the current attachment only while the list has focus; with no current item,
    // nothing is removed.
    auto *remove = new QShortcut(QKeySequence::Delete, m_attachments, nullptr, nullptr, Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, m_attachments, [this] { delete m_attachments->currentItem(); });

    const bool editable = m_setup.editable;
    // Read-only fields still show their text and let it be copied; the priority combo box stays
    // changeable either way.
    for (QLineEdit *e : {m_to, m_cc, m_subject})
        e->setReadOnly(!editable);
    if (m_text)
        m_text->setReadOnly(!editable);
    // Send follows the To field and is off whenever To is blank or holds only spaces.
    connect(m_to, &QLineEdit::textChanged, this, &EMailPreview::updateSendButton);

    auto *layout = new QVBoxLayout(widget);
    layout->addWidget(question);
    layout->addWidget(event);
    layout->addLayout(fields);
    layout->addWidget(body, 1);
    // Said before sending: the pictures that are no picture files stay out of the mail.
    if (html) {
        // The rewrite is run only to learn which pictures it would leave out; the note label is
        // added only when there are some.
        const QString note =
            EmbeddedImages::leftOutNote(EmbeddedImages::rewrite(mail.text, QString()).leftOut);
        if (!note.isEmpty()) {
            auto *leftOut = new QLabel(note);
            leftOut->setObjectName(QStringLiteral("PICTURESLEFTOUT"));
            leftOut->setWordWrap(true);
            layout->addWidget(leftOut);
        }
    }
    auto *attachRow = new QHBoxLayout;
    attachRow->addWidget(m_attachments, 1);
    attachRow->addWidget(attach, 0, Qt::AlignTop);
    layout->addLayout(attachRow);
    const tarvo::ui::FormFrame::Buttons row =
        tarvo::ui::FormFrame::makeButtons(widget, tarvo::ui::FormFrame::Help::None, layout,
                                          {translated("Send EMail"), translated("Cancel"), QString(),
                                           QStringLiteral("OKBUTTON"), QStringLiteral("CANCELBUTTON")});
    m_send = row.ok;
    m_cancel = row.cancel;
    // A third button beside Send and Cancel lets the user go on without sending the mail.
    m_dontSend =
        tarvo::ui::FormFrame::addButton(row, QStringLiteral("BUTTON3"), translated("Don't send EMail"));
    // Enter sends (a multi-line text keeps its Enter); Escape, like the close box, leaves the
    // result at Cancelled.
    m_frame.watchKeys(
        widget, [this] { m_send->click(); }, [this] { finish(Cancelled); });
    // Templates and reports have nothing to go back to.
    m_cancel->setEnabled(m_setup.kind == core::PreviewKind::NotificationRule);
    // Each of these buttons reaches takeAccepted by its object name.
    for (QPushButton *b : {m_send, m_dontSend, m_cancel, attach})
        acceptOn(b);
    widget->resize(640, 480);
    setWindow(widget);
    // Sets the first state of Send from the prefilled To field.
    updateSendButton();
}

bool EMailPreview::open()
{
    if (!WindowManager::open())
        return false;
    window()->show();
    // Loaded once the window stands, so that the formatting toolbar acts on this mail.
    if (m_html)
        m_html->load(m_setup.mail.text);
    // The first field that can be changed takes the focus; a read-only mail starts on Send.
    if (m_setup.editable)
        m_to->setFocus();
    else
        m_send->setFocus();
    return true;
}

void EMailPreview::updateSendButton()
{
    // The text is trimmed, so a To field holding only spaces keeps Send off.
    m_send->setEnabled(!m_to->text().trimmed().isEmpty());
}

void EMailPreview::attachFiles()
{
    // Chosen paths are added one by one; a path already listed is skipped. Once the list reaches
    // MaxAttachments, a warning is shown and the remaining paths are dropped.
    const QStringList chosen =
        g_chooser ? g_chooser(window())
                  : QFileDialog::getOpenFileNames(window(), translated("Attach file..."), QString(),
                                                  translated("All files (*.*);;ZIP (*.zip)"));
    for (const QString &path : chosen) {
        if (m_attachments->count() >= MaxAttachments) {
            Messages::beep(MessageIcon::Exclamation);
            Messages::show(translated("Note: Only 20 attachments are supported!"), translated("Mail"),
                           MessageIcon::Exclamation);
            break;
        }
        if (m_attachments->findItems(path, Qt::MatchExactly).isEmpty())
            m_attachments->addItem(path);
    }
    // The list is kept sorted, so the order in which files were chosen is not kept.
    m_attachments->sortItems();
}

void EMailPreview::pickRecipient(QLineEdit *field)
{
    // A QPointer is used because the address book answers later, and the field may be gone with
    // the window by then.
    QPointer<QLineEdit> target = field;
    Addressbook::pick(context(), core::TarvoData::session(context()), core::AddressbookMode::Addresses,
                      m_setup.issue, window(), [target](const QString &chosen) {
                          if (target)
                              target->setText(core::ui::MailFieldPicks::appended(target->text(), chosen));
                      });
}

bool EMailPreview::takeEvent(int event, const QVariant &data)
{
    // Only a notification rule that is ending on a CloseWindow event is decided here; every other
    // event goes to the base.
    if (event != Events::CloseWindow || !isEnding() || m_setup.kind != core::PreviewKind::NotificationRule)
        return WindowManager::takeEvent(event, data);
    // When the program's window ends, the mail is sent if Send is available. If that does not
    // close the preview, DontSend closes it.
    finish(m_send->isEnabled() ? Send : DontSend);
    if (isOpen())
        finish(DontSend);
    return true;
}

void EMailPreview::takeAccepted(const QString &controlName)
{
    // Controls are matched by object name; a name not in this table goes to the base window.
    static const tarvo::ui::AcceptedControl<EMailPreview> controls[] = {
        {"ATTACH", [](EMailPreview &w) { w.attachFiles(); }},
        {"OKBUTTON", [](EMailPreview &w) { w.finish(Send); }},
        {"BUTTON3", [](EMailPreview &w) { w.finish(DontSend); }},
        {"CANCELBUTTON", [](EMailPreview &w) { w.finish(Cancelled); }},
    };
    if (!tarvo::ui::runAccepted(*this, controls, controlName))
        WindowManager::takeAccepted(controlName);
}

void EMailPreview::finish(core::MailOutcome result)
{
    // A mail without a recipient cannot be sent.
    if (result == Send && m_to->text().trimmed().isEmpty())
        return;
    // The result is kept so that result() and mail() can still read it after close.
    m_result = result;
    close();
}

core::NotificationMail EMailPreview::mail() const
{
    core::NotificationMail m = m_setup.mail;
    // The decision travels with the mail, so the caller sees it in the returned copy.
    m.decision = m_result;
    m.to = m_to->text();
    m.cc = m_cc->text();
    m.subject = m_subject->text();
    // The priority is returned as the translated word shown in the combo box.
    m.priority = m_priority->currentText();
    // Plain text is always taken from the editor. HTML replaces the filled text only when the user
    // changed it; otherwise the original text stays.
    if (m_text)
        m.text = m_text->toPlainText();
    else if (m_html && m_html->changed())
        m.text = m_html->html();
    return m;
}

QStringList EMailPreview::attachments() const
{
    QStringList all;
    for (int i = 0; i < m_attachments->count(); ++i)
        all << m_attachments->item(i)->text();
    return all;
}

core::MailOutcome EMailPreview::run(Context &context, Setup &setup)
{
    // The preview is not deleted on close, so the callback can still read its result; run deletes
    // it at the end instead.
    QPointer<EMailPreview> preview = new EMailPreview(context, setup);
    preview->setDeleteOnClose(false);
    QEventLoop loop;
    // The result stays Cancelled if the dialog never opens or is gone before the callback runs.
    core::MailOutcome result = Cancelled;
    // A window that is closing (hidden, about to be deleted) may still be the active one: the
    // preview must not become its child and go with it.
    QWidget *over = QApplication::activeWindow();
    if (over && !over->isVisible())
        over = nullptr;
    // The callback copies the result, the mail and the attachments into setup, then stops the
    // loop.
    const bool opened = preview->openModal(over, [&](int) {
        if (preview) {
            result = preview->result();
            setup.mail = preview->mail();
            setup.attachments = preview->attachments();
        }
        loop.quit();
    });
    // The loop runs only while the dialog is still open, because a callback that has already run
    // would have quit a loop not yet started.
    if (opened && preview && preview->isOpen())
        loop.exec();
    delete preview.data();
    // The decision is written even when the callback never ran, so setup always carries the
    // returned outcome.
    setup.mail.decision = result;
    return result;
}

} // namespace tarvo::mail::ui
