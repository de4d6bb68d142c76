/*
 * Builds and drives the four-tab form of one mass e-mail record: General picks a program and
 * whether all related customers get the mail, Recipients lists the candidates whose marks live in
 * m_rows, EMail holds format, priority, subject and text, and Sent EMails is a SentMassMails page.
 * open fills the program combo from the program tree before the base form loads the record, then
 * selects the record's program and opens the sent list for the mail's ID. Choosing a program
 * writes MEM:PRGID and MEM:PRGNAME into the record and rebuilds the candidates, and applyEnabling
 * decides whether the Recipients tab can be used. On save, check writes the marked recipients into
 * MEM:RECEIPIENTS, or empties it when the mail goes to all.
 */
#include "mail/ui/UpdateMassEMails.h"

#include "core/frame/FrameGlobals.h"
#include "core/helpers/MailTextLimit.h"
#include "core/lists/FillProgramTree.h"
#include "core/placeholders/TemplateVariables.h"
#include "core/services/RefreshNotices.h"
#include "core/services/Services.h"
#include "core/ui/MailFieldPicks.h"
#include "listext/ui/TagTools.h"
#include "mail/MailPriorityWords.h"
#include "mail/ui/MailFormLook.h"
#include "mail/ui/MailPriority.h"
#include "mail/ui/MailTextArea.h"
#include "mail/ui/SelectFields.h"
#include "mail/ui/SentMassMails.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarvo::mail::ui {

namespace {

// The subject edit's maximum length, also passed to MailFormLook::insertPicked as the subject
// limit when a placeholder is inserted.
constexpr int kMassSubjectLength = 255;

// A single picker shared by every instance of the form, kept as a function-local static so it
// exists before its first use. While it holds no function, selectField falls back to the
// SelectFields dialog.
UpdateMassEMails::FieldPicker &massFieldPicker()
{
    static UpdateMassEMails::FieldPicker picker;
    return picker;
}

} // namespace

// All widgets are built here, so the accessors declared in the header return valid pointers as
// soon as construction returns.
UpdateMassEMails::UpdateMassEMails(Context &context, data::Session &session, QObject *parent)
    : UpdateForm(context, QStringLiteral("UpdateMassEMails"), session, QStringLiteral("MassEMails"), parent)
{
    build();
}

UpdateMassEMails::~UpdateMassEMails() = default;

// Replaces the shared picker for all forms, open or opened later. Passing an empty function
// restores the dialog path in selectField.
void UpdateMassEMails::setFieldPicker(FieldPicker picker)
{
    massFieldPicker() = std::move(picker);
}

QWidget *UpdateMassEMails::buildGeneral()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TAB1"));
    auto *layout = new QVBoxLayout(page);
    auto *top = new QFormLayout;
    auto *description = new QLineEdit(page);
    description->setObjectName(QStringLiteral("MEM:DESCRIPTION"));
    top->addRow(translated("Description:"), description);
    layout->addLayout(top);
    auto *group = new QGroupBox(translated("Generate Mass EMails for..."), page);
    auto *grid = new QFormLayout(group);
    m_program = new QComboBox(group);
    m_program->setObjectName(QStringLiteral("PRGLOC"));
    grid->addRow(translated("Program:"), m_program);
    m_sendToAll = new QCheckBox(translated("Send to all related customers"), group);
    m_sendToAll->setObjectName(QStringLiteral("MEM:SENDTOALL"));
    grid->addRow(QString(), m_sendToAll);
    layout->addWidget(group);
    layout->addStretch(1);
    // The description must be filled before saving. The send-to-all box is bound to MEM:SENDTOALL,
    // so its check state follows the record.
    field(QStringLiteral("MEM:DESCRIPTION"), description).required();
    field(QStringLiteral("MEM:SENDTOALL"), m_sendToAll);
    // Connected to activated rather than currentIndexChanged, so only a choice made by the user
    // runs chooseProgram. The setCurrentIndex calls in open therefore neither write the record nor
    // rebuild the candidates.
    connect(m_program, &QComboBox::activated, this, &UpdateMassEMails::chooseProgram);
    // The box's new state is taken into the record first. applyEnabling then reads the check box
    // itself to enable or disable the Recipients tab.
    connect(m_sendToAll, &QCheckBox::clicked, this, [this] {
        (void)takeControls();
        applyEnabling();
    });
    return page;
}

QWidget *UpdateMassEMails::buildRecipients()
{
    m_recipientsPage = new QWidget;
    m_recipientsPage->setObjectName(QStringLiteral("TAB2"));
    auto *layout = new QVBoxLayout(m_recipientsPage);
    m_candidates = new QTreeWidget(m_recipientsPage);
    m_candidates->setObjectName(QStringLiteral("CandidateList"));
    m_candidates->setRootIsDecorated(false);
    m_candidates->setHeaderLabels({QString(), translated("Searchname"), translated("Address"),
                                   translated("Customer"), translated("EMail")});
    // Column 0 holds only the mark icon, so it is kept 28 pixels wide.
    m_candidates->header()->resizeSection(0, 28);
    layout->addWidget(m_candidates, 1);
    auto *buttons = new QHBoxLayout;
    // The list of sent mails has the plain names of the tagging controls.
    auto *tag = core::ui::MailFieldPicks::button("Tag / Untag record", "DASTAG:2", m_recipientsPage);
    auto *all = core::ui::MailFieldPicks::button("Tag all records", "DASTAGALL:2", m_recipientsPage);
    auto *none = core::ui::MailFieldPicks::button("Untag all records", "DASUNTAGALL:2", m_recipientsPage);
    m_count = new QLabel(m_recipientsPage);
    m_count->setObjectName(QStringLiteral("TagCount"));
    for (QWidget *w :
         {static_cast<QWidget *>(tag), static_cast<QWidget *>(all), static_cast<QWidget *>(none)})
        buttons->addWidget(w);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // The count stands below the buttons, so that the tab is no wider in German.
    layout->addWidget(m_count);
    // A single click marks or unmarks a row only in the icon column. On the other columns a double
    // click is needed, so selecting a row there leaves its mark alone.
    connect(m_candidates, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int column) {
        if (column == 0)
            toggle(m_candidates->indexOfTopLevelItem(item));
    });
    connect(m_candidates, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int column) {
        if (column != 0)
            toggle(m_candidates->indexOfTopLevelItem(item));
    });
    // Toggles the current row and then moves to the next one, so repeated presses walk down the
    // list. Nothing happens when there is no current row, because indexOfTopLevelItem returns -1
    // for it.
    connect(tag, &QPushButton::clicked, this, [this] {
        const int row = m_candidates->indexOfTopLevelItem(m_candidates->currentItem());
        if (row < 0)
            return;
        toggle(row);
        if (row + 1 < m_candidates->topLevelItemCount())
            m_candidates->setCurrentItem(m_candidates->topLevelItem(row + 1));
    });
    connect(all, &QPushButton::clicked, this, [this] { markAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { markAll(false); });
    return m_recipientsPage;
}

QWidget *UpdateMassEMails::buildMail()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TAB3"));
    auto *layout = new QFormLayout(page);
    m_format = new QComboBox(page);
    m_format->setObjectName(QStringLiteral("MEM:FORMAT"));
    // HTML is listed first, then Text. open disables this box for a record that already exists.
    m_format->addItems({QStringLiteral("HTML"), QStringLiteral("Text")});
    layout->addRow(translated("Format:"), m_format);
    m_priority = new QComboBox(page);
    m_priority->setObjectName(QStringLiteral("MEM:PRIORITY"));
    m_priority->addItems(MailPriorityWords::words());
    layout->addRow(translated("Priority:"), m_priority);
    auto *subjectRow = new QHBoxLayout;
    m_subject = new QLineEdit(page);
    m_subject->setObjectName(QStringLiteral("MEM:SUBJECT"));
    m_subject->setMaxLength(kMassSubjectLength);
    auto *subjectField = core::ui::MailFieldPicks::button("Select fields...", "SelectSubjectField", page);
    subjectRow->addWidget(m_subject, 1);
    subjectRow->addWidget(subjectField);
    layout->addRow(translated("Subject:"), subjectRow);
    m_text = new MailTextArea(page);
    m_text->setObjectName(QStringLiteral("MEM:Text"));
    m_text->setMinimumHeight(180);
    layout->addRow(m_text);
    auto *textField = core::ui::MailFieldPicks::button("Select fields...", "SelectTextField", page);
    auto *textFieldRow = new QHBoxLayout;
    textFieldRow->addStretch(1);
    textFieldRow->addWidget(textField);
    layout->addRow(textFieldRow);

    field(QStringLiteral("MEM:FORMAT"), m_format);
    field(QStringLiteral("MEM:PRIORITY"), m_priority);
    field(QStringLiteral("MEM:SUBJECT"), m_subject);
    // MEM:Text is bound with its own setter and getter. Loading applies the format currently shown
    // in m_format to the editor before the text is set, and saving reads the editor's text back.
    field(
        QStringLiteral("MEM:Text"), m_text,
        [this](QWidget *, const QVariant &value) {
            m_text->setFormat(m_format->currentText());
            m_text->setText(value.toString());
        },
        [this](const QWidget *) { return QVariant(m_text->text()); });
    // Later changes of the format are passed straight to the text area.
    connect(m_format, &QComboBox::currentTextChanged, m_text, &MailTextArea::setFormat);
    connect(m_priority, &QComboBox::currentIndexChanged, this, &UpdateMassEMails::colourPriority);
    // false puts the picked placeholder into the subject, true into the text.
    connect(subjectField, &QPushButton::clicked, this,
            [this, subjectField] { selectField(false, subjectField); });
    connect(textField, &QPushButton::clicked, this, [this, textField] { selectField(true, textField); });
    return page;
}

void UpdateMassEMails::build()
{
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("UpdateMassEMails"));
    auto *layout = new QVBoxLayout(window);
    m_sheet = new QTabWidget(window);
    m_sheet->setObjectName(QStringLiteral("SHEET1"));
    // Tabs are added in the order General, Recipients, EMail, Sent EMails. check relies on General
    // being index 0 and EMail being index 2.
    m_sheet->addTab(buildGeneral(), translated("General"));
    m_sheet->addTab(buildRecipients(), translated("Recipients"));
    m_sheet->addTab(buildMail(), translated("EMail"));
    m_sent = new SentMassMails(*this, session());
    m_sheet->addTab(m_sent, translated("Sent EMails"));
    layout->addWidget(m_sheet, 1);
    window->resize(680, 520);
    setWindow(window);
    addButtonRow(QStringLiteral("UpdateMassEMails.htm"));
    setCaptions(QStringLiteral("Add Mass EMail..."), QStringLiteral("Change Mass EMail..."));
    refreshOnClose(QStringLiteral("|EMails|MassEMails|"));
    // check is registered as the save-time check, and it may change the record it is given by
    // writing MEM:RECEIPIENTS.
    onCheck([this](data::Record &record) { return check(record); });
}

bool UpdateMassEMails::open()
{
    // A second call on a form that is already open does nothing and reports success.
    if (isOpen())
        return true;
    const Request request = context().threadRequest();
    // The program list is filled before the base form opens, so the combo already has its rows
    // when the record arrives. A delete request skips it.
    if (request != Request::Delete) {
        core::ProgramTreeQueue queue;
        const auto filled = core::FillProgramTree(
            session(), core::FrameGlobals::instance().secP(),
            [](const QString &text) { return translated(text); }, queue);
        m_programs = queue.rows();
        for (const core::ProgramTreeQueueEntry &row : m_programs) {
            // Only rows with a positive id are indented, by three spaces per level. A row with id
            // 7 at level -2 gets six spaces, while the root row with id 0 gets none.
            const int depth = row.id > 0 ? int(std::abs(row.level)) : 0;
            m_program->addItem(QString(depth * 3, QLatin1Char(' ')) + row.prgName);
        }
        // A failure to fill is shown, but the form still opens with whatever rows the queue holds.
        if (!filled)
            tarvo::data::showError(filled.error());
    }
    if (!UpdateForm::open())
        return false;
    if (request == Request::Delete)
        return true;
    const qint64 prgId = record().integer(QStringLiteral("MEM:PRGID"));
    // The combo is cleared first, then set to the row whose id equals MEM:PRGID. A record whose
    // program is 0 or less leaves no row selected. If ids repeat, the last matching row wins.
    m_program->setCurrentIndex(-1);
    for (size_t i = 0; i < m_programs.size(); ++i)
        if (prgId > 0 && m_programs[i].id == prgId)
            m_program->setCurrentIndex(int(i));
    // The moment of opening, passed to needsRefresh in takeEvent as the point since which notices
    // count.
    m_refreshDate = qint32(DayDate::today());
    m_refreshTime = qint32(DayDate::clock());
    m_sent->open(qint32(record().integer(QStringLiteral("MEM:ID"))));
    // A new record returns here, so its format stays selectable and enabling and the priority
    // colour are not applied yet.
    if (request == Request::Insert)
        return true;
    // The format of a mass e-mail is chosen only when it is entered.
    m_format->setEnabled(false);
    applyEnabling();
    colourPriority();
    return true;
}

void UpdateMassEMails::takeAccepted(const QString &controlName)
{
    // The sent list gets the accepted control first. Only when it does not take it does the base
    // form handle it.
    if (!m_sent->takeAccepted(controlName))
        UpdateForm::takeAccepted(controlName);
}

bool UpdateMassEMails::takeEvent(int event, const QVariant &data)
{
    // Events other than Refresh go to the base form. A Refresh is always reported as handled, even
    // when nothing is reloaded.
    if (event != Events::Refresh)
        return UpdateForm::takeEvent(event, data);
    // Mails sent or resent meanwhile, here or by another user, join the list.
    core::RefreshNotices *notices = core::Services::refreshNotices();
    if (notices && isOpen() &&
        notices->needsRefresh(event, m_refreshDate, m_refreshTime, QStringLiteral("|EMails|")))
        if (auto r = m_sent->reload(); !r)
            tarvo::data::showError(r.error());
    return true;
}

void UpdateMassEMails::chooseProgram(int row)
{
    // Rows out of range are ignored, including -1 from a combo without a selection.
    if (row < 0 || size_t(row) >= m_programs.size())
        return;
    const core::ProgramTreeQueueEntry &entry = m_programs[size_t(row)];
    // A row without a positive id, such as the root row 0, cannot be chosen. The record's program
    // is cleared, and focus goes back to the combo.
    if (entry.id <= 0) {
        Messages::beep(MessageIcon::Exclamation);
        m_program->setCurrentIndex(-1);
        record().setValue(QStringLiteral("MEM:PRGID"), 0);
        record().setValue(QStringLiteral("MEM:PRGNAME"), QString());
        m_program->setFocus();
    } else {
        record().setValue(QStringLiteral("MEM:PRGID"), entry.id);
        record().setValue(QStringLiteral("MEM:PRGNAME"), entry.prgName);
        buildCandidates();
    }
    // Runs in both branches, so the send-to-all box follows whether a program is now set.
    applyEnabling();
}

void UpdateMassEMails::applyEnabling()
{
    // Send to all can be ticked only when a program is set and the form is not view-only. Once
    // ticked, the Recipients tab is disabled. Whenever this runs with the box unticked, the
    // candidates are rebuilt from the stored list, so marks made since loading are reset.
    const bool program = record().integer(QStringLiteral("MEM:PRGID")) != 0;
    m_sendToAll->setEnabled(program && !isViewOnly());
    const bool toAll = m_sendToAll->isChecked();
    m_sheet->setTabEnabled(m_sheet->indexOf(m_recipientsPage), !toAll);
    if (!toAll)
        buildCandidates();
}

// On an error, m_rows and the tree keep their previous contents. Otherwise the rows for MEM:PRGID
// replace them, with marks taken from the snapshot's MEM:RECEIPIENTS.
void UpdateMassEMails::buildCandidates()
{
    // The marks come from the list as it is stored: marks changed since are lost with a new program.
    auto rows = MassMailCandidates::build(session(), record().integer(QStringLiteral("MEM:PRGID")),
                                          snapshot().text(QStringLiteral("MEM:RECEIPIENTS")),
                                          translated(QStringLiteral("Company")));
    if (!rows) {
        tarvo::data::showError(rows.error());
        return;
    }
    m_rows = std::move(*rows);
    showCandidates();
}

void UpdateMassEMails::showCandidates()
{
    m_candidates->clear();
    for (const MassMailCandidate &c : m_rows) {
        auto *item = new QTreeWidgetItem({QString(), c.searchName, c.salutation,
                                          c.contact ? QStringLiteral("    ") + c.name : c.name, c.email});
        item->setIcon(0, c.marked ? listext::ui::TagTools::markIcon() : QIcon());
        m_candidates->addTopLevelItem(item);
    }
    updateCount();
}

// Flips the mark in m_rows and on that row's icon in place, without a rebuild, so the current item
// stays. The indexes of m_rows and the tree match because showCandidates adds rows in order.
void UpdateMassEMails::toggle(int row)
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return;
    MassMailCandidate &c = m_rows[size_t(row)];
    c.marked = !c.marked;
    QTreeWidgetItem *item = m_candidates->topLevelItem(row);
    item->setIcon(0, c.marked ? listext::ui::TagTools::markIcon() : QIcon());
    updateCount();
}

void UpdateMassEMails::markAll(bool marked)
{
    for (MassMailCandidate &c : m_rows)
        c.marked = marked;
    // showCandidates clears the tree, so the current row index is saved first and restored
    // afterwards.
    const int current = m_candidates->indexOfTopLevelItem(m_candidates->currentItem());
    showCandidates();
    if (current >= 0)
        m_candidates->setCurrentItem(m_candidates->topLevelItem(current));
}

void UpdateMassEMails::updateCount()
{
    const int n = MassMailCandidates::markedCount(m_rows);
    // Empty at zero. With one mark the label reads "1 Recipient", with three it reads "3
    // Recipients", and the word is translated.
    m_count->setText(
        n == 0 ? QString()
               : QString::number(n) + QLatin1Char(' ') +
                     translated(n == 1 ? QStringLiteral("Recipient") : QStringLiteral("Recipients")));
}

void UpdateMassEMails::colourPriority()
{
    MailPriority::colour(m_priority);
}

void UpdateMassEMails::selectField(bool intoText, QWidget *button)
{
    // A set picker is called at once with the MassMailToCustomer placeholder names, and its answer
    // is inserted straight away. Otherwise the SelectFields dialog answers later through the
    // callback.
    if (massFieldPicker()) {
        insertField(intoText, massFieldPicker()(button, core::TemplateVariables::names(
                                                            core::TemplateVariables::MassMailToCustomer)));
        return;
    }
    // The dialog's callback may run after this form is gone. The QPointer is then null, and the
    // insert is skipped.
    QPointer<UpdateMassEMails> self(this);
    SelectFields::pick(context(), core::FieldWrap::Caret, core::FieldSet::MassMail, window(),
                       [self, intoText](const QString &chosen) {
                           if (self)
                               self->insertField(intoText, chosen);
                       });
}

void UpdateMassEMails::insertField(bool intoText, const QString &picked)
{
    // intoText chooses between the text area and the subject edit, and kMassSubjectLength is the
    // limit passed for the subject.
    MailFormLook::insertPicked(m_text, m_subject, kMassSubjectLength, intoText, picked);
}

bool UpdateMassEMails::check(data::Record &record)
{
    // A mass e-mail is saved only when a run could send it: a program and recipients.
    if (record.integer(QStringLiteral("MEM:PRGID")) <= 0) {
        Messages::show(translated(QStringLiteral("You have to choose the program of the Mass EMail.")),
                       QStringLiteral("Tarvo"), MessageIcon::Information);
        m_sheet->setCurrentIndex(0);
        m_program->setFocus();
        return false;
    }
    // With send to all, the stored recipient list is emptied, because recipients are not listed
    // then.
    if (record.integer(QStringLiteral("MEM:SENDTOALL")) != 0) {
        record.setValue(QStringLiteral("MEM:RECEIPIENTS"), QString());
    } else {
        const QString list = MassMailCandidates::recipientList(m_rows);
        // recipientList gives a bare "|" when no row is marked, so that value means no recipient
        // was chosen.
        if (list == QLatin1String("|")) {
            Messages::show(translated(QStringLiteral("You have to select the recipients.")),
                           QStringLiteral("Tarvo"), MessageIcon::Information);
            m_sheet->setCurrentWidget(m_recipientsPage);
            return false;
        }
        // Never cut: a recipient left out of the list would silently get nothing.
        if (list.size() > MassMailCandidates::ListCapacity) {
            Messages::show(translated(QStringLiteral("Too many recipients are chosen for one Mass EMail.")) +
                               QLatin1Char('|') +
                               translated(QStringLiteral("Send it to all related customers or split it.")),
                           QStringLiteral("Tarvo"), MessageIcon::Exclamation);
            m_sheet->setCurrentWidget(m_recipientsPage);
            return false;
        }
        // Only a list that passed both checks is written, and it replaces whatever the record
        // held.
        record.setValue(QStringLiteral("MEM:RECEIPIENTS"), list);
    }
    // The editor's text as it stands, not as the record's field may have cut it.
    if (const QString refusal =
            core::MailTextLimit::refusal(m_text->text().size(), core::TemplateVariables::MaxLength);
        !refusal.isEmpty()) {
        Messages::show(refusal, QStringLiteral("Tarvo"), MessageIcon::Exclamation);
        // Index 2 is the EMail tab, as added in build.
        m_sheet->setCurrentIndex(2);
        m_text->setFocus();
        return false;
    }
    return true;
}

} // namespace tarvo::mail::ui
