/*
 * Looks up the program of an issue and the issue of an attachment by their key IDs. It keeps the
 * last program found, so a run of one program's issues fetches that program once. A missing record
 * comes back cleared without a note; the first other read error is noted until takeFailure
 * collects it.
 */
#include "reports/RelatedRecords.h"

#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"

#include <utility>

namespace tarvo::reports {

RelatedLookup::RelatedLookup(data::Session &session) : m_session(session) {}

const data::Record &RelatedLookup::program(qint64 programId)
{
    data::FileManager *programs = m_session.file(QStringLiteral("Programs"));
    // The kept program is reused only for a nonzero ID, and only when it was read from the store
    // (it has a row ID) and holds that ID.
    if (programId != 0 && m_program.rowId() != 0 &&
        m_program.integer(QStringLiteral("PRG:ID")) == programId) {
        return m_program;
    }
    m_program = programs->newRecord();
    m_program.setValue(QStringLiteral("PRG:ID"), programId);
    if (auto fetched = programs->fetch(QStringLiteral("PRG:KeyID"), m_program); !fetched) {
        // Only errors other than not found are noted; in either case the record is cleared.
        if (fetched.error().code != data::ErrorCode::RecordNotFound) {
            failed(QStringLiteral("Programs"), fetched.error());
        }
        m_program.clear();
    }
    return m_program;
}

RelatedRecords RelatedLookup::ofIssue(const data::Record &issue)
{
    RelatedRecords related;
    related.issue = issue;
    related.program = program(issue.integer(QStringLiteral("BUG:PRGID")));
    return related;
}

RelatedRecords RelatedLookup::ofAttachment(const data::Record &attachment,
                                           const std::optional<data::Record> &issue)
{
    const qint64 issueId = attachment.integer(QStringLiteral("ATT:BUGID"));
    // An attachment with no issue gets an empty issue record and the attachment's own program.
    if (issueId == 0) {
        return {data::Record(), program(attachment.integer(QStringLiteral("ATT:PRGID")))};
    }
    // When the caller's issue has the same ID, it is used and the fetch is saved.
    if (issue && issue->integer(QStringLiteral("BUG:ID")) == issueId) {
        return ofIssue(*issue);
    }
    data::FileManager *bugs = m_session.file(QStringLiteral("Bugs"));
    data::Record stored = bugs->newRecord();
    stored.setValue(QStringLiteral("BUG:ID"), issueId);
    if (auto fetched = bugs->fetch(QStringLiteral("BUG:KeyID"), stored); !fetched) {
        if (fetched.error().code != data::ErrorCode::RecordNotFound) {
            failed(QStringLiteral("Bugs"), fetched.error());
        }
        stored.clear();
    }
    return ofIssue(stored);
}

void RelatedLookup::failed(const QString &label, const Error &error)
{
    // Later failures before the next takeFailure are dropped; only the first is kept.
    if (!m_failure) {
        m_failure = Failure{label, error};
    }
}

std::optional<RelatedLookup::Failure> RelatedLookup::takeFailure()
{
    return std::exchange(m_failure, std::nullopt);
}

} // namespace tarvo::reports
