/*
 * Turns a flat list of program rows into the rows of a tree list. A root row comes first, then
 * each program depth-first below its parent, with siblings in sort-number order. A program that
 * the permission string leaves out gets no row, but its children are still visited one level
 * deeper. A row whose program has children gets a negative level. The session overload reads the
 * rows first and fills the list even when the read reports an error.
 */
#include "core/lists/FillProgramTree.h"

#include "core/lists/ReadProgramRows.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace tarvo::core {

namespace {

class TreeBuilder final {
  public:
    // Groups the rows by parent id. The stored pointers point into programs, so the vector must
    // outlive the builder; programTreeRows keeps the builder within one expression.
    TreeBuilder(const std::vector<ProgramRow> &programs, const QString &secP) : m_secP(clipped(secP))
    {
        for (const ProgramRow &program : programs)
            m_children[program.parent].push_back(&program);
        // The order of the key on parent and sort number; equal sort numbers keep the file order.
        for (auto &[parent, children] : m_children)
            std::stable_sort(children.begin(), children.end(),
                             [](const ProgramRow *a, const ProgramRow *b) { return a->sort < b->sort; });
    }

    // A parent with no entry in the map has no children and adds nothing. A program whose parent
    // is neither 0 nor any reached program is therefore never shown.
    void visitChildren(qint32 parent, qint32 level, std::vector<ProgramTreeQueueEntry> &rows)
    {
        const auto found = m_children.find(parent);
        if (found == m_children.end())
            return;
        for (const ProgramRow *program : found->second)
            visit(*program, level, rows);
    }

  private:
    void visit(const ProgramRow &program, qint32 level, std::vector<ProgramTreeQueueEntry> &rows)
    {
        // A program that is its own ancestor (a damaged parent link) would recurse for ever.
        if (!m_visited.insert(&program).second)
            return;
        // Holds the index of this program's row, or nothing when the program was not permitted, so
        // that the sign can be set once the subtree is known.
        std::optional<std::size_t> own;
        if (isPermitted(program.id)) {
            own = rows.size();
            rows.push_back(programRow(program, level));
        }
        visitChildren(program.id, level + 1, rows);
        // A negative level marks a row that has children, so level 2 becomes -2. It is set even
        // when none of those children was permitted.
        if (own && m_children.contains(program.id))
            rows[*own].level = -rows[*own].level;
    }

    bool isPermitted(qint32 id) const
    {
        // The permission string lists ids between bars, so "|3|7|" permits 3 and 7, and the bars
        // keep 7 from matching inside 17. An empty string permits every program.
        return m_secP.isEmpty() || m_secP.contains(QLatin1Char('|') + QString::number(id) + QLatin1Char('|'));
    }

    static ProgramTreeQueueEntry programRow(const ProgramRow &program, qint32 level)
    {
        // An inactive program gets the inactive color for both columns' text and selection, and
        // every other status gets the default.
        const qint32 c = clipped(program.status) == QLatin1String("Inactive")
                             ? ProgramTreeInactiveColor
                             : ProgramTreeQueueEntry::DefaultColor;
        ProgramTreeQueueEntry row;
        row.prgName = program.prgName;
        row.col1NormalFg = row.col2NormalFg = c;
        row.col1SelectedBg = row.col2SelectedBg = c;
        row.icon = ProgramTreeQueueEntry::ProgramIcon;
        row.level = level;
        row.status = program.status;
        row.id = program.id;
        return row;
    }

    QString m_secP;
    std::map<qint32, std::vector<const ProgramRow *>> m_children;
    std::set<const ProgramRow *> m_visited;
};

} // namespace

std::vector<ProgramTreeQueueEntry> programTreeRows(const std::vector<ProgramRow> &programs,
                                                   const QString &secP, const TranslateFn &translate)
{
    std::vector<ProgramTreeQueueEntry> rows;
    ProgramTreeQueueEntry root;
    root.prgName = translatedBy(translate, QStringLiteral("Programs"));
    root.col1NormalFg = root.col2NormalFg = ProgramTreeRootColor;
    root.col1SelectedBg = root.col2SelectedBg = ProgramTreeRootColor;
    root.icon = ProgramTreeQueueEntry::RootIcon;
    rows.push_back(root);
    // Top-level programs have parent 0 and start at level 1, below the root row.
    TreeBuilder(programs, secP).visitChildren(0, 1, rows);
    return rows;
}

void FillProgramTree(const std::vector<ProgramRow> &programs, const QString &secP,
                     const TranslateFn &translate, ProgramTreeQueue &queue)
{
    queue.replace(programTreeRows(programs, secP, translate));
}

Result<void> FillProgramTree(data::Session &session, const QString &secP, const TranslateFn &translate,
                             ProgramTreeQueue &queue)
{
    const RowsRead<ProgramRow> read = readProgramRows(session);
    FillProgramTree(read.rows, secP, translate, queue);
    // The queue is already replaced with the rows read before the error is returned.
    if (read.error)
        return *read.error;
    return {};
}

} // namespace tarvo::core
