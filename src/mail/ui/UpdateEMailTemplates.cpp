/*
 * Builds and drives the form of one e-mail template on the "EMailTemplates" file. The constructor
 * lays out a single tab with the name, subject, format, priority and a stack of an HtmlEditor and
 * a plain text box, and binds every one but the text to its record field. open loads the stored
 * text into the box of the stored format and keeps what it loaded, so that unsaved entries can be
 * told; showFormat moves the text to the other box when the format changes. takeText, run as the
 * check at OK, measures the text against TextCapacity and writes it into the record. The two
 * "Select field..." buttons reach pickField through takeAccepted, and the chosen placeholder goes
 * in at the cursor.
 */
#include "mail/ui/UpdateEMailTemplates.h"

#include "core/helpers/MailTextLimit.h"
#include "core/ui/MailFieldPicks.h"
#include "mail/ui/HtmlEditor.h"
#include "mail/ui/MailPriority.h"
#include "mail/ui/SelectFields.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"
#include "platform/ui/NamedButton.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

namespace tarvo::mail::ui {

using tarvo::ui::namedButton;

namespace {
// The text's field name, read by open and written only by takeText.
const QString kText = QStringLiteral("EMT:EMailText");
const QString kHtml = QStringLiteral("HTML");
} // namespace

UpdateEMailTemplates::UpdateEMailTemplates(Context &context, data::Session &session, QObject *parent)
    : UpdateForm(context, QStringLiteral("UpdateEMailTemplates"), session, QStringLiteral("EMailTemplates"),
                 parent)
{
    auto *window = new QWidget;
    window->setMinimumSize(640, 480);
    auto *layout = new QVBoxLayout(window);
    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("Sheet1"));
    auto *general = new QWidget;
    auto *rows = new QFormLayout(general);

    auto *name = new QLineEdit;
    name->setObjectName(QStringLiteral("EMT:Template"));
    rows->addRow(QStringLiteral("Template:"), name);
    m_subject = new QLineEdit;
    m_subject->setObjectName(QStringLiteral("EMT:EMailSubject"));
    // Its object name is what takeAccepted matches after acceptOn routes the click there.
    auto *subjectField = namedButton(QStringLiteral("SelectSubjectField"), QStringLiteral("Select field..."));
    auto *subjectRow = new QHBoxLayout;
    subjectRow->addWidget(m_subject, 1);
    subjectRow->addWidget(subjectField);
    rows->addRow(QStringLiteral("Subject:"), subjectRow);

    m_format = new QComboBox;
    m_format->setObjectName(QStringLiteral("EMT:EMailFormat"));
    m_format->addItems({kHtml, QStringLiteral("Text")});
    m_priority = MailPriority::comboBox(QStringLiteral("EMT:EMailPriority"));
    auto *choices = new QHBoxLayout;
    choices->addWidget(m_format);
    choices->addSpacing(12);
    choices->addWidget(new QLabel(QStringLiteral("Priority:")));
    choices->addWidget(m_priority);
    choices->addStretch(1);
    auto *textField = namedButton(QStringLiteral("SelectTextField"), QStringLiteral("Select field..."));
    choices->addWidget(textField);
    rows->addRow(QStringLiteral("Format:"), choices);

    // The HTML editor is page 0 and the plain box page 1; open and showFormat choose the page.
    m_text = new QStackedWidget;
    m_html = new HtmlEditor;
    m_html->setObjectName(QStringLiteral("HtmlEditor"));
    m_plain = new QPlainTextEdit;
    m_plain->setObjectName(QStringLiteral("PlainText"));
    m_text->addWidget(m_html);
    m_text->addWidget(m_plain);
    rows->addRow(m_text);
    tabs->addTab(general, QStringLiteral("General"));
    layout->addWidget(tabs);
    setWindow(window);
    addButtonRow(QStringLiteral("EMail Templates.htm"));
    setCaptions(QStringLiteral("Add EMail template..."), QStringLiteral("Change EMail template..."));

    field(QStringLiteral("EMT:Template"), name).required();
    field(QStringLiteral("EMT:EMailSubject"), m_subject);
    field(QStringLiteral("EMT:EMailFormat"), m_format);
    field(QStringLiteral("EMT:EMailPriority"), m_priority);
    // The clicks of both pickers come back to takeAccepted by the buttons' names.
    acceptOn(subjectField);
    acceptOn(textField);
    // Loading the record also changes the text; showFormat does nothing until open has set
    // m_shownFormat.
    connect(m_format, &QComboBox::currentTextChanged, this, [this] { showFormat(); });
    connect(m_priority, &QComboBox::currentTextChanged, this, [this] { colourPriority(); });
    onCheck([this](data::Record &record) { return takeText(record); });
    // The text is no field of the base: a text typed asks before Escape throws it away.
    onEntries([this] { return isHtml() ? m_html->changed() : m_plain->toPlainText() != m_loadedPlain; });
}

// The base opens and loads first; the text is loaded only into a form that is open.
bool UpdateEMailTemplates::open()
{
    if (!UpdateForm::open())
        return false;
    if (!isOpen())
        return true;
    // The text is kept here, not by the base, so that it is measured before it is stored.
    const QString text = record().text(kText);
    // Kept before the page is chosen, so that a later change of format is measured against it.
    m_shownFormat = m_format->currentText();
    if (isHtml())
        m_html->load(text);
    else
        m_plain->setPlainText(text);
    // Read back from the box rather than from text, so an untouched box compares equal.
    m_loadedPlain = m_plain->toPlainText();
    // The cast gives both branches one type.
    m_text->setCurrentWidget(isHtml() ? static_cast<QWidget *>(m_html) : m_plain);
    // The format is chosen only when the template is entered.
    m_format->setEnabled(request() == Request::Insert);
    if (isViewOnly()) {
        m_html->setReadOnly(true);
        m_plain->setReadOnly(true);
    }
    colourPriority();
    return true;
}

bool UpdateEMailTemplates::isHtml() const
{
    // Every format but "Text" counts as HTML, an empty one too.
    return Text::clip(m_format->currentText()) != QLatin1String("Text");
}

void UpdateEMailTemplates::showFormat()
{
    // Nothing moves before open, nor when the format is chosen again.
    if (m_shownFormat.isEmpty() || m_shownFormat == m_format->currentText())
        return;
    // The text goes with the user to the other box.
    if (isHtml()) {
        // Plain text becomes HTML paragraphs with its special characters escaped; the other way,
        // the markup is lost.
        m_html->load(Qt::convertFromPlainText(m_plain->toPlainText(), Qt::WhiteSpaceNormal));
        m_text->setCurrentWidget(m_html);
    } else {
        m_plain->setPlainText(m_html->toPlainText());
        m_text->setCurrentWidget(m_plain);
    }
    m_shownFormat = m_format->currentText();
}

void UpdateEMailTemplates::colourPriority()
{
    MailPriority::colour(m_priority);
}

void UpdateEMailTemplates::takeAccepted(const QString &controlName)
{
    // Maps each picker button's name to its action; as "SelectTextField" gives pickField(false).
    static const tarvo::ui::AcceptedControl<UpdateEMailTemplates> controls[] = {
        {"SelectSubjectField", [](UpdateEMailTemplates &w) { w.pickField(true); }},
        {"SelectTextField", [](UpdateEMailTemplates &w) { w.pickField(false); }},
    };
    // A name not in the table, such as OK or Cancel, goes to the base.
    if (!tarvo::ui::runAccepted(*this, controls, controlName))
        UpdateForm::takeAccepted(controlName);
}

void UpdateEMailTemplates::pickField(bool subject)
{
    QPointer<UpdateEMailTemplates> self = this;
    // An empty choice, or one after the form is gone, is dropped.
    SelectFields::pick(context(), core::FieldWrap::Caret, core::FieldSet::Issue, window(),
                       [self, subject](const QString &chosen) {
                           if (!self || chosen.isEmpty())
                               return;
                           if (subject)
                               self->insertIntoSubject(chosen);
                           else
                               self->insertIntoText(chosen);
                       });
}

void UpdateEMailTemplates::insertIntoSubject(const QString &placeholder)
{
    // The subject holds at most 255 characters.
    core::ui::MailFieldPicks::insertAtCursor(m_subject, placeholder, SubjectCapacity);
}

void UpdateEMailTemplates::insertIntoText(const QString &placeholder)
{
    if (isHtml()) {
        // Escaped so that a placeholder shows as text, not markup; the HTML is measured only at
        // OK.
        m_html->insertHtmlAtCursor(placeholder.toHtmlEscaped());
        return;
    }
    core::ui::MailFieldPicks::insertAtCursor(m_plain, placeholder, TextCapacity);
}

bool UpdateEMailTemplates::takeText(data::Record &record)
{
    QString text;
    // In HTML, an unchanged template on a change keeps its stored text, so the editor's own output
    // does not rewrite it; an insert always takes the editor's HTML.
    if (isHtml())
        text = m_html->changed() || request() == Request::Insert ? m_html->html() : record.text(kText);
    else
        text = m_plain->toPlainText();
    QWidget *control = isHtml() ? static_cast<QWidget *>(m_html) : m_plain;
    // A text of 5000 characters, for example, is refused with the box focused and leaves the
    // record as it was.
    if (const QString refusal = core::MailTextLimit::refusal(text.size(), TextCapacity); !refusal.isEmpty()) {
        refuse(refusal, control);
        return false;
    }
    record.setValue(kText, text);
    return true;
}

void UpdateEMailTemplates::refuse(const QString &message, QWidget *control)
{
    Messages::beep(MessageIcon::Exclamation);
    Messages::show(message, QStringLiteral("Tarvo"), MessageIcon::Exclamation);
    selectControl(control);
}

} // namespace tarvo::mail::ui
