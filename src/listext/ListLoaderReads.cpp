// A list read anew: at its start, at a row it keeps, in a new order or under a new filter; a long
// list in an order no index serves has its first page sorted and the ids of every row read on the
// loader's reader.
#include "listext/ListLoader.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tarvo::listext {

namespace {

std::function<void(Loading)> &watcher()
{
    static std::function<void(Loading)> w;
    return w;
}

Error cancelledRead()
{
    return makeError(ListLoader::Cancelled, QStringLiteral("The sort was cancelled."));
}

} // namespace

void ListLoader::setWatcher(std::function<void(Loading what)> w)
{
    watcher() = std::move(w);
}

ListLoader::Watch ListLoader::watching()
{
    // Taken as a task is posted: a test that sets another meanwhile does not reach a task under way.
    const std::function<void(Loading)> w = watcher();
    return [w](Loading what) {
        if (w)
            w(what);
    };
}

Worker &ListLoader::reader()
{
    if (!m_reader)
        m_reader = std::make_unique<Worker>(QStringLiteral("ListReader"));
    return *m_reader;
}

void ListLoader::overtake()
{
    // A place known at once is of the list as it was read then.
    m_known.reset();
    // A header sort not yet shown is what the user asked for: the read that overtakes it reads
    // in that order.
    if (m_awaited && m_awaited->purpose == Purpose::Order && m_rowsState == RowsState::Sorting) {
        const std::vector<SortKey> keys = m_awaited->keys;
        stopSorted();
        const bool ordered = bool(m_source.setOrder(keys));
        m_reads.drop();
        if (ordered)
            Q_EMIT reordered();
        else
            Q_EMIT orderCancelled();
        return;
    }
    stopSorted();
}

void ListLoader::stopSorted()
{
    if (m_reader)
        m_reader->cancel();
    m_awaited.reset();
    move(RowsEvent::Stop);
}

RowSource::SortJob ListLoader::workerJob()
{
    m_idsFailed = false;
    if (!m_workerReads || !m_reads.idsWanted())
        return {};
    // The list's length as known; a list that was short is counted now (its range, not sorted).
    if (m_length < longListRows() && !countPending() && !m_source.idsAlways()) {
        auto rows = m_source.count();
        if (!rows || rows.value() < longListRows())
            return {};
    }
    return m_source.idsJob();
}

void ListLoader::startSorted(RowSource::SortJob job, int pageRows, Pending pending)
{
    // Its answers carry its id: any other's are dropped from here on. What the job reads and the
    // mark its ids stand for go with them.
    pending.request = newRequest();
    pending.job = job;
    pending.job.run = nullptr;
    m_awaited = pending;
    // A page asked for of the list as it is read until now is of no use either.
    m_page.reset();
    m_asked = -1;
    if (pageRows > 0)
        move(RowsEvent::Sort);
    else
        move(pending.purpose == Purpose::Place ? RowsEvent::ReadIdsToPlace : RowsEvent::ReadIds);
    const Worker::Reporter report = reader().reporter(this);
    reader().run(
        this,
        [this, job = std::move(job), pageRows, report, pending,
         watch = watching()](WorkerStop &stop) -> Result<std::vector<qint64>> {
            if (pageRows > 0) {
                watch(Loading::Sorting);
                Result<std::vector<qint64>> page = job.run(stop, pageRows);
                // A page that is not full is the whole list.
                const bool more = page && qint64(page->size()) >= pageRows;
                report([this, pending, page] { takeFirstPage(pending, page); });
                if (!more)
                    return page;
                if (stop.requested())
                    return cancelledRead();
            }
            watch(Loading::AwaitingIds);
            return job.run(stop, -1);
        },
        [this, pending](Result<std::vector<qint64>> ids) { takeAllIds(pending, std::move(ids)); });
}

void ListLoader::takeFirstPage(const Pending &pending, Result<std::vector<qint64>> ids)
{
    if (!awaited(pending))
        return;
    const quint64 answer = answerOf(*m_awaited);
    const bool more = ids && qint64(ids->size()) >= m_pageSize;
    // Where the row kept stands on the first page: a position alone is there when the page has it
    // (or is the whole list); a row kept that is not on the first page is found by the ids of
    // every row.
    int inFirstPage = -1;
    if (ids && pending.purpose == Purpose::Place) {
        if (pending.key >= 0) {
            const auto it = std::find(ids->begin(), ids->end(), pending.key);
            inFirstPage = it == ids->end() ? -1 : int(it - ids->begin());
        } else if (!ids->empty() && (!more || pending.fallbackRow < int(ids->size()))) {
            inFirstPage = std::clamp(pending.fallbackRow, 0, int(ids->size()) - 1);
        }
    }
    const bool toPlace = more && pending.purpose == Purpose::Place && inFirstPage < 0;
    move(!more ? RowsEvent::AllIn : toPlace ? RowsEvent::PageInToPlace : RowsEvent::PageIn);
    if (!more)
        m_awaited.reset();
    if (!ids) {
        // The worker could not sort: a new order keeps the old one and says why. A read anew
        // says why and shows no rows (those held are of the list as it was), until it is read
        // again; it is not read here instead.
        Q_EMIT readFailed(ids.error());
        if (pending.purpose == Purpose::Order) {
            Q_EMIT orderCancelled();
            return;
        }
        beginClearing();
        m_lastError = ids.error();
        endClearing();
        return;
    }
    switch (pending.purpose) {
    case Purpose::Order: {
        auto ordered = m_source.setOrder(pending.keys);
        m_reads.drop();
        if (!ordered) {
            stopSorted();
            Q_EMIT readFailed(ordered.error());
            Q_EMIT orderCancelled();
            return;
        }
        m_reads.takeFirstPage(std::move(ids).value(), pending.job);
        if (auto r = reorder(); !r)
            Q_EMIT readFailed(r.error());
        Q_EMIT reordered();
        return;
    }
    case Purpose::Place: {
        // A row on the first page is likely to stay there; elsewhere the ids of every row find it.
        m_reads.takeFirstPage(std::move(ids).value(), pending.job);
        if (toPlace)
            return;
        if (inFirstPage < 0) {
            if (auto r = placeNow(pending.key, pending.from, pending.fallbackRow, true); r)
                Q_EMIT placed(answer, r.value());
            else
                Q_EMIT readFailed(r.error());
            return;
        }
        if (auto r = readFirstPage(); !r) {
            Q_EMIT readFailed(r.error());
            return;
        }
        Q_EMIT placed(answer, m_length > 0 ? std::min(inFirstPage, length() - 1) : -1);
        return;
    }
    case Purpose::Reload:
        m_reads.takeFirstPage(std::move(ids).value(), pending.job);
        if (auto r = readFirstPage(); !r) {
            Q_EMIT readFailed(r.error());
            return;
        }
        Q_EMIT placed(answer, m_length > 0 ? 0 : -1);
        return;
    case Purpose::KeepUp:
        // Its ids alone are read again: no first page comes for it.
        return;
    }
}

void ListLoader::takeAllIds(const Pending &pending, Result<std::vector<qint64>> ids)
{
    if (!awaited(pending))
        return;
    const quint64 answer = answerOf(*m_awaited);
    m_awaited.reset();
    const bool placing = m_rowsState == RowsState::Placing;
    const bool waited = m_waitState == WaitState::RowsAwaited;
    move(RowsEvent::AllIn);
    // A failed read leaves the list to read them itself when it moves on. Ids the source did not
    // take (another writer made them stale meanwhile) are read again when rows ask for them.
    if (ids)
        m_reads.takeIds(std::move(ids).value(), pending.job);
    else
        m_idsFailed = true;
    if (placing) {
        if (auto r = placeNow(pending.key, pending.from, pending.fallbackRow, !m_reads.idsWanted()); r)
            Q_EMIT placed(answer, r.value());
        else
            Q_EMIT readFailed(r.error());
        return;
    }
    if (pending.purpose == Purpose::KeepUp && ids) {
        keptUp();
        return;
    }
    // The count still to come is the number of ids now, known here at once.
    if (countPending())
        (void)completeCount();
    if (waited)
        Q_EMIT rowsIn();
}

void ListLoader::cancelRead()
{
    if (!m_awaited || (m_rowsState != RowsState::Sorting && m_rowsState != RowsState::Placing))
        return;
    const Purpose purpose = m_awaited->purpose;
    stopSorted();
    // A new order not yet shown leaves the list as it was.
    if (purpose == Purpose::Order) {
        Q_EMIT orderCancelled();
        return;
    }
    // The rows of the list's new filter were not read: it shows none until it is read in another order.
    beginClearing();
    endClearing();
    Q_EMIT readCancelled();
}

void ListLoader::keepUp()
{
    if (m_cutLoose)
        return;
    // A page that failed to come is asked for again as the rows are shown after this move.
    m_pageFailed = false;
    if (m_rowsState != RowsState::Held)
        return;
    // Rows wait for the ids, or the rows held were read by ids that another writer's change has
    // made out of date: the ids are read again, and the rows with them.
    const bool waiting = m_waitState == WaitState::RowsAwaited;
    if (!waiting && (!m_workerReads || m_idsFailed || m_length == 0 ||
                     (m_length < longListRows() && !m_source.idsAlways()) || !m_reads.idsWanted()))
        return;
    if (RowSource::SortJob job = m_source.idsJob()) {
        startSorted(std::move(job), 0, Pending(Purpose::KeepUp));
        return;
    }
    // No read of them can start: the rows that waited are read here as they are painted again.
    m_idsFailed = true;
    if (waiting) {
        move(WaitEvent::RowsIn);
        Q_EMIT rowsIn();
    }
}

void ListLoader::keptUp()
{
    // The ids are in: counting and reading the held rows again reads by them alone.
    auto n = m_reads.count();
    if (!n) {
        Q_EMIT readFailed(n.error());
        return;
    }
    const int to = int(std::min<qint64>(n.value(), std::numeric_limits<int>::max()));
    const int first = std::clamp(m_first, 0, std::max(to - 1, 0));
    const int held = std::max(int(m_rows.size()), m_pageSize);
    std::vector<SourceRow> rows;
    if (to > 0) {
        auto at = m_reads.skip(nullptr, first + 1, true);
        if (!at) {
            Q_EMIT readFailed(at.error());
            return;
        }
        if (at->has_value()) {
            rows.push_back(std::move(**at));
            auto more = m_reads.rowsAfter(&rows.back(), held - 1);
            if (!more) {
                Q_EMIT readFailed(more.error());
                return;
            }
            for (auto &r : *more)
                rows.push_back(std::move(r));
        }
    }
    setHeld(std::move(rows), first);
    resizeTo(to, false);
    Q_EMIT rowsIn();
}

Result<void> ListLoader::reload()
{
    overtake();
    m_reads.drop();
    if (RowSource::SortJob job = workerJob()) {
        startSorted(std::move(job), m_pageSize, Pending(Purpose::Reload));
        return {};
    }
    return readFirstPage();
}

Result<void> ListLoader::readFirstPage()
{
    if (m_countAfterPage && !m_reads.countsBeforePage())
        return reloadPageFirst();
    if (auto r = resetTo([this]() { return m_reads.rowsAfter(nullptr, m_pageSize); }, true); !r)
        return r.error();
    return {};
}

Result<int> ListLoader::placeNow(qint64 key, const std::optional<SourceRow> &from, int fallbackRow,
                                 bool byIds)
{
    // No row kept (-1): the list keeps the position alone. Nor is a row read for the place: the
    // rows there are read as the view paints them (rowShown()), on the pager.
    bool gone = key < 0;
    std::optional<qint64> among; // the row's place among the ids held
    auto r = resetTo([&]() -> Result<std::vector<SourceRow>> {
        if (gone)
            return std::vector<SourceRow>{};
        // The ids of every row, held, tell its place without a read.
        if (byIds) {
            auto at = m_reads.heldIndex(key);
            if (!at)
                return at.error();
            among = at.value();
            if (among)
                return std::vector<SourceRow>{};
        }
        auto rows = m_reads.rowsAt(key, m_pageSize);
        if (rows || rows.error().code != RowGone)
            return rows;
        gone = true;
        // Read by the ids of every row, the row that took the place of one gone is the one now at
        // its position.
        if (from && !byIds)
            if (auto after = m_reads.rowsAfter(&*from, m_pageSize); after)
                return after;
        return std::vector<SourceRow>{};
    });
    if (!r)
        return r.error();
    if (m_length == 0)
        return -1;
    if (among)
        return int(std::min<qint64>(*among, m_length - 1));
    if (r.value() < 0) {
        // Nothing after the place: the row that took it by position, or the last one.
        return std::clamp(gone ? fallbackRow : length() - 1, 0, length() - 1);
    }
    return r.value();
}

Result<quint64> ListLoader::reloadAt(qint64 key, const SourceRow *fallback, int fallbackRow)
{
    std::optional<SourceRow> from;
    if (fallback)
        from = *fallback;
    // Where the row stands now, when it is held or the caller says so; the position alone keeps
    // no row.
    int before = -1;
    for (size_t i = 0; key >= 0 && i < m_rows.size() && before < 0; ++i)
        if (m_source.rowKey(m_rows[i]) == key)
            before = m_first + int(i);
    if (before < 0 && (fallback || key < 0))
        before = fallbackRow;
    overtake();
    m_reads.drop();
    if (RowSource::SortJob job = workerJob()) {
        // A row on the first page is likely to stay there: the first page is sorted first, the ids
        // of every row follow. Elsewhere the ids of every row are what finds its place.
        const bool onFirstPage = before >= 0 && before < m_pageSize;
        Pending pending(Purpose::Place);
        pending.key = key;
        pending.from = std::move(from);
        pending.fallbackRow = fallbackRow;
        startSorted(std::move(job), onFirstPage ? m_pageSize : 0, std::move(pending));
        return m_awaited->request;
    }
    auto row = placeNow(key, from, fallbackRow, false);
    if (!row)
        return row.error();
    const quint64 request = newRequest();
    tellPlace(request, row.value());
    return request;
}

void ListLoader::tellPlace(quint64 request, int row)
{
    m_known = KnownPlace{request, row};
    QMetaObject::invokeMethod(
        this,
        [this, request] {
            if (!m_known || m_known->request != request)
                return;
            const int row = std::exchange(m_known, std::nullopt)->row;
            Q_EMIT placed(request, row);
        },
        Qt::QueuedConnection);
}

std::optional<int> ListLoader::knownPlace(quint64 request) const
{
    if (!m_known || m_known->request != request)
        return std::nullopt;
    return m_known->row;
}

quint64 ListLoader::placeAwaited() const
{
    if (!m_awaited || m_awaited->purpose == Purpose::Order || m_awaited->purpose == Purpose::KeepUp)
        return 0;
    return answerOf(*m_awaited);
}

Result<quint64> ListLoader::refresh(int at)
{
    // The row as the user saw it: a write since may have made the list's ids of its order stale,
    // but not the row's own key. A row not held (the user scrolled far from it) is not read for
    // its key: its position is kept.
    const SourceRow *current = heldRow(at);
    if (!current && at >= 0 && at < length())
        return reloadAt(-1, nullptr, at);
    if (!current) {
        if (auto r = reload(); !r)
            return r.error();
        if (const quint64 sorted = placeAwaited())
            return sorted;
        const quint64 request = newRequest();
        tellPlace(request, m_length > 0 ? 0 : -1);
        return request;
    }
    const SourceRow kept = *current;
    return reloadAt(m_source.rowKey(kept), &kept, at);
}

Result<void> ListLoader::setOrder(const std::vector<SortKey> &keys)
{
    m_known.reset();
    // A read anew still waiting for its first page (a new filter, a tab, a refresh) is of a list
    // whose rows and length are not those held: the new order overtakes it and reads that list
    // anew, in the new order and counted again, rather than reordering the rows held.
    if (m_awaited && m_awaited->purpose != Purpose::Order &&
        (m_rowsState == RowsState::Sorting || m_rowsState == RowsState::Placing)) {
        // The answer its caller waits for is this read's first row.
        const quint64 overtaken = answerOf(*m_awaited);
        stopSorted();
        auto ordered = m_source.setOrder(keys);
        m_reads.drop();
        if (!ordered)
            return ordered;
        if (auto r = reload(); !r)
            return r;
        Q_EMIT reordered();
        if (m_awaited && m_rowsState == RowsState::Sorting)
            m_awaited->answers = overtaken;
        else
            tellPlace(overtaken, m_length > 0 ? 0 : -1);
        return {};
    }
    // The ids of a sort before this one are of no use any more.
    stopSorted();
    m_idsFailed = false;
    // The list's length as known: a count still to come is of a list longer than a page.
    if (m_workerReads && (m_length >= longListRows() || countPending()))
        if (RowSource::SortJob job = m_source.sortJob(keys)) {
            Pending pending(Purpose::Order);
            pending.keys = keys;
            startSorted(std::move(job), m_pageSize, std::move(pending));
            return {};
        }
    auto ordered = m_source.setOrder(keys);
    m_reads.drop();
    if (!ordered)
        return ordered;
    return reorder();
}

Result<void> ListLoader::setFilter(const QString &expression)
{
    overtake();
    auto filtered = m_source.setFilter(expression);
    m_reads.drop();
    if (!filtered)
        return filtered;
    return reload();
}

} // namespace tarvo::listext
