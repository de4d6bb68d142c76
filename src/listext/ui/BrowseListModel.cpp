/*
 * Presents a ListLoader's rows as a Qt table model: the loader holds the rows and their length,
 * and each of its signals is turned into Qt's reset, insert, remove or dataChanged notice so that
 * attached views stay in step. The shown columns are a chosen subset of the column definitions,
 * kept as four vectors that are parallel by column index: field name, source field index,
 * definition and colours. A cell's value comes from the held source row or from the decorator's
 * RowLook, which is cached for one row at a time and rebuilt when the row or the loader's held
 * round changes. Colours set per field take precedence over the decorator's colours.
 */
#include "listext/ui/BrowseListModel.h"

#include "listext/ui/ColourValue.h"
#include "listext/ui/LoadProgress.h"
#include "platform/runtime/Translator.h"

#include <QFont>

#include <algorithm>
#include <limits>
#include <optional>

namespace tarvo::listext::ui {

// Upper-casing first lets 'r', 'd' and 'c' match too; any other character, including an empty one,
// left-aligns, and every case but centring also keeps the text vertically centred.
Qt::Alignment BrowseListModel::alignmentOf(QChar justification)
{
    switch (justification.toUpper().unicode()) {
    case 'R':
    case 'D':
        return Qt::AlignRight | Qt::AlignVCenter;
    case 'C':
        return Qt::AlignCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

BrowseListModel::BrowseListModel(RowSource &source, ColumnDefinitions columns, QObject *parent)
    : QAbstractTableModel(parent), m_source(source), m_definitions(std::move(columns)),
      m_loader(std::make_unique<ListLoader>(source))
{
    ListLoader *loader = m_loader.get();
    // The cached look is keyed on a row's address, which a reset may leave pointing at a row no
    // longer held, so it is dropped before the reset begins.
    connect(loader, &ListLoader::aboutToReset, this, [this] {
        beginResetModel();
        m_lookedRow = nullptr;
    });
    connect(loader, &ListLoader::wasReset, this, &BrowseListModel::endResetModel);
    // Growing from 100 to 250 rows inserts rows 100 to 249; shrinking from 250 to 100 removes rows
    // 100 to 249. Only growth announces countArriving, and it does so before the rows are
    // inserted.
    connect(loader, &ListLoader::lengthChanging, this, [this](int from, int to, bool beforePaint) {
        if (to > from) {
            Q_EMIT countArriving(from, beforePaint);
            beginInsertRows({}, from, to - 1);
        } else {
            beginRemoveRows({}, to, from - 1);
        }
    });
    // This must close whichever operation lengthChanging opened, so it repeats the same to > from
    // test; countCompleted follows in both directions.
    connect(loader, &ListLoader::lengthChanged, this, [this](int from, int to, bool beforePaint) {
        if (to > from)
            endInsertRows();
        else
            endRemoveRows();
        Q_EMIT countCompleted(beforePaint);
    });
    connect(loader, &ListLoader::estimateShown, this, &BrowseListModel::countEstimateShown);
    // The cache is dropped and the whole table is repainted, because every row shown empty until
    // now can be read at this point.
    connect(loader, &ListLoader::rowsIn, this, [this] {
        // The rows asked for meanwhile were shown empty: they are read now, as they are painted again.
        m_lookedRow = nullptr;
        if (rowCount() > 0 && columnCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        Q_EMIT sortedRowsIn();
    });
    connect(loader, &ListLoader::rowsArrived, this, [this](int first, int last) {
        // As rows fetched in: the view paints them again (and asks for any still missing).
        m_lookedRow = nullptr;
        // The loader's range may reach past the current length, so it is clamped; an empty range
        // after clamping, or a table without columns, repaints nothing but is still passed on.
        last = std::min(last, rowCount() - 1);
        if (columnCount() > 0 && first <= last)
            Q_EMIT dataChanged(index(first, 0), index(last, columnCount() - 1));
        Q_EMIT rowsArrived(first, last);
    });
    // Unlike rowsArrived, this only repaints the range and emits no signal of the model's own.
    connect(loader, &ListLoader::rowsMissed, this, [this](int first, int last) {
        last = std::min(last, rowCount() - 1);
        if (columnCount() > 0 && first <= last)
            Q_EMIT dataChanged(index(first, 0), index(last, columnCount() - 1));
    });
    connect(loader, &ListLoader::readCancelled, this, &BrowseListModel::sortCancelled);
    // The first columns shown are the declared ones marked shown, except those whose locator type
    // is 'X'.
    QStringList shown;
    for (const auto &d : m_definitions)
        if (d.shown && d.locatorType != QLatin1Char('X'))
            shown << d.field;
    setShownColumns(shown);
}

// The comparison ignores case and the first matching definition wins.
const ColumnDefinition *BrowseListModel::definition(const QString &field) const
{
    for (const auto &d : m_definitions)
        if (d.field.compare(field, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

// Fields without a definition are skipped, and so is a second name that resolves to a column
// already shown: "NAME" and "name" give one column.
void BrowseListModel::setShownColumns(const QStringList &fields)
{
    beginResetModel();
    m_shown.clear();
    m_sourceColumns.clear();
    m_shownDefinitions.clear();
    m_shownColors.clear();
    for (const QString &f : fields)
        if (const ColumnDefinition *d = definition(f); d && !m_shown.contains(d->field)) {
            m_shown << d->field;
            // This is -1 for a field the source lacks; such a column can show only a decorator's
            // value.
            m_sourceColumns.push_back(m_source.fieldIndex(d->field));
            m_shownDefinitions.push_back(d);
            m_shownColors.push_back(columnColors(d->field));
        }
    endResetModel();
}

const ColumnDefinition &BrowseListModel::shownDefinition(int column) const
{
    // There is no bounds check, so column must lie in 0 to columnCount() - 1.
    return *m_shownDefinitions[size_t(column)];
}

int BrowseListModel::columnOf(const QString &field) const
{
    for (int i = 0; i < m_shown.size(); ++i)
        if (m_shown.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Keys are upper-cased so that any spelling of a field shares one entry; operator[] creates the
// entry on first use.
BrowseListModel::Decoration &BrowseListModel::decoration(const QString &field)
{
    return m_decorations[field.toUpper()];
}

void BrowseListModel::setHeaderText(const QString &field, const QString &text)
{
    decoration(field).header = text;
    if (const int c = columnOf(field); c >= 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, c, c);
}

QString BrowseListModel::headerText(const QString &field) const
{
    // find is used rather than decoration(), so that reading a header neither creates an entry nor
    // needs a non-const model.
    const auto it = m_decorations.find(field.toUpper());
    if (it != m_decorations.end() && !it->second.header.isEmpty())
        return it->second.header;
    // The declared header is an interface text; a header the user gave is shown as given.
    const ColumnDefinition *d = definition(field);
    // An empty header override falls back to the declared header, translated; an unknown field
    // gives an empty string.
    return d ? translated(d->header) : QString();
}

void BrowseListModel::setColumnColors(const QString &field, int text, int background, int selectedText,
                                      int selectedBackground)
{
    // The colours are kept in the decoration too, so a column shown later through setShownColumns
    // picks them up from columnColors.
    decoration(field).colors = {text, background, selectedText, selectedBackground};
    const int c = columnOf(field);
    if (c >= 0)
        m_shownColors[size_t(c)] = {text, background, selectedText, selectedBackground};
    // Only the foreground and background roles of that one column are announced as changed.
    if (c >= 0 && rowCount() > 0)
        Q_EMIT dataChanged(index(0, c), index(rowCount() - 1, c), {Qt::ForegroundRole, Qt::BackgroundRole});
}

std::array<int, 4> BrowseListModel::columnColors(const QString &field) const
{
    const auto it = m_decorations.find(field.toUpper());
    // A field with no colours set gets -1 for each of the four parts.
    return it == m_decorations.end() ? std::array<int, 4>{-1, -1, -1, -1} : it->second.colors;
}

BrowseListModel::~BrowseListModel()
{
    // The loader's workers end before the model they report to.
    m_loader.reset();
}

void BrowseListModel::setSortWindow(QWidget *window)
{
    // A window turns on worker reads and a progress display for it; null turns both off. Any
    // previous progress object is deleted first, and deleting null is harmless.
    m_loader->setWorkerReads(window != nullptr);
    delete m_progress;
    m_progress = window ? new LoadProgress(*m_loader, window) : nullptr;
}

qint64 BrowseListModel::rowKey(int row) const
{
    // A row that is not held yet has no key and gives -1.
    const SourceRow *r = m_loader->rowShown(row);
    return r ? m_source.rowKey(*r) : -1;
}

QVariant BrowseListModel::fieldValue(const SourceRow &row, const QString &field) const
{
    const int i = m_source.fieldIndex(field);
    return i >= 0 ? row.values.value(i) : QVariant();
}

const RowLook &BrowseListModel::lookOf(const SourceRow &row) const
{
    // The address alone could match a row reused in a later round, so the held round is compared
    // as well.
    if (m_lookedRow != &row || m_lookedRound != m_loader->heldRound()) {
        m_look = m_decorator(row);
        m_lookedRow = &row;
        m_lookedRound = m_loader->heldRound();
    }
    return m_look;
}

void BrowseListModel::redecorate()
{
    // Dropping the cache forces each row's look to be built again when the view repaints the whole
    // table.
    m_lookedRow = nullptr;
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QVariant BrowseListModel::rawValue(int row, const QString &field) const
{
    const SourceRow *r = sourceRow(row);
    if (!r)
        return {};
    // A source field is preferred here, and the decorator is asked only for fields the source
    // lacks, the opposite order to shownValue.
    const int i = m_source.fieldIndex(field);
    if (i >= 0)
        return r->values.value(i);
    if (!m_decorator)
        return {};
    const RowLook &look = lookOf(*r);
    const auto it = look.values.find(field);
    return it == look.values.end() ? QVariant() : it->second;
}

QString BrowseListModel::cellText(int row, const QString &field) const
{
    // A row not held has no text: a picture would make one of nothing ("0").
    if (!m_loader->rowShown(row))
        return {};
    // A field without a definition is treated as text.
    return textOf(definition(field), rawValue(row, field));
}

// The cells a view paints reach their values by column, without looking the field up by name.
QVariant BrowseListModel::shownValue(int row, int column) const
{
    // The decorator's value for a shown field takes precedence over the stored value. A column
    // with no source field gives an invalid value once the decorator has nothing for it.
    const SourceRow *r = m_loader->rowShown(row);
    const int i = m_sourceColumns[size_t(column)];
    if (r && m_decorator) {
        // A window may also show a stored value in other words (a stored English word in the
        // user's language); sorting and filtering keep to the stored value.
        const RowLook &look = lookOf(*r);
        const auto it = look.values.find(m_shown.at(column));
        if (it != look.values.end())
            return it->second;
        if (i < 0)
            return QVariant();
    }
    return r && i >= 0 ? r->values.value(i) : QVariant();
}

QString BrowseListModel::textOf(const ColumnDefinition *d, const QVariant &value) const
{
    // Text columns and fields without a definition are converted directly; any other kind goes
    // through the formatter with the column's picture.
    if (!d || d->kind() == ColumnKind::Text)
        return value.toString().trimmed();
    return m_formatter(value, d->picture).trimmed();
}

int BrowseListModel::rowCount(const QModelIndex &parent) const
{
    // As a flat table, no index has children.
    return parent.isValid() ? 0 : m_loader->length();
}

int BrowseListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shown.size();
}

QString BrowseListModel::displayText(int row, int column) const
{
    const ColumnDefinition *d = m_shownDefinitions[size_t(column)];
    // An icon column of a decorated list shows its picture alone. A row not held shows nothing
    // until it came: a picture would make a number of nothing ("0").
    if ((m_decorator && d->icon) || !m_loader->rowShown(row))
        return QString();
    return textOf(d, shownValue(row, column));
}

QColor BrowseListModel::colour(const SourceRow *row, int column, size_t part) const
{
    // part selects from the four colours: 0 is text and 1 is background. A colour set for the
    // column wins; otherwise the decorator's colour applies, but only to the fields listed in
    // coloredFields when that list is not empty.
    if (const QColor c = colourOf(m_shownColors[size_t(column)][part]); c.isValid())
        return c;
    if (!row || !m_decorator)
        return {};
    const RowLook &look = lookOf(*row);
    if (!look.coloredFields.isEmpty() &&
        !look.coloredFields.contains(m_shownDefinitions[size_t(column)]->field, Qt::CaseInsensitive))
        return {};
    return colourOf(look.colors[part]);
}

QVariant BrowseListModel::data(const QModelIndex &index, int role) const
{
    // Indexes past the current length or the shown columns give an empty value for every role.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::ToolTipRole:
        // An icon column displays no text, so its tooltip carries the raw value instead.
        if (m_decorator && m_shownDefinitions[size_t(index.column())]->icon)
            return shownValue(index.row(), index.column());
        return displayText(index.row(), index.column());
    case RawValueRole:
        return shownValue(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignmentOf(shownDefinition(index.column()).justification));
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
        // The row is passed only when there is a decorator, so colour() never builds a look
        // without one.
        if (const QColor c = colour(m_decorator ? m_loader->rowShown(index.row()) : nullptr, index.column(),
                                    role == Qt::ForegroundRole ? 0 : 1);
            c.isValid())
            return c;
        return {};
    case Qt::FontRole:
        if (const SourceRow *r = m_decorator ? m_loader->rowShown(index.row()) : nullptr;
            r && lookOf(*r).bold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::DecorationRole:
        if (const SourceRow *r = m_decorator ? m_loader->rowShown(index.row()) : nullptr) {
            const RowLook &look = lookOf(*r);
            if (const auto it = look.icons.find(m_shown.at(index.column())); it != look.icons.end())
                return it->second;
        }
        return {};
    default:
        return {};
    }
}

// This fills a CellLook from the same sources as data(). Its icon points into the cached look, so
// it holds only until a look is built for another row or round.
bool BrowseListModel::cellLook(int row, int column, CellLook &look) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return false;
    look.text = displayText(row, column);
    look.alignment = alignmentOf(m_shownDefinitions[size_t(column)]->justification);
    const SourceRow *r = m_decorator ? m_loader->rowShown(row) : nullptr;
    look.foreground = colour(r, column, 0);
    look.background = colour(r, column, 1);
    look.bold = false;
    look.icon = nullptr;
    if (r) {
        const RowLook &rowLook = lookOf(*r);
        look.bold = rowLook.bold;
        if (const auto it = rowLook.icons.find(m_shown.at(column)); it != rowLook.icons.end())
            look.icon = &it->second;
    }
    return true;
}

QVariant BrowseListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections are left to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return headerText(m_shown.at(section));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignmentOf(shownDefinition(section).justification));
    return {};
}

} // namespace tarvo::listext::ui
