#pragma once

#include "listext/ColumnDefinition.h"
#include "listext/RowSource.h"
#include "listext/TableRows.h"
#include "listext/ui/CountWorker.h"
#include "listext/ui/SortWorker.h"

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
// the whole list's (so that the scroll bar and the last row are true), but only a window of pages
// around the rows asked for is held: pages are read either way as the user scrolls, pages far
// from the view are dropped, and a jump far away starts a window there.
class BrowseListModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The value behind a cell, for sorting and filtering by value.
    static constexpr int RawValueRole = Qt::UserRole + 1;

    BrowseListModel(RowSource &source, ColumnDefinitions columns, QObject *parent = nullptr);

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
    void setPageSize(int rows);
    int pageSize() const { return m_pageSize; }
    // How many pages the window holds at most.
    void setWindowPages(int pages);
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

    // Counts the list and reads it again from its first row; an error leaves the list empty.
    Result<void> reload();
    // A list on which a click reads a large range anew reads its first page before it counts the
    // rows beyond it, and shows it: the count (the scroll bar's length) starts when the events are
    // next processed, before the window paints (of reloads made together, the last's), and
    // follows from a thread of its own where the source can count there, else there and then.
    // Changes of the list made before it arrives count only for the rows they leave. The source still counts
    // first where its page is read another way once counted. A source whose count takes long guesses first,
    // on the count's thread (CountJob::estimate): when the count is not in a tenth of a second after the
    // page was shown, the list has the rows guessed until the count replaces them, more rows or fewer, and
    // no row beyond those read is shown before that (BrowseList and CountedRowsLayout complete the count
    // first).
    void setCountAfterPage(bool on) { m_countAfterPage = on; }
    // How long (ms) after the page was shown a guess waits for the count before the list takes it.
    void setGuessHold(int ms) { m_guessHold = ms; }
    // Whether the rows beyond the first page are still to be counted; completeCount counts them
    // now (the last row asked for, a jump).
    bool countPending() const { return m_countPending; }
    // Whether the rows beyond those read are as many as guessed, their count still to come.
    bool countEstimated() const { return m_countEstimated; }
    Result<void> completeCount();
    // Counts the list and reads it again at the row of that key (RowSource::rowKey), at its place
    // now; when the row is gone, at the place it had (the fallback row) or else at the same
    // position (fallbackRow). The row now at the place; -1 when the list is empty.
    Result<int> reloadAt(qint64 key, const SourceRow *fallback = nullptr, int fallbackRow = 0);
    // Reads the list again, keeping the row that is at this position.
    Result<int> refresh(int row);
    // The first row whose leading sort values are at or after these; the last row when none is,
    // -1 when the list is empty.
    Result<int> locate(const QVariantList &leading);
    // With a parent, a long list sorted in an order no index serves sorts on a worker (SortWorker):
    // its first page under a progress window, whose Cancel keeps the order the list had (setOrder()
    // then fails with SortWorker::Cancelled), then the ids of every row in the background, which
    // the list pages through once they are in.
    Result<void> setOrder(const std::vector<SortKey> &keys, QWidget *parent = nullptr);
    // The window over which such a list, once sorted, also reads on the worker: read anew, its
    // first page sorted there (a row kept beyond it waits for the ids of every row, the window's
    // events taken, under the same progress window; its Cancel leaves the list empty and says so
    // by sortCancelled()); moved beyond the rows read before the ids of every row are in, the rows
    // are shown empty until they are. Without one the list reads them there and then.
    void setSortWindow(QWidget *window) { m_sortWindow = window; }
    // Whether the worker's ids of every row in the order last set are still to come.
    bool sortPending() const { return m_sorter.pending(); }
    // Whether rows asked for are shown empty until the ids of every row are in.
    bool rowsAwaited() const { return m_rowsAwaited; }
    Result<void> setFilter(const QString &expression);

    // The row, read when it is not held; null when it cannot be read, or is yet to be read on the
    // worker (setSortWindow). Valid until other rows are read.
    const SourceRow *sourceRow(int row) const;
    // sourceRow(), waiting for a row yet to be read on the worker (the window's events taken, under
    // the sort's progress window).
    const SourceRow *readRow(int row) const;
    // Of the row as readRow() reads it.
    qint64 rowKey(int row) const;
    // The first row held and how many are held.
    int firstHeld() const { return m_first; }
    int heldCount() const { return int(m_rows.size()); }
    // Of the row as readRow() reads it.
    QVariant rawValue(int row, const QString &field) const;
    // The cell's text as the list shows it: formatted with the column's picture, left-aligned.
    QString cellText(int row, const QString &field) const;
    const Error &lastError() const { return m_lastError; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The cell as data() answers it for the display, alignment, colour, font and decoration roles;
    // false for a cell outside the list.
    bool cellLook(int row, int column, CellLook &look) const;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  Q_SIGNALS:
    // The rows beyond the first page were counted: they are added from the row firstAdded on,
    // before the window painted or after it (a count from its own thread). A view lays the new rows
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

    // Reading held rows: they change no row of the model, only what is held of it.
    bool hold(int row) const;
    bool holdForward(int row) const;
    bool holdBackward(int row) const;
    bool jumpTo(int row) const;
    void setHeld(std::vector<SourceRow> rows, int first) const;
    bool failed(const Error &error) const;
    // Counts the list and holds the rows read from the first of them, announced as a reset; the
    // position of the first row read (-1: none), taken before the views hear of the reset. Rows
    // read from the list's start stand at its start without asking the source.
    Result<int> resetTo(const std::function<Result<std::vector<SourceRow>>()> &read, bool fromStart = false);
    // reload() of a list that counts after its first page.
    Result<void> reloadPageFirst();
    // Reads the list again from its first row after a change of its order alone: the rows are the
    // same, so the count stands, or the count under way still comes in.
    Result<void> reorder();
    // Begins a reset of the model with no rows, no count and no error.
    void beginClearing();
    // The sort job of a read anew that reads on the worker; empty when the list reads here.
    RowSource::SortJob workerJob();
    // Where the worker's ids of every row go.
    SortWorker::Whole wholeIds();
    void takeSortedIds(Result<std::vector<qint64>> ids);
    // Whether the rows beyond those held wait for the ids of every row (their read is started
    // here when it is not under way): they are not read now.
    bool awaitsIds() const;
    // A read anew cancelled on the worker: the list emptied.
    Result<void> cancelRead();
    // A count of the reload of that round, made on another thread.
    void takeCount(quint64 round, const Result<qint64> &rows);
    // The worker's guess of that count, shown until the count comes, once the page has been shown
    // for m_guessHold without the count.
    void takeGuess(quint64 round, const Result<qint64> &rows);
    // The rows beyond those shown; a count made before the window painted lays them out at once.
    void applyCount(qint64 rows, bool beforePaint);
    // The list's length made `total`, rows added or taken at its end.
    void resizeTo(qint64 total, bool beforePaint);

    RowSource &m_source;
    ColumnDefinitions m_definitions;
    QStringList m_shown;
    std::vector<const ColumnDefinition *> m_shownDefinitions;
    std::vector<int> m_sourceColumns;              // per shown column, its index in the source's fields
    std::vector<std::array<int, 4>> m_shownColors; // per shown column, its colours (those of m_decorations)
    std::map<QString, Decoration> m_decorations;   // by upper-case field
    mutable std::deque<SourceRow> m_rows;          // the rows held, from m_first on
    mutable int m_first = 0;
    qint64 m_count = 0;
    bool m_countAfterPage = false;
    bool m_countPending = false;
    bool m_countEstimated = false; // the rows beyond those read are a guess
    quint64 m_countRound = 0;      // the reload whose count is queued
    QElapsedTimer m_pageShown;     // since the first page of that reload was shown
    int m_guessHold = 100;         // ms a guess waits for the count after the page was shown
    CountWorker m_counter;
    mutable SortWorker m_sorter;
    QPointer<QWidget> m_sortWindow;
    quint64 m_readRound = 0;            // counts the reads anew: one made within another's wait overtakes it
    mutable bool m_rowsAwaited = false; // rows were asked for before the ids of every row were in
    mutable bool m_idsFailed = false;   // the worker's read of them failed: the list reads them itself
    int m_pageSize = 100;
    int m_windowPages = 10;
    CellFormatter m_formatter = plainCellText;
    RowDecorator m_decorator;
    mutable const SourceRow *m_lookedRow = nullptr; // the row whose look m_look is
    mutable RowLook m_look;
    mutable Error m_lastError;
};

} // namespace tarvo::listext::ui
