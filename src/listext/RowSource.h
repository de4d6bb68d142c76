#pragma once

#include "listext/XploreSort.h"
#include "platform/data/CountJob.h"
#include "platform/data/StatementStop.h"
#include "platform/runtime/Result.h"

#include <QStringList>
#include <QVariant>

#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tarvo::listext {

// The write mark of what a source reads (data::TableMarks): it moves when a write to its table
// commits, and with nothing else.
using WriteMark = std::pair<qint64, qint64>;

// One row of a row source: its values in the order of the source's fields, and what the source
// needs to go on reading after it (a record, a key, an index: the source's own business).
struct SourceRow final {
    QVariantList values;
    std::any anchor;
};

// Reads rows one after another, from the first to the last, without going back.
class RowReader {
  public:
    virtual ~RowReader() = default;
    // The next row; false at the end.
    virtual Result<bool> next(SourceRow &row) = 0;
};

// The rows a list shows: one file in an order, narrowed by a filter, read a page at a time
// either way from a row seen (keyset paging), so that no list ever holds a whole file.
class RowSource {
  public:
    virtual ~RowSource() = default;

    // The identities of the values of each row (field names such as "BUG:Status").
    virtual QStringList fields() const = 0;
    // Up to n rows after the anchor row (from the first row when anchor is null), in order.
    virtual Result<std::vector<SourceRow>> rowsAfter(const SourceRow *anchor, int n) = 0;
    // Up to n rows before the anchor row (the last n rows when anchor is null), in order.
    virtual Result<std::vector<SourceRow>> rowsBefore(const SourceRow *anchor, int n) = 0;
    // What stays the same of a row while the list is read again: the row it was read from.
    virtual qint64 rowKey(const SourceRow &row) const = 0;
    // Up to n rows from the row of that key at its place now (the row first, unless the filter
    // no longer lets it through); RowGone when the row no longer exists.
    virtual Result<std::vector<SourceRow>> rowsAt(qint64 key, int n) = 0;
    // Up to n rows from the first whose leading sort values are at or after these (the first
    // value for the first sort component the list does not hold to one value).
    virtual Result<std::vector<SourceRow>> locate(const QVariantList &leading, int n) = 0;
    // The number of rows before the row: its position in the list.
    virtual Result<qint64> position(const SourceRow &row) = 0;
    // The row `distance` rows after the anchor (after the start when null), or before it (before
    // the end), reached without keeping the rows between; nothing when the list ends first.
    virtual Result<std::optional<SourceRow>> skip(const SourceRow *anchor, qint64 distance, bool forward);
    // The number of rows in the current order and filter.
    virtual Result<qint64> count() = 0;
    // Whether reading the first page needs the count first (it chooses how the page is read, or
    // costs nothing then); a list that counts after it shows its first page counts first then.
    virtual bool countsBeforePage() { return true; }
    // count() as a job that runs on a worker and touches nothing of the source; empty when only
    // the calling thread can count. counted() takes the job's answer back.
    virtual data::CountJob countJob() { return {}; }
    virtual void counted(qint64 rows) { (void)rows; }
    // An empty order means the source's own order.
    virtual Result<void> setOrder(const std::vector<SortKey> &keys) = 0;
    // What an order that no index serves reads for its pages, as a job for a worker that touches
    // nothing of the source: the row ids of the list in that order, of its first `limit` rows (a
    // top-N sort, for the first page) or of every row (limit < 0). The worker keeps its connection
    // of the store between its reads and closes it when it ends; a stop of its task stops the read
    // under way (run then fails). Empty where an index serves the order or only the calling thread
    // can read the list. The job says which rows and order it reads (selection()) and the write
    // mark its ids stand for: the caller keeps them and hands them back to rowsByIds().
    struct SortJob {
        std::function<Result<std::vector<qint64>>(WorkerStop &stop, qint64 limit)> run;
        QVariantList selection;
        WriteMark before; // the write mark until the job read one (none: no mark is 0)
        // The table's mark as the job began to read, on its connection (0: not read yet).
        std::shared_ptr<std::atomic<qint64>> commits;
        explicit operator bool() const { return bool(run); }
        // The write mark the job's ids stand for.
        WriteMark mark() const
        {
            WriteMark m = before;
            if (const qint64 seen = commits ? commits->load() : 0; seen != 0)
                m.first = seen;
            return m;
        }
    };
    virtual SortJob sortJob(const std::vector<SortKey> &keys)
    {
        (void)keys;
        return {};
    }
    // sortJob() for the order set now.
    virtual SortJob idsJob() { return {}; }
    // A task that readies a worker's thread for idsJob() (its connection opened): run there while
    // another read goes on, so that the ids that follow it wait for less. Empty where none helps.
    virtual std::function<void()> readyJob() const { return {}; }
    // Whether the list in its order pages by the ids of every row (a header sort no index serves,
    // a filter too large for this thread): its reader holds them and reads by rowsByIds().
    virtual bool readsByIds() const { return false; }
    // Whether it does, and another thread can read those ids (idsJob()).
    virtual bool idsReadElsewhere() const { return false; }
    // Whether the rows are read only by the ids a worker reads, even of a short list: the filter
    // is too costly to use on the window's thread.
    virtual bool idsAlways() const { return false; }
    // Whether a list that pages by ids reads its first and last pages by an index without them
    // (rowsAfter and rowsBefore with no anchor), at once: a far end is read so, not by every id.
    virtual bool endsByIndex() const { return false; }
    // Whether the ids are the list itself: a row not among them is not in it.
    virtual bool idsAreTheList() const { return false; }
    // What decides which rows are read, and in which order: the same while the ids read stand.
    virtual QVariantList selection() const { return {}; }
    // The write mark of what the source reads, read on the calling thread's connection.
    virtual Result<WriteMark> writeMark() { return WriteMark{}; }
    // writeMark() for a read by a pageReader() on its thread: begun here, and finished by the
    // reader on its own connection before it reads (finishMark). A source that reads a table
    // runs no statement here.
    struct BegunMark {
        WriteMark mark;
        bool finishedThere = false; // the reader takes the rest of the mark
    };
    virtual Result<BegunMark> beginMark();
    virtual Result<WriteMark> finishMark(const BegunMark &begun) { return begun.mark; }
    // The ids of every row in the current order and filter, read here.
    virtual Result<std::vector<qint64>> orderIds();
    // The rows of ids[from, to) in that order; the ids are the list's as they stand (their write
    // mark checked by the caller), so that they are read by id alone.
    virtual Result<std::vector<SourceRow>> rowsByIds(const std::vector<qint64> &ids, qint64 from, qint64 to);
    // A filter expression in the runtime's expression language; empty means no filter.
    virtual Result<void> setFilter(const QString &expression) = 0;
    virtual QString filter() const = 0;

    // A copy of the source as it reads now (its file, order and filter) that reads on another
    // thread's connection of the same store and touches nothing of this source: a worker reads the
    // pages of a list with it. Null where only the calling thread can read the list (rows held in
    // memory, a filter that runs in memory).
    virtual std::shared_ptr<RowSource> pageReader() const { return nullptr; }
    // While it lives, a stop of the worker's task stops the statement the source runs on the
    // calling thread's connection (data::StatementStop); null where the source reads no store, or
    // its connection does not open (its reads then fail by themselves).
    virtual std::unique_ptr<data::StatementStop> statementStop(WorkerStop &stop)
    {
        (void)stop;
        return nullptr;
    }

    int fieldIndex(const QString &field) const;

    // The same rows, in the same order and filter, with only these fields in each row (in this
    // order), for a reader that needs no others and reads faster without them; null when the
    // source reads no faster so.
    virtual std::unique_ptr<RowSource> narrowed(const QStringList &fields) const
    {
        (void)fields;
        return nullptr;
    }
};

// The error code of rowsAt when the row no longer exists.
constexpr int RowGone = 35;

// Reads every row of a source from the start, a page at a time.
std::unique_ptr<RowReader> readAllRows(RowSource &source, int pageSize = 200);

} // namespace tarvo::listext
