/*
 * Builds and drives the two-tab form of one notification rule on the "EMailEvents" file: a General
 * tab with category, description, event, value and the on-insert box, and an EMail tab with To,
 * Cc, subject, format, priority and text. The constructor calls build, which makes both tabs and
 * binds each control to its record field through field(), with its own setter and getter for the
 * category group, the event box and the text area. After the base has loaded the record, open
 * refills the value list for the stored event, locks the format on a change and draws the category
 * icon and the priority colour; check then refuses at OK an address list or a text that does not
 * fit. The address and field pickers use a static callback when one is set, else the address book
 * or the field list, whose answers come back later through QPointer guards.
 */
#include "mail/ui/UpdateEMailEvents.h"

#include "core/helpers/MailTextLimit.h"
#include "core/placeholders/TemplateVariables.h"
#include "core/startup/SettingsRecord.h"
#include "core/ui/MailFieldPicks.h"
#include "mail/MailPriorityWords.h"
#include "mail/NotificationEvents.h"
#include "mail/ui/Addressbook.h"
#include "mail/ui/BrowseEMailTemplates.h"
#include "mail/ui/MailFormLook.h"
#include "mail/ui/MailPriority.h"
#include "mail/ui/MailTextArea.h"
#include "mail/ui/SelectFields.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarvo::mail::ui {

namespace {

// The subject's limit: the subject box stops typing at it, and a picked placeholder or a
// template's subject is cut to it.
constexpr int kSubjectLength = 255;

// A function-local static, so one picker serves every form; while it holds no target, pickAddress
// opens the address book.
UpdateEMailEvents::AddressPicker &addressPicker()
{
    static UpdateEMailEvents::AddressPicker picker;
    return picker;
}

// Shared the same way; while empty, selectField opens the field list.
UpdateEMailEvents::FieldPicker &fieldPicker()
{
    static UpdateEMailEvents::FieldPicker picker;
    return picker;
}

} // namespace

// build runs here, so the controls and their field bindings exist before the base opens any
// record.
UpdateEMailEvents::UpdateEMailEvents(Context &context, data::Session &session, QObject *parent)
    : UpdateForm(context, QStringLiteral("UpdateEMailEvents"), session, QStringLiteral("EMailEvents"), parent)
{
    build();
}

UpdateEMailEvents::~UpdateEMailEvents() = default;

// Replaces the picker for every form at once; an empty function brings back the address book.
void UpdateEMailEvents::setAddressPicker(AddressPicker picker)
{
    addressPicker() = std::move(picker);
}

// Replaces the field picker for every form; an empty function brings back the field list.
void UpdateEMailEvents::setFieldPicker(FieldPicker picker)
{
    fieldPicker() = std::move(picker);
}

// Each control's object name is the record field it is bound to below, so the base finds it by
// that name.
QWidget *UpdateEMailEvents::buildGeneral()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TAB1"));
    auto *layout = new QVBoxLayout(page);
    auto *categoryRow = new QHBoxLayout;
    m_categories = new QButtonGroup(page);
    // The button ids are the stored category values: a rule for all categories is stored as 99,
    // not as 5.
    const std::pair<const char *, int> categories[] = {
        {"Bug", 1}, {"Feature", 2}, {"Support", 3}, {"To-Do", 4}, {"All", 99}};
    auto *radios = new QWidget(page);
    radios->setObjectName(QStringLiteral("EME:CATEGORY"));
    auto *radioLayout = new QHBoxLayout(radios);
    radioLayout->setContentsMargins(0, 0, 0, 0);
    for (const auto &[caption, value] : categories) {
        auto *radio = new QRadioButton(translated(QLatin1String(caption)), radios);
        // The name carries the stored value, as "Category4" for "To-Do".
        radio->setObjectName(QStringLiteral("Category%1").arg(value));
        m_categories->addButton(radio, value);
        radioLayout->addWidget(radio);
    }
    // Holds the 16 by 16 pixmap that showCategoryIcon sets; the fixed size keeps the row still
    // when the icon goes blank.
    m_icon = new QLabel(page);
    m_icon->setObjectName(QStringLiteral("CategoryIcon"));
    m_icon->setFixedSize(20, 20);
    categoryRow->addWidget(radios);
    categoryRow->addWidget(m_icon);
    categoryRow->addStretch(1);
    layout->addLayout(categoryRow);
    auto *top = new QFormLayout;
    auto *description = new QLineEdit(page);
    description->setObjectName(QStringLiteral("EME:DESCRIPTION"));
    top->addRow(translated("Description:"), description);
    layout->addLayout(top);
    auto *group = new QGroupBox(translated("Notify..."), page);
    auto *grid = new QFormLayout(group);
    m_event = new QComboBox(group);
    m_event->setObjectName(QStringLiteral("EME:EVENTFIELD"));
    // The record events are shown in the user's language; every event is stored as it stands.
    for (const QString &event : NotificationEvents::events())
        m_event->addItem(NotificationEvents::isRecordEvent(event) ? translated(event) : event, event);
    grid->addRow(translated("Event:"), m_event);
    m_value = new QComboBox(group);
    m_value->setObjectName(QStringLiteral("EME:EVENTVALUE"));
    // Editable so that a value not in the list can be typed; eventChosen keeps what was typed when
    // it refills the list.
    m_value->setEditable(true);
    m_valuePrompt = new QLabel(translated("Value:"), group);
    grid->addRow(m_valuePrompt, m_value);
    m_onInsert = new QCheckBox(translated("Also evaluate this rule when adding new records"), group);
    m_onInsert->setObjectName(QStringLiteral("EME:EVENTINSERT"));
    grid->addRow(QString(), m_onInsert);
    layout->addWidget(group);
    layout->addStretch(1);

    field(QStringLiteral("EME:DESCRIPTION"), description).required();
    // The setter checks the button whose id is the stored value; a value with no button changes
    // nothing, and the icon is drawn again. The getter answers 1 (Bug) while no button is checked:
    // checkedId gives -1 then, so a new rule left without a choice is stored as Bug.
    field(
        QStringLiteral("EME:CATEGORY"), radios,
        [this](QWidget *, const QVariant &value) {
            if (QAbstractButton *b = m_categories->button(int(value.toLongLong())))
                b->setChecked(true);
            showCategoryIcon();
        },
        [this](const QWidget *) {
            // checkedId is called twice: once to test, once to give the value.
            return QVariant(m_categories->checkedId() > 0 ? m_categories->checkedId() : 1);
        });
    field(
        QStringLiteral("EME:EVENTFIELD"), m_event,
        [this](QWidget *, const QVariant &value) {
            // The stored event is looked up among the items' data after Text::clip; an event not
            // in the list gives index -1, which leaves no item selected.
            m_event->setCurrentIndex(m_event->findData(Text::clip(value.toString())));
        },
        [this](const QWidget *) { return m_event->currentData(); });
    field(QStringLiteral("EME:EVENTVALUE"), m_value);
    field(QStringLiteral("EME:EVENTINSERT"), m_onInsert);
    // idClicked comes only from a click; the setter above draws the icon itself, since setChecked
    // does not emit it.
    connect(m_categories, &QButtonGroup::idClicked, this, &UpdateEMailEvents::showCategoryIcon);
    // activated comes only from the user's choice, not from the setter's setCurrentIndex, which is
    // why open calls eventChosen itself.
    connect(m_event, &QComboBox::activated, this, &UpdateEMailEvents::eventChosen);
    return page;
}

QWidget *UpdateEMailEvents::buildMail()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TAB2"));
    auto *layout = new QFormLayout(page);
    // Makes the picker button and its line edit and stores the edit in the member that edit refers
    // to, m_to or m_cc; the click handler reads that member through the reference, so it finds the
    // edit made here.
    const auto addressRow = [&](const char *caption, const char *name, QLineEdit *&edit) {
        auto *button = core::ui::MailFieldPicks::button(caption, name, page);
        edit = new QLineEdit(page);
        layout->addRow(button, edit);
        connect(button, &QPushButton::clicked, this, [this, button, &edit] { pickAddress(edit, button); });
    };
    addressRow("To...", "To", m_to);
    // The edits come from addressRow unnamed; the names are set here, before the fields are bound.
    m_to->setObjectName(QStringLiteral("EME:EMAILADDRESS"));
    addressRow("Cc...", "Cc", m_cc);
    m_cc->setObjectName(QStringLiteral("EME:EMAILCC"));
    auto *subjectRow = new QHBoxLayout;
    m_subject = new QLineEdit(page);
    m_subject->setObjectName(QStringLiteral("EME:EMAILSUBJECT"));
    // The subject alone is held by the box; To and Cc are only measured at OK.
    m_subject->setMaxLength(kSubjectLength);
    auto *subjectField = core::ui::MailFieldPicks::button("Select field...", "SelectSubjectField", page);
    subjectRow->addWidget(m_subject, 1);
    subjectRow->addWidget(subjectField);
    layout->addRow(translated("Subject:"), subjectRow);
    auto *choices = new QHBoxLayout;
    auto *templates = core::ui::MailFieldPicks::button("Select Template...", "SelectTemplate", page);
    auto *textField = core::ui::MailFieldPicks::button("Select field...", "SelectTextField", page);
    m_format = new QComboBox(page);
    m_format->setObjectName(QStringLiteral("EME:EMAILFORMAT"));
    m_format->addItems({QStringLiteral("HTML"), QStringLiteral("Text")});
    m_formatPrompt = new QLabel(translated("Format:"), page);
    m_priority = new QComboBox(page);
    m_priority->setObjectName(QStringLiteral("EME:EMAILPRIORITY"));
    m_priority->addItems(MailPriorityWords::words());
    choices->addWidget(templates);
    choices->addWidget(textField);
    choices->addStretch(1);
    choices->addWidget(m_formatPrompt);
    choices->addWidget(m_format);
    choices->addWidget(new QLabel(translated("Priority:"), page));
    choices->addWidget(m_priority);
    layout->addRow(choices);
    // MailTextArea takes the format as text through setFormat and shows the text in that mode.
    m_text = new MailTextArea(page);
    m_text->setObjectName(QStringLiteral("EME:EMAILTEXT"));
    m_text->setMinimumHeight(180);
    layout->addRow(m_text);

    field(QStringLiteral("EME:EMAILADDRESS"), m_to);
    field(QStringLiteral("EME:EMAILCC"), m_cc);
    // A pasted list of addresses longer than the field is refused whole at OK, never cut while
    // pasting: an address cut off would silently get no mail.
    m_to->setMaxLength(32767);
    // 32767 is the largest length a QLineEdit takes; check measures the text against
    // AddressCapacity, 255.
    m_cc->setMaxLength(32767);
    field(QStringLiteral("EME:EMAILSUBJECT"), m_subject);
    field(QStringLiteral("EME:EMAILFORMAT"), m_format);
    field(QStringLiteral("EME:EMAILPRIORITY"), m_priority);
    // The setter sets the area's format from the format box before the text, so the text goes into
    // the mode that box shows.
    field(
        QStringLiteral("EME:EMAILTEXT"), m_text,
        [this](QWidget *, const QVariant &value) {
            m_text->setFormat(m_format->currentText());
            m_text->setText(value.toString());
        },
        [this](const QWidget *) { return QVariant(m_text->text()); });
    // Switches the text area at each change of the format, whether typed by the user or loaded.
    connect(m_format, &QComboBox::currentTextChanged, m_text, &MailTextArea::setFormat);
    connect(m_priority, &QComboBox::currentIndexChanged, this, &UpdateEMailEvents::colourPriority);
    // One method serves both buttons: false puts the picked field into the subject, true into the
    // text.
    connect(subjectField, &QPushButton::clicked, this,
            [this, subjectField] { selectField(false, subjectField); });
    connect(textField, &QPushButton::clicked, this, [this, textField] { selectField(true, textField); });
    connect(templates, &QPushButton::clicked, this, &UpdateEMailEvents::selectTemplate);
    return page;
}

// One window with two tabs; the base's button row, help page and captions come after setWindow.
void UpdateEMailEvents::build()
{
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("UpdateEMailEvents"));
    auto *layout = new QVBoxLayout(window);
    m_sheet = new QTabWidget(window);
    m_sheet->setObjectName(QStringLiteral("SHEET1"));
    m_sheet->addTab(buildGeneral(), translated("General"));
    m_sheet->addTab(buildMail(), translated("EMail"));
    layout->addWidget(m_sheet, 1);
    window->resize(640, 480);
    setWindow(window);
    addButtonRow(QStringLiteral("UpdateEMailNotification.htm"));
    setCaptions(QStringLiteral("Add EMail Notification..."), QStringLiteral("Change EMail Notification..."));
    // A new rule starts with the event NotificationEvents::Entered.
    onPrime([](data::Record &record) {
        record.setValue(QStringLiteral("EME:EVENTFIELD"), NotificationEvents::Entered);
    });
    // Runs when OK is pressed; check's false refuses it.
    onCheck([this](data::Record &record) { return check(record); });
}

// An open form is left as it is; nothing below runs twice.
bool UpdateEMailEvents::open()
{
    if (isOpen())
        return true;
    if (!UpdateForm::open())
        return false;
    // A rule opened only to be deleted needs no value list, lock or colour.
    if (context().threadRequest() == Request::Delete)
        return true;
    // The value list of the stored event, keeping the stored value.
    const QString value = m_value->currentText();
    eventChosen();
    m_value->setEditText(value);
    // Insert and view leave the format as it is.
    if (request() == Request::Change) {
        // The format of a rule is chosen only when it is entered.
        m_format->setEnabled(false);
        m_formatPrompt->setEnabled(false);
    }
    // Draws the icon and the priority colour for the loaded record.
    showCategoryIcon();
    colourPriority();
    return true;
}

void UpdateEMailEvents::eventChosen()
{
    // The event's data, not its translated text, selects the value list.
    const QString event = m_event->currentData().toString();
    const QString typed = m_value->currentText();
    m_value->clear();
    // The values depend on the event, the session and whether workflow is on in the settings; the
    // callback translates each value.
    m_value->addItems(NotificationEvents::values(session(), event,
                                                 core::SettingsRecord::instance().values().workflowEnabled(),
                                                 [](const QString &t) { return translated(t); }));
    m_value->setEditText(typed);
    // A record event takes no value and no insert flag, so both are disabled; view-only disables
    // them as well, while the prompt follows only the event.
    const bool recordEvent = NotificationEvents::isRecordEvent(event);
    m_value->setEnabled(!recordEvent && !isViewOnly());
    m_valuePrompt->setEnabled(!recordEvent);
    m_onInsert->setEnabled(!recordEvent && !isViewOnly());
}

void UpdateEMailEvents::showCategoryIcon()
{
    // With no button checked, checkedId is -1; a null icon clears the label.
    const QIcon icon = MailFormLook::categoryIcon(m_categories->checkedId());
    m_icon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(16, 16));
}

void UpdateEMailEvents::colourPriority()
{
    MailPriority::colour(m_priority);
}

void UpdateEMailEvents::pickAddress(QLineEdit *into, QWidget *button)
{
    // A set picker answers at once; its empty answer is passed on like any other.
    if (addressPicker()) {
        appendAddress(into, addressPicker()(button));
        return;
    }
    // The address book answers later: if the form or the edit is gone by then, the choice is
    // dropped.
    QPointer<UpdateEMailEvents> self(this);
    QPointer<QLineEdit> edit(into);
    // The role placeholders need no issue.
    Addressbook::pick(context(), &session(), core::AddressbookMode::IssueRoles, {}, window(),
                      [self, edit](const QString &chosen) {
                          if (self && edit)
                              self->appendAddress(edit, chosen);
                      });
}

void UpdateEMailEvents::appendAddress(QLineEdit *into, const QString &chosen)
{
    // MailFieldPicks::appendAddress receives the field's capacity, 255, and the hint of a second
    // rule.
    core::ui::MailFieldPicks::appendAddress(into, chosen, AddressCapacity,
                                            translated("Put them into a second rule."));
}

void UpdateEMailEvents::selectField(bool intoText, QWidget *button)
{
    if (fieldPicker()) {
        // The placeholder names are those of an issue, with the layout of the "Bugs" file when the
        // session has it, else with none.
        data::FileManager *bugs = session().file(QStringLiteral("Bugs"));
        insertField(intoText, fieldPicker()(button, core::TemplateVariables::names(
                                                        core::TemplateVariables::Issue,
                                                        bugs ? bugs->layoutPtr() : nullptr)));
        return;
    }
    QPointer<UpdateEMailEvents> self(this);
    // The field list offers the issue's fields wrapped for the caret; a choice after the form is
    // gone is dropped.
    SelectFields::pick(context(), core::FieldWrap::Caret, core::FieldSet::Issue, window(),
                       [self, intoText](const QString &chosen) {
                           if (self)
                               self->insertField(intoText, chosen);
                       });
}

void UpdateEMailEvents::insertField(bool intoText, const QString &picked)
{
    // A field for the subject is held to the subject's limit, 255.
    MailFormLook::insertPicked(m_text, m_subject, kSubjectLength, intoText, picked);
}

void UpdateEMailEvents::selectTemplate()
{
    // The template list opened to select: the chosen template comes back in the thread's buffer,
    // seen with its preview like any other time the list is open.
    context().setThreadRequest(Request::Select);
    // The list is made without a parent; when openModal fails it is deleted below, else it stays
    // until its answer.
    auto *list = new BrowseEMailTemplates(context(), session());
    QPointer<UpdateEMailEvents> self(this);
    const bool opened = list->openModal(window(), [self](int response) {
        // Only a completed selection takes a template; the chosen one is read from the buffer of
        // the "EMailTemplates" file.
        if (!self || response != Response::Completed)
            return;
        if (data::FileManager *templates = self->session().file(QStringLiteral("EMailTemplates")))
            self->takeTemplate(templates->buffer());
    });
    if (!opened)
        list->deleteLater();
}

void UpdateEMailEvents::takeTemplate(const data::Record &chosen)
{
    // The rule keeps its own format and priority; the template gives its subject and text.
    m_subject->setText(Text::clip(chosen.text(QStringLiteral("EMT:EMailSubject"))).left(kSubjectLength));
    m_text->setText(chosen.text(QStringLiteral("EMT:EMailText")));
}

// Measures the controls, not the record, which is left unused. To comes before Cc, so the first
// address list that does not fit gets the focus.
bool UpdateEMailEvents::check(data::Record &)
{
    // The controls as typed: the record's fields would have cut what does not fit.
    for (QLineEdit *edit : {m_to, m_cc}) {
        // A To of 300 characters, for example, gives a beep, the message and the focus on To, and
        // the OK is refused.
        if (Text::clip(edit->text()).size() <= AddressCapacity)
            continue;
        Messages::beep(MessageIcon::Exclamation);
        Messages::show(translated(QStringLiteral("The addresses do not fit into the field.")) +
                           QLatin1Char('|') + translated(QStringLiteral("Put them into a second rule.")),
                       QStringLiteral("Tarvo"), MessageIcon::Exclamation);
        selectControl(edit);
        return false;
    }
    // The refusal is empty when the text fits within TemplateVariables::MaxLength.
    if (const QString refusal =
            core::MailTextLimit::refusal(m_text->text().size(), core::TemplateVariables::MaxLength);
        !refusal.isEmpty()) {
        Messages::show(refusal, QStringLiteral("Tarvo"), MessageIcon::Exclamation);
        selectControl(m_text);
        return false;
    }
    return true;
}

} // namespace tarvo::mail::ui
