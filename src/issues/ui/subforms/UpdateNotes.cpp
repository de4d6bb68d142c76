/*
 * Edits one note of an issue or a program: a status chosen from the Status file, the note text, a
 * heading that names the owner, and lines saying who created and who last changed it. The
 * constructor primes new notes with the owner ids and a creation stamp. Its check stamps a change
 * only when the values differ from the snapshot. open fills the status choices (skipped for
 * deletes) before the base open, then builds the stamp lines and heading from the loaded record.
 * noteStatuses and heading read the Status, Bugs and Programs files through the session they are
 * given.
 */
#include "issues/ui/subforms/UpdateNotes.h"

#include "issues/IssueFormTexts.h"
#include "issues/ui/subforms/SubFormTexts.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace tarvo::issues::ui {

UpdateNotes::UpdateNotes(Context &context, data::Session &session, SubFormUser user, SubFormOwner owner,
                         QObject *parent)
    : UpdateForm(context, QStringLiteral("UpdateNotes"), session, QStringLiteral("Notes"), parent),
      m_user(std::move(user)), m_owner(owner)
{
    build();
    onPrime([this](data::Record &note) {
        // NOTE:ID holds the issue id, which is zero for a program's note.
        note.setValue(QStringLiteral("NOTE:ID"), m_owner.issueId);
        // A note is the issue's or the program's, never both: the program's notes pane lists
        // every note that carries the program.
        note.setValue(QStringLiteral("NOTE:PrgID"), m_owner.issueId != 0 ? 0 : m_owner.programId);
        note.setValue(QStringLiteral("NOTE:CreatedDate"), DayDate::today());
        note.setValue(QStringLiteral("NOTE:CreatedTime"), DayDate::clock());
        note.setValue(QStringLiteral("NOTE:CREATEDBY"), m_user.initials());
    });
    onCheck([this](data::Record &note) {
        // Only a changed note on a Change request gets stamped. An OK with nothing altered keeps
        // the earlier changed-by. Returning true means this check never blocks the save.
        if (request() == Request::Change && !note.sameValues(snapshot())) {
            note.setValue(QStringLiteral("NOTE:CHANGEDDATE"), DayDate::today());
            note.setValue(QStringLiteral("NOTE:CHANGEDTIME"), DayDate::clock());
            note.setValue(QStringLiteral("NOTE:CHANGEDBY"), m_user.initials());
        }
        return true;
    });
    refreshOnClose(QStringLiteral("|Notes|"));
}

void UpdateNotes::build()
{
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("UpdateNotes"));
    auto *layout = new QVBoxLayout(window);
    m_heading = new QLabel(window);
    m_heading->setObjectName(QStringLiteral("Heading"));
    layout->addWidget(m_heading);
    auto *form = new QFormLayout;
    m_status = new QComboBox(window);
    m_status->setObjectName(QStringLiteral("NOTE:Status"));
    m_status->setEditable(true);
    form->addRow(translated("Status:"), m_status);
    m_note = new QPlainTextEdit(window);
    m_note->setObjectName(QStringLiteral("NOTE:Note"));
    form->addRow(translated("Note:"), m_note);
    layout->addLayout(form, 1);
    // In button text "&&" shows a single ampersand, since a single "&" marks a keyboard mnemonic.
    m_stamp = new QPushButton(translated("Date && Time Stamp"), window);
    m_stamp->setObjectName(QStringLiteral("DateTimeStamp"));
    auto *stampRow = new QHBoxLayout;
    stampRow->addStretch(1);
    stampRow->addWidget(m_stamp);
    layout->addLayout(stampRow);
    m_created = new QLabel(window);
    m_created->setObjectName(QStringLiteral("CreatedLine"));
    m_changed = new QLabel(window);
    m_changed->setObjectName(QStringLiteral("ChangedLine"));
    layout->addWidget(m_created);
    layout->addWidget(m_changed);
    window->resize(460, 360);
    setWindow(window);
    addButtonRow(QString(), tarvo::ui::FormFrame::Help::None);
    setCaptions(QStringLiteral("Add Note..."), QStringLiteral("Change Note..."));
    field(QStringLiteral("NOTE:Status"), m_status);
    field(QStringLiteral("NOTE:Note"), m_note);
    connect(m_stamp, &QPushButton::clicked, this, [this] {
        // The note is stamped only after takeControls succeeds, and the stamp's result is
        // discarded.
        if (!takeControls())
            return;
        (void)SubFormTexts::stamp(m_note, m_user, 4096);
    });
}

bool UpdateNotes::open()
{
    if (isOpen())
        return true;
    // The request is taken from the context before the base open runs, so a delete can skip
    // reading the Status file.
    const Request request = context().threadRequest();
    if (request != Request::Delete) {
        auto statuses = noteStatuses(session());
        m_status->clear();
        // When the statuses cannot be read the list stays empty and the form still opens.
        if (statuses)
            m_status->addItems(*statuses);
    }
    if (!UpdateForm::open())
        return false;
    if (request == Request::Delete)
        return true;
    const data::Record &note = record();
    m_created->setText(IssueFormTexts::stampLine(
        QStringLiteral("Created by"), note.text(QStringLiteral("NOTE:CREATEDBY")),
        note.integer(QStringLiteral("NOTE:CreatedDate")), note.integer(QStringLiteral("NOTE:CreatedTime"))));
    m_heading->setText(heading(session(), note, m_owner.issue));
    // The changed line appears only outside inserts and when CHANGEDBY has text. Otherwise it is
    // hidden, so a line left from an earlier note does not linger.
    const bool changed =
        request != Request::Insert && !Text::clip(note.text(QStringLiteral("NOTE:CHANGEDBY"))).isEmpty();
    m_changed->setVisible(changed);
    if (changed)
        m_changed->setText(IssueFormTexts::stampLine(QStringLiteral("Changed by"),
                                                     note.text(QStringLiteral("NOTE:CHANGEDBY")),
                                                     note.integer(QStringLiteral("NOTE:CHANGEDDATE")),
                                                     note.integer(QStringLiteral("NOTE:CHANGEDTIME"))));
    return true;
}

Result<QStringList> UpdateNotes::noteStatuses(data::Session &session)
{
    data::FileManager *status = session.file(QStringLiteral("Status"));
    if (!status)
        return makeError(data::ErrorCode::FileNotOpen, QStringLiteral("The file Status is not declared"));
    const data::RecordLayout &layout = status->layout();
    std::vector<data::Record> rows;
    // This selects the Status rows whose STA:PrgID equals NoteStatusProgram, ordered by STA:SORT
    // then STA:STATUS. Column and table names come from the layout, so the SQL follows the table's
    // own naming.
    auto read = status->select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4, %5")
                                   .arg(layout.selectList(), data::RecordLayout::quote(layout.table()),
                                        layout.column(layout.fieldIndex(QStringLiteral("STA:PrgID"))),
                                        layout.column(layout.fieldIndex(QStringLiteral("STA:SORT"))),
                                        layout.column(layout.fieldIndex(QStringLiteral("STA:STATUS")))),
                               {NoteStatusProgram}, rows);
    // A failed select passes its error on unchanged and returns no partial list.
    if (!read)
        return read.error();
    QStringList texts;
    for (const data::Record &row : rows)
        texts << Text::clip(row.text(QStringLiteral("STA:Status")));
    return texts;
}

QString UpdateNotes::heading(data::Session &session, const data::Record &note, const data::Record &ofIssue)
{
    const QString noteFor = translated("Note for");
    if (const qint64 issueId = note.integer(QStringLiteral("NOTE:ID")); issueId != 0) {
        // The caller's issue when it is the note's, else the stored one.
        data::Record issue = ofIssue;
        // The issue is fetched by BUG:ID when the caller's record is invalid or belongs to another
        // issue. A failed fetch leaves an invalid record, which gives an empty description.
        if (!issue.isValid() || issue.integer(QStringLiteral("BUG:ID")) != issueId) {
            data::FileManager *bugs = session.file(QStringLiteral("Bugs"));
            issue = bugs ? bugs->newRecord() : data::Record();
            if (bugs) {
                issue.setValue(QStringLiteral("BUG:ID"), issueId);
                if (!bugs->fetch(QStringLiteral("BUG:KeyID"), issue))
                    issue = data::Record();
            }
        }
        const qint64 category = issue.isValid() ? issue.integer(QStringLiteral("BUG:Category")) : 0;
        static const char *const words[] = {"To-Do", "Bug", "Feature", "Support"};
        // Categories 1 to 3 pick Bug, Feature or Support. Any other value, including 0, a negative
        // number or an unread issue, gives To-Do. Category 2 with description "Crash" yields: Note
        // for Feature "Crash".
        const QString word = QString::fromLatin1(words[category >= 1 && category <= 3 ? category : 0]);
        const QString description =
            issue.isValid() ? Text::clip(issue.text(QStringLiteral("BUG:Description"))) : QString();
        return noteFor + QLatin1Char(' ') + word + QStringLiteral(" \"") + description + QLatin1Char('"');
    }
    // For a program's note, a missing Programs file or a failed fetch leaves just "Note for" with
    // no name.
    data::FileManager *programs = session.file(QStringLiteral("Programs"));
    if (!programs)
        return noteFor;
    data::Record program = programs->newRecord();
    program.setValue(QStringLiteral("PRG:ID"), note.integer(QStringLiteral("NOTE:PrgID")));
    if (!programs->fetch(QStringLiteral("PRG:KeyID"), program))
        return noteFor;
    return noteFor + QStringLiteral(" \"") + Text::clip(program.text(QStringLiteral("PRG:PrgName"))) +
           QLatin1Char('"');
}

} // namespace tarvo::issues::ui
