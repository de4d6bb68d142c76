/*
 * Builds the drop-down list of issue statuses in a StatusQueue. With the workflow off, the
 * statuses stored for one program and the general ones (program 0) are read from a StatusSource
 * and ordered. With it on, only the fixed workflow statuses reachable from the issue's current
 * status are offered, each filtered by a user right. The public FillStatusList clears the queue
 * and picks the path from WorkflowSettings; its session overload gathers the settings, the current
 * issue from the Bugs record buffer and a DataStatusSource itself, and accessWorkflowRights turns
 * AccessServices into the right check the workflow path calls.
 */
#include "core/lists/FillStatusList.h"

#include "core/lists/DataStatusSource.h"
#include "core/lists/WorkflowStatuses.h"
#include "core/services/AccessServices.h"
#include "core/startup/SettingsRecord.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace tarvo::core {

namespace {

// The enumerator order must equal the row order of kWorkflow: info() indexes the table by the
// enumerator's value, and the workflow switch casts a 1-based position minus one to it.
enum class Wf { New, Assigned, Postponed, Investigated, Resolved, Verified, Failed, Closed };

struct WorkflowStatus final {
    const char *text;
    const char *right;
    int sort;
    bool gray;
};

// One row per workflow status: the text that is translated for display, the access right key that
// lets a user offer it, its sort number and its grey flag; only Closed is grey.
constexpr std::array<WorkflowStatus, 8> kWorkflow{{
    {"New", "BEN:UserByte2", 1, false},
    {"Assigned", "BEN:UserByte3", 2, false},
    {"Postponed", "BEN:UserByte4", 3, false},
    {"Investigated", "BEN:UserByte5", 4, false},
    {"Resolved", "BEN:UserByte6", 5, false},
    {"Verified", "BEN:UserByte7", 6, false},
    {"Failed", "BEN:UserByte8", 7, false},
    {"Closed", "BEN:UserByte9", 8, true},
}};

const WorkflowStatus &info(Wf status)
{
    return kWorkflow[static_cast<std::size_t>(status)];
}

// Fills the queue from stored status rows when the workflow is off; rows of any program other than
// `program` and 0 are dropped. A read error is returned only after the rows read before it were
// placed.
Result<void> fillWithoutWorkflow(StatusQueue &queue, qint32 program, StatusSource &source)
{
    RowsRead<StatusRow> read = source.statuses();
    // Stable sort by program, then sort number, then text without trailing blanks, so each group
    // arrives in a fixed order whatever order the source delivers.
    std::stable_sort(read.rows.begin(), read.rows.end(), [](const StatusRow &a, const StatusRow &b) {
        if (a.prgId != b.prgId)
            return a.prgId < b.prgId;
        if (a.sort != b.sort)
            return a.sort < b.sort;
        return QString::compare(clipped(a.status), clipped(b.status), Qt::CaseSensitive) < 0;
    });
    // The program's own statuses go to the front in key order and the general ones to the back;
    // the empty entry separates the two groups once the program has statuses of its own.
    std::ptrdiff_t own = 0;
    for (const StatusRow &row : read.rows) {
        const StatusQueueEntry entry{row.status, row.color, row.gray, row.sort};
        // Example with rows A and B of program 0 and C of program 5, for program 5: A and B are
        // pushed to give [A, B]; C, the first own row, first puts an empty entry at the front, [E,
        // A, B], then goes in at index 0, [C, E, A, B]. For program 0 the general rows take this
        // branch and the list ends with the empty entry.
        if (row.prgId == program) {
            if (own == 0)
                queue.insert(queue.begin(), StatusQueueEntry{});
            queue.insert(queue.begin() + own, entry);
            ++own;
        } else if (row.prgId == 0) {
            queue.push_back(entry);
        }
    }
    if (read.error)
        return *read.error;
    return {};
}

// Offers the successors of `current` (already clipped), appended in the order written below; the
// current status itself is not offered, Closed excepted. Every entry has colour 0 and the sort and
// grey flag from kWorkflow.
void fillWithWorkflow(StatusQueue &queue, const QString &current, const WorkflowSettings &workflow,
                      const WorkflowRightFn &hasRight, const TranslateFn &translate)
{
    const auto word = [&](Wf status) {
        return translatedBy(translate, QString::fromLatin1(info(status).text));
    };
    const auto offer = [&](Wf status, bool always = false) {
        const WorkflowStatus &s = info(status);
        // A status is offered when forced by `always` or when hasRight grants its right key; with
        // an empty hasRight only forced statuses appear.
        if (always || (hasRight && hasRight(QString::fromLatin1(s.right))))
            queue.push_back(StatusQueueEntry{word(status), 0, s.gray, s.sort});
    };
    const auto offerAll = [&](std::initializer_list<Wf> statuses) {
        for (Wf status : statuses)
            offer(status);
    };

    // An issue without a status: when assigning is required, Assigned is offered regardless of
    // rights and New is left out; otherwise New, plus Assigned when assigning is allowed, each
    // subject to its right.
    if (current.isEmpty()) {
        if (workflow.assignIssue == WorkflowSettings::AssignRequired) {
            offer(Wf::Assigned, true);
        } else {
            offer(Wf::New);
            if (workflow.assignIssue == WorkflowSettings::AssignAllowed)
                offer(Wf::Assigned);
        }
        return;
    }
    // position() gives 1 to 8 for a recognised word and 0 for anything else; 0 becomes Wf(-1),
    // which falls to default and leaves the queue empty.
    switch (Wf(WorkflowStatuses::position(current, translate) - 1)) {
    case Wf::New:
        offerAll({Wf::Assigned, Wf::Postponed});
        if (workflow.allowChange)
            offerAll({Wf::Investigated, Wf::Resolved});
        break;
    case Wf::Assigned:
        offerAll({Wf::Postponed, Wf::Investigated, Wf::Resolved});
        break;
    case Wf::Postponed:
        offer(Wf::Assigned);
        break;
    case Wf::Investigated:
        offerAll({Wf::Postponed, Wf::Resolved});
        break;
    case Wf::Resolved:
        offerAll({Wf::Verified, Wf::Failed});
        break;
    // A verified or closed issue can only go to Closed, so a closed issue sees its own status as
    // the one choice.
    case Wf::Verified:
    case Wf::Closed:
        offer(Wf::Closed);
        break;
    case Wf::Failed:
        offerAll({Wf::Assigned, Wf::Resolved});
        break;
    default:
        break;
    }
}

} // namespace

// Reads the three workflow options from the settings singleton's values at the time of the call.
WorkflowSettings WorkflowSettings::fromSettingsRecord()
{
    const SettingsValues settings = SettingsRecord::instance().values();
    WorkflowSettings workflow;
    workflow.enabled = settings.workflowEnabled();
    workflow.assignIssue = settings.workflowAssignIssue();
    workflow.allowChange = settings.workflowAllowChange();
    return workflow;
}

// Takes program and status from the Bugs file's record buffer, that is whatever issue is loaded
// there; without a Bugs file the default CurrentIssue is returned.
CurrentIssue CurrentIssue::fromBugsRecord(data::Session &session)
{
    data::FileManager *bugs = session.file(QStringLiteral("Bugs"));
    if (!bugs)
        return {};
    const data::Record &record = bugs->buffer();
    return {qint32(record.integer(QStringLiteral("BUG:PrgID"))), record.text(QStringLiteral("BUG:Status"))};
}

WorkflowRightFn accessWorkflowRights(AccessServices &access)
{
    // The check keeps a reference to `access`, so it must not run after that object is gone. A
    // value counts only when it is "1" after trimming.
    return [&access](const QString &rightKey) {
        // The master and the administrators may set every status: nobody else could move an
        // issue on that no user has the right for.
        const QLatin1String yes("1");
        return access.getValue(QStringLiteral("IS_MASTER")).trimmed() == yes ||
               access.getValue(QStringLiteral("IS_ADMIN")).trimmed() == yes ||
               access.getValue(rightKey).trimmed() == yes;
    };
}

Result<void> FillStatusList(StatusQueue &queue, qint32 programId, bool forCurrentIssue,
                            const CurrentIssue &issue, const WorkflowSettings &workflow, StatusSource &source,
                            const WorkflowRightFn &hasRight, const TranslateFn &translate)
{
    // With the workflow on but no current issue, the queue stays empty and the call succeeds; the
    // workflow path itself never returns an error.
    queue.clear();
    if (!workflow.enabled)
        return fillWithoutWorkflow(queue, forCurrentIssue ? issue.prgId : programId, source);
    if (forCurrentIssue)
        fillWithWorkflow(queue, clipped(issue.status), workflow, hasRight, translate);
    return {};
}

Result<void> FillStatusList(StatusQueue &queue, qint32 programId, bool forCurrentIssue,
                            data::Session &session, const WorkflowRightFn &hasRight,
                            const TranslateFn &translate)
{
    // The issue is read only in the current-issue case, and the source is narrowed to the same
    // program the without-workflow fill keeps.
    const CurrentIssue issue = forCurrentIssue ? CurrentIssue::fromBugsRecord(session) : CurrentIssue{};
    DataStatusSource source(session, forCurrentIssue ? issue.prgId : programId);
    return FillStatusList(queue, programId, forCurrentIssue, issue, WorkflowSettings::fromSettingsRecord(),
                          source, hasRight, translate);
}

} // namespace tarvo::core
