// What the tree answers about a row: its section, its records, the user's rights on it, where an
// insert goes and its identity across reloads.
#include "listext/ui/RelationTree.h"
#include "listext/ui/RelationTreeNode.h"

namespace tarvo::listext::ui {

// ---- rows ----

int RelationTree::sectionOf(const QModelIndex &index) const
{
    // A row the model cannot resolve, including an invalid index, counts as section 0, which no
    // section entry uses as a real id in the code here.
    const Node *n = node(index);
    return n ? n->section : 0;
}

bool RelationTree::isHeaderRow(const QModelIndex &index) const
{
    const Node *n = node(index);
    return n && n->header;
}

TreePath RelationTree::fetchRow(const QModelIndex &index) const
{
    // With no current row, the first top-level row stands in, so a caller without a selection
    // still gets a path.
    const QModelIndex row = index.isValid() ? index : this->index(0, 0);
    return pathOf(node(row));
}

QModelIndex RelationTree::parentRecordRow(const QModelIndex &index) const
{
    const Node *n = node(index);
    // The walk starts at the row's parent and skips header rows, so a record under a header
    // reports the record above that header. It stops at the root, so a top-level record, or one
    // under top-level headers only, gets an invalid index.
    for (n = n ? n->parent : nullptr; n && n != m_root.get(); n = n->parent)
        if (!n->header)
            return indexOf(n);
    return {};
}

RelationTree::Rights RelationTree::rights(const QModelIndex &index) const
{
    Rights r;
    const Node *n = node(index);
    if (!n)
        return r;
    const SectionEntry *e = entry(n->section);
    const RelationTreeSection *s = e->section.get();
    // The insert right is taken from insertTarget itself, so an enabled Insert always has a
    // section to insert into.
    r.insert = insertTarget(index).first != 0;
    r.change = s->allowChange;
    r.remove = s->allowDelete;
    r.select = s->allowSelect;
    return r;
}

std::pair<int, QModelIndex> RelationTree::insertTarget(const QModelIndex &index) const
{
    const Node *n = node(index);
    if (!n)
        return {0, {}};
    const SectionEntry *e = entry(n->section);
    int target = 0;
    QModelIndex parent;
    // A header row inserts into the section it heads. A record with child sections inserts into
    // the first of them by place, under itself. A record with none inserts beside itself only when
    // OptionLastLevelInserts is set.
    if (n->header) {
        target = e->headed;
        parent = parentRecordRow(index);
    } else if (!e->children.empty()) {
        target = e->children.front().second;
        parent = index;
    } else if (option(OptionLastLevelInserts)) {
        target = n->section;
        parent = parentRecordRow(index);
    }
    // Section 0 or a section that forbids inserts both give {0, invalid index}.
    if (target == 0 || !section(target)->allowInsert)
        return {0, {}};
    return {target, parent};
}

QString RelationTree::rowKey(const QModelIndex &index) const
{
    return index.isValid() ? keyOf(node(index)) : QString();
}

QModelIndex RelationTree::findRow(const QString &key)
{
    Node *n = m_root.get();
    QString built;
    // A key lists the row keys from the top down, each one the whole path so far. For "a/b", the
    // top level is searched for "a", then that row's children for "a/b".
    for (const QString &part : key.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        built = built.isEmpty() ? part : built + QLatin1Char('/') + part;
        // A row under a closed row is read with the rows beside it.
        if (n != m_root.get() && !ensureLoaded(n))
            return {};
        Node *next = nullptr;
        for (const auto &c : n->children)
            if (keyOf(c.get()) == built) {
                next = c.get();
                break;
            }
        if (!next)
            return {};
        n = next;
    }
    return indexOf(n);
}

bool RelationTree::isRemembered(const QModelIndex &index) const
{
    return index.isValid() && m_expanded.contains(keyOf(node(index)));
}

} // namespace tarvo::listext::ui
