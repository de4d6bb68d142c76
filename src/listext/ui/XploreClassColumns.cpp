/*
 * Holds the column side of the browse extension: sorting from header clicks, the user's own
 * headers, the shown columns with their widths and colours, and the list's font and line height,
 * all kept per user. Header clicks and the sort popup change m_sort, refreshHeaders redraws every
 * caption with its sort mark, and applySort hands the keys to the model. m_appliedSort tracks the
 * order the list really has, so sortKept can roll m_sort back to it. restoreLayout parses the
 * stored format into column states, applies them and the appearance, then widens captions;
 * saveLayout builds the same format back from columnStates and appearance. m_headers, keyed by
 * upper-case field, is shared by every header lookup.
 */
#include "listext/ui/FontStyle.h"
#include "listext/ui/XploreClass.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableView>

#include <algorithm>

// The columns of a list: their sort orders, headers, widths and order, and the look of the list,
// kept per user.
namespace tarvo::listext::ui {

// Out-of-range columns are ignored. The current column is set even for a column that cannot be
// sorted. applySort's result is dropped because it shows its own error.
void XploreClass::headerClicked(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    const ColumnDefinition &d = m_model->shownDefinition(column);
    m_currentColumn = column;
    if (!d.sortable) {
        if (m_reorderMessage)
            Messages::show(
                translated("Data cannot be ordered on column: %1")
                    .arg(d.header.trimmed() + QLatin1Char('(') + d.field.trimmed() + QLatin1Char(')')),
                QStringLiteral("Xplore Template - Re-Order Option"));
        return;
    }
    m_sort.toggle(d.field);
    refreshHeaders();
    (void)applySort();
}

void XploreClass::removeSort(const QString &field)
{
    m_sort.remove(field);
    refreshHeaders();
    (void)applySort();
}

void XploreClass::removeAllSorts()
{
    m_sort.clear();
    refreshHeaders();
    (void)applySort();
}

// sortChanged is emitted before anything else, also when the list keeps its own sort orders. When
// the model refuses the order, the error is shown and returned, and m_appliedSort keeps the
// previous sort.
Result<void> XploreClass::applySort()
{
    Q_EMIT sortChanged();
    if (m_ownSortOrders)
        return {};
    if (auto r = m_model->setOrder(m_sort.keys(m_model->definitions(), m_upper)); !r) {
        showError(r.error());
        return r;
    }
    // A sort made on the worker is the list's once its first page is shown (sortApplied).
    if (!(m_model->loader().state() & Loading::Sorting))
        m_appliedSort = m_sort;
    return {};
}

void XploreClass::sortApplied()
{
    m_appliedSort = m_sort;
}

// Nothing is handed to the model here, since the model still holds the order m_appliedSort
// describes.
void XploreClass::sortKept()
{
    // The list keeps the order it had, and its headers say so.
    m_sort = m_appliedSort;
    refreshHeaders();
    Q_EMIT sortChanged();
}

void XploreClass::showSortPopup(int column, const QPoint &globalPos)
{
    const QString field = m_model->shownColumns().at(column);
    const QString header = columnHeader(field).trimmed();
    QMenu menu(m_list);
    QAction *current =
        menu.addAction(header.isEmpty() ? translated("Remove current sort order")
                                        : translated("Remove current sort order (%1)").arg(header));
    QAction *all = menu.addAction(translated("Remove all sort orders"));
    // Each entry is enabled only when there is something for it to remove. A dismissed menu
    // returns no action, so neither branch runs.
    current->setEnabled(m_sort.isSorted(field));
    all->setEnabled(!m_sort.isEmpty());
    QAction *chosen = menu.exec(globalPos);
    if (chosen == current)
        removeSort(field);
    else if (chosen == all)
        removeAllSorts();
}

void XploreClass::refreshHeaders()
{
    // A column that shows its caption whole keeps showing it when a sort's mark joins it ("(2) >");
    // one the user made narrower than its caption stays as narrow.
    QHeaderView *h = m_list->horizontalHeader();
    // Widths are measured before the texts change: once a sort mark is added, the size hints grow
    // and a column could no longer be told apart from one the user narrowed. Hidden columns are
    // skipped.
    std::vector<int> whole;
    for (int c = 0; c < h->count(); ++c)
        if (!h->isSectionHidden(c) && h->sectionSize(c) >= h->sectionSizeHint(c))
            whole.push_back(c);
    // Every definition gets its text, not only the shown ones. The user's header passes through
    // translated before the sort mark is added.
    for (const auto &d : m_model->definitions())
        m_model->setHeaderText(d.field, m_sort.decoratedHeader(d.field, translated(columnHeader(d.field))));
    for (const int c : whole)
        if (c < h->count())
            if (const int needed = h->sectionSizeHint(c); h->sectionSize(c) < needed)
                h->resizeSection(c, needed);
}

// Columns are only ever widened, never narrowed. Columns with an empty caption keep their width.
void XploreClass::fitCaptions()
{
    QHeaderView *h = m_list->horizontalHeader();
    for (int c = 0; c < h->count(); ++c) {
        if (m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().trimmed().isEmpty())
            continue;
        if (const int needed = h->sectionSizeHint(c); h->sectionSize(c) < needed)
            h->resizeSection(c, needed);
    }
}

void XploreClass::setColumnHeader(const QString &field, const QString &header)
{
    const ColumnDefinition *d = m_model->definition(field);
    if (!d)
        return;
    // A header equal to the design's is removed rather than stored, so m_headers holds only real
    // overrides. Unknown fields were already ignored above.
    if (header == d->header)
        m_headers.erase(field.toUpper());
    else
        m_headers[field.toUpper()] = header;
    refreshHeaders();
}

QString XploreClass::columnHeader(const QString &field) const
{
    // An override wins; otherwise the design header is used, or an empty string for an unknown
    // field.
    const auto it = m_headers.find(field.toUpper());
    if (it != m_headers.end())
        return it->second;
    const ColumnDefinition *d = m_model->definition(field);
    return d ? d->header : QString();
}

void XploreClass::restoreSort()
{
    if (!m_store)
        return;
    m_sort.restore(m_store->restoreSort(), m_model->definitions());
    refreshHeaders();
    // The list is only reordered when a sort was stored, so a list with none keeps its initial
    // order.
    if (!m_sort.isEmpty())
        (void)applySort();
}

ColumnStates XploreClass::columnStates() const
{
    ColumnStates out;
    QHeaderView *h = m_list->horizontalHeader();
    // The walk follows visual order, so the saved format lists the columns as they appear on
    // screen.
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (logical < 0 || logical >= m_model->columnCount() || h->isSectionHidden(logical))
            continue;
        const ColumnDefinition &d = m_model->shownDefinition(logical);
        ColumnState c;
        c.field = d.field;
        c.header = columnHeader(d.field);
        c.picture = d.picture;
        c.width = h->sectionSize(logical);
        c.dataJustification = c.headerJustification = d.justification;
        c.colors = d.colors;
        c.style = d.style;
        c.icon = d.icon;
        const auto colors = m_model->columnColors(d.field);
        // The model's four colours come in this order: text, background, selected text, selected
        // background.
        c.textColor = colors[0];
        c.backgroundColor = colors[1];
        c.selectedTextColor = colors[2];
        c.selectedBackgroundColor = colors[3];
        out.push_back(c);
    }
    return out;
}

void XploreClass::applyColumnStates(const ColumnStates &columns)
{
    QStringList fields;
    for (const auto &c : columns)
        if (m_model->definition(c.field))
            fields << c.field;
    // With no known field left, the list stays exactly as it was.
    if (fields.isEmpty())
        return;
    m_model->setShownColumns(fields);
    QHeaderView *h = m_list->horizontalHeader();
    // After step i, logical columns 0 to i sit at visual positions 0 to i, so the screen order
    // matches the order just set on the model.
    for (int i = 0; i < h->count(); ++i)
        h->moveSection(h->visualIndex(i), i);
    for (const auto &c : columns) {
        const int col = m_model->columnOf(c.field);
        if (col < 0)
            continue;
        // A width of zero or less keeps the column's current width.
        if (c.width > 0)
            h->resizeSection(col, c.width);
        if (const ColumnDefinition *d = m_model->definition(c.field); d && c.header != d->header)
            m_headers[c.field.toUpper()] = c.header;
        else
            m_headers.erase(c.field.toUpper());
        m_model->setColumnColors(c.field, c.textColor, c.backgroundColor, c.selectedTextColor,
                                 c.selectedBackgroundColor);
    }
    refreshHeaders();
}

ListAppearance XploreClass::appearance() const
{
    ListAppearance a;
    const QFont f = m_list->font();
    a.horizontalScroll = m_list->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    a.lineHeight = m_list->verticalHeader()->defaultSectionSize();
    a.fontName = f.family();
    a.fontSize = f.pointSize();
    const QColor text = m_list->palette().color(QPalette::Text);
    // The colour is packed with red in the low byte: red 0x12, green 0x34, blue 0x56 give
    // 0x563412. applyAppearance unpacks it the same way.
    a.fontColor = text.red() | (text.green() << 8) | (text.blue() << 16);
    a.fontStyle = fontStyleOf(f);
    return a;
}

void XploreClass::applyAppearance(const ListAppearance &a)
{
    QFont f = m_list->font();
    // An empty font name or a size of zero or less keeps the list's current value.
    if (!a.fontName.isEmpty())
        f.setFamily(a.fontName);
    if (a.fontSize > 0)
        f.setPointSize(a.fontSize);
    applyFontStyle(f, a.fontStyle);
    setListFont(f);
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Text,
                     QColor(a.fontColor & 0xFF, (a.fontColor >> 8) & 0xFF, (a.fontColor >> 16) & 0xFF));
    m_list->setPalette(palette);
    // The row height is never below one line of the font, so a stored smaller height cannot clip
    // text.
    m_list->verticalHeader()->setDefaultSectionSize(std::max(a.lineHeight, rowHeightFor(f)));
    m_list->setHorizontalScrollBarPolicy(a.horizontalScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void XploreClass::restoreLayout()
{
    if (!m_store)
        return;
    const RestoredLayout restored = m_store->restoreLayout(m_designFormat, m_designAppearance);
    // A dropped layout leaves the design's columns and look untouched.
    if (restored.dropped)
        return;
    const QString format = restored.formats.value(0);
    // For a first format of "0", or one that does not parse, the columns stay as they are, but the
    // appearance is still applied.
    if (format != QStringLiteral("0"))
        if (auto columns = ListFormat::parse(format); columns.ok())
            applyColumnStates(columns.value());
    applyAppearance(restored.appearance);
    keepCaptionsWhole();
}

// A layout stored in a session of the other language holds the widths of its captions. A column
// that showed its caption whole then shows it whole in the user's language too; one the user made
// narrower than its caption stays so.
void XploreClass::keepCaptionsWhole()
{
    QHeaderView *h = m_list->horizontalHeader();
    const QFontMetrics metrics = h->fontMetrics();
    for (int c = 0; c < h->count(); ++c) {
        const QString own = columnHeader(m_model->shownColumns().at(c)).trimmed();
        // Headers that are empty, or that have no translation, keep their stored width.
        if (own.isEmpty() || translated(own) == own)
            continue;
        const int needed = h->sectionSizeHint(c);
        // For example, a stored width of 60, an own caption 55 wide and a translated hint of 80
        // give 80. A stored width of 40 stays 40.
        if (h->sectionSize(c) < needed && h->sectionSize(c) >= metrics.horizontalAdvance(own))
            h->resizeSection(c, needed);
    }
}

Result<void> XploreClass::saveLayout()
{
    if (!m_store)
        return {};
    // The sort is saved only after the layout saved; the first error is returned. Without a store,
    // saving succeeds and writes nothing.
    if (auto r = m_store->saveLayout({ListFormat::build(columnStates())}, m_designFormat, appearance()); !r)
        return r;
    return m_store->saveSort(m_sort.columns(), m_sort.multiColumn());
}

void XploreClass::resetLayout()
{
    // Overrides are cleared first, so no header of the user's survives even if the design format
    // does not parse.
    m_headers.clear();
    if (auto design = ListFormat::parse(m_designFormat); design.ok())
        applyColumnStates(design.value());
    applyAppearance(m_designAppearance);
    fitCaptions();
}

// Both arguments are visual positions, not model columns.
void XploreClass::moveColumn(int visualFrom, int visualTo)
{
    m_list->horizontalHeader()->moveSection(visualFrom, visualTo);
}

} // namespace tarvo::listext::ui
