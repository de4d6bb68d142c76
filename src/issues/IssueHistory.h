#pragma once

#include "core/startup/SettingsValues.h"
#include "platform/runtime/Result.h"

#include <QString>

#include <vector>

namespace tarvo::data {
class Record;
class Session;
} // namespace tarvo::data

namespace tarvo::issues {

// The change history of one issue form: the changes wait in memory while the form is open, and
// the save writes them in its own transaction with the old contents it really replaced, so that
// a cancelled or killed form leaves no entry behind and a failed entry stores no change.
class IssueHistory final {
  public:
    // A change as the form noted it.
    struct Entry final {
        QString label;
        QString picture;
        QString oldContents;
        QString newContents;
    };

    IssueHistory(data::Session &session, core::SettingsValues settings);

    // Notes one change of the issue in the session's Bugs buffer (nothing while history is off).
    Result<void> add(const QString &label, const QString &picture, const QString &oldContents,
                     const QString &newContents);
    // The changes noted and not yet written.
    const std::vector<Entry> &pending() const { return m_pending; }
    // Writes, inside the caller's transaction, one entry per noted field that the save changed:
    // from its value in `replaced` (the row the save wrote over) to its value in `issue`. A noted
    // label that names no field is written as noted. The first failed entry is the error.
    Result<void> write(const data::Record &replaced, const data::Record &issue);
    // The noted changes are dropped (Cancel, or written by the save).
    Result<void> takeBack();
    void keep() { m_pending.clear(); }

  private:
    data::Session &m_session;
    core::SettingsValues m_settings;
    std::vector<Entry> m_pending;
};

} // namespace tarvo::issues
