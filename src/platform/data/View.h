#pragma once

#include "platform/data/CountJob.h"
#include "platform/data/FileDecl.h"
#include "platform/data/Record.h"
#include "platform/data/RecordReader.h"
#include "platform/data/SqlCondition.h"
#include "platform/runtime/Result.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tarvo::data {

class Connection;
class FileManager;

// The records of one file in one key's order, narrowed by a range on the key's leading
// components, an SQL filter and an in-memory predicate. Rows are read a page at a time from a
// position (keyset: the key values of the last row seen, the row id breaking ties), never by
// offset and never the whole file at once.
class View final {
  public:
    // A declared key by name ("BUG:KeyPrgIDID"); a dynamic key takes its order from setOrder().
    View(FileManager &file, const QString &keyName);
    // An order given at run time (a dynamic index).
    View(FileManager &file, std::vector<KeyComponent> order, bool caseInsensitive = false);
    // A copy that reads through another manager of the same file (another session's: a worker's
    // task's own, TaskSession).
    View(const View &view, FileManager &file);

    FileManager &file() const { return *m_file; }
    // False when the key is unknown or a component names no field.
    bool isValid() const { return m_valid; }

    // The order ends in the row id, which breaks ties, unless its components hold every field of
    // a declared unique key.
    void setOrder(std::vector<KeyComponent> order, bool caseInsensitive = false);
    const std::vector<KeyComponent> &order() const { return m_order; }
    bool caseInsensitive() const { return m_caseInsensitive; }
    // Reads only these fields ("BUG:Status") and those of the order; an empty list reads every
    // field. The records returned are then partial: the other fields hold their empty value, not
    // the stored one. They are for reading only, never for writing back (the file manager refuses
    // them), and a predicate sees only the fields read. False, and nothing changed, when a name
    // is not a field of the file.
    bool setColumns(const QStringList &fieldNames);
    // Reads the key's order backwards.
    void setReversed(bool reversed);
    // Only rows whose first key components equal these values, and optionally whose next
    // component lies from `first` to `last` in the key's order (a descending component runs
    // from the higher value to the lower); an invalid QVariant leaves that end open.
    void setRange(const QVariantList &equal, const QVariant &first = {}, const QVariant &last = {});
    // The filter's fixed columns, like the range's equal components, are left out of the
    // position when they lead the key: an anchor is taken to hold their values.
    void setFilter(const SqlCondition &filter);
    const SqlCondition &filter() const { return m_filter; }
    void setPredicate(std::function<bool(const Record &)> predicate);

    // Up to n rows after (or before) the anchor's place in the order, in view order; no anchor
    // means from the start (or the end). An anchor without a row id (a record filled only with
    // key values) stands just before all rows with those key values.
    Result<std::vector<Record>> rowsAfter(const Record *anchor, int n, bool inclusive = false);
    Result<std::vector<Record>> rowsBefore(const Record *anchor, int n, bool inclusive = false);
    // The same rows as rowsAfter (rowsBefore), handed to `row` as the values of readFields()
    // without building records, nearest to the anchor first; the number of rows.
    Result<qint64> valuesAfter(const Record *anchor, int n, const RecordReader::RowValues &row,
                               bool inclusive = false);
    Result<qint64> valuesBefore(const Record *anchor, int n, const RecordReader::RowValues &row);
    // Every row of the range and filter handed to `row` as valuesAfter does, but in whatever order
    // the store reads them fastest: with no order asked, an index that serves the filter and holds
    // the fields read is all it reads.
    Result<qint64> valuesInAnyOrder(const RecordReader::RowValues &row);
    // Up to n rows from the first whose leading components are at or after these values, in view
    // order. The values stand for the components from the first that the range and the filter do
    // not hold to one value (those a list's locator searches).
    Result<std::vector<Record>> rowsFrom(const QVariantList &leading, int n);
    // The number of rows before the anchor's place: the position of its row in the view.
    Result<qint64> countBefore(const Record &anchor);
    // The row `distance` rows after the anchor's place (after the start without an anchor), or
    // before it (before the end), found by one statement that passes the rows between without
    // reading them out: the database may pass them on an index that holds what the filter and
    // the order need, reading no table row for them. Nothing when the view ends first. An error
    // for a view with a predicate, whose rows only a walk can count.
    Result<std::optional<Record>> skip(const Record *anchor, qint64 distance, bool forward);
    // The fields each row reads, ascending: those of setColumns() and of the order. Empty: every
    // field.
    const std::vector<int> &readFields() const { return m_read; }
    Result<std::optional<Record>> first();
    Result<std::optional<Record>> last();
    Result<qint64> count();
    // The count of count() as a job for a worker: it counts on that thread's connection of the same
    // store, which it leaves open for the next job, and touches nothing of the view, so the caller
    // may show a page meanwhile. Empty when only this connection can count (a
    // predicate, or value sets made on it). countedElsewhere() hands the job's answer back.
    CountJob countJob();
    void countedElsewhere(qint64 rows);
    // The rows of the range and filter as last counted (here or by a job), -1 when not counted
    // since they changed. The database may have changed since: a hint, not a count.
    qint64 countedRows() const { return m_counted; }
    // Whether a copy of the view reads the same rows on another thread's connection: not with a
    // predicate, which runs here (value sets are made on that connection as it reads).
    bool readsElsewhere() const { return m_valid && !m_predicate; }
    // Whether the first page is read another way once the rows are counted: with a list index
    // that walks the order, a page of a range counted large walks it (OrderIndex).
    bool pageWantsCount();

    // The row ids of every row in view order, read at once: a list sorted in an order no index
    // serves keeps them and pages through them, instead of sorting the range again per page.
    // An error for a view with a predicate. With a limit, only the ids of the first `limit` rows:
    // the database keeps the best rows as it reads (a top-N sort) instead of sorting them all.
    Result<std::vector<qint64>> rowIds(qint64 limit = -1);
    // rowIds() of a copy of the view as a job for a worker, on that thread's connection of the
    // store, which stays open for the job's next read (the worker closes it when it ends); a stop of
    // the worker's task stops the read under way (run then fails). Empty where countJob() is.
    // `commits`: the write mark of the view's table (TableMarks) as the job's first read began, on
    // the job's connection; 0 until then.
    struct IdsJob {
        std::function<Result<std::vector<qint64>>(WorkerStop &stop, qint64 limit)> run;
        std::shared_ptr<std::atomic<qint64>> commits;
        explicit operator bool() const { return bool(run); }
    };
    IdsJob rowIdsJob() const;
    // A task for a worker that opens its thread's connection of the store and has the server plan
    // a read of the file, so that the thread's first read does not wait for either: a new
    // PostgreSQL connection reads the table's and its indexes' catalogue as it first plans a read
    // of them. Empty where rowIdsJob() is and where the store plans nothing apart.
    std::function<void()> warmJob() const;
    // The rows of these ids that the range and filter let through, in the order of `ids` (a row
    // gone since is left out), as records or as the values of readFields(). Ids that are the view's
    // rows as they stand (current: read for this selection with nothing written since) are read by
    // their ids alone, so that the filter's value sets are not made on this thread's connection.
    Result<std::vector<Record>> rowsOfIds(const std::vector<qint64> &ids, bool current = false);
    Result<qint64> valuesOfIds(const std::vector<qint64> &ids, const RecordReader::RowValues &row,
                               bool current = false);
    // What decides which rows the view reads and in which order: equal as long as it reads the
    // same rows in the same order.
    QVariantList selectionKey() const;
    // The write mark of the view's table (TableMarks), read on this thread's connection: it moves
    // when a write to the table commits, whoever wrote it, and with nothing else. The second
    // number is 0.
    Result<std::pair<qint64, qint64>> writeMark();
    // writeMark() for a read of a copy of the view on another thread's connection: begun here
    // without a statement, and taken by the copy on its connection before it reads
    // (finishWriteMark).
    struct BegunMark {
        std::pair<qint64, qint64> mark;
        bool commitsThere = false; // the mark is still to be taken
    };
    Result<BegunMark> beginWriteMark();
    Result<std::pair<qint64, qint64>> finishWriteMark(const BegunMark &begun);

    // The SQL of a forward page without anchor, for checks and benchmarks.
    QString pageSql(int n) const;

  private:
    struct Term {
        int field = -1; // -1: the row id
        QString expression;
        bool descending = false;
    };

    void build();
    // The file opened and the filter's value sets made on its connection.
    Result<void> opened();
    bool orderIsUnique() const;
    void chooseFields();
    // The range and the filter, or this filter in place of the view's.
    QString whereBase(QVariantList &params, const SqlCondition *filter = nullptr) const;
    int fixedPrefix() const;
    // anchorTerms: how many of the position's components the anchor holds (-1: all of them).
    QString keysetCondition(const Record &anchor, bool forward, bool inclusive, QVariantList &params,
                            int anchorTerms = -1) const;
    QString orderBy(bool forward) const;
    Result<std::vector<Record>> fetch(bool forward, const Record *anchor, bool inclusive, int n,
                                      int anchorTerms = -1);
    QString batchSql(bool forward, const Record *anchor, bool inclusive, int n, QVariantList &params,
                     int anchorTerms = -1) const;
    Result<std::vector<Record>> fetchBatch(bool forward, const Record *anchor, bool inclusive, int n,
                                           int anchorTerms = -1);
    Result<qint64> readValues(bool forward, const Record *anchor, bool inclusive, int n,
                              const RecordReader::RowValues &row);
    Result<qint64> countWhere(const QString &where, const QVariantList &params);
    // The SELECT of the rows of these ids, within the range and filter unless they are current.
    QString idsSql(const std::vector<qint64> &ids, QVariantList &params, bool current) const;
    // Rows the predicate keeps: of the whole view, or before the place.
    Result<qint64> countMatching(const Record *before);

    // " INDEXED BY ..." where walking the order's list index fills a page of n rows sooner than
    // the planner's choice, for the rows last counted; empty otherwise.
    QString indexedBy(int n) const;
    // Looks once per order for the list index that walks it (OrderIndex).
    Result<void> lookUpWalk();
    // " INDEXED BY ..." naming the smallest key index that holds every column the range, the
    // filter and the order read, where passing `distance` rows on it (and sorting them) reads less
    // than walking the order's index, which reads each row passed from the table; empty otherwise,
    // and on a store whose planner weighs this itself.
    Result<QString> skipIndex(qint64 distance);
    // The row id `distance` rows on, as one statement that merges a key index's range per value
    // where the filter holds a column to a few numbers and the key leads with that column, then
    // the order, and holds every column the filter reads: the rows passed are read from the index
    // alone, none from the table. Empty where no key fits (ViewSkipRanges.cpp). `orderAsWhole`:
    // the store orders the merged arms as a whole (SqlDialect::ordersCompoundAsWhole).
    QString mergedSkip(const Record *anchor, bool forward, bool orderAsWhole, QVariantList &params) const;

    FileManager *m_file; // never null
    bool m_valid = true;
    bool m_walkLooked = false;
    QString m_walkIndex;
    qint64 m_tableRows = 0;
    qint64 m_counted = -1; // the rows of the range and filter at the last count, -1 when changed since
    bool m_caseInsensitive = false;
    bool m_unique = false;
    bool m_reversed = false;
    std::vector<KeyComponent> m_order;
    std::vector<Term> m_terms;  // key order, the row id last unless the key is unique
    std::vector<int> m_columns; // the fields asked for; empty: every field
    std::vector<int> m_read;    // the fields read, ascending; empty: every field
    QVariantList m_rangeEqual;
    QVariant m_rangeLow;
    QVariant m_rangeHigh;
    SqlCondition m_filter;
    const Connection *m_setsMadeOn = nullptr; // the connection the filter's value sets were made on
    std::function<bool(const Record &)> m_predicate;
};

} // namespace tarvo::data
