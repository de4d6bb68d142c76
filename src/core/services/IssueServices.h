#pragma once

#include "core/services/CalledForm.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace tarvo::core {

// What the issue form opens: for a change, view or delete the row (its number in the file) of the
// issue; for an insert the program, release, program file and category that prime the new issue.
struct IssueCall final {
    qint64 row = 0;
    qint32 programId = 0;
    QString release;
    QString programFile;
    int category = 0;
};

// What the application core, the master data and the reports call of the issue tracking.
class IssueServices {
  public:
    virtual ~IssueServices() = default;
    // BrowseBugs: starts the issue browse on a context of its own; returns that context's number,
    // 0 when it could not be started.
    virtual int browseBugs() = 0;
    // Forms on the caller's context under the request it left there, window-modal to the active
    // window: they return at once and `done` runs when the form has closed.
    // UpdateBugs: the issue of the call's row, or a new issue primed by the call.
    virtual void updateBugs(int contextNumber, IssueCall call, FormDone done) = 0;
    // UpdateNotes / UpdateAttachments: the note or attachment of the call's row, or a new one of
    // the call's program; one that carries no issue belongs to the program it names.
    virtual void updateNotes(int contextNumber, SubRecordCall call, FormDone done) = 0;
    virtual void updateAttachments(int contextNumber, SubRecordCall call, FormDone done) = 0;
    // The IDs of the issues tagged in the issue browse (BugTagQueue), in the order they were
    // tagged; none while it is not built.
    virtual std::vector<qint64> taggedIssues() const { return {}; }
};

} // namespace tarvo::core
