#pragma once

#include "core/services/ReportServices.h"
#include "listext/RowSource.h"
#include "platform/data/FileManager.h"
#include "platform/data/TaskSession.h"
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
// cannot select in SQL are filtered in memory). It keeps nothing of the rows between reads: in an
// order no index serves its reader holds the ids of the order (ListReads) and reads by them.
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
    SortJob idsJob() override;
    std::function<void()> readyJob() const override;
    bool readsByIds() const override { return byIds() && !m_inMemory; }
    bool idsReadElsewhere() const override { return readsByIds() && m_view->readsElsewhere(); }
    bool idsAlways() const override { return m_largeSets && !m_inMemory && m_view->readsElsewhere(); }
    bool idsAreTheList() const override { return m_largeSets; }
    bool endsByIndex() const override { return readsByIds() && listIndexServes(*m_view); }
    QVariantList selection() const override { return m_view->selectionKey(); }
    Result<WriteMark> writeMark() override { return m_view->writeMark(); }
    Result<BegunMark> beginMark() override;
    Result<WriteMark> finishMark(const BegunMark &begun) override;
    Result<std::vector<qint64>> orderIds() override;
    Result<std::vector<SourceRow>> rowsByIds(const std::vector<qint64> &ids, qint64 from, qint64 to) override;
    Result<void> setFilter(const QString &expression) override;
    QString filter() const override { return m_filter; }
    // A copy whose view reads only these fields and those of its order (and every field while a
    // filter runs in memory): its records are partial, for reading only.
    std::unique_ptr<RowSource> narrowed(const QStringList &fields) const override;
    // A copy that reads through a task session of its own (data::TaskSession), which it holds.
    std::shared_ptr<RowSource> pageReader() const override;
    std::unique_ptr<data::StatementStop> statementStop(WorkerStop &stop) override;

  private:
    // The view's order for the keys, ties broken by the list's own key; an error for a field the
    // file does not hold.
    Result<std::pair<std::vector<data::KeyComponent>, bool>> orderOf(const std::vector<SortKey> &keys) const;
    // The sort job that reads the ids of this view's rows in its order; empty where a list index
    // gives its first page at once.
    SortJob jobOf(const data::View &view);
    // Whether a list index gives the view's order: its first and last pages come at once.
    bool listIndexServes(const data::View &view) const;
    // Whether a declared key's index gives this order.
    bool keyServes(const std::vector<data::KeyComponent> &order, bool caseInsensitive) const;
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

    // A worker's copy: the session it reads through, held here; it goes after the view and the
    // manager that read through it.
    std::optional<data::TaskSession> m_task;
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
};

} // namespace tarvo::listext
