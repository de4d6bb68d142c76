#pragma once

#include "core/services/ReportServices.h"
#include "listext/RowSource.h"
#include "platform/data/FileManager.h"
#include "platform/data/View.h"
#include "platform/data/expr/NameTable.h"

#include <QHash>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

namespace tarvo::listext {

// The rows of one data file for a list: a data-layer view in a key's order, read a page at a
// time after the last row seen. The list's own filter and the column filters are both
// expressions of the runtime's language, joined by AND and compiled to SQL (rows an expression
// cannot select in SQL are filtered in memory).
class ViewRowSource final : public RowSource {
  public:
    // Every field of the file, named "PRE:Field", in the key's order; without a key name, in the
    // order the records were added.
    ViewRowSource(data::FileManager &file, const QString &keyName);

    // The list's own filter, always applied; an error when it cannot be read.
    Result<void> setBaseFilter(const QString &expression);
    // A shown column that is no field of the file but follows one (the icon of a value): ordering
    // by the column orders by that field.
    void setOrderField(const QString &column, const QString &field)
    {
        m_orderFields[column.toUpper()] = field;
    }
    // The values of bound names such as SecP, known to both filters.
    data::expr::NameTable &names() { return m_names; }
    data::View &view() { return *m_view; }
    // The rows as the list shows them now, as values: the file, the order, the filter and its
    // names; for a reader that makes a view of its own (a print).
    core::ReportRows reportRows() const;

    QStringList fields() const override { return m_fields; }
    Result<std::vector<SourceRow>> rowsAfter(const SourceRow *anchor, int n) override;
    Result<std::vector<SourceRow>> rowsBefore(const SourceRow *anchor, int n) override;
    qint64 rowKey(const SourceRow &row) const override;
    Result<std::vector<SourceRow>> rowsAt(qint64 key, int n) override;
    Result<std::vector<SourceRow>> locate(const QVariantList &leading, int n) override;
    Result<qint64> position(const SourceRow &row) override;
    Result<std::optional<SourceRow>> skip(const SourceRow *anchor, qint64 distance, bool forward) override;
    Result<qint64> count() override;
    bool countsBeforePage() override;
    data::CountJob countJob() override;
    void counted(qint64 rows) override;
    Result<void> setOrder(const std::vector<SortKey> &keys) override;
    SortJob sortJob(const std::vector<SortKey> &keys) override;
    void sortedFirstPage(std::vector<qint64> ids) override;
    void sorted(std::vector<qint64> ids) override;
    bool idsWanted() override;
    bool idsAlways() const override { return m_largeSets && !m_inMemory && m_view->readsElsewhere(); }
    SortJob idsJob() override;
    Result<void> setFilter(const QString &expression) override;
    QString filter() const override { return m_filter; }
    // A copy whose view reads only these fields and those of its order (and every field while a
    // filter runs in memory): its records are partial, for reading only.
    std::unique_ptr<RowSource> narrowed(const QStringList &fields) const override;
    std::shared_ptr<RowSource> pageReader() const override;
    void dropKept() override
    {
        m_sorted.reset();
        m_firstPage.clear();
        m_givenFirstPage.clear();
    }

  private:
    // The row ids of the whole list in a header sort's order that no key serves, read once: pages
    // are read by id from them, so that paging on does not sort the range again for every page.
    struct SortedIds {
        std::vector<qint64> ids;
        QVariantList selection; // the view's rows and order they were read for
        std::pair<qint64, qint64> mark;
    };
    // The sorted ids, read again when the view's rows or order changed or the database was
    // written since; null when the list is read by keyset (an order a key serves, a filter in
    // memory).
    Result<const SortedIds *> sortedIds();
    // The index of the row in the sorted ids; -1 when it is not among them.
    qint64 sortedIndex(const SortedIds &sorted, qint64 rowId) const;
    // The rows from index `from` up to `to` (exclusive) of these ids in order. The ids are the
    // list's as they stand (their write mark checked), so they are read by id alone: a filter's
    // large value set (the tagged rows) is then made only where the ids were read, off this thread.
    Result<std::vector<SourceRow>> sortedRows(const std::vector<qint64> &sorted, qint64 from, qint64 to);
    // The view's order for the keys, ties broken by the list's own key; an error for a field the
    // file does not hold.
    Result<std::pair<std::vector<data::KeyComponent>, bool>> orderOf(const std::vector<SortKey> &keys) const;
    // The sort job that reads the ids of this view's rows in its order; empty where a list index
    // gives its first page at once.
    SortJob jobOf(const data::View &view);
    // Whether a declared key's index gives this order.
    bool keyServes(const std::vector<data::KeyComponent> &order, bool caseInsensitive) const;
    // Whether the list pages by the ids of every row in its order, and another thread may read them.
    bool idsReadElsewhere() const { return byIds() && !m_inMemory && m_view->readsElsewhere(); }
    // Whether the rows are read by the ids of the list's order: in a header sort no index serves,
    // and under a filter whose value sets are too large to make on the window's connection (the
    // tagged rows of a search): a worker reads the ids with the sets, the rows come by id alone.
    bool byIds() const { return m_keepSorted || m_largeSets; }
    // Where each of the row's fields stands among the fields the view reads, and whether that
    // is its last use (a value asked for twice is copied before it is moved).
    void valuePositions(std::vector<size_t> &positions, std::vector<bool> &lastUse) const;

    // The list's own filter and the other filter, joined by AND.
    QString joinedFilter() const;
    Result<void> applyFilters();
    // True when rows are read as plain values, without a record each.
    bool readsValuesOnly() const;
    // Rows read as values, nearest to the anchor first as the view hands them, returned in order.
    Result<std::vector<SourceRow>> valueRows(bool forward, const data::Record *anchor, int n, bool inclusive);
    std::vector<SourceRow> recordRows(std::vector<data::Record> records) const;
    // Rows in either direction from an anchor row.
    Result<std::vector<SourceRow>> rowsFromAnchor(const SourceRow *anchor, int n, bool forward);
    // The anchor's place in the order: its own record, or one made in `storage`.
    Result<const data::Record *> placeOfAnchor(const SourceRow &anchor, std::optional<data::Record> &storage);
    // A record that stands in the place in the order of a row read as values.
    Result<data::Record> placeOf(const SourceRow &row, qint64 rowId);
    // A record with the row's values at the first and last row of a page read as values, where the
    // next page either way starts.
    data::Record pageEdge(const SourceRow &row, const std::vector<size_t> &orderOnly,
                          std::vector<QVariant> orderValues) const;

    data::FileManager &m_file;
    std::unique_ptr<data::View> m_view;
    QString m_keyName;
    QStringList m_fields;
    std::vector<int> m_fieldIndexes; // the record field of each of m_fields; empty: all in order
    bool m_inMemory = false;         // a filter runs as a predicate over whole records
    data::expr::NameTable m_names;
    QString m_baseFilter;
    QString m_filter;
    QHash<QString, QString> m_orderFields; // by upper-cased column
    bool m_keepSorted = false;
    // A filter's value sets of this many values or more are made only where the ids are read.
    static constexpr qint64 kLargeSet = 10000;
    bool m_largeSets = false;
    std::shared_ptr<const SortedIds> m_sorted;
    mutable qint64 m_sortedHint = 0; // the index of the row last read from the sorted ids
    // The row ids of the first page of a header sort, read by keyset before the sorted ids (as is
    // its last page): the range is read once without sorting all of it. The sorted ids are read
    // when the list moves on from either.
    std::vector<qint64> m_firstPage;
    std::pair<qint64, qint64> m_firstPageMark; // the database's write mark when it was read
    // The row ids of a header sort's first page as a sort job read them, and the database's write
    // mark before it: the first page is read by them while the mark stands.
    std::vector<qint64> m_givenFirstPage;
    std::pair<qint64, qint64> m_givenFirstPageMark;
    // The rows and order a sort job reads, and the write mark before it: sorted() keeps its ids
    // when the view reads those rows in that order then.
    std::optional<std::pair<QVariantList, std::pair<qint64, qint64>>> m_sortJobPlace;
    // The store's commit mark as that job read the ids (0: none told; the mark above holds).
    std::shared_ptr<std::atomic<qint64>> m_sortJobCommits;
    // The write mark the ids of that job stand for.
    std::pair<qint64, qint64> markOfJob() const;
    // A worker reads the ids of this list and reads them again when another writer changed it
    // (the loader's keepUp): ids found out of date are not read again here meanwhile, where a
    // filter too large for this connection would run whole.
    bool m_idsFromWorker = false;
    // A page reader on a worker: the ids it was given are the list's as the window asked for the
    // page (their write mark is the window's connection's, not its own), and it takes no mark.
    bool m_pageReader = false;
};

} // namespace tarvo::listext
