/*
 * Keeps the history entries of one issue form in memory until the save writes them. write leaves
 * the list as it is, so the caller empties it with takeBack or keep.
 */
#include "issues/IssueHistory.h"

#include "core/helpers/AddHistory.h"
#include "platform/data/Record.h"

#include <algorithm>

namespace tarvo::issues {

IssueHistory::IssueHistory(data::Session &session, core::SettingsValues settings)
    : m_session(session), m_settings(std::move(settings))
{
}

Result<void> IssueHistory::add(const QString &label, const QString &picture, const QString &oldContents,
                               const QString &newContents)
{
    if (m_settings.historyDisabled())
        return {};
    m_pending.push_back({label, picture, oldContents, newContents});
    return {};
}

// Field labels are matched upper-cased, so only a field's first note counts, and its contents are
// read again from both records; an unchanged field writes nothing. Labels that are no field, or
// any label when replaced is invalid, write every note as noted.
Result<void> IssueHistory::write(const data::Record &replaced, const data::Record &issue)
{
    std::vector<QString> done;
    for (const Entry &e : m_pending) {
        const bool isField = issue.has(e.label) && replaced.isValid();
        QString oldContents = e.oldContents;
        QString newContents = e.newContents;
        if (isField) {
            // A field changed twice is one change, from what was stored to what is stored now.
            if (std::find(done.begin(), done.end(), e.label.toUpper()) != done.end())
                continue;
            done.push_back(e.label.toUpper());
            if (replaced.value(e.label) == issue.value(e.label))
                continue;
            oldContents = replaced.value(e.label).toString();
            newContents = issue.value(e.label).toString();
        }
        auto written =
            core::writeHistory(m_session, m_settings.record(), e.label, e.picture, oldContents, newContents);
        if (!written)
            return written.error();
    }
    return {};
}

Result<void> IssueHistory::takeBack()
{
    m_pending.clear();
    return {};
}

} // namespace tarvo::issues
