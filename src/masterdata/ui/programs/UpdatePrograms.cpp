/*
 * Builds the program form. A General tab is bound to the program record, and further tabs list
 * what belongs to the program: releases, program files, notes, attachments, customers, and under
 * Settings the program's own status, severity and classification entries. addList and addBrowse
 * register each list in m_lists under its number. open() binds the program ID into every list's
 * filter and reloads the lists. A list's buttons or row activation go through callForm, which
 * prepares the target record and calls run; runProcedure then opens the matching form.
 * m_formRunning allows one list form at a time, and m_referenceEntry and m_referenceAfter carry
 * the selected entry from callForm to the reference form.
 */
#include "masterdata/ui/programs/UpdatePrograms.h"

#include "core/helpers/ShellOpen.h"
#include "core/lists/ReadKeyOrder.h"
#include "core/lists/TreeMoves.h"
#include "core/services/IssueServices.h"
#include "core/services/Services.h"
#include "core/startup/SettingsRecord.h"
#include "core/ui/RecordButtonCaptions.h"
#include "listext/ViewRowSource.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/BrowseListModel.h"
#include "listext/ui/TagTools.h"
#include "masterdata/customers/CustomerTagQueue.h"
#include "masterdata/ui/customers/UpdateCustomerPrograms.h"
#include "masterdata/ui/options/ReferenceForm.h"
#include "masterdata/ui/programs/UpdateProgramFiles.h"
#include "masterdata/ui/programs/UpdateProgramRelease.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"
#include "platform/ui/NamedButton.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarvo::masterdata::ui {

using tarvo::ui::namedButton;

namespace {

// The statuses that a program itself may have, kept by the options under this program number.
constexpr qint64 ProgramStatuses = 200000000;

// Builds the control-name suffix of a list: list 1 has none, and list 4 gives ":4", as in
// "?LIST:4".
QString suffix(int number)
{
    return number == 1 ? QString() : QStringLiteral(":%1").arg(number);
}

// The file of the status (1), severity (2) or classification (3) list.
QString referenceLabel(int number)
{
    // Any number other than 1 or 2 gives Classification.
    return number == 1   ? QStringLiteral("Status")
           : number == 2 ? QStringLiteral("Severity")
                         : QStringLiteral("Classification");
}

} // namespace

UpdatePrograms::UpdatePrograms(Context &context, data::Session &session, QObject *parent)
    : UpdateForm(context, QStringLiteral("UpdatePrograms"), session, QStringLiteral("Programs"), parent)
{
    // A new program's parent is in the record the form is made on, which priming clears.
    m_parent = record().isValid() ? record().integer(QStringLiteral("PRG:P")) : 0;

    // The window holds the tab widget and is handed to setWindow once all tabs are built.
    auto *window = new QWidget;
    // Wide enough to show every tab.
    window->setMinimumSize(680, 440);
    auto *layout = new QVBoxLayout(window);
    m_tabs = new QTabWidget;
    layout->addWidget(m_tabs);

    auto *general = new QWidget;
    auto *rows = new QFormLayout(general);
    auto *name = new QLineEdit;
    name->setObjectName(QStringLiteral("PRG:PRGNAME"));
    m_status = new QComboBox;
    m_status->setObjectName(QStringLiteral("PRG:STATUS"));
    auto *id = new QLabel;
    id->setObjectName(QStringLiteral("PRG:ID"));
    m_homepage = new QLineEdit;
    m_homepage->setObjectName(QStringLiteral("PRG:HOMEPAGE"));
    // The button name IL routes it through takeAccepted to openHomepage.
    auto *surf = namedButton(QStringLiteral("IL"), QStringLiteral("Surf the web"));
    auto *homeRow = new QHBoxLayout;
    homeRow->addWidget(m_homepage);
    homeRow->addWidget(surf);
    auto *description = new QPlainTextEdit;
    description->setObjectName(QStringLiteral("PRG:DESCRIPTION"));
    rows->addRow(QStringLiteral("Program:"), name);
    rows->addRow(QStringLiteral("Status:"), m_status);
    rows->addRow(QStringLiteral("ID:"), id);
    rows->addRow(QStringLiteral("Homepage:"), homeRow);
    rows->addRow(QStringLiteral("Description:"), description);
    m_tabs->addTab(general, QStringLiteral("General"));

    // Each list's number is its key in m_lists and, because withForm is true, also the procedure
    // that callForm runs for it.
    m_tabs->addTab(addList(ReleaseList, QStringLiteral("Releases"), QStringLiteral("REL:KeyPrgIDRelease"),
                           QStringLiteral("REL:PRGID"),
                           {{QStringLiteral("REL:Release"), QStringLiteral("Release")},
                            {QStringLiteral("REL:ReleaseDate"), QStringLiteral("Date")},
                            {QStringLiteral("REL:Description"), QStringLiteral("Description")}},
                           true),
                   QStringLiteral("Releases"));
    m_tabs->addTab(addList(ProgramFileList, QStringLiteral("Programfiles"),
                           QStringLiteral("PFIL:KeyPrgIDFile"), QStringLiteral("PFIL:PRGID"),
                           {{QStringLiteral("PFIL:FILE"), QStringLiteral("File")},
                            {QStringLiteral("PFIL:SINCERELEASE"), QStringLiteral("Since Rel.")},
                            {QStringLiteral("PFIL:Description"), QStringLiteral("Description")}},
                           true),
                   QStringLiteral("Programfiles"));

    m_tabs->addTab(addList(NoteList, QStringLiteral("Notes"),
                           QStringLiteral("NOTE:KeyPrgIDCreatedDateCreatedTime"),
                           QStringLiteral("NOTE:PrgID"),
                           {{QStringLiteral("NOTE:CreatedDate"), QStringLiteral("Date")},
                            {QStringLiteral("NOTE:CreatedTime"), QStringLiteral("Time")},
                            {QStringLiteral("NOTE:Status"), QStringLiteral("Status")},
                            {QStringLiteral("NOTE:Note"), QStringLiteral("Note")}},
                           true),
                   QStringLiteral("Notes"));
    // The attachment list gets stretch factor 1, so it takes the space above the notes box, whose
    // height is capped.
    auto *attachmentsPage = new QWidget;
    auto *attachmentsLayout = new QVBoxLayout(attachmentsPage);
    attachmentsLayout->addWidget(addList(AttachmentList, QStringLiteral("Attachments"),
                                         QStringLiteral("ATT:KeyPrgIDDescription"),
                                         QStringLiteral("ATT:PrgID"),
                                         {{QStringLiteral("ATT:Description"), QStringLiteral("Description")},
                                          {QStringLiteral("ATT:Date"), QStringLiteral("Date")}},
                                         true),
                                 1);
    // The selected attachment's notes, below its row.
    auto *attachmentNotes = new QPlainTextEdit;
    attachmentNotes->setObjectName(QStringLiteral("ATT:NOTES"));
    attachmentNotes->setReadOnly(true);
    attachmentNotes->setMaximumHeight(80);
    attachmentsLayout->addWidget(attachmentNotes);
    m_tabs->addTab(attachmentsPage, QStringLiteral("Attachments"));
    m_tabs->addTab(addCustomerList(), QStringLiteral("Customers"));
    // However the form closes, its tags are not left to the customer browse.
    connect(this, &WindowManager::closed, this, [] { CustomerTagQueue::global().clear(); });
    // On each state change of the attachment list, the selected attachment's notes are read again.
    // With no selection or a failed fetch, the box is emptied.
    connect(list(AttachmentList), &listext::ui::BrowseList::stateChanged, attachmentNotes,
            [this, attachmentNotes] {
                data::FileManager *file = this->session().file(QStringLiteral("Attachments"));
                data::Record attachment = file->newRecord();
                const qint64 row = list(AttachmentList)->currentKey();
                attachmentNotes->setPlainText(row > 0 && file->fetchRow(row, attachment)
                                                  ? attachment.text(QStringLiteral("ATT:Notes"))
                                                  : QString());
            });

    // Kept in m_settings so open() can show or hide the Status tab at index 0.
    auto *settings = m_settings = new QTabWidget;
    settings->setObjectName(QStringLiteral("Tab:Settings"));
    // The program's own entries of the lists the issue form offers, in the order they show.
    const Move moves[] = {
        {QStringLiteral("UP"), QStringLiteral("DOWN"), StatusList, QStringLiteral("Status"),
         SortedList::Kind::Status},
        {QStringLiteral("SEV_UP"), QStringLiteral("SEV_DOWN"), SeverityList, QStringLiteral("Severity"),
         SortedList::Kind::Severity},
        {QStringLiteral("CLA_UP"), QStringLiteral("CLA_DOWN"), ClassificationList,
         QStringLiteral("Classification"), SortedList::Kind::Classification},
    };
    // The tab order matters: open() treats index 0 as the status tab.
    settings->addTab(addOrderedList(QStringLiteral("Status"), QStringLiteral("STA:KeyPrgIDSortStatus"),
                                    QStringLiteral("STA:STATUS"), moves[0]),
                     QStringLiteral("Status"));
    settings->addTab(addOrderedList(QStringLiteral("Severity"), QStringLiteral("SEV:KeyPrgIDSortSeverity"),
                                    QStringLiteral("SEV:SEVERITY"), moves[1]),
                     QStringLiteral("Severity"));
    settings->addTab(addOrderedList(QStringLiteral("Classification"),
                                    QStringLiteral("CLA:KeyPrgIDSortClassification"),
                                    QStringLiteral("CLA:CLASSIFICATION"), moves[2]),
                     QStringLiteral("Classification"));
    m_tabs->addTab(settings, QStringLiteral("Settings"));

    setWindow(window);
    addButtonRow(QString(), tarvo::ui::FormFrame::Help::None);
    setCaptions(QStringLiteral("Add Program..."), QStringLiteral("Change Program..."));

    // A program cannot be saved without a name.
    field(QStringLiteral("PRG:PrgName"), name).required();
    field(QStringLiteral("PRG:Status"), m_status);
    field(QStringLiteral("PRG:ID"), id);
    field(QStringLiteral("PRG:Homepage"), m_homepage);
    field(QStringLiteral("PRG:Description"), description);
    acceptOn(surf);
    // A new program goes under the parent taken from the starting record and is sorted after its
    // siblings. When nextSort gives no value, Sort is 1.
    onPrime([this](data::Record &program) {
        program.setValue(QStringLiteral("PRG:P"), m_parent);
        auto sort = core::TreeMoves(this->session(), QStringLiteral("Programs"), QStringLiteral("PRG"))
                        .nextSort(m_parent);
        program.setValue(QStringLiteral("PRG:Sort"), sort ? *sort : 1);
    });
}

UpdatePrograms::~UpdatePrograms() = default;

// Each field gets a column. Names ending in Date take @D017B and width 90, and names ending in
// Time take @T08B and width 90. Any other field takes a string picture as wide as the field,
// capped at 255, or 35 when the layout lacks the field, with width 150. For example, a 40-byte
// field gives @s40.
QWidget *UpdatePrograms::addList(int number, const QString &label, const QString &key,
                                 const QString &programField,
                                 std::vector<std::pair<QString, QString>> columns, bool withForm)
{
    data::FileManager *file = session().file(label);
    listext::ui::ListDeclaration declaration;
    for (const auto &[fieldName, header] : columns) {
        listext::ColumnDefinition column;
        column.field = fieldName;
        column.header = column.description = header;
        const int index = file->layout().fieldIndex(fieldName);
        const bool isDate = fieldName.endsWith(QLatin1String("Date"));
        const bool isTime = fieldName.endsWith(QLatin1String("Time"));
        column.picture =
            isDate ? QStringLiteral("@D017B")
            : isTime
                ? QStringLiteral("@T08B")
                : QStringLiteral("@s%1").arg(index >= 0 ? qMin(file->layout().field(index).size, 255) : 35);
        column.width = isDate || isTime ? 90 : 150;
        declaration.columns.push_back(column);
    }
    // A list with a form uses its own number as its update procedure; 0 means no form, and
    // addBrowse reads that back as withForm.
    declaration.updateProcedure = withForm ? number : 0;
    return addBrowse(number, label, key, programField, std::move(declaration));
}

QWidget *UpdatePrograms::addBrowse(int number, const QString &label, const QString &key,
                                   const QString &programField, listext::ui::ListDeclaration declaration)
{
    // The filter ties the list's program field to the named value PrgID, which open() binds for
    // each program.
    List entry{number, programField + QStringLiteral("=PrgID"), nullptr, nullptr};
    entry.source = keep(std::make_unique<listext::ViewRowSource>(*session().file(label), key));
    const bool withForm = declaration.updateProcedure != 0;
    // The control name is ?LIST plus the suffix, so list 1 is "?LIST" and list 3 is "?LIST:3".
    declaration.control = QStringLiteral("?LIST") + suffix(number);
    declaration.locator = false;
    entry.list = keep(std::make_unique<listext::ui::BrowseList>(declaration, *entry.source, suffix(number)));
    listext::ui::BrowseList &list = *entry.list;
    // Each Insert, Change or Delete button the list has calls the list's form with that request.
    for (Request request : {Request::Insert, Request::Change, Request::Delete})
        if (QPushButton *button = list.button(request))
            connect(button, &QPushButton::clicked, this,
                    [this, number, request]() { callForm(number, request); });
    // Only a list with a form reacts to activation, and always as a change.
    if (withForm)
        connect(&list, &listext::ui::BrowseList::rowActivated, this,
                [this, number]() { callForm(number, Request::Change); });
    QWidget *panel = list.panel();
    m_lists.push_back(std::move(entry));
    return panel;
}

QWidget *UpdatePrograms::addOrderedList(const QString &what, const QString &key, const QString &textField,
                                        const Move &move)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(
        QStringLiteral("Here you can specify entries for the %1 field for this program.").arg(what)));
    layout->addWidget(
        new QLabel(QStringLiteral("The entries entered in the Options will also be available for "
                                  "selection.")));
    auto *row = new QHBoxLayout;
    // The file prefix is taken from the key: "STA:KeyPrgIDSortStatus" gives "STA", so the program
    // field is "STA:PrgID".
    const QString prefix = key.section(QLatin1Char(':'), 0, 0);
    row->addWidget(
        addList(move.list, move.label, key, prefix + QStringLiteral(":PrgID"), {{textField, what}}, true));
    auto *moves = new QVBoxLayout;
    auto *up = namedButton(move.up, QStringLiteral("Up"));
    auto *down = namedButton(move.down, QStringLiteral("Down"));
    up->setIcon(QIcon::fromTheme(QStringLiteral("go-up")));
    down->setIcon(QIcon::fromTheme(QStringLiteral("go-down")));
    moves->addWidget(up);
    moves->addWidget(down);
    moves->addStretch();
    row->addLayout(moves);
    layout->addLayout(row);
    // Up moves the selected entry one place back and Down one place on. move is copied into each
    // lambda because the array it comes from is local to the constructor.
    connect(up, &QPushButton::clicked, this, [this, move]() { moveEntry(move, -1); });
    connect(down, &QPushButton::clicked, this, [this, move]() { moveEntry(move, +1); });
    return page;
}

// Returns an empty new record when nothing is selected or the fetch fails, so callers test rowId()
// to tell the two apart.
data::Record UpdatePrograms::selectedRow(int number, const QString &label) const
{
    data::FileManager &file = *session().file(label);
    data::Record row = file.newRecord();
    const qint64 key = list(number)->currentKey();
    if (key <= 0 || !file.fetchRow(key, row))
        return file.newRecord();
    return row;
}

// Searches m_lists by number and returns null when no list has that number.
listext::ui::BrowseList *UpdatePrograms::list(int number) const
{
    for (const List &entry : m_lists)
        if (entry.number == number)
            return entry.list;
    return nullptr;
}

bool UpdatePrograms::open()
{
    // The program statuses are read again on every open.
    fillProgramStatuses();
    if (!UpdateForm::open())
        return false;
    // A successful open that did not leave the form open is still reported as success, and the
    // lists are not touched.
    if (!isOpen())
        return true;
    // Tags made in the customer browse do not carry over into a program's customers.
    m_tagTools->untagAll();
    const qint64 programId = record().integer(QStringLiteral("PRG:ID"));
    // Every list is filtered to this program. A filter error is shown, and the list is still
    // reloaded.
    for (List &entry : m_lists) {
        // The filter takes the bound value when it is set.
        entry.source->names().bind(QStringLiteral("PrgID"), programId);
        if (auto filtered = entry.source->setBaseFilter(entry.filter); !filtered)
            tarvo::data::showError(filtered.error());
        (void)entry.list->reload();
    }
    core::ui::applyRecordButtonCaptions(window(), core::SettingsRecord::instance().record());
    // With the workflow on, the statuses are the workflow's.
    m_settings->setTabVisible(0,
                              core::SettingsRecord::instance().integer(QStringLiteral("PAR:WFEnable")) == 0);
    // A new program's entries would be left behind by Cancel: they are added once it is saved.
    for (int tab = 1; tab < m_tabs->count(); ++tab)
        m_tabs->setTabEnabled(tab, request() != Request::Insert);
    return true;
}

// The statuses a program may take are the Status entries kept under ProgramStatuses, read in sort
// order. A read error is shown, and the statuses collected still fill the combo.
void UpdatePrograms::fillProgramStatuses()
{
    QStringList statuses;
    if (auto failed = core::readKeyOrder(
            session(), QStringLiteral("Status"), QStringLiteral("STA:KeyPrgIDSortStatus"), {ProgramStatuses},
            [&](const data::Record &r) { statuses << r.text(QStringLiteral("STA:STATUS")); }))
        Messages::show(failed->message, QStringLiteral("Tarvo"), MessageIcon::Exclamation);
    m_status->clear();
    m_status->addItems(statuses);
}

// Prepares what a list's form works on, then runs the list's procedure and refreshes the list once
// the form closes.
void UpdatePrograms::callForm(int number, Request request)
{
    listext::ui::BrowseList *browse = list(number);
    // Nothing runs while another list's form is open, for an unknown list, or on a view-only form.
    if (m_formRunning || !browse || isViewOnly())
        return;
    // A double click changes the row only where the Change button may.
    if (QPushButton *button = browse->button(request);
        !button || !button->isEnabled() || isDenied(button->objectName()))
        return;
    // The reference lists, numbered up to ClassificationList, hand their selection to the
    // reference form instead of a buffer.
    if (number <= ClassificationList) {
        // The entry's form changes or deletes the selected entry and puts a new one after it.
        const QString label = referenceLabel(number);
        m_referenceEntry = selectedRow(number, label);
        // Without a selection, only an insert goes on, with an after value of 0 so the new entry
        // heads the list.
        const bool selected = m_referenceEntry.rowId() > 0;
        if (!selected && request != Request::Insert)
            return;
        // The entry's form deletes at once: the user confirms first, as for any list's record.
        if (request == Request::Delete &&
            session().file(label)->report(MessageConfirmDelete, makeError(0, QString())) != Button::Yes)
            return;
        // The selected entry's SORT is the position a new entry is placed after.
        m_referenceAfter = selected ? m_referenceEntry.integer(QStringLiteral("SORT")) : 0;
        // The row is noted now, so a completed insert can select the row after it: inserting with
        // row 2 selected moves the selection to row 3.
        const int row = browse->currentRow();
        m_formRunning = true;
        run(number, request, [this, browse, request, row, guard = QPointer<QObject>(this)](int response) {
            if (!guard)
                return;
            m_formRunning = false;
            (void)browse->refresh();
            // A new entry follows the selected one, or heads the list.
            if (request == Request::Insert && response == Response::Completed)
                browse->goToRow(row + 1);
        });
        return;
    }
    if (number == NoteList || number == AttachmentList) {
        // The issue tracking's forms are handed the row, or this program for a new record.
        if (request != Request::Insert && browse->currentKey() <= 0)
            return;
    } else {
        // The file of the list's form and where a new record names its program.
        const std::pair<const char *, const char *> files[] = {
            {"Releases", "REL:PRGID"}, {"Programfiles", "PFIL:PRGID"}, {"CustomerPrograms", "CUP:PRGID"}};
        // Any list other than releases and program files that reaches here is the customer list.
        const auto &[label, ownerField] = files[number == ReleaseList       ? 0
                                                : number == ProgramFileList ? 1
                                                                            : 2];
        data::FileManager *file = session().file(QLatin1String(label));
        data::Record &buffer = file->buffer();
        // The buffer is reset first, so an insert starts from a new record that names only this
        // program.
        buffer = file->newRecord();
        if (request == Request::Insert) {
            buffer.setValue(QLatin1String(ownerField), record().integer(QStringLiteral("PRG:ID")));
        } else {
            const qint64 row = browse->currentKey();
            // A change or delete without a fetchable row stops here, before any form runs.
            if (row <= 0 || !file->fetchRow(row, buffer))
                return;
        }
        if (number == CustomerList) {
            // The purchase's form edits the purchase of the customer in the customer buffer.
            data::FileManager &customers = *session().file(QStringLiteral("Customer"));
            // When customerOf gives no valid customer, the customer buffer is reset to a new
            // record.
            customers.buffer() = customerOf(buffer.integer(QStringLiteral("CUP:ID")));
            if (!customers.buffer().isValid())
                customers.buffer() = customers.newRecord();
        }
    }
    m_formRunning = true;
    // After the form closes, m_customers is cleared and the list is refreshed. The guard skips
    // both when the program form is already gone.
    run(number, request, [this, browse, guard = QPointer<QObject>(this)](int) {
        if (!guard)
            return;
        m_formRunning = false;
        m_customers.clear();
        (void)browse->refresh();
    });
}

// Reached with the list number as the procedure number. The request is read back from
// context().threadRequest().
void UpdatePrograms::runProcedure(int procedureNumber, std::function<void()> finished)
{
    if (procedureNumber >= StatusList && procedureNumber <= ClassificationList) {
        const ReferenceKind kind = procedureNumber == StatusList     ? ReferenceKind::Status
                                   : procedureNumber == SeverityList ? ReferenceKind::Severity
                                                                     : ReferenceKind::Classification;
        // The reference form gets the program ID, the request, the entry selected in callForm and
        // the SORT to insert after.
        openReferenceForm(context(), session(), kind, qint32(record().integer(QStringLiteral("PRG:ID"))),
                          context().threadRequest(), m_referenceEntry, m_referenceAfter, window(),
                          [finished = std::move(finished)](int) { finished(); });
        return;
    }
    tarvo::ui::UpdateForm *form = nullptr;
    if (procedureNumber == ReleaseList)
        form = new UpdateProgramRelease(context(), session());
    else if (procedureNumber == ProgramFileList)
        form = new UpdateProgramFiles(context(), session());
    else if (procedureNumber == CustomerList)
        form = new UpdateCustomerPrograms(context(), session());
    if (procedureNumber == NoteList || procedureNumber == AttachmentList) {
        // The note and attachment forms are the issue tracking's: the list's current row, or a new
        // record of this program.
        core::IssueServices &issues = *core::Services::issues();
        auto closed = [finished = std::move(finished)](int) { finished(); };
        const listext::ui::BrowseList *shown = list(procedureNumber);
        // An insert, or a list that cannot be found, passes row 0; otherwise the list's current
        // key is passed, always with this program's ID.
        const core::SubRecordCall call{
            context().threadRequest() == Request::Insert || !shown ? 0 : shown->currentKey(),
            record().integer(QStringLiteral("PRG:ID"))};
        if (procedureNumber == NoteList)
            issues.updateNotes(context().number(), call, std::move(closed));
        else
            issues.updateAttachments(context().number(), call, std::move(closed));
        return;
    }
    // Numbers without a form of their own go to the base form.
    if (!form) {
        UpdateForm::runProcedure(procedureNumber, std::move(finished));
        return;
    }
    // The release, program file and customer program forms open modal to this window and report
    // back through finished.
    form->openModal(window(), [finished = std::move(finished)](int) { finished(); });
}

// Moves the selected entry one step in its list's order through SortedList, with a wait cursor
// shown during the move.
void UpdatePrograms::moveEntry(const Move &move, int step)
{
    listext::ui::BrowseList *browse = list(move.list);
    data::FileManager *file = session().file(move.label);
    if (!browse || !file || isViewOnly())
        return;
    const qint64 row = browse->currentKey();
    data::Record entry = file->newRecord();
    if (row <= 0 || !file->fetchRow(row, entry))
        return;
    // The cursor is restored before any message, so no message appears under a wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto programId = static_cast<qint32>(record().integer(QStringLiteral("PRG:ID")));
    auto moved = SortedList(session(), move.order, programId).move(entry, step);
    QApplication::restoreOverrideCursor();
    // An error is shown, a move that returns false only beeps, and the list is refreshed with the
    // entry's key in either case.
    if (!moved)
        tarvo::data::showError(moved.error());
    else if (!*moved)
        Messages::beep(MessageIcon::Exclamation);
    (void)browse->refresh(row);
}

void UpdatePrograms::takeAccepted(const QString &controlName)
{
    static const tarvo::ui::AcceptedControl<UpdatePrograms> controls[] = {
        {"IL", [](UpdatePrograms &w) { w.openHomepage(); }},
    };
    if (!tarvo::ui::runAccepted(*this, controls, controlName))
        UpdateForm::takeAccepted(controlName);
}

void UpdatePrograms::openHomepage()
{
    // The typed address is taken into the record first, and a failed take stops here.
    if (!takeControls())
        return;
    // An address of spaces only counts as empty.
    const QString homepage = record().text(QStringLiteral("PRG:Homepage")).trimmed();
    if (homepage.isEmpty()) {
        Messages::beep(MessageIcon::Exclamation);
        Messages::show(translated(QStringLiteral("No address specified!")), QStringLiteral("Error"),
                       MessageIcon::Exclamation);
        return;
    }
    // The trimmed address is handed to ShellOpen.
    core::ShellOpen(0, homepage);
}

} // namespace tarvo::masterdata::ui
