/*
 * Keeps the set-up of a RelationTree and serves its nodes to Qt views. Sections are registered
 * first and get ids counted from 1 as indexes into m_sections; child links, recursion, options and
 * headers refer to those ids. The model methods read a tree of Node objects whose pointers ride in
 * each QModelIndex, and a node's children are read through fetchMore only when a view asks for
 * them. attachView ties the view's own opening and closing to the remembered open nodes, except
 * during the tree's own loads.
 */
#include "listext/ui/RelationTree.h"

#include "listext/ui/ColourValue.h"
#include "listext/ui/RelationTreeNode.h"
#include "platform/runtime/Messages.h"

#include <QColor>
#include <QIcon>
#include <QScopedValueRollback>
#include <QTreeView>

#include <algorithm>

namespace tarvo::listext::ui {

RelationTree::RelationTree(QObject *parent) : QAbstractItemModel(parent), m_root(std::make_unique<Node>())
{
    // The root counts as read, so fetchMore never reads for it; its rows come from refresh.
    m_root->childrenLoaded = true;
}

RelationTree::~RelationTree() = default;

// ---- set-up ----

void RelationTree::setColumnHeaders(const QStringList &headers)
{
    beginResetModel();
    m_headers = headers;
    endResetModel();
}

const RelationTree::SectionEntry *RelationTree::entry(int id) const
{
    // Ids start at 1: id 0, or one past the last section, gives null, so 0 serves as no section.
    return id >= 1 && id <= static_cast<int>(m_sections.size()) ? &m_sections[id - 1] : nullptr;
}

RelationTree::SectionEntry *RelationTree::entry(int id)
{
    return id >= 1 && id <= static_cast<int>(m_sections.size()) ? &m_sections[id - 1] : nullptr;
}

RelationTreeSection *RelationTree::section(int id) const
{
    const SectionEntry *e = entry(id);
    return e ? e->section.get() : nullptr;
}

int RelationTree::addFileSection(std::shared_ptr<RelationTreeFile> section)
{
    SectionEntry e;
    e.id = static_cast<int>(m_sections.size()) + 1;
    section->m_id = e.id;
    section->m_tree = this;
    e.section = std::move(section);
    m_sections.push_back(e);
    m_sections.back().section->init();
    return e.id;
}

int RelationTree::addHeaderSection(std::shared_ptr<RelationTreeHeader> header, int headedSection)
{
    SectionEntry e;
    e.id = static_cast<int>(m_sections.size()) + 1;
    e.headed = headedSection;
    header->m_id = e.id;
    header->m_tree = this;
    e.section = std::move(header);
    m_sections.push_back(e);
    if (SectionEntry *headed = entry(headedSection))
        headed->header = e.id;
    m_sections.back().section->init();
    return e.id;
}

void RelationTree::addChildSection(int child, int parent, int place)
{
    SectionEntry *p = entry(parent);
    SectionEntry *c = entry(child);
    if (!p || !c)
        return;
    // Inserting after every entry with the same place keeps equal places in the order added:
    // places 0, 0, 1 plus another 0 give 0, 0, 0, 1 with the new one third.
    auto at = std::upper_bound(p->children.begin(), p->children.end(), place,
                               [](int pl, const std::pair<int, int> &e) { return pl < e.first; });
    p->children.insert(at, {place, child});
    // A recursion is not marked as a child, so its section still loads at the top.
    if (child != parent) {
        c->isChild = true;
        c->parent = parent;
    }
}

Result<void> RelationTree::addRecursion(int sectionId, int place)
{
    SectionEntry *e = entry(sectionId);
    // Only record sections can recurse; for anything else a stop message is shown and error code 1
    // returned.
    if (!e || e->section->kind() != RelationTreeSection::Kind::File) {
        const QString text = QStringLiteral("Programming Error! Recursion supported only for views.");
        Messages::stop(text);
        return makeError(1, text);
    }
    e->recursive = true;
    if (place < 0)
        place = e->children.empty() ? 0 : e->children.back().first + 1;
    addChildSection(sectionId, sectionId, place);
    return {};
}

void RelationTree::setOption(int option, bool value)
{
    if (option >= 3 && option <= 8)
        m_options[option] = value;
}

bool RelationTree::option(int option) const
{
    return option >= 3 && option <= 8 && m_options[option];
}

int RelationTree::registerIcon(const QString &name)
{
    // Names are numbered from 1 in the order first registered; a name registered again returns its
    // existing number.
    int i = m_iconNames.indexOf(name);
    if (i < 0) {
        m_iconNames << name;
        i = m_iconNames.size() - 1;
    }
    return i + 1;
}

void RelationTree::attachView(QTreeView *view)
{
    m_view = view;
    view->setModel(this);
    // The tree itself calls expand and collapse during its loads with m_loading set, so those
    // signals are ignored then; only the user's opening reads the node's rows, remembers its key
    // and redraws it.
    connect(view, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (m_loading)
            return;
        if (Node *n = node(index)) {
            ensureLoaded(n);
            n->expanded = true;
            m_expanded.insert(keyOf(n));
            format(n);
        }
    });
    connect(view, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        if (m_loading)
            return;
        if (Node *n = node(index)) {
            n->expanded = false;
            m_expanded.remove(keyOf(n));
            format(n);
        }
    });
}

// ---- model ----

QModelIndex RelationTree::index(int row, int column, const QModelIndex &parent) const
{
    // Each index carries its Node pointer; row and column are checked against the parent's
    // children and the column count.
    const Node *p = parent.isValid() ? node(parent) : m_root.get();
    if (!p || row < 0 || column < 0 || column >= columnCount() || row >= static_cast<int>(p->children.size()))
        return {};
    return createIndex(row, column, p->children[row].get());
}

QModelIndex RelationTree::parent(const QModelIndex &child) const
{
    const Node *n = node(child);
    if (!n || !n->parent || n->parent == m_root.get())
        return {};
    return indexOf(n->parent);
}

int RelationTree::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    const Node *p = parent.isValid() ? node(parent) : m_root.get();
    return p ? static_cast<int>(p->children.size()) : 0;
}

int RelationTree::columnCount(const QModelIndex &) const
{
    return std::max<int>(1, m_headers.size());
}

QVariant RelationTree::data(const QModelIndex &index, int role) const
{
    const Node *n = node(index);
    if (!n)
        return {};
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return n->format.texts.value(c);
    case Qt::ForegroundRole:
        // The colour pair holds the text colour first and the background second; an invalid colour
        // leaves the role empty, so the view draws its default.
        if (auto it = n->format.colours.find(c); it != n->format.colours.end())
            if (const QColor col = colourOf(it->second[0]); col.isValid())
                return col;
        return {};
    case Qt::BackgroundRole:
        if (auto it = n->format.colours.find(c); it != n->format.colours.end())
            if (const QColor col = colourOf(it->second[1]); col.isValid())
                return col;
        return {};
    case Qt::DecorationRole:
        if (auto it = n->format.icons.find(c); it != n->format.icons.end())
            return icon(it->second);
        return {};
    default:
        return {};
    }
}

const QIcon &RelationTree::icon(const QString &name) const
{
    // A QIcon opens its file when it is made: rows that are painted again reuse it.
    auto it = m_icons.find(name);
    if (it == m_icons.end())
        it = m_icons.emplace(name, QIcon(name)).first;
    return it->second;
}

QVariant RelationTree::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_headers.size())
        return m_headers.at(section);
    return QAbstractItemModel::headerData(section, orientation, role);
}

bool RelationTree::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return !m_root->children.empty();
    if (parent.column() > 0)
        return false;
    const Node *n = node(parent);
    // Before a node is read, the hasChildren flag decides whether it shows an expander; afterwards
    // its real children do.
    return n && (n->childrenLoaded ? !n->children.empty() : n->hasChildren);
}

bool RelationTree::canFetchMore(const QModelIndex &parent) const
{
    const Node *n = node(parent);
    // Refused while this node is being read or rows are being changed, so a read cannot start a
    // second read of the same node.
    return n && parent.column() == 0 && !n->childrenLoaded && !n->fetching && !m_changing;
}

void RelationTree::fetchMore(const QModelIndex &parent)
{
    Node *n = node(parent);
    if (!n || n->childrenLoaded || n->fetching || m_changing || parent.column() != 0)
        return;
    const QScopedValueRollback<bool> fetching(n->fetching, true);
    auto kids = loadChildren(n);
    // On failure the node stays unread; failLoad has already reported the error and asked for the
    // window to close.
    if (!kids)
        return;
    n->childrenLoaded = true;
    // An empty read turns the row into a leaf and redraws it, with no rows inserted.
    if (kids->empty()) {
        n->hasChildren = false;
        format(n);
        return;
    }
    const QScopedValueRollback<bool> changing(m_changing, true);
    beginInsertRows(parent, 0, static_cast<int>(kids->size()) - 1);
    n->children = std::move(kids.value());
    endInsertRows();
}

} // namespace tarvo::listext::ui
