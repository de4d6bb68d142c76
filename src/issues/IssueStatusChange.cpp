/*
 * Loads what an issue save needs besides the issue (field configuration, field rules,
 * also-responsible persons) and runs a quick status change through IssueSave the way the form's OK
 * does. The issue is fetched into the Bugs buffer, opened under Change, given the status at the
 * chosen position, noted in the history, then saved with OK. Each exit between open and OK cancels
 * the save, so the hold goes and the noted entry is taken back.
 */
#include "issues/IssueStatusChange.h"

#include "core/lists/PriorityQueue.h"
#include "core/lists/ReadKeyOrder.h"
#include "issues/FieldRules.h"
#include "issues/IssueSave.h"
#include "issues/IssueStatus.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Text.h"

namespace tarvo::issues {

Result<std::unique_ptr<IssueFieldRules>> IssueStatusChange::loadRules(data::Session &session)
{
    // The configuration is read first; the first failure is returned and nothing is built.
    auto config = loadFieldConfig(session);
    if (!config)
        return config.error();
    auto rules = loadFieldRules(session);
    if (!rules)
        return rules.error();
    return std::make_unique<IssueFieldRules>(session, std::move(config).value(), std::move(rules).value());
}

Result<QStringList> IssueStatusChange::alsoResponsible(data::Session &session, const QVariant &issueId)
{
    QStringList out;
    // Each row read for the issue adds its clipped RESPONSIBLE; a reported failure discards the
    // partial list.
    if (const auto failed = core::readKeyOrder(
            session, QStringLiteral("BugsResponsible"), QStringLiteral("KeyIDResponsible"), {issueId},
            [&out](const data::Record &r) { out << Text::clip(r.text(QStringLiteral("RESPONSIBLE"))); }))
        return *failed;
    return out;
}

IssueStatusChange::Outcome IssueStatusChange::change(data::Session &session,
                                                     const core::SettingsValues &settings, qint64 id,
                                                     const core::StatusQueue &statuses, int position,
                                                     const QString &release)
{
    data::FileManager &bugs = *session.file(QStringLiteral("Bugs"));
    data::Record &buffer = bugs.buffer();
    buffer = bugs.newRecord();
    buffer.setValue(QStringLiteral("ID"), id);
    // A number of 0 or below is never fetched; an issue that is missing returns tried false with
    // no error, so the lists are not refreshed.
    if (id <= 0 || !bugs.fetch(QStringLiteral("BUG:KeyID"), buffer))
        return {};
    IssueSave save(session, settings);
    auto opened = save.open(Request::Change);
    if (!opened)
        return {false, opened.error()};
    // open turned the change into viewing and has already shown the held message.
    if (*opened != Request::Change)
        return {}; // held by another user: the hold said so
    const QString before = save.issue().text(QStringLiteral("Status"));
    // A position outside the list leaves the issue untouched; cancel releases the hold.
    if (!IssueStatus::takePosition(save.issue(), statuses, position)) {
        (void)save.cancel();
        return {};
    }
    // The same history entry as the status typed in the form, written by the save in the
    // transaction that stores the status: a history that refuses it leaves the status as it was.
    const int status = bugs.layout().fieldIndex(QStringLiteral("Status"));
    if (auto noted =
            save.history().add(bugs.layout().fullFieldName(status), bugs.layout().field(status).picture,
                               before, save.issue().text(QStringLiteral("Status")));
        !noted) {
        (void)save.cancel();
        return {false, noted.error()};
    }
    auto also = alsoResponsible(session, id);
    if (!also) {
        (void)save.cancel();
        return {false, also.error()};
    }
    auto rules = loadRules(session);
    if (!rules) {
        (void)save.cancel();
        return {false, rules.error()};
    }
    const SaveResult saved = save.ok(**rules, *also, core::PriorityQueue::global().rows(), release);
    if (saved.outcome == SaveResult::Outcome::Failed)
        return {true, saved.error};
    // Stopped, Refused or Held: cancel takes back the history entry and releases the hold, while
    // tried stays true so the lists show the issue again.
    if (saved.outcome != SaveResult::Outcome::Saved)
        (void)save.cancel();
    return {true, std::nullopt};
}

} // namespace tarvo::issues
