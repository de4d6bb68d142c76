/*
 * Builds and runs the Options dialog. Each bound control takes a settings field name as its object
 * name and is tied to that "PAR:" field of the record copy kept in m_settings. The dialog also
 * holds the field rule list and the reference list pages. open builds every tab, checks each
 * binding, shows the copy's values and applies the enable and visibility rules, which control
 * changes run again. ok takes the controls back into the copy, refuses a missing SMTP server or
 * port, seals the password, publishes the settings through the session and posts SettingsChanged
 * to the bug browsing thread.
 */
#include "masterdata/ui/options/OptionsWindow.h"

#include "core/frame/FrameGlobals.h"
#include "core/lists/CountryQueue.h"
#include "core/startup/SettingsRecord.h"
#include "listext/ui/BrowseList.h"
#include "masterdata/ui/options/FieldRuleList.h"
#include "masterdata/ui/options/OptionsChoices.h"
#include "masterdata/ui/options/ReferenceLists.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/ErrorCode.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/RunOnce.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"
#include "platform/ui/FormFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarvo::masterdata::ui {

namespace {

// Used as the window's name, as the dialog title after translation, and as the caption of its
// messages.
const QString Title = QStringLiteral("Options");

// The first entry is empty, so a custom field can have no type. The words are the stored values;
// bindWords shows them translated, and applyRules compares the stored English word.
QStringList fieldTypes()
{
    return {QString(), "Text", "Memo", "Drop list", "Combo box", "Checkbox", "Date", "Time"};
}

QComboBox *dropList(const QStringList &items)
{
    auto *box = new QComboBox;
    box->addItems(items);
    return box;
}

QCheckBox *flag(const QString &caption)
{
    return new QCheckBox(caption);
}

} // namespace

OptionsWindow::OptionsWindow(Context &context, data::Session &session, QObject *parent)
    : ListWindow(context, Title, parent), m_session(session),
      m_settings(core::SettingsRecord::instance().values())
{
    // Every OptionsWindow is given the same RunOnce slot.
    setRunOnce(&runOnce());
}

OptionsWindow::~OptionsWindow() = default;

// A function-local static: it is made on the first call and then shared by every window of this
// class.
RunOnce &OptionsWindow::runOnce()
{
    static RunOnce slot(ContextRegistry::instance());
    return slot;
}

QWidget *OptionsWindow::control(const QString &name) const
{
    // Controls are found by object name among all of the dialog's descendants. Before open has
    // made the dialog, or for a name no control carries, this gives null. Every name that
    // applyRules uses must therefore exist in the dialog.
    return m_dialog ? m_dialog->findChild<QWidget *>(name) : nullptr;
}

void OptionsWindow::bind(const QString &field, QWidget *widget)
{
    // The object name is the field name. control() and applyRules find the widget by it, so it
    // must not be renamed.
    widget->setObjectName(field);
    const data::Record &record = m_settings.values().record();
    // Example: "Currency" is looked up as "PAR:Currency". An unknown name is reported, and the
    // field is still added with the index it got.
    const int index = record.layout().fieldIndex(QStringLiteral("PAR:") + field);
    // A misspelt name is a fault here, not a control that silently shows and keeps nothing.
    if (index < 0)
        data::Record::reportUnknownName(record.layout().label(), QStringLiteral("PAR:") + field);
    m_fields.push_back(std::make_unique<tarvo::ui::FormField>(record.layoutPtr(), index, widget));
}

void OptionsWindow::bindWords(const QString &field, QComboBox *box, const QStringList &words)
{
    for (const QString &word : words)
        box->addItem(word.isEmpty() ? word : translated(word), word);
    bind(field, box);
    m_fields.back()->accessors(
        [box](QWidget *, const QVariant &value) {
            // The stored value is trimmed and looked up by item data. A value that is not found
            // gives -1, which max turns into the first item.
            box->setCurrentIndex(std::max(0, box->findData(value.toString().trimmed())));
        },
        [box](const QWidget *) { return QVariant(box->currentData().toString()); });
}

// A radio group that stores the number of the chosen button, counted from 1.
void OptionsWindow::bindChoice(const QString &field, QWidget *group, const QStringList &captions)
{
    // Ids start at 1, so 0 is free to mean no choice. The group is the parent of the button group,
    // which is how choice() in applyRules finds it.
    auto *buttons = new QButtonGroup(group);
    auto *layout = new QVBoxLayout(group);
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions[i]);
        buttons->addButton(radio, i + 1);
        layout->addWidget(radio);
    }
    bind(field, group);
    m_fields.back()->accessors(
        [buttons](QWidget *, const QVariant &value) {
            // A stored 0, or a number past the last button, finds no button and leaves the check
            // as it was. Example: a stored 2 checks the second caption.
            if (QAbstractButton *b = buttons->button(value.toInt()))
                b->setChecked(true);
        },
        [buttons](const QWidget *) { return QVariant(std::max(buttons->checkedId(), 0)); });
    // Each click runs the rules again, since other controls depend on the choice.
    connect(buttons, &QButtonGroup::idClicked, this, [this]() { applyRules(); });
}

QWidget *OptionsWindow::generalTab()
{
    auto *tab = new QWidget;
    auto *form = new QFormLayout(tab);
    // The colour button is made disabled and is not bound, so the settings never read or store it.
    auto *colour = new QPushButton(QStringLiteral("Select color..."));
    colour->setObjectName(QStringLiteral("SelectColor"));
    colour->setEnabled(false);
    auto *sample = new QLabel(QStringLiteral("Display color for non-variable data"));
    sample->setObjectName(QStringLiteral("STR1"));
    form->addRow(sample, colour);
    auto *currency = new QLineEdit;
    bind(QStringLiteral("Currency"), currency);
    form->addRow(QStringLiteral("Currency:"), currency);
    auto *charset = dropList({"ANSI", "Greek", "Turkish", "Hebrew", "Arabic", "Baltic", "Cyrillic", "Thai"});
    bind(QStringLiteral("Charset"), charset);
    form->addRow(QStringLiteral("Character set:"), charset);
    auto *language = dropList({"English", "English (UK)", "Deutsch"});
    bind(QStringLiteral("Language"), language);
    form->addRow(QStringLiteral("Language:"), language);
    auto *versionInsert = flag(QStringLiteral("Disable question to insert unknown version"));
    bind(QStringLiteral("DISABLEVERSIONINSERT"), versionInsert);
    form->addRow(versionInsert);
    // The country is stored by its English name (or a code); the user reads it in the interface's
    // language, and a name left as shown keeps what was stored.
    auto *location = new QLineEdit;
    bind(QStringLiteral("LOCATION"), location);
    m_fields.back()->accessors(
        [location](QWidget *, const QVariant &value) {
            const QString stored = value.toString().trimmed();
            // The stored text is kept on the line edit, so the write can hand countryToStore both
            // the text as it stands now and what was stored. How both functions convert depends on
            // whether the translator has a table.
            location->setProperty("storedCountry", stored);
            location->setText(core::countryShown(stored, Translator::instance().hasTable()));
        },
        [location](const QWidget *) {
            return QVariant(core::countryToStore(location->text(),
                                                 location->property("storedCountry").toString(),
                                                 Translator::instance().hasTable()));
        });
    form->addRow(QStringLiteral("Location:"), location);
    return tab;
}

QWidget *OptionsWindow::workflowTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    auto *enable = flag(QStringLiteral("Enable Workflow"));
    bind(QStringLiteral("WFENABLE"), enable);
    layout->addWidget(enable);
    auto *options = new QGroupBox;
    options->setObjectName(QStringLiteral("WorkflowOptions"));
    auto *inner = new QVBoxLayout(options);
    auto *assign = new QGroupBox(QStringLiteral("Assign Issues"));
    bindChoice(QStringLiteral("WFAssignIssue"), assign,
               {"Require to Assign Issue when added", "Allow to Assign Issue when added",
                "Do not allow to Assign Issue when added"});
    inner->addWidget(assign);
    auto *allowChange = flag(QStringLiteral("Allow modifications before Assignment"));
    bind(QStringLiteral("WFALLOWCHANGE"), allowChange);
    inner->addWidget(allowChange);
    auto *close = new QGroupBox(QStringLiteral("Close Issues"));
    bindChoice(QStringLiteral("WFCloseIssue"), close,
               {"Automatically Close Issue when resolved", "Automatically Close Issue when verified",
                "Do not automatically Close Issue"});
    inner->addWidget(close);
    auto *prompt = flag(QStringLiteral("Prompt before closing Issue"));
    bind(QStringLiteral("WFPromptBeforeClose"), prompt);
    inner->addWidget(prompt);
    layout->addWidget(options);
    layout->addStretch();
    // Toggling the workflow enables its option group, and also swaps the editable issue status
    // list for the fixed workflow statuses.
    connect(enable, &QCheckBox::toggled, this, [this]() { applyRules(); });
    return tab;
}

QWidget *OptionsWindow::updateTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    for (const auto &[group, flagField, textField] :
         std::vector<std::tuple<QString, QString, QString>>{{"Insert", "OVERRIDEINSERT", "INSERTTEXT"},
                                                            {"Change", "OVERRIDECHANGE", "CHANGETEXT"},
                                                            {"Delete", "OVERRIDEDELETE", "DELETETEXT"}}) {
        auto *box = new QGroupBox(group);
        auto *row = new QHBoxLayout(box);
        auto *override = flag(QStringLiteral("Override button text"));
        bind(flagField, override);
        auto *text = new QLineEdit;
        bind(textField, text);
        row->addWidget(override);
        row->addWidget(text);
        layout->addWidget(box);
        connect(override, &QCheckBox::toggled, this, [this]() { applyRules(); });
    }
    auto *form = new QFormLayout;
    auto *first = new QComboBox;
    // The first field is stored as the English word, "Description" or "Radio button".
    bindWords(QStringLiteral("UpdateBugFirstField"), first, {"Description", "Radio button"});
    form->addRow(QStringLiteral("First field in update window:"), first);
    layout->addLayout(form);
    layout->addStretch();
    return tab;
}

QWidget *OptionsWindow::stampTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(new QLabel(QStringLiteral("Text to insert by pressing the Date && Time Stamp:")));
    auto *stamp = new QPlainTextEdit;
    bind(QStringLiteral("DateTimeStamp"), stamp);
    layout->addWidget(stamp);
    auto *position = new QGroupBox(QStringLiteral("Insert at..."));
    bindChoice(QStringLiteral("DateTimeStampInsPos"), position,
               {"Beginning of Text field", "End of Text field", "Cursor Position"});
    layout->addWidget(position);
    auto *help =
        new QLabel(QStringLiteral("^Date^ ...the actual date\n^Time^ ...the actual time\n"
                                  "^Initials^ ...the initials of the person who is currently logged in\n"
                                  "^C^ ...this is the position the cursor should be placed after the "
                                  "text is inserted"));
    layout->addWidget(help);
    return tab;
}

QWidget *OptionsWindow::emailTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    auto *type = new QGroupBox(QStringLiteral("Send EMails using ..."));
    // MAPI is choice 1 and SMTP is choice 2. Only choice 2 enables the connection and login
    // groups.
    bindChoice(QStringLiteral("EMailType"), type, {"MAPI", "SMTP"});
    layout->addWidget(type);
    auto *connectTo = new QGroupBox(QStringLiteral("Connect to..."));
    connectTo->setObjectName(QStringLiteral("ConnectTo"));
    auto *connectForm = new QFormLayout(connectTo);
    auto *server = new QLineEdit;
    bind(QStringLiteral("EMAILSERVER"), server);
    connectForm->addRow(QStringLiteral("Server:"), server);
    auto *port = new QSpinBox;
    // The range 0 to 65535 is the whole TCP port range. ok puts the focus here when the settings
    // report the port as missing.
    port->setRange(0, 65535);
    bind(QStringLiteral("EMailServerPort"), port);
    connectForm->addRow(QStringLiteral("Port:"), port);
    // A password crosses only an encrypted connection, unless the server is on this computer.
    auto *security =
        dropList({QStringLiteral("STARTTLS when the server offers it"), QStringLiteral("STARTTLS required"),
                  QStringLiteral("TLS from the start (port 465)"),
                  QStringLiteral("None (only for a server on this computer)")});
    bind(QStringLiteral("EMailSecurity"), security);
    m_fields.back()->accessors(
        [security](QWidget *, const QVariant &value) {
            // The encryption is stored as the item index. A stored value outside 0 to 3 is
            // clamped, so 7 shows the last item and -1 shows the first.
            security->setCurrentIndex(std::clamp(value.toInt(), 0, 3));
        },
        [security](const QWidget *) { return QVariant(security->currentIndex()); });
    connectForm->addRow(QStringLiteral("Encryption:"), security);
    layout->addWidget(connectTo);
    auto *login = new QGroupBox(QStringLiteral("Login authentication (AUTH LOGIN)"));
    login->setObjectName(QStringLiteral("Login"));
    auto *loginForm = new QFormLayout(login);
    auto *user = new QLineEdit;
    bind(QStringLiteral("EMAILAUTHUSER"), user);
    loginForm->addRow(QStringLiteral("User:"), user);
    // The password is never shown nor bound to the record: it is sealed on OK, or not kept.
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("EMAILAUTHPASSWORD"));
    m_password->setEchoMode(QLineEdit::Password);
    loginForm->addRow(QStringLiteral("Password:"), m_password);
    // open checks this box when the settings already hold a stored password.
    m_storePassword = flag(QStringLiteral("Store password (encrypted)"));
    m_storePassword->setObjectName(QStringLiteral("StorePassword"));
    loginForm->addRow(m_storePassword);
    layout->addWidget(login);
    auto *notification = new QGroupBox(QStringLiteral("EMail Notification"));
    auto *notes = new QVBoxLayout(notification);
    for (const auto &[field, caption] : std::vector<std::pair<QString, QString>>{
             {"ENABLEEMAIL", "Enable automatic EMail Notification"},
             {"ENABLEEMAILMASSUPDATE", "Enable automatic EMail Notification for Mass Updates"},
             {"ASKEMAIL", "Ask before sending EMail Notification"},
             {"MODIFYEMAIL", "Allow modifications to generated EMail"}}) {
        auto *box = flag(caption);
        bind(field, box);
        notes->addWidget(box);
        // ASKEMAIL depends on ENABLEEMAIL, and MODIFYEMAIL on both, so each toggle runs the rules
        // again.
        connect(box, &QCheckBox::toggled, this, [this]() { applyRules(); });
    }
    layout->addWidget(notification);
    layout->addStretch();
    return tab;
}

QWidget *OptionsWindow::issueTab()
{
    auto *tab = new QWidget;
    auto *form = new QFormLayout(tab);
    auto *prompt = new QLineEdit;
    bind(QStringLiteral("CUSTOMIZE1"), prompt);
    form->addRow(QStringLiteral("Overwrite prompt \"Identifier:\":"), prompt);
    auto *history = flag(QStringLiteral("Disable History"));
    bind(QStringLiteral("DISABLEHISTORY"), history);
    form->addRow(history);
    auto *functions = new QPlainTextEdit;
    bind(QStringLiteral("FunctionList"), functions);
    form->addRow(QStringLiteral("Responsible \"Function\" List:"), functions);
    return tab;
}

QWidget *OptionsWindow::customFieldsTab()
{
    auto *tab = new QWidget;
    auto *grid = new QGridLayout(tab);
    // Custom field n takes grid row n, so row 0 stays empty. Its controls are named with n, as in
    // FIELD3ENABLED, FIELDTYPE3, LengthPrompt3, FIELDLEN3 and FieldChoices3, and applyRules builds
    // the same names from n.
    for (int n = 1; n <= core::SettingsValues::CustomFieldCount; ++n) {
        const QString num = QString::number(n);
        auto *enabled = flag(QStringLiteral("Enable"));
        bind(QStringLiteral("FIELD%1ENABLED").arg(num), enabled);
        auto *name = new QLineEdit;
        bind(QStringLiteral("FIELD%1").arg(num), name);
        auto *type = new QComboBox;
        bindWords(QStringLiteral("FIELDTYPE%1").arg(num), type, fieldTypes());
        auto *lengthLabel = new QLabel(QStringLiteral("Length:"));
        lengthLabel->setObjectName(QStringLiteral("LengthPrompt%1").arg(num));
        auto *length = new QSpinBox;
        length->setRange(0, 255);
        bind(QStringLiteral("FIELDLEN%1").arg(num), length);
        grid->addWidget(enabled, n, 0);
        grid->addWidget(new QLabel(QStringLiteral("Field %1:").arg(num)), n, 1);
        grid->addWidget(name, n, 2);
        grid->addWidget(new QLabel(QStringLiteral("Type:")), n, 3);
        grid->addWidget(type, n, 4);
        grid->addWidget(lengthLabel, n, 5);
        grid->addWidget(length, n, 6);
        auto *choices = new QPushButton(QStringLiteral("..."));
        choices->setObjectName(QStringLiteral("FieldChoices%1").arg(num));
        grid->addWidget(choices, n, 7);
        // n is captured by value, so each "..." button edits the choices of its own field.
        connect(choices, &QPushButton::clicked, this, [this, n]() { editChoices(n); });
        connect(enabled, &QCheckBox::toggled, this, [this]() { applyRules(); });
        connect(type, &QComboBox::currentTextChanged, this, [this]() { applyRules(); });
    }
    // The stretch row below the last field keeps the rows packed at the top.
    grid->setRowStretch(core::SettingsValues::CustomFieldCount + 1, 1);
    return tab;
}

bool OptionsWindow::open()
{
    // Kept so that ok can tell whether the character set changed and a restart is needed.
    m_charsetAtOpening = m_settings.values().charset();
    m_dialog = new QDialog;
    m_dialog->setWindowTitle(translated(Title));
    // Wide enough that every tab caption shows without scrolling.
    m_dialog->setMinimumWidth(1000);
    auto *layout = new QVBoxLayout(m_dialog);
    m_tabs = new QTabWidget;
    m_tabs->addTab(generalTab(), QStringLiteral("General"));
    m_tabs->addTab(workflowTab(), QStringLiteral("Workflow"));
    m_tabs->addTab(updateTab(), QStringLiteral("Update"));
    m_tabs->addTab(stampTab(), QStringLiteral("Date && Time Stamp"));
    auto *fields = new QTabWidget;
    // The field rule list and the reference list pages work on the same session as the settings.
    // ReferenceLists is owned by this window.
    fields->addTab(new FieldRuleList(context(), m_session), QStringLiteral("Fields"));
    fields->addTab(customFieldsTab(), QStringLiteral("Custom fields"));
    m_tabs->addTab(fields, QStringLiteral("Fields"));
    m_tabs->addTab(emailTab(), QStringLiteral("EMails"));
    auto *issues = new QTabWidget;
    issues->addTab(issueTab(), QStringLiteral("General"));
    m_referenceLists = new ReferenceLists(*this, m_session, this);
    const auto page = [this](int number) { return m_referenceLists->page(number); };
    // While the workflow is on, its fixed statuses stand in for the editable list.
    auto *statusTab = new QWidget;
    auto *statusLayout = new QVBoxLayout(statusTab);
    auto *issueStatuses = page(ReferenceLists::IssueStatuses);
    issueStatuses->setObjectName(QStringLiteral("IssueStatusList"));
    // One label a line, each in the user's language.
    auto *workflowStatuses = new QWidget;
    workflowStatuses->setObjectName(QStringLiteral("WorkflowStatuses"));
    auto *workflowLines = new QVBoxLayout(workflowStatuses);
    workflowLines->setContentsMargins(0, 0, 0, 0);
    for (const char *line :
         {"Workflow is enabled.", "These are the available entries for the Status field:", "New", "Assigned",
          "Postponed", "Investigated", "Resolved", "Verified", "Failed", "Closed"})
        workflowLines->addWidget(new QLabel(translated(line), workflowStatuses));
    workflowLines->addStretch(1);
    statusLayout->addWidget(issueStatuses);
    statusLayout->addWidget(workflowStatuses);
    issues->addTab(statusTab, QStringLiteral("Status"));
    for (const auto &[number, caption] :
         std::vector<std::pair<int, QString>>{{ReferenceLists::Priorities, "Priority"},
                                              {ReferenceLists::Severities, "Severity"},
                                              {ReferenceLists::Classifications, "Classification"},
                                              {ReferenceLists::Reproducibles, "Reproducible"},
                                              {ReferenceLists::Resolutions, "Resolution"},
                                              {ReferenceLists::Descriptions, "Description"}})
        issues->addTab(page(number), caption);
    m_tabs->addTab(issues, QStringLiteral("\"Bug\" Settings"));
    auto *customers = new QTabWidget;
    customers->addTab(page(ReferenceLists::ContractTypes), QStringLiteral("Contract types"));
    m_tabs->addTab(customers, QStringLiteral("\"Customer\" Settings"));
    auto *programs = new QTabWidget;
    programs->addTab(page(ReferenceLists::ProgramStatuses), QStringLiteral("Status"));
    m_tabs->addTab(programs, QStringLiteral("\"Program\" Settings"));
    auto *notes = new QTabWidget;
    notes->addTab(page(ReferenceLists::NoteStatuses), QStringLiteral("Status"));
    m_tabs->addTab(notes, QStringLiteral("Notes"));
    // Another user may have changed the statuses meanwhile.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this, issues, programs](int index) {
        const QWidget *tab = m_tabs->widget(index);
        // The "Bug" Settings tab refreshes the issue statuses and the "Program" Settings tab
        // refreshes the program statuses. Every other tab passes 0, and only a list that exists is
        // refreshed.
        const int number = tab == issues     ? ReferenceLists::IssueStatuses
                           : tab == programs ? ReferenceLists::ProgramStatuses
                                             : 0;
        if (listext::ui::BrowseList *list = m_referenceLists->list(number))
            (void)list->refresh();
    });
    layout->addWidget(m_tabs);
    const auto buttons =
        tarvo::ui::FormFrame::makeButtons(m_dialog, tarvo::ui::FormFrame::Help::None, layout);
    // Both buttons go through takeAccepted, so OK runs ok() and Cancel closes.
    acceptOn(buttons.ok);
    acceptOn(buttons.cancel);
    m_frame.watchButtons(m_dialog, buttons.ok, buttons.cancel);
    // Rejecting the dialog closes the window in the same way as Cancel.
    connect(m_dialog, &QDialog::rejected, this, [this]() { close(); });
    setWindow(m_dialog);
    // The bindings are checked only after every tab is built and the window is set. A single
    // invalid field stops the open with false, before any values are shown; the service then
    // deletes the window.
    for (const auto &field : m_fields) {
        if (!field->isValid()) {
            Messages::show(QStringLiteral("The settings have no field for the control %1.")
                               .arg(field->control() ? field->control()->objectName() : QString()),
                           Title, MessageIcon::Error);
            return false;
        }
    }
    // The password box stays empty. Only the store flag shows whether a password is kept.
    m_storePassword->setChecked(m_settings.smtpPasswordStored());
    showSettings();
    return ListWindow::open();
}

void OptionsWindow::showSettings()
{
    // The rules run after the values are shown, because enabling and visibility follow the checked
    // boxes, the radio choices and the field types that were just set.
    for (const auto &field : m_fields)
        field->show(m_settings.values().record());
    applyRules();
}

bool OptionsWindow::takeSettings()
{
    // The controls are taken into a copy of the record. If any control refuses, it beeps, takes
    // the focus and the method returns false, leaving m_settings unchanged. Only when all of them
    // succeed is the copy made the new settings.
    data::Record record = m_settings.values().record();
    for (const auto &field : m_fields) {
        if (auto taken = field->take(record); !taken) {
            Messages::beep(MessageIcon::Exclamation);
            if (QWidget *c = field->control())
                c->setFocus();
            return false;
        }
    }
    m_settings.values() = core::SettingsValues(record);
    return true;
}

void OptionsWindow::applyRules()
{
    // checked is false for a missing control or one that is not a checkbox.
    const auto checked = [this](const QString &name) {
        const auto *box = qobject_cast<QCheckBox *>(control(name));
        return box && box->isChecked();
    };
    // choice is 0 when there is no group or button group, and -1 when no button is checked.
    const auto choice = [this](const QString &name) {
        const QWidget *group = control(name);
        const auto *buttons = group ? group->findChild<QButtonGroup *>() : nullptr;
        return buttons ? buttons->checkedId() : 0;
    };
    const bool smtp = choice(QStringLiteral("EMailType")) == 2;
    control(QStringLiteral("ConnectTo"))->setEnabled(smtp);
    control(QStringLiteral("Login"))->setEnabled(smtp);
    const bool notify = checked(QStringLiteral("ENABLEEMAIL"));
    control(QStringLiteral("ASKEMAIL"))->setEnabled(notify);
    control(QStringLiteral("MODIFYEMAIL"))->setEnabled(notify && checked(QStringLiteral("ASKEMAIL")));
    for (const auto &[flagField, textField] :
         std::vector<std::pair<QString, QString>>{{"OVERRIDEINSERT", "INSERTTEXT"},
                                                  {"OVERRIDECHANGE", "CHANGETEXT"},
                                                  {"OVERRIDEDELETE", "DELETETEXT"}})
        control(textField)->setEnabled(checked(flagField));
    const bool workflow = checked(QStringLiteral("WFENABLE"));
    control(QStringLiteral("WorkflowOptions"))->setEnabled(workflow);
    control(QStringLiteral("IssueStatusList"))->setVisible(!workflow);
    control(QStringLiteral("WorkflowStatuses"))->setVisible(workflow);
    // The prompt shows for choices 1 and 2, which close issues automatically, and also when
    // nothing is chosen. Choice 3, "Do not automatically Close Issue", hides it.
    control(QStringLiteral("WFPromptBeforeClose"))->setVisible(choice(QStringLiteral("WFCloseIssue")) <= 2);
    for (int n = 1; n <= core::SettingsValues::CustomFieldCount; ++n) {
        const bool on = checked(QStringLiteral("FIELD%1ENABLED").arg(n));
        const auto *type = qobject_cast<QComboBox *>(control(QStringLiteral("FIELDTYPE%1").arg(n)));
        // kind is the English word kept as item data, so the tests below hold in any interface
        // language.
        const QString kind = type ? type->currentData().toString() : QString();
        const bool memo = kind == QLatin1String("Memo");
        const bool hasLength = kind == QLatin1String("Text") || memo || kind == QLatin1String("Drop list") ||
                               kind == QLatin1String("Combo box");
        control(QStringLiteral("FIELD%1").arg(n))->setEnabled(on);
        control(QStringLiteral("FIELDTYPE%1").arg(n))->setEnabled(on);
        auto *prompt = qobject_cast<QLabel *>(control(QStringLiteral("LengthPrompt%1").arg(n)));
        prompt->setText(translated(memo ? QStringLiteral("Lines:") : QStringLiteral("Length:")));
        prompt->setEnabled(on && hasLength);
        auto *length = qobject_cast<QSpinBox *>(control(QStringLiteral("FIELDLEN%1").arg(n)));
        // A memo's length counts lines, at most 25. Setting the maximum also brings a larger value
        // down, so a stored 100 shows as 25 once the type is Memo.
        length->setMaximum(memo ? 25 : 255);
        length->setEnabled(on && hasLength);
        // Only a drop list or a combo box has a choice list, so only those types enable the "..."
        // button.
        control(QStringLiteral("FieldChoices%1").arg(n))
            ->setEnabled(on && (kind == QLatin1String("Drop list") || kind == QLatin1String("Combo box")));
    }
}

void OptionsWindow::editChoices(int field)
{
    // The controls are taken into the copy first. If one of them refuses, no dialog opens.
    if (!takeSettings())
        return;
    // Example: field 3 reads and writes "PAR:FIELDCHOICES3". That field is not bound to a control,
    // so takeSettings leaves it as the callback wrote it.
    const QString name = QStringLiteral("PAR:FIELDCHOICES%1").arg(field);
    auto *choices = new OptionsChoices(context(), m_settings.values().record().text(name));
    // The list is kept in the window's copy; only OK of the window stores it.
    choices->openModal(m_dialog, [this, choices, name, self = QPointer<OptionsWindow>(this)](int response) {
        // The QPointer guards against a window that was deleted while the dialog was open. Any
        // answer other than Completed keeps the old list.
        if (!self || response != Response::Completed)
            return;
        data::Record record = m_settings.values().record();
        record.setValue(name, choices->choices());
        m_settings.values() = core::SettingsValues(record);
    });
}

void OptionsWindow::takeAccepted(const QString &controlName)
{
    static const tarvo::ui::AcceptedControl<OptionsWindow> controls[] = {
        {"OK", [](OptionsWindow &w) { (void)w.ok(); }},
        {"Cancel", [](OptionsWindow &w) { (void)w.close(); }},
    };
    if (!tarvo::ui::runAccepted(*this, controls, controlName))
        ListWindow::takeAccepted(controlName);
}

bool OptionsWindow::ok()
{
    if (!takeSettings())
        return false;
    switch (m_settings.missing()) {
    case OptionsSettings::Missing::SmtpServer:
    case OptionsSettings::Missing::SmtpPort: {
        Messages::beep(MessageIcon::Exclamation);
        // The password's parent is the login group, and that group's parent is the EMails tab
        // page, so this shows the EMails tab.
        m_tabs->setCurrentWidget(m_password->parentWidget()->parentWidget());
        control(m_settings.missing() == OptionsSettings::Missing::SmtpServer
                    ? QStringLiteral("EMAILSERVER")
                    : QStringLiteral("EMailServerPort"))
            ->setFocus();
        return false;
    }
    case OptionsSettings::Missing::Nothing:
        break;
    }
    // A blank password entry keeps what is stored, unless the user no longer wants it kept.
    const QString typed = m_password->text();
    // Example: with storing unchecked, the password is set even when blank, with the store flag
    // false. With storing checked, a blank entry skips the call and keeps what is stored.
    if (!m_storePassword->isChecked() || !typed.isEmpty()) {
        if (auto sealed = m_settings.setSmtpPassword(typed, m_storePassword->isChecked()); !sealed) {
            tarvo::data::showError(sealed.error(), {}, Title);
            return false;
        }
    }
    // A write that fails has been reported by the data layer; the window stays open with the edits,
    // on the stored settings when another user changed some of the same.
    if (auto published = m_settings.publish(m_session); !published) {
        if (published.error().code == data::ErrorCode::RecordChanged)
            showSettings();
        return false;
    }
    // The character set is compared with its value when the window opened. Only a change asks for
    // a restart.
    if (m_settings.values().charset() != m_charsetAtOpening)
        Messages::show(translated(QStringLiteral("Some of the settings require a restart of Tarvo!")),
                       QStringLiteral("Tarvo"), MessageIcon::Exclamation);
    // The bug browsing thread is told that the settings changed.
    ContextRegistry::instance().post(core::FrameGlobals::instance().browseBugsThread(),
                                     Events::SettingsChanged);
    // Completed is set before close, so the window's answer says the settings were stored.
    setResponse(Response::Completed);
    return close();
}

} // namespace tarvo::masterdata::ui
