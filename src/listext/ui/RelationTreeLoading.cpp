// The tree's nodes as they are read: a node's records, its children when it opens, and loads
// that bring back the open nodes and the selected one.
#include "listext/ui/RelationTree.h"
#include "listext/ui/RelationTreeNode.h"
#include "platform/runtime/Messages.h"

#include <QScopedValueRollback>
#include <QTreeView>

namespace tarvo::listext::ui {

// ---- nodes ----

RelationTree::Node *RelationTree::node(const QModelIndex &index) const
{
    // Every index of this model carries its Node as internal pointer, so an invalid index gives
    // null.
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : nullptr;
}

QModelIndex RelationTree::indexOf(const Node *n) const
{
    // The root, and a node not yet placed among its parent's children, have no index; format
    // relies on that to send no change signal for nodes still being built.
    if (!n || n == m_root.get() || !n->parent)
        return {};
    const auto &siblings = n->parent->children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == n)
            return createIndex(static_cast<int>(i), 0, const_cast<Node *>(n));
    return {};
}

TreePath RelationTree::pathOf(const Node *n) const
{
    TreePath path;
    for (; n && n != m_root.get(); n = n->parent)
        if (!n->header)
            path.insert(path.begin(), {n->section, n->record});
    return path;
}

// Uses the same key keyOf gives a header row directly under the root, so the first load opens that
// row.
void RelationTree::openTopHeader(int header)
{
    m_expanded.insert(QStringLiteral("h%1").arg(header));
}

// Key example: a release row R under header 3, under program A, under top header 6 gives
// h6/1:A/h3/2:R, with programs section 1 and releases section 2; header rows give only their
// section, record rows their section and position.
QString RelationTree::keyOf(const Node *n) const
{
    QStringList parts;
    for (; n && n != m_root.get(); n = n->parent)
        parts.prepend(n->header ? QStringLiteral("h%1").arg(n->section)
                                : QString::number(n->section) + QLatin1Char(':') + n->record.position);
    return parts.join(QLatin1Char('/'));
}

void RelationTree::format(Node *n)
{
    RelationTreeSection *s = section(n->section);
    if (!s)
        return;
    n->format = {};
    const bool contracted = n->hasChildren && !n->expanded;
    s->formatRow(n->format, pathOf(n), n->hasChildren && n->expanded, contracted, !n->hasChildren);
    // A node not yet among its parent's children has no index, so no change signal is sent while
    // it is built.
    if (const QModelIndex i = indexOf(n); i.isValid())
        Q_EMIT dataChanged(i, i.siblingAtColumn(std::max(0, columnCount() - 1)));
}

Result<bool> RelationTree::checkChildren(const Node *n)
{
    const SectionEntry *e = entry(n->section);
    const TreePath path = pathOf(n);
    // Children are checked in place order, and the first section that reports records ends the
    // scan with true.
    for (const auto &[place, child] : e->children) {
        const SectionEntry *c = entry(child);
        auto *file = static_cast<RelationTreeFile *>(c->section.get());
        // A header row stands under the row even with no records below it (a recursive
        // section's header heads its top level only): nothing to read. A program's modules each
        // read their releases here only to be told so.
        if (file->assumeChildren || (c->header && child != n->section && !m_hideChildlessHeader))
            return true;
        // The section checked under itself is the recursion, which hasRecords is told about; a
        // failed check reports, asks for the window to close and returns the error.
        auto has = file->hasRecords(path, child == n->section);
        if (!has) {
            failLoad(has.error(), child);
            return has.error();
        }
        if (*has)
            return true;
    }
    return false;
}

Result<std::unique_ptr<RelationTree::Node>> RelationTree::recordNode(Node *parent, int sectionId,
                                                                     TreeRecord record, bool recursion)
{
    (void)recursion;
    auto n = std::make_unique<Node>();
    n->parent = parent;
    n->section = sectionId;
    n->record = std::move(record);
    auto has = checkChildren(n.get());
    if (!has)
        return has.error();
    n->hasChildren = *has;
    // A leaf counts as read, so no fetch is ever tried on it; a section that excludes childless
    // rows drops it, and readRows skips the null node.
    if (!n->hasChildren) {
        n->childrenLoaded = true;
        if (section(sectionId)->excludeChildless)
            return std::unique_ptr<Node>();
    }
    format(n.get());
    return n;
}

std::unique_ptr<RelationTree::Node>
RelationTree::headerNode(Node *parent, int header, std::optional<std::vector<std::unique_ptr<Node>>> rows)
{
    auto h = std::make_unique<Node>();
    h->parent = parent;
    h->section = header;
    h->header = true;
    // A header row takes the position of the record row above it, or none at the top.
    h->record.position = parent && parent != m_root.get() ? parent->record.position : QString();
    if (rows) {
        // The rows were read with the record row as parent, so their record path was right; only
        // now are they moved under the header row.
        for (auto &r : *rows)
            r->parent = h.get();
        h->children = std::move(*rows);
        h->childrenLoaded = true;
        h->hasChildren = !h->children.empty();
    } else {
        // Not read yet: the row offers to open until it is read and found empty.
        h->hasChildren = true;
    }
    format(h.get());
    return h;
}

Result<std::vector<std::unique_ptr<RelationTree::Node>>> RelationTree::loadTop()
{
    std::vector<std::unique_ptr<Node>> top;
    // Only record sections that are no other section's child load at the top; a recursive section
    // is not a child of itself here.
    for (const SectionEntry &e : m_sections) {
        if (e.section->kind() != RelationTreeSection::Kind::File || e.isChild)
            continue;
        auto rows = readRows(m_root.get(), e.id, false);
        if (!rows)
            return rows.error();
        // A section with a header is wrapped in one header row holding its rows, even when it has
        // none.
        if (e.header) {
            top.push_back(headerNode(m_root.get(), e.header, std::move(rows.value())));
        } else {
            for (auto &r : rows.value())
                top.push_back(std::move(r));
        }
    }
    return top;
}

Result<std::vector<std::unique_ptr<RelationTree::Node>>> RelationTree::readRows(Node *parent, int sectionId,
                                                                                bool recursion)
{
    auto *file = static_cast<RelationTreeFile *>(section(sectionId));
    // A header row's records hang under the record row above it.
    auto records = file->records(pathOf(parent), recursion);
    if (!records) {
        failLoad(records.error(), sectionId);
        return records.error();
    }
    std::vector<std::unique_ptr<Node>> rows;
    for (auto &r : records.value()) {
        auto n = recordNode(parent, sectionId, std::move(r), recursion);
        if (!n)
            return n.error();
        if (n.value())
            rows.push_back(std::move(n.value()));
    }
    return rows;
}

Result<std::vector<std::unique_ptr<RelationTree::Node>>> RelationTree::loadChildren(Node *parent)
{
    // A header row reads the records of the section it heads, under the record row above it.
    if (parent->header)
        return readRows(parent, entry(parent->section)->headed, false);
    std::vector<std::unique_ptr<Node>> out;
    const SectionEntry *e = entry(parent->section);
    for (const auto &[place, child] : e->children) {
        const SectionEntry *c = entry(child);
        // The section as its own child is the recursion: its rows come in directly, with no header
        // row.
        const bool recursion = child == parent->section;
        // Unless childless headers are hidden, a header row is added unread; with hiding, its rows
        // are read now and the header is added only when some exist.
        if (c->header && !recursion && !m_hideChildlessHeader) {
            // The header row stands whatever its section holds: its rows are read when it opens.
            out.push_back(headerNode(parent, c->header, std::nullopt));
            continue;
        }
        auto rows = readRows(parent, child, recursion);
        if (!rows)
            return rows.error();
        if (c->header && !recursion) {
            if (!rows->empty())
                out.push_back(headerNode(parent, c->header, std::move(rows.value())));
        } else {
            for (auto &r : rows.value())
                out.push_back(std::move(r));
        }
    }
    return out;
}

void RelationTree::failLoad(const Error &error, int sectionId)
{
    QString name;
    if (const SectionEntry *e = entry(sectionId); e && e->section->kind() == RelationTreeSection::Kind::File)
        name = static_cast<RelationTreeFile *>(e->section.get())->fileName();
    // The status code and the file name are shown, then the closing notice, then closeRequested
    // asks the owning window to close.
    Messages::stop(QStringLiteral("Status ") + QString::number(error.code) +
                   QStringLiteral(" attempting to load ") + name);
    Messages::show(QStringLiteral("Closing active window due to unrecoverable error."),
                   QStringLiteral("Tree Error"), MessageIcon::Exclamation);
    Q_EMIT closeRequested();
}

bool RelationTree::ensureLoaded(Node *n)
{
    // Goes through fetchMore so the view learns of the new rows; false means the read failed or
    // fetchMore refused it.
    if (!n->childrenLoaded)
        fetchMore(indexOf(n));
    return n->childrenLoaded;
}

// ---- loading ----

void RelationTree::refresh(int mode, int depth)
{
    beforeLoad();
    QString selected;
    // The selected row's key is taken before the reset, which drops every index.
    if ((mode & Reload) && m_view)
        selected = rowKey(m_view->currentIndex());
    // Only a plain expand-all or contract-all forgets the remembered open nodes.
    if (mode == ExpandAll || mode == ContractAll)
        m_expanded.clear();
    if (depth != 0)
        m_loadDepth = depth;
    if (mode & ExpandAll)
        m_explode = true;
    {
        const QScopedValueRollback<bool> loading(m_loading, true);
        auto top = loadTop();
        {
            const QScopedValueRollback<bool> changing(m_changing, true);
            beginResetModel();
            m_root->children.clear();
            // On a failed top load the tree is left empty.
            if (top)
                m_root->children = std::move(top.value());
            endResetModel();
        }
        if (top)
            expandRemembered(m_root.get(), 0);
    }
    if (m_view && rowCount() > 0) {
        QModelIndex current;
        // Key trimming example: h6/1:A/h3/2:R, then h6/1:A/h3, then h6/1:A, then h6, stopping at
        // the first found; if none is found the first row is taken.
        if (mode & Reload) {
            // The selected node, or the deepest of its rows above that still exists.
            for (QString key = selected; !key.isEmpty() && !current.isValid();
                 key = key.section(QLatin1Char('/'), 0, -2))
                current = findRow(key);
            if (!current.isValid())
                current = index(0, 0);
        }
        if (option(OptionSelectAfterRefresh)) {
            m_view->setFocus();
            if (!current.isValid())
                current = m_view->currentIndex().isValid() ? m_view->currentIndex() : index(0, 0);
        }
        if (current.isValid()) {
            m_view->setCurrentIndex(current);
            m_view->scrollTo(current);
        }
    }
    // However the load ended, the next one starts from a clean state.
    m_explode = false;
    afterLoad();
}

void RelationTree::expandRemembered(Node *n, int depth)
{
    for (size_t i = 0; i < n->children.size(); ++i) {
        Node *c = n->children[i].get();
        if (!c->hasChildren)
            continue;
        const QString key = keyOf(c);
        // A row opens when everything is expanded, when its key is remembered, or above the load
        // depth: with depth 2 the top rows at depth 0 open since 1 < 2, and their children do not.
        if (!(m_explode || m_expanded.contains(key) || depth + 1 < m_loadDepth))
            continue;
        // A failed read stops this level and its remaining siblings.
        if (!ensureLoaded(c))
            return;
        c->expanded = true;
        m_expanded.insert(key);
        if (m_view)
            m_view->expand(indexOf(c));
        format(c);
        expandRemembered(c, depth + 1);
    }
}

void RelationTree::expandNode(const QModelIndex &index, bool withSubtree)
{
    Node *n = node(index);
    if (!n)
        return;
    if (!n->hasChildren) {
        format(n);
        return;
    }
    const QScopedValueRollback<bool> loading(m_loading, true);
    // With the subtree, every descendant that has children opens; otherwise only the remembered
    // ones reopen.
    if (withSubtree)
        m_explode = true;
    ensureLoaded(n);
    n->expanded = true;
    m_expanded.insert(keyOf(n));
    if (m_view)
        m_view->expand(index);
    format(n);
    expandRemembered(n, 0);
    m_explode = false;
}

void RelationTree::contractNode(const QModelIndex &index, bool forgetSubtree)
{
    Node *n = node(index);
    if (!n)
        return;
    const QScopedValueRollback<bool> loading(m_loading, true);
    const QString key = keyOf(n);
    m_expanded.remove(key);
    // Forgetting the subtree drops keys that start with the key and a slash: for h6/1:A it drops
    // h6/1:A/h3 but keeps h6/1:AB.
    if (forgetSubtree)
        for (auto it = m_expanded.begin(); it != m_expanded.end();)
            it = it->startsWith(key + QLatin1Char('/')) ? m_expanded.erase(it) : std::next(it);
    n->expanded = false;
    if (m_view)
        m_view->collapse(index);
    if (!n->children.empty()) {
        // Collapsed rows drop their rows; they are read again when the node opens.
        const QScopedValueRollback<bool> changing(m_changing, true);
        beginRemoveRows(index, 0, static_cast<int>(n->children.size()) - 1);
        n->children.clear();
        n->childrenLoaded = false;
        endRemoveRows();
    }
    format(n);
}

void RelationTree::refreshNode(const QModelIndex &index)
{
    Node *n = node(index);
    if (!n)
        return;
    contractNode(index, false);
    // The row is read again, whether it held rows or not: one found empty before may have rows
    // now. A header row stands without a read of its own. (Rows the view read again as the node
    // closed are read after the change already.)
    if (!n->header) {
        auto has = checkChildren(n);
        // A failed check counts as no children; checkChildren has already reported it.
        n->hasChildren = has && *has;
    } else {
        n->hasChildren = true;
    }
    // After the close no rows are held, so the node counts as read only when it now has no
    // children; one that gained rows gets read by expandNode.
    if (n->children.empty())
        n->childrenLoaded = !n->hasChildren;
    // The index is taken again from the node, and expandNode only redraws a row that turned out a
    // leaf.
    expandNode(indexOf(n), false);
}

} // namespace tarvo::listext::ui
