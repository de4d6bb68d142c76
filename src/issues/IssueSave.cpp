/*
 * Runs one issue form's life on the session's Bugs buffer: open claims or holds the issue and
 * takes the snapshot, ok checks, stamps and stores it, cancel undoes what the form wrote, and
 * remove deletes it. Each store goes through commit, which lets the notification trigger decide
 * against the snapshot first, then runs the write in a transaction, and only after that releases
 * the hold, sends the mails and the refresh notice. m_held records whether this object owns a
 * hold, so releaseHold, which the destructor also runs, releases it at most once. m_primed marks a
 * claimed number not yet saved, which cancel must remove, and m_opened keeps the issue as read, so
 * ok can tell whether anything changed.
 */
#include "issues/IssueSave.h"

#include "core/helpers/AddHistory.h"
#include "core/services/AccessServices.h"
#include "core/services/MailServices.h"
#include "core/services/RefreshNotices.h"
#include "core/services/Services.h"
#include "issues/IssueDuplicate.h"
#include "issues/IssueFieldRules.h"
#include "issues/IssueFieldTable.h"
#include "issues/IssueWorkflow.h"
#include "issues/NotificationTrigger.h"
#include "platform/data/ChangeCheck.h"
#include "platform/data/Connection.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/RecordHolds.h"
#include "platform/data/RelationManager.h"
#include "platform/data/Session.h"
#include "platform/data/Transaction.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"

namespace tarvo::issues {

namespace {

const QString kBugs = QStringLiteral("Bugs");

// Initials for the CreatedBy and ChangedBy stamps; empty when no access service is registered.
QString saverInitials()
{
    const core::AccessServices *access = core::Services::access();
    return access ? access->initials() : QString();
}

// A string is empty when Text::clip leaves nothing of it; any other value is empty when it
// converts to 0, so a Category of 0 counts as empty.
bool isEmptyValue(const data::Record &issue, const QString &field)
{
    const QVariant value = issue.value(field);
    if (value.typeId() == QMetaType::QString)
        return Text::clip(value.toString()).isEmpty();
    return value.toLongLong() == 0;
}

// Stopped with an empty `select` means the form stays open with no control to select.
SaveResult stopped(const QString &select)
{
    SaveResult r;
    r.outcome = SaveResult::Outcome::Stopped;
    r.select = select;
    return r;
}

SaveResult failed(const Error &error)
{
    SaveResult r;
    r.outcome = SaveResult::Outcome::Failed;
    r.error = error;
    return r;
}

} // namespace

IssueSave::IssueSave(data::Session &session, core::SettingsValues settings)
    : m_session(session), m_settings(settings), m_history(session, std::move(settings))
{
}

// A form closed without OK or Cancel still releases its hold here.
IssueSave::~IssueSave()
{
    releaseHold();
}

data::FileManager &IssueSave::bugs()
{
    return *m_session.file(kBugs);
}

data::Record &IssueSave::issue()
{
    return bugs().buffer();
}

QString IssueSave::changedFiles()
{
    return QStringLiteral(
        "|Bugs|Bugs|Attachments|EMails|Notes|History|Attachments|EMails|Notes|Programfiles|");
}

void IssueSave::sendRefresh()
{
    if (core::RefreshNotices *notices = core::Services::refreshNotices())
        notices->sendRefresh(changedFiles());
}

void IssueSave::releaseHold()
{
    // Guarded so that a release in commit followed by the destructor's release does not release
    // twice.
    if (!m_held)
        return;
    m_session.holds().release(bugs(), issue());
    m_held = false;
}

Result<void> IssueSave::readHeld()
{
    data::Record read = bugs().newRecord();
    read.setValue(QStringLiteral("ID"), issue().value(QStringLiteral("ID")));
    // The number finds the row; what the form shows is read again once it is held.
    if (auto fetched = bugs().fetch(QStringLiteral("KeyID"), read); !fetched)
        return fetched;
    if (auto held = m_session.holds().holdAndRead(bugs(), read); !held)
        return held;
    // The held read becomes both the buffer and m_opened, so a later OK compares against the
    // values that were held, not those the browse showed.
    issue() = read;
    m_opened = read;
    m_held = true;
    return {};
}

void IssueSave::primeNew(const NewIssueValues &values)
{
    data::Record &bug = issue();
    bug.setValue(QStringLiteral("PrgID"), values.prgId);
    bug.setValue(QStringLiteral("Version"), values.release);
    bug.setValue(QStringLiteral("Programfile"), values.programFile);
    bug.setValue(QStringLiteral("Category"), values.category);
    bug.setValue(QStringLiteral("ReportedDate"), DayDate::today());
    bug.setValue(QStringLiteral("CreateDate"), DayDate::today());
    bug.setValue(QStringLiteral("CreateTime"), DayDate::clock());
    bug.setValue(QStringLiteral("CreatedBy"), saverInitials());
    bug.setValue(QStringLiteral("StartTime"), DayDate::clock());
}

// The hold comes before priming and duplication, and m_held is set at once, so a failed
// duplication still leaves a hold that cancel releases.
Result<void> IssueSave::startNew(const NewIssueValues &values)
{
    if (auto held = m_session.holds().hold(bugs(), issue()); !held)
        return held;
    m_held = true;
    primeNew(values);
    if (values.duplicateSource > 0) {
        if (auto copied = duplicateIssue(m_session, issue(), values.duplicateSource, values.duplicate);
            !copied)
            return copied;
    }
    // Taken after priming and duplication, so the primed values count as the opened state.
    m_opened = issue();
    return {};
}

Result<Request> IssueSave::open(Request request, const NewIssueValues &values)
{
    m_request = request;
    if (request == Request::Insert) {
        if (auto primed = bugs().primeRecord(issue()); !primed)
            return primed.error();
        // Set only after the number is claimed, so cancel removes a row only when one was claimed.
        m_primed = true;
        if (auto started = startNew(values); !started) {
            // The claimed number goes again (the file manager reports a failure there itself);
            // the first error is the one to show.
            (void)cancel();
            return started.error();
        }
    } else if (request == Request::Change) {
        if (auto read = readHeld(); !read) {
            // Only RecordHeld turns a change into viewing; any other read error ends the open.
            if (read.error().code != data::ErrorCode::RecordHeld)
                return read.error();
            Messages::beep(MessageIcon::Asterisk);
            Messages::show(
                translated(QStringLiteral("This record is locked because someone else is editing it!||"
                                          "It will be opened in view-only mode.")),
                QStringLiteral("Tarvo"), MessageIcon::Application);
            m_request = Request::View;
        }
    }
    // Covers a requested view and a change that fell back to viewing: the issue is read again
    // without a hold.
    if (m_request == Request::View) {
        data::Record read = bugs().newRecord();
        read.setValue(QStringLiteral("ID"), issue().value(QStringLiteral("ID")));
        if (auto fetched = bugs().fetch(QStringLiteral("KeyID"), read); !fetched)
            return fetched.error();
        issue() = read;
        m_opened = read;
    }
    // The snapshot is what commit's trigger compares the saved issue against: cleared for a new
    // issue, a copy of the issue as read otherwise.
    m_snapshot.take(m_request == Request::Insert ? IssueSnapshot::Clear : IssueSnapshot::Copy, issue(),
                    m_settings);
    m_openDate = DayDate::today();
    m_openTime = DayDate::clock();
    return m_request;
}

QString IssueSave::firstEmptyRequired(const IssueFieldRules &rules)
{
    const data::Record &bug = issue();
    // Walks the compared fields in the table's order, skips labels with no form field and returns
    // the first required empty one's label in upper case.
    for (const ComparedField &field : IssueFieldTable::compared()) {
        const QString name = IssueFieldTable::formField(field.label);
        if (!name.isEmpty() && rules.isRequired(field.label) && isEmptyValue(bug, name))
            return field.label.toUpper();
    }
    return QString();
}

QString IssueSave::check(const IssueFieldRules &rules)
{
    data::Record &bug = issue();
    const qint64 category = bug.integer(QStringLiteral("Category"));
    const FieldConfigRow *categoryRule = rules.configOf(QStringLiteral("BUG:Category"));
    // The category must lie in 1..4 only when its rule is required: with a required rule, 0 or 5
    // returns "BUG:CATEGORY", while without a rule any value passes.
    if ((category < 1 || category > 4) && categoryRule && categoryRule->required)
        return QStringLiteral("BUG:CATEGORY");
    const FieldConfigRow *reporterRule = rules.configOf(QStringLiteral("BUG:ReportedBy"));
    if (isEmptyValue(bug, QStringLiteral("ReportedBy")) && reporterRule && reporterRule->required)
        return QStringLiteral("BUG:REPORTEDBY");
    const IssueWorkflow workflow(m_settings);
    if (workflow.enabled()) {
        // Under the workflow, an issue whose status sits at the Assigned position needs a
        // responsible person.
        if (IssueWorkflow::position(bug.text(QStringLiteral("Status"))) == IssueWorkflow::Assigned &&
            isEmptyValue(bug, QStringLiteral("Responsible")))
            return QStringLiteral("BUG:RESPONSIBLE");
        if (workflow.closesOnSave(bug)) {
            // Without the prompt setting the issue closes unasked; with it, only Yes closes and No
            // stores the issue in its status.
            const bool close =
                !workflow.promptBeforeClose() ||
                Messages::show(IssueWorkflow::closeQuestion(bug), QStringLiteral("Tarvo"),
                               MessageIcon::Exclamation, Button::Yes | Button::No) == Button::Yes;
            if (close)
                IssueWorkflow::close(bug);
        }
    }
    // The workflow close is put into the buffer before this check, so a stop here leaves the
    // closed values in the form.
    return firstEmptyRequired(rules);
}

SaveResult IssueSave::commit(int event, const std::function<Result<void>()> &write)
{
    NotificationTrigger trigger(m_session, m_settings);
    trigger.setUserHasEMail(m_userHasEMail);
    // The notifications are decided before anything is written, so a cancelled preview stores
    // nothing.
    auto pending = trigger.decide(TriggerCaller::Form, IssueEvent(event), issue(), m_snapshot.issue());
    if (!pending)
        return failed(pending.error());
    if (pending->cancelled()) {
        SaveResult refused;
        refused.outcome = SaveResult::Outcome::Refused;
        return refused;
    }
    auto conn = m_session.connection();
    if (!conn)
        return failed(conn.error());
    // A change, a delete or a new issue runs again when it collided with another copy's
    // transaction; the user hears only of the attempt that counts.
    if (auto done = data::Transaction::run(**conn, write); !done)
        return failed(done.error());
    // The hold is released and the mails go out only after the transaction has committed; a failed
    // write keeps the hold and sends nothing.
    releaseHold();
    SaveResult saved;
    if (core::MailServices *mail = core::Services::mail())
        saved.mailsSent = pending.value().send(m_session.context(), *mail);
    sendRefresh();
    return saved;
}

SaveResult IssueSave::ok(const IssueFieldRules &rules, const QStringList &alsoResponsible,
                         const std::vector<core::PriorityQueueEntry> &priorities,
                         const QString &browseRelease)
{
    // View and Delete requests store nothing here.
    if (m_request != Request::Insert && m_request != Request::Change)
        return stopped(QString());
    if (const QString select = check(rules); !select.isEmpty())
        return stopped(select);
    data::Record &bug = issue();
    // The first priority entry whose name equals the clipped Priority gives PrioritySort; with no
    // match the field keeps its value.
    for (const core::PriorityQueueEntry &p : priorities) {
        if (p.priority == Text::clip(bug.text(QStringLiteral("Priority")))) {
            bug.setValue(QStringLiteral("PrioritySort"), p.prioritySort);
            break;
        }
    }
    bug.setValue(
        QStringLiteral("AllResponsiblePersons"),
        IssueWorkflow::allResponsiblePersons(bug.text(QStringLiteral("Responsible")), alsoResponsible));

    if (m_request == Request::Insert) {
        // The claimed row, once written by an attempt that then collided, is written over.
        bool claimWritten = false;
        // The write may run more than once, so the first run inserts and each later run updates
        // the same row; "Record added" goes into the history in the same transaction.
        SaveResult r = commit(int(IssueEvent::Entered), [&]() -> Result<void> {
            if (auto added = claimWritten ? bugs().update(issue()) : bugs().insert(issue()); !added)
                return added;
            claimWritten = true;
            auto entry = core::writeHistory(m_session, m_settings.record(),
                                            Translator::instance().translate(QStringLiteral("Record added")),
                                            QStringLiteral("S255"), QString(), QString());
            return entry ? Result<void>() : Result<void>(entry.error());
        });
        if (r.outcome == SaveResult::Outcome::Saved) {
            // Once saved, the number is no longer a claim that cancel should remove.
            m_primed = false;
            m_history.keep();
        }
        return r;
    }

    // The whole buffer is compared with the issue as opened; the stamps are set only when
    // something differs.
    const bool changed = !bug.sameValues(m_opened);
    if (changed) {
        bug.setValue(QStringLiteral("ChangedDate"), DayDate::today());
        bug.setValue(QStringLiteral("ChangedTime"), DayDate::clock());
        bug.setValue(QStringLiteral("ChangedBy"), saverInitials());
    }
    // Computed before the save because m_opened is replaced after it; e.g. a browse on release
    // "2.1" and an issue moved from "2.1" to "2.2" give true, while an empty browse release always
    // gives false.
    const bool versionChanged =
        !Text::clip(browseRelease).isEmpty() &&
        bug.value(QStringLiteral("Version")) != m_opened.value(QStringLiteral("Version"));
    SaveResult r;
    if (changed) {
        r = commit(int(IssueEvent::Changed), [&] {
            // The opened values go with the update, and their comparison with the stored row is
            // what reports RecordChanged.
            if (auto stored = m_session.relations(kBugs)->update(issue(), m_opened); !stored)
                return stored;
            return m_history.write(bugs().replaced(), issue());
        });
        // Another user changed a field this change changed too: nothing is stored, the form shows
        // the issue as it is now and OK may store the change over it.
        if (r.outcome == SaveResult::Outcome::Failed && r.error.code == data::ErrorCode::RecordChanged) {
            auto reread = data::ChangeCheck::reread(bugs(), issue(), m_opened);
            r = reread ? stopped(QString()) : failed(reread.error());
        }
    } else {
        // An OK that changed nothing writes nothing: r keeps its default Saved outcome, so the
        // hold is released and the form ends as saved.
        releaseHold();
        sendRefresh();
    }
    if (r.outcome == SaveResult::Outcome::Saved) {
        r.versionChanged = versionChanged;
        m_history.keep();
        // A second OK on the same form then compares against the values just stored.
        m_opened = issue();
    }
    return r;
}

Result<void> IssueSave::cancel()
{
    Result<void> result;
    // Removing the row with its children and giving back the claimed number happen in one
    // transaction; RecordNotFound is accepted from both steps. An error returns before the hold is
    // released, which the destructor then releases.
    if (m_request == Request::Insert && m_primed) {
        auto conn = m_session.connection();
        if (!conn)
            return conn.error();
        data::Transaction transaction(**conn);
        if (!transaction.started())
            return transaction.started();
        data::Record claimed = issue();
        // The claimed row goes with everything the sub-forms wrote under its number.
        if (auto removed = m_session.relations(kBugs)->remove(claimed);
            !removed && removed.error().code != data::ErrorCode::RecordNotFound)
            return removed;
        if (auto dropped = bugs().cancelPrimed(issue());
            !dropped && dropped.error().code != data::ErrorCode::RecordNotFound)
            return dropped;
        if (auto committed = transaction.commit(); !committed)
            return committed;
        m_primed = false;
    } else if (m_request == Request::Change) {
        // A failed take-back is returned, but the hold is still released.
        result = m_history.takeBack();
    }
    releaseHold();
    sendRefresh();
    return result;
}

SaveResult IssueSave::remove(const std::function<bool()> &confirm)
{
    m_request = Request::Delete;
    // The issue is held and read again before the user is asked, so the confirmation and the
    // deletion see the same issue.
    if (auto read = readHeld(); !read) {
        if (read.error().code != data::ErrorCode::RecordHeld)
            return failed(read.error());
        m_request = Request::View;
        SaveResult held;
        // Another user holds it: the request falls back to viewing and the hold's error is passed
        // along.
        held.outcome = SaveResult::Outcome::Held;
        held.error = read.error();
        return held;
    }
    m_snapshot.take(IssueSnapshot::Copy, issue(), m_settings);
    if (!confirm()) {
        releaseHold();
        sendRefresh();
        return stopped(QString());
    }
    data::Record &bug = issue();
    // The stamps go into the buffer that the trigger decides the deletion notices on.
    bug.setValue(QStringLiteral("ChangedDate"), DayDate::today());
    bug.setValue(QStringLiteral("ChangedTime"), DayDate::clock());
    bug.setValue(QStringLiteral("ChangedBy"), saverInitials());
    SaveResult r = commit(int(IssueEvent::Deleted), [&] {
        data::Record gone = issue();
        return m_session.relations(kBugs)->remove(gone);
    });
    // A Saved outcome had its hold released in commit; any other outcome releases it here.
    if (r.outcome != SaveResult::Outcome::Saved) {
        releaseHold();
        sendRefresh();
    }
    return r;
}

} // namespace tarvo::issues
