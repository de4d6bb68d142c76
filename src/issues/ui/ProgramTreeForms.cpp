/*
 * Connects a relation tree's program, release and program-file sections to the master-data forms.
 * install gives each section its form number and update flags and hands the tree view a runner.
 * run picks the form from the request and the current row, and fills a SubRecordCall with either
 * the owning program (Insert) or the record's row position (other requests). It swaps the
 * context's thread request for the form's lifetime and opens the form through the master-data
 * services. The completion callback restores the request, lets the tree read its rows again, then
 * reports an added record and a closed program form.
 */
#include "issues/ui/ProgramTreeForms.h"

#include "core/services/MasterDataServices.h"
#include "core/services/Services.h"
#include "listext/ui/RelationTree.h"
#include "listext/ui/RelationTreeSection.h"
#include "listext/ui/RelationTreeView.h"
#include "platform/runtime/Context.h"

#include <QTreeView>

namespace tarvo::issues::ui {

namespace {

// The forms' numbers, one per kind of record row.
constexpr int ProgramForm = 1;
constexpr int ReleaseForm = 2;
constexpr int ProgramFileForm = 3;

} // namespace

ProgramTreeForms::ProgramTreeForms(Context &context, listext::ui::RelationTree &tree,
                                   listext::ui::ProgramTreeSections sections, QTreeView *view)
    : m_context(context), m_tree(tree), m_sections(sections), m_view(view)
{
}

void ProgramTreeForms::install(listext::ui::RelationTreeView &treeView)
{
    // Record rows get all three flags; the caption rows below get only the first.
    m_tree.section(m_sections.programs)->setUpdateOptions(ProgramForm, true, true, true);
    m_tree.section(m_sections.releases)->setUpdateOptions(ReleaseForm, true, true, true);
    m_tree.section(m_sections.files)->setUpdateOptions(ProgramFileForm, true, true, true);
    m_tree.section(m_sections.programsHeader)->setUpdateOptions(ProgramForm, true, false, false);
    m_tree.section(m_sections.releasesHeader)->setUpdateOptions(ReleaseForm, true, false, false);
    m_tree.section(m_sections.filesHeader)->setUpdateOptions(ProgramFileForm, true, false, false);
    // The runner captures this, so the object must outlive the tree view's use of it.
    treeView.setRunner([this](int update, Request request, std::function<void(int)> done) {
        run(update, request, std::move(done));
    });
}

qint64 ProgramTreeForms::programAbove(const QModelIndex &row) const
{
    if (!row.isValid())
        return 0;
    qint64 program = 0;
    // fetchRow's path ends at the row itself, so the last programs-section entry is the nearest
    // program above the row, and for nested sub-programs the innermost. Without one, 0 is
    // returned.
    for (const auto &[section, record] : m_tree.fetchRow(row))
        if (section == m_sections.programs)
            program = record.values.value(0).toLongLong();
    return program;
}

void ProgramTreeForms::run(int update, Request request, std::function<void(int)> done)
{
    const QModelIndex current = m_view->currentIndex();
    // A program row's own Insert adds a sub-program; its releases and files are added on their
    // caption rows.
    if (request == Request::Insert && m_tree.sectionOf(current) == m_sections.programs)
        update = ProgramForm;
    core::SubRecordCall call;
    if (request == Request::Insert) {
        // On a program record row the new program goes under that row; on a caption or any other
        // row, the owner is the second member of the tree's insert target.
        const QModelIndex owner = update == ProgramForm && !m_tree.isHeaderRow(current)
                                      ? current
                                      : m_tree.insertTarget(current).second;
        call.programId = programAbove(owner);
    } else {
        // The row's position is the record's row in its file.
        const auto path = m_tree.fetchRow(current);
        // No row under the cursor: the tree is told Cancelled and no form opens.
        if (path.empty()) {
            done(Response::Cancelled);
            return;
        }
        call.row = path.back().second.position.toLongLong();
    }
    // The browse's own request comes back when the form has closed. The tree reads its rows again
    // (`done`) before a record just added becomes its current row.
    const Request before = m_context.threadRequest();
    m_context.setThreadRequest(request);
    const QString label = update == ProgramForm   ? QStringLiteral("Programs")
                          : update == ReleaseForm ? QStringLiteral("Releases")
                                                  : QStringLiteral("Programfiles");
    // m_added and the program-form callback are copied now, so setting them later does not change
    // a form already open; the context is held through its shared pointer.
    core::RecordFormDone ended = [context = m_context.shared_from_this(), before, request, label,
                                  done = std::move(done), added = m_added,
                                  closed = update == ProgramForm
                                               ? m_programFormClosed
                                               : std::function<void()>()](int response, qint64 row) {
        context->setThreadRequest(before);
        done(response);
        // Reported only for a completed Insert with a positive row, and only after done, so the
        // tree holds the new row by then.
        if (request == Request::Insert && response == Response::Completed && row > 0 && added)
            added(label, row);
        if (closed)
            closed();
    };
    core::MasterDataServices &masterData = *core::Services::masterData();
    if (update == ProgramForm)
        masterData.updatePrograms(m_context.number(), call, std::move(ended));
    else if (update == ReleaseForm)
        masterData.updateProgramRelease(m_context.number(), call, std::move(ended));
    else
        masterData.updateProgramFiles(m_context.number(), call, std::move(ended));
}

} // namespace tarvo::issues::ui
