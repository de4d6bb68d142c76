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
    // A place known at once is of the list as it was read then; so is a row located.
    m_known.reset();
    m_locating = 0;
    m_placeFailed.reset();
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
    if (!m_workerReads || !m_source.idsReadElsewhere())
        return {};
    // The list's length as known; a list that was short is counted now (its range, not sorted).
    if (m_length < longListRows() && !countPending() && !m_source.idsAlways()) {
        auto rows = m_source.count();
        if (!rows || rows.value() < longListRows())
            return {};
    }
    return m_source.idsJob();
}

namespace {

Result<std::vector<SourceRow>> rowsOf(const std::shared_ptr<RowSource> &reader,
                                      const std::vector<qint64> &ids, qint64 from, qint64 to)
{
    if (!reader)
        return makeError(1, QStringLiteral("The list's rows cannot be read on its worker."));
    return reader->rowsByIds(ids, from, to);
}

} // namespace

int ListLoader::placeOnFirstPage(const Pending &pending, const std::vector<qint64> &ids, bool more)
{
    if (pending.purpose != Purpose::Place || ids.empty())
        return -1;
    // A row kept stands there when the page has it; a position alone when the page reaches it
    // (or is the whole list).
    if (pending.key >= 0) {
        const auto it = std::find(ids.begin(), ids.end(), pending.key);
        return it == ids.end() ? -1 : int(it - ids.begin());
    }
    if (more && pending.fallbackRow >= int(ids.size()))
        return -1;
    return std::clamp(pending.fallbackRow, 0, int(ids.size()) - 1);
}

std::pair<int, int> ListLoader::rowsWithIds(const Pending &pending, IdsRun &run,
                                            const std::vector<qint64> &firstPage, int pageSize)
{
    const int n = int(std::min<size_t>(run.ids.size(), size_t(std::numeric_limits<int>::max())));
    const bool toPlace = pending.purpose == Purpose::Place &&
                         (pending.pageRows == 0 || placeOnFirstPage(pending, firstPage, true) < 0);
    if (toPlace) {
        if (n == 0)
            return {0, 0};
        // A row no longer among them (gone, or out of the list) gives its place to the row now
        // at its position.
        int place = -1;
        if (pending.key >= 0)
            if (const auto it = std::find(run.ids.begin(), run.ids.end(), pending.key); it != run.ids.end())
                place = int(it - run.ids.begin());
        run.place = place >= 0 ? place : std::clamp(pending.fallbackRow, 0, n - 1);
        // The view shows the row at most a page below its top.
        return {std::max(run.place - pageSize, 0), std::min(run.place + pageSize, n)};
    }
    if (pending.purpose == Purpose::KeepUp)
        return {std::min(pending.heldFirst, n), std::min(pending.heldEnd, n)};
    // The first page shown stands while the ids of every row begin with its ids (nothing was
    // written between the two reads).
    if (firstPage.size() <= run.ids.size() && std::equal(firstPage.begin(), firstPage.end(), run.ids.begin()))
        return {0, 0};
    return {0, std::min(int(firstPage.size()), n)};
}

void ListLoader::startSorted(RowSource::SortJob job, int pageRows, Pending pending,
                             std::shared_ptr<RowSource> rows)
{
    // Its answers carry its id: any other's are dropped from here on. What the job reads and the
    // mark its ids stand for go with them.
    pending.request = newRequest();
    pending.job = job;
    pending.job.run = nullptr;
    pending.pageRows = pageRows;
    pending.heldFirst = m_first;
    pending.heldEnd = m_first + int(m_rows.size());
    // A read anew of other rows counts them on the reader after its first page; a sort keeps the
    // count, and a filter too costly for another connection is counted by the ids of every row.
    if (pageRows > 0 && pending.purpose != Purpose::Order && !m_source.idsAlways() && pending.length < 0) {
        pending.count = newRequest();
        // A list that shows its first page before its count has it counted after the page.
        pending.countFirst = !m_countAfterPage;
    }
    m_awaited = pending;
    // A page asked for of the list as it is read until now is of no use either.
    m_page.reset();
    m_asked = -1;
    m_heldStale = false;
    m_locating = 0;
    if (pageRows > 0)
        move(RowsEvent::Sort);
    else
        move(pending.purpose == Purpose::Place ? RowsEvent::ReadIdsToPlace : RowsEvent::ReadIds);
    readyPager();
    const Worker::Reporter report = reader().reporter(this);
    reader().run(
        this,
        [this, job = std::move(job), rows = std::move(rows), report, pending, pageSize = m_pageSize,
         watch = watching()](WorkerStop &stop) -> Result<IdsRun> {
            std::vector<qint64> firstPage;
            if (pending.pageRows > 0) {
                watch(Loading::Sorting);
                Result<std::vector<qint64>> ids = job.run(stop, pending.pageRows);
                Result<FirstPage> page = FirstPage{};
                if (!ids)
                    page = ids.error();
                else if (auto read = rowsOf(rows, ids.value(), 0, qint64(ids->size())); !read)
                    page = read.error();
                else
                    page = FirstPage{std::move(ids.value()), std::move(read.value())};
                if (page && pending.countFirst && qint64(page->ids.size()) >= pending.pageRows) {
                    if (Result<qint64> counted = rows->count(); counted)
                        page.value().count = counted.value();
                    else
                        page = counted.error();
                }
                // A page that is not full is the whole list.
                const bool more = page && qint64(page->ids.size()) >= pending.pageRows;
                if (page)
                    firstPage = page->ids;
                report([this, pending, page = std::move(page)] { takeFirstPage(pending, page); });
                if (!more) {
                    IdsRun whole;
                    whole.ids = std::move(firstPage);
                    return whole;
                }
                if (pending.count != 0 && !pending.countFirst) {
                    const Result<qint64> counted = rows->count();
                    report([this, request = pending.count, counted] { takeCount(request, counted); });
                }
                if (stop.requested())
                    return cancelledRead();
            }
            watch(Loading::AwaitingIds);
            Result<std::vector<qint64>> ids = job.run(stop, -1);
            if (!ids)
                return ids.error();
            IdsRun run;
            run.ids = std::move(ids.value());
            const auto [from, to] = rowsWithIds(pending, run, firstPage, pageSize);
            if (from < to) {
                auto read = rowsOf(rows, run.ids, from, to);
                if (!read)
                    return read.error();
                run.rows = std::move(read.value());
                run.first = from;
                run.rowsRead = true;
            }
            return run;
        },
        [this, pending](Result<IdsRun> run) { takeAllIds(pending, std::move(run)); });
}

void ListLoader::takeFirstPage(const Pending &pending, Result<FirstPage> page)
{
    if (!awaited(pending))
        return;
    const quint64 answer = answerOf(*m_awaited);
    const bool more = page && qint64(page->ids.size()) >= pending.pageRows;
    const int inFirstPage = page ? placeOnFirstPage(pending, page->ids, more) : -1;
    const bool toPlace = more && pending.purpose == Purpose::Place && inFirstPage < 0;
    move(!more ? RowsEvent::AllIn : toPlace ? RowsEvent::PageInToPlace : RowsEvent::PageIn);
    if (!more)
        m_awaited.reset();
    if (!page) {
        // The worker could not sort: a new order keeps the old one and says why. A read anew
        // says why and shows no rows (those held are of the list as it was), until it is read
        // again; it is not read here instead.
        Q_EMIT readFailed(page.error());
        if (pending.purpose == Purpose::Order) {
            Q_EMIT orderCancelled();
            return;
        }
        beginClearing();
        m_lastError = page.error();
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
        m_reads.takeFirstPage(std::move(page->ids), pending.job);
        showFirstPage(std::move(page->rows), more, true, 0);
        Q_EMIT reordered();
        return;
    }
    case Purpose::Place: {
        // A row on the first page is likely to stay there; elsewhere the ids of every row find it.
        m_reads.takeFirstPage(std::move(page->ids), pending.job);
        if (toPlace)
            return;
        showFirstPage(std::move(page->rows), more, false, pending.count, page->count);
        // Not on a page that is the whole list: the row that took its place by position.
        const int row = inFirstPage >= 0 ? inFirstPage : pending.fallbackRow;
        Q_EMIT placed(answer, m_length > 0 ? std::clamp(row, 0, length() - 1) : -1);
        return;
    }
    case Purpose::Reload:
        m_reads.takeFirstPage(std::move(page->ids), pending.job);
        showFirstPage(std::move(page->rows), more, false, pending.count,
                      page->count >= 0 ? page->count : pending.length);
        readyEnd();
        Q_EMIT placed(answer, m_length > 0 ? 0 : -1);
        return;
    case Purpose::KeepUp:
        // Its ids alone are read again: no first page comes for it.
        return;
    }
}

void ListLoader::showFirstPage(std::vector<SourceRow> rows, bool more, bool keepCount, quint64 count,
                               qint64 counted)
{
    const qint64 known = m_length;
    const qint64 read = qint64(rows.size());
    beginClearing(keepCount);
    setHeld(std::move(rows), 0);
    if (!more) {
        m_length = read;
        stopCount();
    } else if (keepCount) {
        m_length = std::max(known, read);
    } else if (counted >= 0) {
        m_length = std::clamp<qint64>(counted, read, std::numeric_limits<int>::max());
    } else {
        // The rest are counted on the reader, or by the ids of every row it reads next.
        m_length = read;
        m_countRequest = count != 0 ? count : newRequest();
        move(CountEvent::Count);
    }
    endClearing();
}

void ListLoader::takeAllIds(const Pending &pending, Result<IdsRun> run)
{
    if (!awaited(pending))
        return;
    const quint64 answer = answerOf(*m_awaited);
    m_awaited.reset();
    const bool placing = m_rowsState == RowsState::Placing;
    const bool waited = m_waitState == WaitState::RowsAwaited;
    move(RowsEvent::AllIn);
    if (!run) {
        // The rows held stay, and the failure is shown: nothing more is asked for until the
        // user's next move, which reads the ids again on the worker (keepUp), never here.
        m_idsFailed = true;
        m_pageFailed = true;
        m_lastError = run.error();
        Q_EMIT readFailed(run.error());
        return;
    }
    const qint64 ids = qint64(run->ids.size());
    m_reads.takeIds(std::move(run->ids), pending.job);
    if (placing) {
        // The list read anew, with the rows at the place of the row it keeps.
        beginClearing();
        m_length = std::min<qint64>(ids, std::numeric_limits<int>::max());
        if (!run->rows.empty())
            setHeld(std::move(run->rows), run->first);
        endClearing();
        Q_EMIT placed(answer, m_length > 0 ? std::clamp(run->place, 0, length() - 1) : -1);
        return;
    }
    // Rows asked for meanwhile are painted again once, below, whatever waited for the ids.
    const bool deferred = std::exchange(m_deferred, false);
    takeLength(ids);
    // The rows held read again by the new ids replace those at the same positions; where the rows
    // held changed meanwhile, they are read again on the pager if the ids name others.
    if (run->rowsRead && run->first == m_first && run->rows.size() == m_rows.size() && !m_rows.empty()) {
        setHeld(std::move(run->rows), run->first);
        announce(m_first, m_first + int(m_rows.size()) - 1);
    }
    checkHeld();
    if (std::exchange(m_deferred, false) || waited || deferred)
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
    const bool failed = std::exchange(m_pageFailed, false);
    if (m_rowsState != RowsState::Held)
        return;
    // A read anew whose failure was shown is read again.
    if (m_placeFailed)
        if (std::shared_ptr<RowSource> reader = placeReader()) {
            (void)placeOnPager(*std::exchange(m_placeFailed, std::nullopt), std::move(reader));
            return;
        }
    // The ids whose read failed are read again, with the rows held.
    if (m_idsFailed && m_workerReads && m_length > 0)
        if (RowSource::SortJob job = m_source.idsJob()) {
            m_idsFailed = false;
            startSorted(std::move(job), 0, Pending(Purpose::KeepUp), rowsReader());
            return;
        }
    // A failure left the rows shown empty, and asked for nothing: the view paints them again.
    if (failed)
        Q_EMIT rowsIn();
}

Result<void> ListLoader::reload()
{
    const qint64 expected = std::exchange(m_expectedLength, -1);
    overtake();
    m_reads.drop();
    if (RowSource::SortJob job = workerJob()) {
        Pending pending(Purpose::Reload);
        pending.length = expected;
        startSorted(std::move(job), m_pageSize, std::move(pending), rowsReader());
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

Result<int> ListLoader::placeNow(qint64 key, const std::optional<SourceRow> &from, int fallbackRow)
{
    // No row kept (-1): the list keeps the position alone. Nor is a row read for the place: the
    // rows there are read as the view paints them (rowShown()), on the pager.
    bool gone = key < 0;
    auto r = resetTo([&]() -> Result<std::vector<SourceRow>> {
        if (gone)
            return std::vector<SourceRow>{};
        auto rows = m_reads.rowsAt(key, m_pageSize);
        if (rows || rows.error().code != RowGone)
            return rows;
        gone = true;
        if (from)
            if (auto after = m_reads.rowsAfter(&*from, m_pageSize); after)
                return after;
        return std::vector<SourceRow>{};
    });
    if (!r)
        return r.error();
    if (m_length == 0)
        return -1;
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
        startSorted(std::move(job), onFirstPage ? m_pageSize : 0, std::move(pending), rowsReader());
        freshenHeld(m_awaited->request);
        return m_awaited->request;
    }
    if (std::shared_ptr<RowSource> reader = placeReader())
        return placeOnPager(PlaceAsk{key, std::move(from), fallbackRow}, std::move(reader));
    auto row = placeNow(key, from, fallbackRow);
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
    const bool inList = at >= 0 && at < length();
    if (!current && (inList || placeReader()))
        return reloadAt(-1, nullptr, inList ? at : 0);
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
            startSorted(std::move(job), m_pageSize, std::move(pending), rowsReader(&keys));
            return {};
        }
    auto ordered = m_source.setOrder(keys);
    m_reads.drop();
    if (!ordered)
        return ordered;
    // The rows are the same in another order: a long list in a window reads the first page on the
    // pager, and its count stands; a short one sorts at once, here. An empty or failed list, or
    // one still counted before its pages, is read anew.
    const bool isLong = m_length >= longListRows() || countPending();
    if (isLong && m_length > 0 && m_lastError.code == 0 && !(countPending() && m_reads.countsBeforePage()))
        if (std::shared_ptr<RowSource> reader = placeReader()) {
            reorderOnPager(std::move(reader));
            return {};
        }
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
