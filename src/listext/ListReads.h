#pragma once

#include "listext/RowSource.h"

#include <memory>
#include <optional>
#include <vector>

namespace tarvo::listext {

// The ids of every row of a list in its order, as they stood at a write mark.
struct OrderIds {
    std::vector<qint64> ids;
    QVariantList selection; // the source's rows and order they were read for
    WriteMark mark;         // the write mark of the table before they were read
};

// The reads of a list as its loader makes them. A source that pages by the ids of its order (a
// header sort no index serves) is read by ids held here: read once, and read again when another
// writer's change or a change of the source's rows or order made them stale. The source keeps
// nothing between reads; its first and last pages are read by keyset until the ids are wanted.
// A copy for a worker (forWorker) reads with a copy of the source: by the ids it was handed while
// they stand, or, where none were held or they went stale, by ids it reads once on its own
// connection and hands back (readIds).
class ListReads {
  public:
    explicit ListReads(RowSource &source) : m_source(&source) {}

    // A copy that reads with `reader` on another thread and touches nothing of this one. `begun`:
    // the write mark begun on this thread (RowSource::beginMark) where the list pages by ids; the
    // copy finishes it on its own connection (settle).
    ListReads forWorker(RowSource &reader, std::optional<RowSource::BegunMark> begun) const;
    // On the worker, before the copy reads: finishes its write mark, and forgets the ids it was
    // handed when they do not stand at it (another writer changed the list since, or the rows or
    // order read differ). Ids it reads itself then stand for that mark, taken before they were
    // read; none are handed back without a mark, and the ids handed are read by unchecked.
    Result<void> settle();
    // The ids a copy for a worker read itself; null when it read none.
    std::shared_ptr<const OrderIds> readIds() const { return m_read; }

    Result<std::vector<SourceRow>> rowsAfter(const SourceRow *anchor, int n);
    Result<std::vector<SourceRow>> rowsBefore(const SourceRow *anchor, int n);
    Result<std::vector<SourceRow>> rowsAt(qint64 key, int n);
    Result<qint64> position(const SourceRow &row);
    Result<std::optional<SourceRow>> skip(const SourceRow *anchor, qint64 distance, bool forward);
    Result<qint64> count();
    // Whether reading the first page needs the count first: always when the ids are held.
    bool countsBeforePage();

    // The ids held, stale or not.
    const std::shared_ptr<const OrderIds> &ids() const { return m_ids; }
    // Whether the list pages by the ids of its order.
    bool pagesByIds() const { return m_source->readsByIds(); }
    // The ids of the order as they stand, read here when none held stand (null: the list reads by
    // keyset), and the rows at positions [from, to) among them: a copy for a worker that found
    // the ids it was handed out of date reads the rows it holds and asks for by their positions.
    Result<std::shared_ptr<const OrderIds>> standingIds();
    Result<std::vector<SourceRow>> rowsAtPositions(qint64 from, qint64 to);
    // The ids of every row a job read on a worker: kept when the source still reads the rows and
    // order the job read. They are newer than any held: the job began after those were read.
    void takeIds(std::vector<qint64> ids, const RowSource::SortJob &job);
    // The ids of the first page a job sorted: that page is read by them while nothing is written.
    void takeFirstPage(std::vector<qint64> ids, const RowSource::SortJob &job);
    // Ids a copy for a worker read: held when the ids held are still those it was handed (none, or
    // stale ones) and the source reads the same rows.
    void adopt(std::shared_ptr<const OrderIds> ids, const std::shared_ptr<const OrderIds> &handed);
    // Forgets every id held: the rows may have changed, or the source's order or filter did.
    void drop();

  private:
    // The ids of the order: those held while they stand, else read here; null when the source
    // reads by keyset.
    Result<const OrderIds *> current();
    // Whether the ids held stand at the mark: of the rows and order the source reads now, and
    // nothing written since (or kept up by the worker, for a filter too large to use here).
    bool stands(const WriteMark &mark) const;
    // The index of the row in the ids; -1 when it is not among them.
    qint64 indexOf(const OrderIds &ids, qint64 rowId) const;
    Result<std::vector<SourceRow>> byIds(const std::vector<qint64> &ids, qint64 from, qint64 to);
    Result<std::vector<SourceRow>> rowsFrom(const SourceRow *anchor, int n, bool forward);
    void keepFirstPage(const std::vector<SourceRow> &rows, WriteMark mark);

    RowSource *m_source;
    std::shared_ptr<const OrderIds> m_ids;
    qint64 m_hint = 0; // the index of the row last read by the ids
    // The ids came from a worker that reads them again when another writer changed the list (the
    // loader's keepUp): under a filter too large for this thread they are not read again here.
    bool m_fromWorker = false;
    // A copy for a worker: the mark begun for it, the mark it finished, and the ids it read.
    bool m_worker = false;
    std::optional<RowSource::BegunMark> m_begun;
    std::optional<WriteMark> m_workerMark;
    std::shared_ptr<const OrderIds> m_read;
    // The row ids of the first page read by keyset before the ids of every row (its positions
    // come without them), and the write mark before it.
    std::vector<qint64> m_firstPage;
    WriteMark m_firstPageMark;
    // The ids of the first page as a sort job read them, for the rows and order it read.
    std::vector<qint64> m_givenFirstPage;
    QVariantList m_givenSelection;
    WriteMark m_givenMark;
};

} // namespace tarvo::listext
