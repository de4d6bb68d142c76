/*
 * Shows one stored issue in a group box of line edits, memo fields and labels, and writes each
 * field back as soon as the user accepts it. Both showIssue overloads first write whatever is
 * still typed for the previous issue through writeTyped, then switch m_shown and let fill put the
 * record into the controls, keeping a copy in m_read. A line's editingFinished or a memo's
 * FocusOut (seen in eventFilter) calls commit. commit writes through IssueDetailEdit in write and,
 * when something changed, refills with keepTyped and emits issueChanged. m_again, set from
 * outside, makes the next show of the same issue refill it instead of returning early.
 */
#include "issues/ui/IssueDetailPanel.h"

#include "core/lists/UserQueue.h"
#include "core/startup/SettingsRecord.h"
#include "issues/IssueDetailEdit.h"
#include "issues/IssueFormTexts.h"
#include "issues/ui/PlainTextShow.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Picture.h"
#include "platform/runtime/Translator.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tarvo::issues::ui {

namespace {

// What a line of the panel holds for its field: a due date as its day number.
QVariant lineValue(const QString &field, const QLineEdit *edit)
{
    // Only DueDate is converted; every other field is written as the line's text, untrimmed.
    if (field != QLatin1String("DueDate"))
        return edit->text();
    const QString text = edit->text().trimmed();
    // An empty due date is written as 0, which fill shows again as an empty line; other text is
    // parsed with the same picture that fill formats the date with.
    return text.isEmpty() ? QVariant(0) : Picture::deformat(text, QStringLiteral("@D017B"));
}

} // namespace

IssueDetailPanel::IssueDetailPanel(data::Session &session, QWidget *parent)
    : QGroupBox(translated("Internal Information"), parent), m_session(session)
{
    setObjectName(QStringLiteral("?GROUP1"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Each field is written when the user accepts it: a line on Enter or leaving it, a text on
    // leaving it.
    auto line = [this](const char *name, const char *field) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, field]() {
            // editingFinished also fires when focus leaves a line the user never touched; without
            // this check every tab through the form would write.
            if (!edit->isModified())
                return;
            // Cleared before commit, so commit's fill with keepTyped no longer counts this line as
            // typed and shows the stored value. A second editingFinished, Enter followed by
            // leaving, then writes nothing.
            edit->setModified(false);
            commit(QLatin1String(field), lineValue(QLatin1String(field), edit));
        });
        return edit;
    };
    auto text = [this](const char *name) {
        auto *edit = new QPlainTextEdit(this);
        edit->setObjectName(QLatin1String(name));
        // A QPlainTextEdit has no editingFinished, so the panel watches its events and writes on
        // FocusOut.
        edit->installEventFilter(this);
        return edit;
    };
    m_responsible = line("?BUG:RESPONSIBLE:2", "Responsible");
    m_responsibleName = new QLabel(this);
    m_responsibleName->setObjectName(QStringLiteral("?RESPONSIBLESTR"));
    form->addRow(translated("Responsible:"), m_responsible);
    m_sendEMail = new QPushButton(translated("Send EMail"), this);
    m_sendEMail->setObjectName(QStringLiteral("?IL"));
    connect(m_sendEMail, &QPushButton::clicked, this, [this]() {
        // Sends the responsible code as it stands in the line, written or not, and the button's
        // bottom-left corner in screen coordinates.
        Q_EMIT sendEMailPressed(m_responsible->text().trimmed(),
                                m_sendEMail->mapToGlobal(QPoint(0, m_sendEMail->height())));
    });
    auto *name = new QHBoxLayout;
    name->addWidget(m_responsibleName, 1);
    name->addWidget(m_sendEMail);
    form->addRow(QString(), name);
    m_estTime = line("?BUG:ESTTIME:2", "EstTime");
    form->addRow(translated("Est. Time:"), m_estTime);
    m_dueDate = line("?BUG:DUEDATE:2", "DueDate");
    form->addRow(translated("Date due:"), m_dueDate);
    layout->addLayout(form);
    m_bugText = text("?BUG:BUGTEXT:2");
    m_workaround = text("?BUG:WORKAROUNDTEXT:2");
    m_releaseNotes = text("?BUG:RELEASENOTES:2");
    layout->addWidget(new QLabel(translated("Text:"), this));
    layout->addWidget(m_bugText, 2);
    layout->addWidget(new QLabel(translated("Work around:"), this));
    layout->addWidget(m_workaround, 1);
    layout->addWidget(new QLabel(translated("Release Notes:"), this));
    layout->addWidget(m_releaseNotes, 1);
    m_created = new QLabel(this);
    m_created->setObjectName(QStringLiteral("?CREATED"));
    m_changed = new QLabel(this);
    m_changed->setObjectName(QStringLiteral("?CHANGED"));
    // Who and when wrap in the panel's width rather than widen the panel past the window's edge.
    for (QLabel *stamp : {m_created.data(), m_changed.data()})
        stamp->setWordWrap(true);
    m_attach = new QPushButton(translated("Attachments"), this);
    m_attach->setObjectName(QStringLiteral("?ATTACH"));
    // Enabled only by fill, once an issue with a nonzero AttachCounter is shown.
    m_attach->setEnabled(false);
    // Reads m_shown at click time, so the signal names the issue shown then.
    connect(m_attach, &QPushButton::clicked, this, [this]() { Q_EMIT attachmentsPressed(m_shown); });
    auto *stamps = new QHBoxLayout;
    auto *lines = new QVBoxLayout;
    lines->addWidget(m_created);
    lines->addWidget(m_changed);
    stamps->addLayout(lines, 1);
    stamps->addWidget(m_attach, 0, Qt::AlignBottom);
    layout->addLayout(stamps);
}

QString IssueDetailPanel::createdText() const
{
    return m_created->text();
}

QString IssueDetailPanel::changedText() const
{
    return m_changed->text();
}

void IssueDetailPanel::setEditable(bool editable)
{
    // Besides the controls, m_editable gates write and writeTyped, so a read-only panel never
    // writes, even through commit called from outside.
    m_editable = editable;
    for (QLineEdit *e : {m_responsible.data(), m_estTime.data(), m_dueDate.data()})
        e->setReadOnly(!editable);
    for (QPlainTextEdit *e : {m_bugText.data(), m_workaround.data(), m_releaseNotes.data()})
        e->setReadOnly(!editable);
}

bool IssueDetailPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only a FocusOut of one of the three memos writes. The event always goes on to QGroupBox, so
    // the edit still handles losing focus itself.
    if (event->type() == QEvent::FocusOut) {
        const std::pair<QPlainTextEdit *, const char *> texts[] = {
            {m_bugText, "BugText"}, {m_workaround, "WorkaroundText"}, {m_releaseNotes, "ReleaseNotes"}};
        for (const auto &[edit, field] : texts)
            if (edit && watched == edit && edit->document()->isModified()) {
                // Cleared before commit for the same reason as a line's flag: fill then shows the
                // stored text for this memo.
                edit->document()->setModified(false);
                commit(QLatin1String(field), edit->toPlainText());
            }
    }
    return QGroupBox::eventFilter(watched, event);
}

std::optional<DetailChange> IssueDetailPanel::write(const QString &field, const QVariant &value)
{
    // m_shown is -1 before any show and 0 after showing ID 0; neither names a stored issue.
    if (!m_editable || m_shown <= 0)
        return std::nullopt;
    IssueDetailEdit edit(m_session, core::SettingsRecord::instance().values(), m_userCode);
    // Passes the field's value as last read, what the user saw. After clear, m_read is empty, so
    // an invalid QVariant goes instead.
    auto done = edit.change(m_shown, field, value, m_read.isValid() ? m_read.value(field) : QVariant(),
                            core::UserQueue::global().rows());
    if (!done) {
        // A failed change is reported here and yields nothing, so commit neither refills nor
        // emits.
        tarvo::data::showError(done.error());
        return std::nullopt;
    }
    // Nothing stored changed and nothing was read again, so the caller has nothing to show or
    // announce.
    if (!done->written && !done->reloaded)
        return std::nullopt;
    return std::move(done).value();
}

void IssueDetailPanel::commit(const QString &field, const QVariant &value)
{
    const std::optional<DetailChange> done = write(field, value);
    if (!done)
        return;
    // The issue as stored now: the field as written, or as the other user left it when the user
    // chose to see that.
    fill(done->issue, true);
    // The responsible code was not taken: a beep, and focus returns to that line so another code
    // can be entered.
    if (done->responsibleRefused) {
        Messages::beep(MessageIcon::Exclamation);
        m_responsible->setFocus();
    }
    // fill does not change m_shown, so this names the issue just written.
    Q_EMIT issueChanged(m_shown);
}

void IssueDetailPanel::writeTyped()
{
    // The list went to another issue while the user was typing: what he typed goes to the issue he
    // typed it for, as leaving the field would have written it.
    if (!m_editable || m_shown <= 0)
        return;
    // Uses write rather than commit: the issue being left is neither refilled nor announced, since
    // the panel shows another one next. Lines go first, then memos, each flag cleared before its
    // write.
    const std::pair<QLineEdit *, const char *> lines[] = {
        {m_responsible, "Responsible"}, {m_estTime, "EstTime"}, {m_dueDate, "DueDate"}};
    for (const auto &[edit, field] : lines)
        if (edit && edit->isModified()) {
            edit->setModified(false);
            (void)write(QLatin1String(field), lineValue(QLatin1String(field), edit));
        }
    const std::pair<QPlainTextEdit *, const char *> texts[] = {
        {m_bugText, "BugText"}, {m_workaround, "WorkaroundText"}, {m_releaseNotes, "ReleaseNotes"}};
    for (const auto &[edit, field] : texts)
        if (edit && edit->document()->isModified()) {
            edit->document()->setModified(false);
            (void)write(QLatin1String(field), edit->toPlainText());
        }
}

void IssueDetailPanel::reread()
{
    // Cleared even when no issue is shown, so a pending refill is spent at most once.
    m_again = false;
    if (m_shown <= 0)
        return;
    data::FileManager *bugs = m_session.file(QStringLiteral("Bugs"));
    data::Record issue = bugs->newRecord();
    issue.setValue(QStringLiteral("ID"), m_shown);
    // An issue gone meanwhile is left to the list, which goes to another row.
    if (!bugs->fetch(QStringLiteral("BUG:KeyID"), issue))
        return;
    // keepTyped: a field the user has typed into and not left keeps its text.
    fill(issue, true);
}

namespace {

// A control whose text changes lays out and paints itself (a label its whole window's layout) even
// when the text it gets is the one it shows: the next issue often shares some of them.
void showText(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
    // Runs even when the text was already shown, so a value put in by the panel never counts as
    // typed.
    edit->setModified(false);
}

void showText(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

void showText(QPlainTextEdit *edit, const QString &text)
{
    showPlainText(edit, text);
}

} // namespace

void IssueDetailPanel::showResponsibleName(const QString &code)
{
    QString name;
    // An empty code shows an empty name without scanning the users. With no match the name stays
    // empty; when several users share the code, the last one wins.
    if (!code.isEmpty())
        for (const core::UserQueueEntry &user : core::UserQueue::global().rows())
            if (user.userMak.trimmed() == code)
                name = user.userName.trimmed();
    showText(m_responsibleName, name);
}

void IssueDetailPanel::showStamps(const data::Record &issue)
{
    showText(m_created, IssueFormTexts::createdLine(issue));
    showText(m_changed, IssueFormTexts::changedLine(issue));
}

void IssueDetailPanel::clear()
{
    for (QLineEdit *e : {m_responsible.data(), m_estTime.data(), m_dueDate.data()})
        showText(e, QString());
    for (QPlainTextEdit *e : {m_bugText.data(), m_workaround.data(), m_releaseNotes.data()})
        showText(e, QString());
    for (QLabel *l : {m_responsibleName.data(), m_created.data(), m_changed.data()})
        showText(l, QString());
    // m_shown is left as it is; only the record is dropped, so a later write passes an invalid
    // previous value.
    m_read = data::Record();
}

const QStringList &IssueDetailPanel::shownFields()
{
    // The stamps' fields are those of IssueFormTexts' created and changed lines.
    static const QStringList fields{
        QStringLiteral("Responsible"),  QStringLiteral("AttachCounter"), QStringLiteral("EstTime"),
        QStringLiteral("DueDate"),      QStringLiteral("BugText"),       QStringLiteral("WorkaroundText"),
        QStringLiteral("ReleaseNotes"), QStringLiteral("CreatedBy"),     QStringLiteral("CreateDate"),
        QStringLiteral("CreateTime"),   QStringLiteral("ChangedBy"),     QStringLiteral("ChangedDate"),
        QStringLiteral("ChangedTime")};
    return fields;
}

void IssueDetailPanel::showIssue(qint64 id)
{
    // Selecting the shown issue again neither reads it nor touches typed text, unless
    // showAgainNext asked for a refill.
    if (id == m_shown) {
        if (m_again)
            reread();
        return;
    }
    // Must run before m_shown changes, because write addresses the issue in m_shown.
    writeTyped();
    m_shown = id;
    m_again = false;
    data::FileManager *bugs = m_session.file(QStringLiteral("Bugs"));
    data::Record issue = bugs->newRecord();
    issue.setValue(QStringLiteral("ID"), id);
    // An ID of 0 or less, or one that cannot be fetched, clears and disables the panel. m_shown
    // still takes the ID, so showing it again returns at the first check.
    if (id <= 0 || !bugs->fetch(QStringLiteral("BUG:KeyID"), issue)) {
        clear();
        setEnabled(false);
        return;
    }
    // No keepTyped: writeTyped has cleared every typed flag, so every field takes the new issue's
    // value.
    fill(issue);
}

void IssueDetailPanel::showIssue(const data::Record &issue)
{
    const qint64 id = issue.integer(QStringLiteral("ID"));
    if (id <= 0) {
        // Goes through the number overload, which clears and disables the panel for an ID of 0 or
        // less.
        showIssue(qint64(0));
        return;
    }
    if (id == m_shown) {
        // Reads and clears m_again in one step; unlike reread, the record given is used as it is,
        // without fetching.
        if (std::exchange(m_again, false))
            fill(issue, true);
        return;
    }
    writeTyped();
    m_shown = id;
    m_again = false;
    fill(issue);
}

void IssueDetailPanel::fill(const data::Record &issue, bool keepTyped)
{
    // Undoes the disabling left by a show that could not read its issue.
    setEnabled(true);
    // The button opens a choice of the issue's attachments; without any there is nothing to open.
    m_attach->setEnabled(issue.integer(QStringLiteral("AttachCounter")) != 0);
    // A field the user has typed into keeps his text, and what it held when he saw it.
    data::Record read = issue;
    // With keepTyped and a typed field, read keeps m_read's old value for it. Example: the user
    // saw EstTime 2, another user stored 3, the user typed 4; the line keeps 4 and read holds 2,
    // so the later write compares against 2.
    const auto typed = [&](bool modified, const QString &field) {
        if (!keepTyped || !modified)
            return false;
        read.setValue(field, m_read.value(field));
        return true;
    };
    // Returns whether the stored value was shown, so the name label changes only when the
    // responsible line took the stored code.
    const auto line = [&](QLineEdit *edit, const QString &field, const QString &text) {
        if (typed(edit->isModified(), field))
            return false;
        showText(edit, text);
        return true;
    };
    const auto memo = [&](QPlainTextEdit *edit, const QString &field) {
        if (!typed(edit->document()->isModified(), field))
            showText(edit, issue.text(field));
    };
    const QString responsible = issue.text(QStringLiteral("Responsible")).trimmed();
    if (line(m_responsible, QStringLiteral("Responsible"), responsible))
        showResponsibleName(responsible);
    line(m_estTime, QStringLiteral("EstTime"), issue.text(QStringLiteral("EstTime")).trimmed());
    const QVariant due = issue.value(QStringLiteral("DueDate"));
    // A due date of 0 shows as an empty line, matching lineValue, which writes an empty line as 0.
    line(m_dueDate, QStringLiteral("DueDate"),
         due.toLongLong() != 0 ? Picture::format(due, QStringLiteral("@D017B")).trimmed() : QString());
    memo(m_bugText, QStringLiteral("BugText"));
    memo(m_workaround, QStringLiteral("WorkaroundText"));
    memo(m_releaseNotes, QStringLiteral("ReleaseNotes"));
    // The stamps always come from the issue as given, even when typed fields keep their text.
    showStamps(issue);
    // Replaced last, because the typed lambda reads the previous m_read while filling.
    m_read = read;
}

} // namespace tarvo::issues::ui
