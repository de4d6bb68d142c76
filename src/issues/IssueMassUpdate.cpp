/*
 * Changes a chosen set of fields across many issues at once. offeredFields narrows the registered
 * issue file to the fields a mass update may set, and choices gathers the value lists the update
 * dialog offers. run applies the update to each issue inside one transaction, refreshes the sort
 * and list fields the changes affect and writes one history entry per changed field. The optional
 * beforeChange and afterChange callbacks see each issue before its change and, after the commit,
 * each written issue.
 */
#include "issues/IssueMassUpdate.h"

#include "core/dictionary/IssueFieldCatalog.h"
#include "core/helpers/AddHistory.h"
#include "core/lists/ReadKeyOrder.h"
#include "issues/IssueFields.h"
#include "platform/data/ChangeCheck.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/Transaction.h"

namespace tarvo::issues {

namespace {

const QString kIssueFile = QStringLiteral("Bugs");

// The type of custom field n as the settings record keeps it, e.g. "FIELDTYPE3" for n 3, without
// surrounding blanks.
QString customType(const data::Record &settings, int n)
{
    return settings.text(QStringLiteral("FIELDTYPE%1").arg(n)).trimmed();
}

// Any non-zero FIELDnENABLED counts as enabled.
bool customEnabled(const data::Record &settings, int n)
{
    return settings.integer(QStringLiteral("FIELD%1ENABLED").arg(n)) != 0;
}

} // namespace

IssueMassUpdate::IssueMassUpdate(data::Session &session, const data::Record &settings)
    : m_session(session), m_settings(settings)
{
}

// Starts from every field of the issue layout and removes three kinds: disabled custom fields 1 to
// 10, catalog fields not marked for mass update, and each field a FieldConfig row flags
// NOMASSUPDATE, named by its upper-cased FIELD. A failed FieldConfig read returns its error
// instead of the file.
Result<query::RegisteredFile> IssueMassUpdate::offeredFields()
{
    data::FileManager *bugs = m_session.file(kIssueFile);
    if (!bugs)
        return makeError(2, QStringLiteral("The issue file is not declared"));
    auto file = registeredIssues(bugs->layoutPtr());
    if (!file)
        return file;
    query::RegisteredFile &offered = file.value();
    for (int n = 1; n <= 10; ++n)
        if (!customEnabled(m_settings, n))
            offered.removeField(QStringLiteral("BUG:CUSTOMFIELD%1").arg(n));
    // Fields the program keeps itself, derived from others or set by their own forms.
    for (const core::IssueField &field : core::issueFields())
        if (!field.usedBy(core::IssueField::MassUpdate))
            offered.removeField(field.label());
    // The field rules may keep fields out of the mass update.
    std::optional<Error> failed =
        core::readKeyOrder(m_session, QStringLiteral("FieldConfig"), QStringLiteral("FIE:KeyField"), {},
                           [&](const data::Record &rule) {
                               if (rule.integer(QStringLiteral("NOMASSUPDATE")) != 0)
                                   offered.removeField(rule.text(QStringLiteral("FIELD")).toUpper());
                           });
    if (failed)
        return *failed;
    return file;
}

Result<query::FieldChoices> IssueMassUpdate::choices(qint64 prgId, const core::StatusQueue &statuses,
                                                     const std::vector<core::PriorityQueueEntry> &priorities,
                                                     const std::vector<core::UserQueueEntry> &users)
{
    // Category offers 1 to 4 with the same flag a drop-list custom field passes.
    query::FieldChoices choices;
    choices.add(QStringLiteral("BUG:CATEGORY"),
                {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}, true);
    // Only enabled custom fields typed "Drop list" or "Combo box", in any case, get a list. That
    // list is their FIELDCHOICESn text split at CR LF, so "A\r\nB" offers A and B, and a trailing
    // CR LF adds an empty choice.
    for (int n = 1; n <= 10; ++n) {
        const QString type = customType(m_settings, n);
        const bool dropList = type.compare(QLatin1String("Drop list"), Qt::CaseInsensitive) == 0;
        const bool comboBox = type.compare(QLatin1String("Combo box"), Qt::CaseInsensitive) == 0;
        if (!customEnabled(m_settings, n) || (!dropList && !comboBox))
            continue;
        choices.add(QStringLiteral("BUG:CUSTOMFIELD%1").arg(n),
                    m_settings.text(QStringLiteral("FIELDCHOICES%1").arg(n)).split(QStringLiteral("\r\n")),
                    dropList);
    }
    // Lists read from a file in a key's order, optionally only the rows of one program.
    std::optional<Error> failed;
    // After the first failed read, listOf reads nothing more and returns empty lists. That first
    // error is what choices returns at the end, so no partial choices leave it.
    auto listOf = [&](const QString &label, const QString &key, const QString &field,
                      const QVariantList &range) {
        QStringList values;
        if (!failed)
            failed = core::readKeyOrder(m_session, label, key, range,
                                        [&](const data::Record &r) { values << r.text(field); });
        return values;
    };
    choices.add(QStringLiteral("BUG:CLASSIFICATION"),
                listOf(QStringLiteral("Classification"), QStringLiteral("CLA:KeyPrgIDSortClassification"),
                       QStringLiteral("CLASSIFICATION"), {}));
    // Without a program (prgId 0), the versions, priority and program file get no list at all.
    if (prgId != 0) {
        const QStringList releases = listOf(QStringLiteral("Releases"), QStringLiteral("REL:KeyPrgIDRelease"),
                                            QStringLiteral("Release"), {prgId});
        // The three version fields share the program's release list.
        for (const char *field : {"BUG:VERSION", "BUG:FIXEDVERSION", "BUG:VERIFIEDVERSION"})
            choices.add(QLatin1String(field), releases);
        QStringList names;
        for (const core::PriorityQueueEntry &p : priorities)
            names << p.priority;
        choices.add(QStringLiteral("BUG:PRIORITY"), names);
        choices.add(QStringLiteral("BUG:PROGRAMFILE"),
                    listOf(QStringLiteral("Programfiles"), QStringLiteral("PFIL:KeyPrgIDFile"),
                           QStringLiteral("FILE"), {prgId}));
    }
    choices.add(QStringLiteral("BUG:REPRODUCIBLE"),
                listOf(QStringLiteral("Reproducible"), QStringLiteral("REP:KeyReproducible"),
                       QStringLiteral("REPRODUCIBLE"), {}));
    choices.add(QStringLiteral("BUG:RESOLUTION"),
                listOf(QStringLiteral("Resolution"), QStringLiteral("RES:KeyResolution"),
                       QStringLiteral("RESOLUTION"), {}));
    // The same user codes serve every field that names a user.
    QStringList codes;
    for (const core::UserQueueEntry &u : users)
        codes << u.userMak;
    for (const char *field :
         {"BUG:RESPONSIBLE", "BUG:FIXEDBY", "BUG:VERIFIEDBY", "BUG:CHANGEDBY", "BUG:CREATEDBY"})
        choices.add(QLatin1String(field), codes);
    choices.add(QStringLiteral("BUG:SEVERITY"),
                listOf(QStringLiteral("Severity"), QStringLiteral("SEV:KeyPrgIDSortSeverity"),
                       QStringLiteral("SEVERITY"), {}));
    QStringList statusTexts;
    for (const core::StatusQueueEntry &s : statuses)
        statusTexts << s.status;
    choices.add(QStringLiteral("BUG:STATUS"), statusTexts, true);
    if (failed)
        return *failed;
    return choices;
}

// Refreshes the fields that depend on a changed one, once per change. A Responsible change sets
// AllResponsiblePersons to the trimmed responsible person followed by each further person, with
// "|" between: "JD " with further rows AB and CD gives "JD|AB|CD". A Priority change sets
// PrioritySort, and a Status change sets StatusSort and Gray. The texts must match a queue entry
// exactly; otherwise the derived fields get 0.
Result<void> IssueMassUpdate::deriveFields(data::Record &issue,
                                           const std::vector<query::FieldChange> &changes,
                                           const core::StatusQueue &statuses,
                                           const std::vector<core::PriorityQueueEntry> &priorities)
{
    for (const query::FieldChange &c : changes) {
        if (c.name == u"RESPONSIBLE") {
            // The responsible person first, then the issue's further responsible persons.
            QString all = issue.text(QStringLiteral("Responsible")).trimmed();
            std::optional<Error> failed = core::readKeyOrder(
                m_session, QStringLiteral("BugsResponsible"), QStringLiteral("BUR:KeyIDResponsible"),
                {issue.value(QStringLiteral("ID"))},
                [&](const data::Record &r) { all += u'|' + r.text(QStringLiteral("RESPONSIBLE")); });
            if (failed)
                return *failed;
            issue.setValue(QStringLiteral("AllResponsiblePersons"), all);
        } else if (c.name == u"PRIORITY") {
            const QString priority = issue.text(QStringLiteral("Priority"));
            auto p = std::find_if(priorities.begin(), priorities.end(),
                                  [&](const core::PriorityQueueEntry &e) { return e.priority == priority; });
            issue.setValue(QStringLiteral("PrioritySort"), p == priorities.end() ? 0 : p->prioritySort);
        } else if (c.name == u"STATUS") {
            const QString status = issue.text(QStringLiteral("Status"));
            auto s = std::find_if(statuses.begin(), statuses.end(),
                                  [&](const core::StatusQueueEntry &e) { return e.status == status; });
            issue.setValue(QStringLiteral("StatusSort"), s == statuses.end() ? 0 : s->statusSort);
            issue.setValue(QStringLiteral("Gray"), s == statuses.end() ? 0 : int(s->statusGray));
        }
    }
    return {};
}

// The file, its writability and its connection are checked before any transaction is opened.
Result<IssueMassUpdate::Outcome> IssueMassUpdate::run(const std::vector<qint64> &ids,
                                                      const query::MassUpdate &update,
                                                      const core::StatusQueue &statuses,
                                                      const std::vector<core::PriorityQueueEntry> &priorities)
{
    data::FileManager *bugs = m_session.file(kIssueFile);
    if (!bugs)
        return makeError(2, QStringLiteral("The issue file is not declared"));
    if (auto writable = bugs->checkWritable(); !writable)
        return writable.error();
    auto conn = bugs->connection();
    if (!conn)
        return conn.error();
    Outcome outcome;
    std::vector<data::Record> written;
    // All of it or nothing; a collision with another copy runs it again from the start.
    auto done = data::Transaction::run(**conn, [&]() -> Result<void> {
        // The body may run again after a collision, so the counts and written issues of a failed
        // attempt are cleared first.
        outcome = {};
        written.clear();
        for (qint64 id : ids) {
            data::Record issue = bugs->newRecord();
            issue.setValue(QStringLiteral("ID"), id);
            // An issue open in another user's form (a new one among them, not yet confirmed) is left
            // to that user. The old values are those read under the transaction's hold of the row:
            // those the change replaces.
            auto reached = data::ChangeCheck::reach(*bugs, QStringLiteral("BUG:KeyID"), issue);
            if (!reached)
                return reached.error();
            if (*reached == data::ChangeCheck::Reach::Gone) {
                outcome.gone.push_back(id);
                continue;
            }
            if (*reached == data::ChangeCheck::Reach::Held) {
                outcome.held.push_back(id);
                continue;
            }
            // The row as read is kept before beforeChange and the update touch the issue, so
            // update can check the stored row against it.
            const data::Record read = issue;
            if (beforeChange)
                beforeChange(issue);
            const std::vector<query::FieldChange> changes = update.apply(issue);
            // An issue the update leaves unchanged is neither written, counted nor listed.
            if (changes.empty())
                continue;
            if (auto derived = deriveFields(issue, changes, statuses, priorities); !derived)
                return derived.error();
            // Any failed write or history entry ends the transaction with its error, undoing the
            // issues already written in it.
            if (auto stored = bugs->update(issue, read); !stored)
                return stored.error();
            // The history reads the issue from the file's buffer.
            bugs->buffer() = issue;
            // Each history entry carries the label, picture, old and new values the update
            // reported, written against the settings record given to the constructor.
            for (const query::FieldChange &c : changes)
                if (auto history =
                        core::writeHistory(m_session, m_settings, c.label, c.picture, c.oldValue, c.newValue);
                    !history)
                    return history.error();
            ++outcome.changed;
            written.push_back(issue);
        }
        return {};
    });
    // On failure afterChange is not called and no outcome is returned.
    if (!done)
        return done.error();
    // The notification rules see what is stored, so they run once the run is committed.
    if (afterChange)
        for (const data::Record &issue : written)
            afterChange(issue);
    // The outcome counts the changed issues and lists the ids found gone or held in another form.
    return outcome;
}

} // namespace tarvo::issues
