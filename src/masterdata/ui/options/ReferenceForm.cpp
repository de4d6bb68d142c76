/*
 * Shows and writes the entry form of one reference table, such as a status, severity, priority or
 * description. A per-kind Table row chooses the form's procedure, file, text field and caption,
 * and whether a gray check box and a colour row appear. The constructor builds the widgets and
 * picks the writer: SortedList for numbered lists, TextList for one-text lists, and for priorities
 * the file itself with its relation manager. open(Request) loads the record and its colour, save()
 * and remove() route the write through that writer, and report() turns each Result into the form's
 * reply. m_color carries the colour between open, selectColor, showColor and save, because no
 * field control holds it.
 */
#include "masterdata/ui/options/ReferenceForm.h"

#include "platform/data/ChangeCheck.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/RelationManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarvo::masterdata::ui {

namespace {

// What sets one table's form apart from the others.
struct Table {
    // Handed to UpdateForm as the form's procedure name.
    const char *procedure;
    // The file the form writes; priorities also change and delete through this file's relation
    // manager.
    const char *file;
    // Written as "prefix:NAME"; the edit control is named after the part following the colon, so
    // "STA:STATUS" gives "STATUS".
    const char *textField;
    const char *caption;
    // Fills the window captions, "Add Status..." and "Change Status...".
    const char *noun;
    bool sorted;
    // Adds the STA:GRAY check box.
    bool gray;
    // Adds the colour row, and makes open(Request) read COLOR and save() write it.
    bool color;
};

// Status and NoteStatus share one row, which has the gray box; ProgramStatus has the same row
// without it.
Table table(ReferenceKind kind)
{
    switch (kind) {
    case ReferenceKind::Status:
    case ReferenceKind::NoteStatus:
        return {"UpdateStatus", "Status", "STA:STATUS", "Status:", "Status", true, true, true};
    case ReferenceKind::ProgramStatus:
        return {"UpdateStatus", "Status", "STA:STATUS", "Status:", "Status", true, false, true};
    case ReferenceKind::Severity:
        return {"UpdateSeverity", "Severity", "SEV:SEVERITY", "Severity:", "Severity", true, false, false};
    case ReferenceKind::Classification:
        return {"UpdateClassification",
                "Classification",
                "CLA:CLASSIFICATION",
                "Class.:",
                "Classification",
                true,
                false,
                false};
    case ReferenceKind::Priority:
        return {"UpdatePriority", "Priority", "PRI:PRIORITY", "Priority:", "Priority", false, false, true};
    case ReferenceKind::Description:
        return {"UpdateDescription",
                "BugDesc",
                "BUD:DESCRIPTION",
                "Description:",
                "Description",
                false,
                false,
                false};
    case ReferenceKind::Resolution:
        return {"UpdateResolution",
                "Resolution",
                "RES:RESOLUTION",
                "Resolution:",
                "Resolution",
                false,
                false,
                false};
    case ReferenceKind::Reproducible:
        return {"UpdateReproducible",
                "Reproducible",
                "REP:REPRODUCIBLE",
                "Reproducible:",
                "Reproducible",
                false,
                false,
                false};
    case ReferenceKind::ContractType:
        return {"UpdateContractType",
                "ContractTypes",
                "CON:CONTRACTTYPE",
                "Type:",
                "Contract Type",
                false,
                false,
                false};
    }
    return {};
}

// The rows hold plain char literals, so they are widened as Latin-1.
QString formText(const char *text)
{
    return QString::fromLatin1(text);
}

// One chooser shared by every form in the process. It stays empty until setColorChooser, and while
// it is empty selectColor falls back to QColorDialog.
ReferenceForm::ColorChooser &colorChooser()
{
    static ReferenceForm::ColorChooser chooser;
    return chooser;
}

} // namespace

void ReferenceForm::setColorChooser(ColorChooser chooser)
{
    colorChooser() = std::move(chooser);
}

// The base is built before any member, so table(kind) is looked up here in the initialiser list to
// get the procedure and file names.
ReferenceForm::ReferenceForm(Context &context, data::Session &session, ReferenceKind kind, qint32 programId,
                             data::Record selected, qint64 after, QObject *parent)
    : UpdateForm(context, formText(table(kind).procedure), session, formText(table(kind).file), parent),
      m_kind(kind), m_selected(std::move(selected)), m_after(after)
{
    const Table t = table(kind);
    // Issue statuses, severities and classifications are numbered under programId; program and
    // note statuses use their fixed list numbers. Priority gets neither list, so save() and
    // remove() go to the file and its relations.
    switch (kind) {
    case ReferenceKind::Status:
        m_sorted.emplace(session, SortedList::Kind::Status, programId);
        break;
    case ReferenceKind::ProgramStatus:
        m_sorted.emplace(session, SortedList::Kind::Status, ProgramStatusList);
        break;
    case ReferenceKind::NoteStatus:
        m_sorted.emplace(session, SortedList::Kind::Status, NoteStatusList);
        break;
    case ReferenceKind::Severity:
        m_sorted.emplace(session, SortedList::Kind::Severity, programId);
        break;
    case ReferenceKind::Classification:
        m_sorted.emplace(session, SortedList::Kind::Classification, programId);
        break;
    case ReferenceKind::Description:
        m_text.emplace(session, TextList::Kind::Descriptions);
        break;
    case ReferenceKind::Resolution:
        m_text.emplace(session, TextList::Kind::Resolution);
        break;
    case ReferenceKind::Reproducible:
        m_text.emplace(session, TextList::Kind::Reproducible);
        break;
    case ReferenceKind::ContractType:
        m_text.emplace(session, TextList::Kind::ContractTypes);
        break;
    case ReferenceKind::Priority:
        break;
    }

    auto *window = new QWidget;
    // Descriptions are long texts, so their form is wider.
    window->setMinimumWidth(kind == ReferenceKind::Description ? 520 : 360);
    auto *layout = new QVBoxLayout(window);
    auto *rows = new QFormLayout;
    auto *text = new QLineEdit;
    text->setObjectName(formText(t.textField).section(QLatin1Char(':'), 1));
    rows->addRow(formText(t.caption), text);
    // The text is the entry itself, so the form will not take an empty one.
    field(formText(t.textField), text).required();
    if (kind == ReferenceKind::Priority) {
        auto *sort = new QSpinBox;
        sort->setObjectName(QStringLiteral("PRIORITYSORT"));
        // PRI:PRIORITYSORT is edited directly here, unlike the numbered lists, which set their
        // sort themselves.
        sort->setRange(0, 255);
        rows->addRow(QStringLiteral("Sort:"), sort);
        field(QStringLiteral("PRI:PRIORITYSORT"), sort);
    }
    if (t.gray) {
        auto *gray = new QCheckBox(QStringLiteral("Gray-out this Status in the bugs browser"));
        gray->setObjectName(QStringLiteral("GRAY"));
        rows->addRow(gray);
        field(QStringLiteral("STA:GRAY"), gray);
    }
    if (t.color) {
        auto *colorRow = new QHBoxLayout;
        m_colorBox = new QLabel;
        m_colorBox->setObjectName(QStringLiteral("ColorBox"));
        m_colorBox->setFixedSize(60, 20);
        m_colorBox->setAutoFillBackground(true);
        auto *choose = new QPushButton(QStringLiteral("..."));
        choose->setObjectName(QStringLiteral("SelectColor"));
        colorRow->addWidget(m_colorBox);
        colorRow->addWidget(choose);
        colorRow->addStretch();
        rows->addRow(QStringLiteral("Color:"), colorRow);
        // A click arrives in takeAccepted as "SelectColor", and from there goes to selectColor.
        acceptOn(choose);
        // The note appears only for status rows with the gray box and for priorities; program
        // statuses get a colour but no note.
        if (t.gray || kind == ReferenceKind::Priority) {
            const QString by =
                kind == ReferenceKind::Priority ? QStringLiteral("Priority") : QStringLiteral("Status");
            auto *note = new QLabel(
                QStringLiteral(
                    "Note: You have to select \"Color by %1\" in the \"User Settings\" to use colors.")
                    .arg(by));
            note->setObjectName(QStringLiteral("ColorNote"));
            note->setWordWrap(true);
            rows->addRow(note);
        }
    }
    layout->addLayout(rows);
    setWindow(window);
    addButtonRow(QString(), tarvo::ui::FormFrame::Help::None);
    const QString noun = formText(table(m_kind).noun);
    setCaptions(QStringLiteral("Add %1...").arg(noun), QStringLiteral("Change %1...").arg(noun));
    // The form is its own RecordKeeper, so the open/save/remove/undo overrides below do the record
    // work.
    setKeeper(this);
}

// The colour box is painted only once the window is really open, after open(Request) has set
// m_color.
bool ReferenceForm::open()
{
    if (!UpdateForm::open())
        return false;
    if (isOpen())
        showColor();
    return true;
}

// Insert takes a fresh entry from SortedList::newEntry, which can fail; Request::None then stops
// the form. One-text lists and priorities take a blank file record instead. Change, delete and
// view all show m_selected. m_color stays 0 for tables without a colour row.
Request ReferenceForm::open(Request request)
{
    if (request == Request::Insert) {
        if (m_sorted) {
            auto entry = m_sorted->newEntry();
            if (!report(entry ? Result<void>() : Result<void>(entry.error())))
                return Request::None;
            record() = *entry;
        } else {
            record() = file()->newRecord();
        }
    } else {
        record() = m_selected;
    }
    m_color = table(m_kind).color ? record().integer(QStringLiteral("COLOR")) : 0;
    return request;
}

// Works on a copy of the record so that the colour, which no control binds, can be put into COLOR.
// Numbered lists insert after m_after and pass the snapshot on change so that concurrent edits are
// caught. One-text inserts take only the trimmed text.
bool ReferenceForm::save()
{
    data::Record entry = record();
    if (table(m_kind).color)
        entry.setValue(QStringLiteral("COLOR"), m_color);
    const bool inserting = request() == Request::Insert;
    if (m_sorted) {
        if (inserting) {
            auto sort = m_sorted->insert(entry, m_after);
            return report(sort ? Result<void>() : Result<void>(sort.error()));
        }
        return report(m_sorted->change(entry, &snapshot()));
    }
    if (m_text) {
        if (inserting)
            return report(m_text->insert(entry.text(m_text->textField()).trimmed()));
        return report(m_text->change(entry, &snapshot()));
    }
    if (inserting)
        return report(file()->insert(entry));
    // A changed priority is written through the relation manager rather than the file alone, so
    // that related records follow.
    data::RelationManager *relations = session().relations(formText(table(m_kind).file));
    if (!relations)
        return report(
            makeError(2, QStringLiteral("The file %1 has no relations").arg(formText(table(m_kind).file))));
    // A new sort number is carried into the issues by the relation's cascade.
    return report(relations->update(entry, snapshot()));
}

// The user answering anything other than Yes returns false without writing anything.
bool ReferenceForm::remove()
{
    // The form deletes through its list, so it asks the file's own question first.
    if (file()->report(MessageConfirmDelete, makeError(0, QString())) != Button::Yes)
        return false;
    if (m_sorted)
        return report(m_sorted->remove(m_selected));
    if (m_text)
        return report(m_text->remove(m_selected));
    data::RelationManager *relations = session().relations(formText(table(m_kind).file));
    if (!relations)
        return report(
            makeError(2, QStringLiteral("The file %1 has no relations").arg(formText(table(m_kind).file))));
    data::Record doomed = m_selected;
    return report(relations->remove(doomed));
}

// RecordChanged keeps the form open: the current record is read over a copy of the snapshot; if
// that read works, it becomes the new snapshot and is shown, and the next OK writes against it.
// false is returned either way.
bool ReferenceForm::report(const Result<void> &result)
{
    if (result)
        return true;
    // Another user changed a field this change changed too: the form shows the entry as it is
    // now, with the user's entries or without, and OK writes over it.
    if (result.error().code == data::ErrorCode::RecordChanged) {
        data::Record read = snapshot();
        if (data::ChangeCheck::reread(*file(), record(), read)) {
            resnapshot(read);
            showRecord();
        }
        return false;
    }
    // The data layer has told the user of a failed read or write; only the list's refusals are told here.
    if (SortedList::isOwnError(result.error()))
        tarvo::data::showError(result.error());
    return false;
}

// Forms without a colour row have no box. Example: m_color 0x00112233 gives red 0x33, green 0x22,
// blue 0x11.
void ReferenceForm::showColor()
{
    if (!m_colorBox)
        return;
    // The stored colour is 0x00BBGGRR.
    const QColor color(int(m_color & 0xFF), int((m_color >> 8) & 0xFF), int((m_color >> 16) & 0xFF));
    QPalette palette = m_colorBox->palette();
    palette.setColor(QPalette::Window, color);
    m_colorBox->setPalette(palette);
}

// Control names not in this table go on to UpdateForm.
void ReferenceForm::takeAccepted(const QString &controlName)
{
    static const tarvo::ui::AcceptedControl<ReferenceForm> controls[] = {
        {"SelectColor", [](ReferenceForm &w) { w.selectColor(); }},
    };
    if (!tarvo::ui::runAccepted(*this, controls, controlName))
        UpdateForm::takeAccepted(controlName);
}

// The tests' chooser takes precedence over the dialog. A picked colour is packed back into the
// stored order: red 0x33, green 0x22 and blue 0x11 give 0x112233. Cancelling, or an empty
// optional, leaves m_color unchanged, though the box is repainted either way.
void ReferenceForm::selectColor()
{
    std::optional<qint64> chosen;
    if (colorChooser()) {
        chosen = colorChooser()(m_color);
    } else {
        const QColor current(int(m_color & 0xFF), int((m_color >> 8) & 0xFF), int((m_color >> 16) & 0xFF));
        const QColor picked =
            QColorDialog::getColor(current, window(), translated(QStringLiteral("Select color...")));
        if (picked.isValid())
            chosen = qint64(picked.red()) | (qint64(picked.green()) << 8) | (qint64(picked.blue()) << 16);
    }
    if (chosen)
        m_color = *chosen;
    showColor();
}

// The request is put on the context before the form is built, so the form opens under it. done may
// be empty; the wrapper checks it before calling.
void openReferenceForm(Context &context, data::Session &session, ReferenceKind kind, qint32 programId,
                       Request request, const data::Record &selected, qint64 after, QWidget *caller,
                       std::function<void(int response)> done)
{
    context.setThreadRequest(request);
    auto *form = new ReferenceForm(context, session, kind, programId, selected, after);
    form->openModal(caller, [done = std::move(done)](int response) {
        if (done)
            done(response);
    });
}

} // namespace tarvo::masterdata::ui
