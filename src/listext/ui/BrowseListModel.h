#pragma once

#include "listext/ColumnDefinition.h"
#include "listext/ListLoader.h"
#include "listext/RowSource.h"
#include "listext/TableRows.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QElapsedTimer>
#include <QIcon>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace tarvo::listext::ui {

class LoadProgress;

// What a window makes of one row beyond its fields: the values of its computed columns (by the
// columns' field names) and the shown words of stored ones, icons by column, and the colours of the whole row
// (00BBGGRR, -1 the list's own: text, background, selected text, selected background).
struct RowLook final {
    std::map<QString, QVariant> values;
    std::map<QString, QIcon> icons;
    std::array<int, 4> colors{-1, -1, -1, -1};
    // The columns (by field name) that take those colours; none named: every column.
    QStringList coloredFields;
    bool bold = false; // the row's font weight is 700
};

// What a list's painter shows in one cell, asked for once per cell instead of once per role.
struct CellLook final {
    QString text;
    const QIcon *icon = nullptr; // valid until other rows are read or the rows are decorated again
    QColor foreground;           // invalid: the list's own
    QColor background;
    Qt::Alignment alignment;
    bool bold = false;
};

// The rows of a browse list for a view, shown in the columns the user chose. The row count is
// the whole list's (so that the scroll bar and the last row are true); the rows come from the
// list's loader (ListLoader), which holds a window of pages around the rows asked for and reads
// what takes long on workers of its own. No call of the model waits for a worker, and no accessor
// of a row (data(), cellLook(), sourceRow(), rowKey(), rawValue(), cellText()) reads: rows not held
// are shown empty, asked for, and announced when they arrive.
class BrowseListModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The value behind a cell, for sorting and filtering by value.
    static constexpr int RawValueRole = Qt::UserRole + 1;

    BrowseListModel(RowSource &source, ColumnDefinitions columns, QObject *parent = nullptr);
    ~BrowseListModel() override;

    // How a column's justification ('L', 'R', 'C' or 'D') aligns its cells and header.
    static Qt::Alignment alignmentOf(QChar justification);

    RowSource &source() const { return m_source; }
    const ColumnDefinitions &definitions() const { return m_definitions; }
    const ColumnDefinition *definition(const QString &field) const;

    // The shown columns by field, in the model's column order.
    void setShownColumns(const QStringList &fields);
    QStringList shownColumns() const { return m_shown; }
    const ColumnDefinition &shownDefinition(int column) const;
    int columnOf(const QString &field) const;
    // A header text other than the definition's (a changed header, a sort token).
    void setHeaderText(const QString &field, const QString &text);
    QString headerText(const QString &field) const;
    // Colours (00BBGGRR, -1 the list's own): text, background, selected text, selected background.
    void setColumnColors(const QString &field, int text, int background, int selectedText,
                         int selectedBackground);
    std::array<int, 4> columnColors(const QString &field) const;
    void setFormatter(CellFormatter formatter) { m_formatter = std::move(formatter); }
    // Computes each shown row's look from its fields (fieldValue) as the row is painted.
    using RowDecorator = std::function<RowLook(const SourceRow &row)>;
    void setRowDecorator(RowDecorator decorator)
    {
        m_decorator = std::move(decorator);
        m_lookedRow = nullptr;
    }
    // A field's value in a row the source read; invalid for a field the source does not have.
    QVariant fieldValue(const SourceRow &row, const QString &field) const;
    // Repaints every row, as after a change that only the decorator sees (a tag).
    void redecorate();

    // What loads the rows: the first page, the count, the ids of a sorted order, the search. The
    // model is told by its signals what changed.
    ListLoader &loader() const { return *m_loader; }
    void setPageSize(int rows) { m_loader->setPageSize(rows); }
    int pageSize() const { return m_loader->pageSize(); }
    void setWindowPages(int pages) { m_loader->setWindowPages(pages); }
    // See ListLoader::setCountAfterPage: the count follows the first page, from a worker; BrowseList
    // goes to the last row again once it came when the user went to the last row before.
    void setCountAfterPage(bool on) { m_loader->setCountAfterPage(on); }
    void setGuessHold(int ms) { m_loader->setGuessHold(ms); }
    // Whether the rows beyond the first page are still to be counted; completeCount counts them
    // now, here: for a caller outside a window.
    bool countPending() const { return bool(m_loader->state() & Loading::Counting); }
    // Whether the rows beyond those read are as many as guessed, their count still to come.
    bool countEstimated() const { return bool(m_loader->state() & Loading::Estimated); }
    Result<void> completeCount() { return m_loader->completeCount(); }
    Result<void> reload() { return m_loader->reload(); }
    void clear() { m_loader->clear(); }
    // See ListLoader::reloadAt: the request's id, whose row ListLoader::placed() tells.
    Result<quint64> reloadAt(qint64 key, const SourceRow *fallback = nullptr, int fallbackRow = 0)
    {
        return m_loader->reloadAt(key, fallback, fallbackRow);
    }
    Result<quint64> refresh(int row) { return m_loader->refresh(row); }
    Result<int> locate(const QVariantList &leading) { return m_loader->locate(leading); }
    // See ListLoader::locateRow: the request's id, whose row ListLoader::placed() tells.
    Result<quint64> locateRow(const QVariantList &leading) { return m_loader->locateRow(leading); }
    Result<void> setOrder(const std::vector<SortKey> &keys) { return m_loader->setOrder(keys); }
    Result<void> setFilter(const QString &expression) { return m_loader->setFilter(expression); }
    // The window over which a long list in an order no index serves is sorted and read on the
    // loader's worker, with a progress window (Cancel: ListLoader::cancelRead) once a read anew
    // waits longer than a moment. Without one the list reads there and then.
    void setSortWindow(QWidget *window);
    // Whether the worker's ids of every row in the order last set, or its first page, are still
    // to come.
    bool sortPending() const { return bool(m_loader->state() & (Loading::Sorting | Loading::AwaitingIds)); }
    // Whether rows asked for are shown empty until the ids of every row are in.
    bool rowsAwaited() const { return bool(m_loader->state() & Loading::RowsAwaited); }

    // The row when it is held; null for a row not held yet: its page is asked for (rowsArrived(),
    // or sortedRowsIn() when it waits for the ids of the order, follows). Never reads. Valid until
    // other rows are read. An action on the current row acts on nothing while it is null, and a
    // panel that shows it shows it once it came (BrowseList::stateChanged).
    const SourceRow *sourceRow(int row) const { return m_loader->rowShown(row); }
    // The key of the row when it is held; -1 for none, and for a row not held yet: its page is
    // asked for (rowsArrived() follows). Never reads: a user's move reaches it (the current key).
    qint64 rowKey(int row) const;
    // The first row held and how many are held.
    int firstHeld() const { return m_loader->firstHeld(); }
    int heldCount() const { return m_loader->heldCount(); }
    // A field's value (or a computed column's) in the row when it is held; invalid for a row not
    // held yet, whose page is asked for as by sourceRow(). Never reads.
    QVariant rawValue(int row, const QString &field) const;
    // The cell's text as the list shows it: formatted with the column's picture, left-aligned;
    // empty for a row not held yet, as rawValue().
    QString cellText(int row, const QString &field) const;
    const Error &lastError() const { return m_loader->lastError(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The cell as data() answers it for the display, alignment, colour, font and decoration roles;
    // false for a cell outside the list.
    bool cellLook(int row, int column, CellLook &look) const;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  Q_SIGNALS:
    // The rows beyond the first page were counted: they are added from the row firstAdded on,
    // before the window painted or after it (a count from a worker). A view lays the new rows
    // out at once in the first case; in the second the rows it shows stay as they are.
    void countArriving(int firstAdded, bool beforePaint);
    void countCompleted(bool beforePaint);
    // The list's first page came with a guess of the rows beyond it, shown until the count comes.
    void countEstimateShown();
    // The ids of every row came in after rows were asked for without them: those rows were shown
    // empty and are read now.
    void sortedRowsIn();
    // A read anew was cancelled while it sorted on the worker: the list has no rows.
    void sortCancelled();
    // Rows shown empty while their page was read are here (dataChanged() tells the view).
    void rowsArrived(int first, int last);

  private:
    struct Decoration {
        QString header;
        std::array<int, 4> colors{-1, -1, -1, -1};
    };
    Decoration &decoration(const QString &field);
    QVariant shownValue(int row, int column) const;
    // The decorator's look of a held row. A view asks for each role of each cell; the row's look
    // is made once and kept until the rows held or their decoration change.
    const RowLook &lookOf(const SourceRow &row) const;
    QString textOf(const ColumnDefinition *definition, const QVariant &value) const;
    // What data() answers for the display role, and the cell's colour (0 text, 1 background).
    QString displayText(int row, int column) const;
    QColor colour(const SourceRow *row, int column, size_t part) const;

    RowSource &m_source;
    ColumnDefinitions m_definitions;
    QStringList m_shown;
    std::vector<const ColumnDefinition *> m_shownDefinitions;
    std::vector<int> m_sourceColumns;              // per shown column, its index in the source's fields
    std::vector<std::array<int, 4>> m_shownColors; // per shown column, its colours (those of m_decorations)
    std::map<QString, Decoration> m_decorations;   // by upper-case field
    std::unique_ptr<ListLoader> m_loader;
    LoadProgress *m_progress = nullptr;
    CellFormatter m_formatter = plainCellText;
    RowDecorator m_decorator;
    // The decorator's look of the row last asked for, made once for all the roles of its cells.
    mutable const SourceRow *m_lookedRow = nullptr;
    mutable quint64 m_lookedRound = 0; // the loader's rows held when it was made
    mutable RowLook m_look;
};

} // namespace tarvo::listext::ui
