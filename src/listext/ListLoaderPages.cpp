// The rows around a row not held: read here for row(), or asked for by rowShown() and read on the
// pager, a worker of the loader's own that reads with a copy of the source.
#include "listext/ListLoader.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <iterator>
#include <limits>

namespace tarvo::listext {

namespace {

ListLoader::PageWatch &pageWatcher()
{
    static ListLoader::PageWatch w;
    return w;
}

} // namespace

void ListLoader::setPageWatcher(PageWatch watcher)
{
    pageWatcher() = std::move(watcher);
}

ListLoader::PageWatch ListLoader::pageWatching()
{
    // Taken as a page is asked for: a test that sets another meanwhile does not reach a read under way.
    const PageWatch w = pageWatcher();
    return [w](const std::function<void()> &read) {
        if (w)
            w(read);
        else
            read();
    };
}

Worker &ListLoader::pager()
{
    if (!m_pager)
        m_pager = std::make_unique<Worker>(QStringLiteral("ListPager"));
    return *m_pager;
}

void ListLoader::readyPager()
{
    // A list sorted on the reader reads its pages on the pager: the user's first move far from
    // the first page would otherwise wait for a new connection to open as well as for its page.
    if (!m_workerReads || m_pager || m_cutLoose)
        return;
    if (std::function<void()> ready = m_source.readyJob())
        pager().post([ready = std::move(ready)](WorkerStop &) { ready(); });
}

void ListLoader::readyEnd()
{
    // A last page read there without the ids (endBeforeIds) spends most of its time sending the
    // filter's set of values (every hit of a search) to the pager's connection: the pager reads the
    // last row now, which makes the set there once for the reads that follow.
    if (!m_workerReads || m_cutLoose || m_rowsState != RowsState::ReadingIds ||
        m_countState != CountState::Counted || m_length <= m_pageSize || !m_source.idsAlways())
        return;
    std::shared_ptr<RowSource> reader = m_source.pageReader();
    if (!reader)
        return;
    pager().post([reader = std::move(reader)](WorkerStop &stop) {
        const std::unique_ptr<data::StatementStop> stops = reader->statementStop(stop);
        (void)reader->rowsBefore(nullptr, 1);
    });
}

std::optional<ListLoader::PageAsk> ListLoader::pageAsk(int row) const
{
    PageAsk ask;
    ask.row = row;
    ask.length = m_length;
    ask.pageSize = m_pageSize;
    ask.first = m_first;
    ask.end = m_first + int(m_rows.size());
    const int window = m_pageSize * m_windowPages;
    if (!m_rows.empty() && row >= ask.end && row < ask.end + window / 2) {
        ask.way = Way::Forward;
        ask.back = m_rows.back();
        return ask;
    }
    if (!m_rows.empty() && row < m_first && row >= m_first - window / 2) {
        ask.way = Way::Backward;
        ask.front = m_rows.front();
        return ask;
    }
    // From a guessed end the rows would stand at wrong places: the count comes first.
    if (m_countState == CountState::Estimated || m_countState == CountState::Replacing)
        return std::nullopt;
    ask.way = Way::Jump;
    if (!m_rows.empty()) {
        ask.front = m_rows.front();
        ask.back = m_rows.back();
    }
    return ask;
}

bool ListLoader::atAnEnd(const PageAsk &ask) const
{
    return ask.way == Way::Jump && (ask.row < m_pageSize || ask.row >= ask.length - m_pageSize);
}

bool ListLoader::endBeforeIds(const PageAsk &ask) const
{
    // The worker reads the ids of a list whose filter is too large for this thread (a search's
    // hits), with its length known: the pager's copy reads either end with that filter on its own
    // connection, the order reversed for the last page, so a move to the end does not wait
    // seconds for every id. The rows read stand where the ids that come put them; where another
    // writer moved them meanwhile, the ids find it (checkHeld) and they are read again.
    return atAnEnd(ask) && m_rowsState == RowsState::ReadingIds && m_countState == CountState::Counted &&
           m_source.idsAlways() && !m_reads.ids();
}

std::pair<int, int> ListLoader::pageSpan(const PageAsk &ask)
{
    const int n = ask.pageSize;
    switch (ask.way) {
    case Way::Forward:
        return {ask.end, ask.end + ((ask.row - ask.end) / n + 1) * n};
    case Way::Backward:
        return {ask.first - ((ask.first - 1 - ask.row) / n + 1) * n, ask.first};
    case Way::Held:
        return {ask.first, ask.end};
    case Way::Jump:
        break;
    }
    if (ask.row >= ask.length - n)
        return {int(std::max<qint64>(ask.length - n, 0)), int(ask.length)};
    if (ask.row < n)
        return {0, n};
    return {ask.row, ask.row + n};
}

Result<ListLoader::PageRun> ListLoader::readByPositions(ListReads &reads, const PageAsk &ask,
                                                        const WorkerStop *stop)
{
    auto ids = reads.standingIds();
    if (!ids)
        return ids.error();
    if (!ids.value())
        return ask.way == Way::Held ? PageRun{} : readPage(reads, ask, stop);
    PageAsk at = ask;
    at.length = qint64(ids.value()->ids.size());
    // The page asked for by its place in the list as it is now; the rows held next to it with it,
    // so that they stand at the positions the new ids give them. Rows held far from it are no
    // longer held.
    auto [from, to] = pageSpan(at);
    if (ask.way == Way::Forward || ask.way == Way::Backward) {
        from = std::min(from, ask.first);
        to = std::max(to, ask.end);
    }
    const int n = int(std::min<qint64>(at.length, std::numeric_limits<int>::max()));
    from = std::clamp(from, 0, n);
    to = std::clamp(to, from, n);
    if (stop && stop->requested())
        return makeError(Cancelled, QStringLiteral("The page read was cancelled."));
    auto rows = reads.rowsAtPositions(from, to);
    if (!rows)
        return rows.error();
    PageRun run;
    run.rows = std::move(rows.value());
    run.first = from;
    run.whole = true;
    run.length = at.length;
    return run;
}

Result<ListLoader::PageRun> ListLoader::readPage(ListReads &source, const PageAsk &ask,
                                                 const WorkerStop *stop)
{
    PageRun run;
    if (ask.way == Way::Held)
        return readByPositions(source, ask, stop);
    const int n = ask.pageSize;
    const auto stopped = [stop] { return stop && stop->requested(); };
    const auto cancelled = [] {
        return makeError(Cancelled, QStringLiteral("The page read was cancelled."));
    };
    if (ask.way == Way::Forward) {
        // Page after page from the last row held, until the row asked for is read.
        run.first = ask.end;
        const SourceRow *after = &*ask.back;
        while (run.first + int(run.rows.size()) <= ask.row) {
            if (stopped())
                return cancelled();
            auto page = source.rowsAfter(after, n);
            if (!page)
                return page.error();
            if (page->empty())
                break; // the list is shorter than it was counted
            for (auto &r : page.value())
                run.rows.push_back(std::move(r));
            after = &run.rows.back();
        }
        return run;
    }
    if (ask.way == Way::Backward) {
        std::vector<std::vector<SourceRow>> pages;
        int read = 0;
        SourceRow before = *ask.front;
        while (ask.first - read > ask.row) {
            if (stopped())
                return cancelled();
            auto page = source.rowsBefore(&before, n);
            if (!page)
                return page.error();
            if (page->empty())
                break;
            read += int(page->size());
            before = page->front();
            pages.push_back(std::move(page.value()));
        }
        for (auto p = pages.rbegin(); p != pages.rend(); ++p)
            for (auto &r : *p)
                run.rows.push_back(std::move(r));
        run.first = ask.first - read;
        return run;
    }
    if (stopped())
        return cancelled();
    const qint64 count = ask.length;
    if (ask.row >= count - n) {
        // The last page is read from the end, so that the last row is the true last row.
        auto page = source.rowsBefore(nullptr, n);
        if (!page)
            return page.error();
        run.first = int(count - qint64(page->size()));
        run.rows = std::move(page.value());
        return run;
    }
    if (ask.row < n) {
        auto page = source.rowsAfter(nullptr, n);
        if (!page)
            return page.error();
        run.rows = std::move(page.value());
        return run;
    }
    // The row before the one asked for is reached from the nearest known place: the start, the
    // end or either end of the rows held, skipping the rows between without keeping them.
    const qint64 target = ask.row - 1;
    struct Start {
        const SourceRow *anchor;
        qint64 index;
        bool forward;
    };
    std::vector<Start> starts{{nullptr, -1, true}, {nullptr, count, false}};
    if (ask.back && target > ask.end - 1)
        starts.push_back({&*ask.back, ask.end - 1, true});
    if (ask.front && target < ask.first)
        starts.push_back({&*ask.front, ask.first, false});
    const Start best = *std::min_element(starts.begin(), starts.end(), [&](const Start &a, const Start &b) {
        return std::abs(target - a.index) < std::abs(target - b.index);
    });
    auto place = source.skip(best.anchor, std::abs(target - best.index), best.forward);
    if (!place)
        return place.error();
    run.first = ask.row;
    if (!place.value())
        return run;
    if (stopped())
        return cancelled();
    auto page = source.rowsAfter(&*place.value(), n);
    if (!page)
        return page.error();
    run.rows = std::move(page.value());
    return run;
}

bool ListLoader::holdRun(PageRun run, const PageAsk &ask)
{
    const size_t window = size_t(m_pageSize) * size_t(m_windowPages);
    const int row = ask.row;
    if (ask.way == Way::Jump) {
        if (run.rows.empty())
            return false;
        setHeld(std::move(run.rows), run.first);
        return row >= m_first && row < m_first + int(m_rows.size());
    }
    // The rows held change.
    ++m_heldRound;
    if (ask.way == Way::Forward) {
        for (auto &r : run.rows)
            m_rows.push_back(std::move(r));
        while (m_rows.size() > window && m_first < row) {
            m_rows.pop_front();
            ++m_first;
        }
        return row < m_first + int(m_rows.size());
    }
    for (auto it = run.rows.rbegin(); it != run.rows.rend(); ++it)
        m_rows.push_front(std::move(*it));
    m_first -= int(run.rows.size());
    while (m_rows.size() > window && m_first + int(m_rows.size()) - 1 > row)
        m_rows.pop_back();
    if (m_first < 0) {
        // Rows were added above since the list was counted: the positions are off until the
        // next reload; keep them inside the list.
        for (; m_first < 0 && !m_rows.empty(); ++m_first)
            m_rows.pop_front();
    }
    return row >= m_first && row < m_first + int(m_rows.size());
}

const SourceRow *ListLoader::rowShown(int row)
{
    if (const SourceRow *held = heldRow(row))
        return held;
    if (row >= 0 && row < length())
        ask(row);
    return nullptr;
}

void ListLoader::ask(int row)
{
    // What a listener asks for as rows that came are announced is no view's paint (that follows
    // the announcement): taking its place, it would push out the rows the view waits for.
    if (m_pageFailed || m_announcing || m_cutLoose)
        return;
    // The first row a paint asks for is the top of what it shows: its page is asked for once the
    // paint is over (or the page on its way came). The others wait for the pages asked for.
    if ((m_page && row >= m_page->from && row < m_page->to) || m_asked >= 0) {
        m_missedFirst = m_missedFirst < 0 ? row : std::min(m_missedFirst, row);
        m_missedLast = std::max(m_missedLast, row);
        return;
    }
    m_asked = row;
    if (!m_page)
        QMetaObject::invokeMethod(this, &ListLoader::sendAsked, Qt::QueuedConnection);
}

std::shared_ptr<RowSource> ListLoader::rowsReader(const std::vector<SortKey> *order) const
{
    std::shared_ptr<RowSource> reader = m_source.pageReader();
    if (reader && order && !reader->setOrder(*order))
        return nullptr;
    return reader;
}

std::optional<RowSource::BegunMark> ListLoader::beginMark()
{
    if (!m_source.readsByIds())
        return std::nullopt;
    if (auto b = m_source.beginMark(); b)
        return b.value();
    // Without a mark the reader cannot tell whether the ids stand: it reads them anew.
    m_reads.drop();
    return std::nullopt;
}

void ListLoader::sendAsked()
{
    // A row asked for while a page is on its way is asked for when the page came.
    if (m_page)
        return;
    const int row = std::exchange(m_asked, -1);
    if (m_pageFailed || m_cutLoose)
        return;
    std::optional<PageAsk> ask;
    if (m_heldStale && m_rowsState == RowsState::Held && !m_rows.empty()) {
        // The rows held first, at their positions among the ids that came; the row asked for after.
        m_heldStale = false;
        ask = PageAsk{};
        ask->way = Way::Held;
        ask->row = m_first;
        ask->length = m_length;
        ask->pageSize = m_pageSize;
        ask->first = m_first;
        ask->end = m_first + int(m_rows.size());
        if (row >= 0 && !heldRow(row))
            m_asked = row;
    } else {
        m_heldStale = false;
        if (row < 0 || row >= length() || heldRow(row)) {
            tellMissed();
            return;
        }
        // Rows that wait for the worker's ids, or for a sort's first page, come with rowsIn() or a
        // reset; rows beyond those read while the length is guessed, once the count came. Either
        // end of a list whose ids are still to come is read without them (see endBeforeIds).
        ask = pageAsk(row);
        const bool end = ask && endBeforeIds(*ask);
        if ((!end && waitsForWorker()) || !ask) {
            m_deferred = true;
            return;
        }
    }
    std::shared_ptr<RowSource> reader = m_source.pageReader();
    // The reader pages by the ids held while they stand at the write mark it finishes on its
    // connection before it reads: this thread runs no statement for it. Ids another writer made
    // stale, or none held, it reads there once, reads the page and the rows held by their
    // positions among them, and hands them all back.
    const std::optional<RowSource::BegunMark> begun = reader ? beginMark() : std::nullopt;
    const auto [from, to] = pageSpan(*ask);
    const quint64 request = newRequest();
    m_page = PageOnItsWay{request, from, to, ask->row, m_heldRound, m_reads.ids()};
    if (!reader) {
        // Only this thread reads the source (its rows are in memory): here, now that the paint is over.
        takePage(request, *ask, readPage(m_reads, *ask));
        return;
    }
    ListReads reads = m_reads.forWorker(*reader, begun);
    // The first or last page of an order an index serves needs no ids: the far end shows at once.
    const bool byIndex = (atAnEnd(*ask) && m_source.endsByIndex()) || endBeforeIds(*ask);
    pager().run(
        this,
        [reader = std::move(reader), reads = std::move(reads), ask = *ask, byIndex,
         watch = pageWatching()](WorkerStop &stop) mutable {
            std::optional<Result<PageRun>> run;
            watch([&] {
                // The loader's end stops the read: the statement under way and the pages after it.
                const std::unique_ptr<data::StatementStop> stops = reader->statementStop(stop);
                if (auto settled = reads.settle(); !settled)
                    run.emplace(settled.error());
                else if (reads.pagesByIds() && !reads.ids() && !byIndex)
                    run.emplace(readByPositions(reads, ask, &stop));
                else
                    run.emplace(readPage(reads, ask, &stop));
            });
            if (*run)
                run->value().ids = reads.readIds();
            return std::move(*run);
        },
        [this, request, ask = *ask](Result<PageRun> run) { takePage(request, ask, std::move(run)); });
}

void ListLoader::announce(int first, int last)
{
    const QScopedValueRollback<bool> announcing(m_announcing, true);
    Q_EMIT rowsArrived(first, last);
}

void ListLoader::tellMissed()
{
    if (m_missedFirst < 0 || m_page || m_asked >= 0 || m_heldStale)
        return;
    int first = std::exchange(m_missedFirst, -1);
    int last = std::min(std::exchange(m_missedLast, -1), length() - 1);
    while (first <= last && heldRow(first))
        ++first;
    while (last >= first && heldRow(last))
        --last;
    if (first <= last)
        Q_EMIT rowsMissed(first, last);
}

void ListLoader::takePage(quint64 request, const PageAsk &ask, Result<PageRun> run)
{
    // A page asked for before a read anew, another order or filter is dropped.
    if (!m_page || m_page->request != request)
        return;
    const PageOnItsWay page = *std::exchange(m_page, std::nullopt);
    const auto askAgain = [this] {
        if (m_asked >= 0 || m_heldStale)
            QMetaObject::invokeMethod(this, &ListLoader::sendAsked, Qt::QueuedConnection);
        else
            tellMissed();
    };
    if (!run) {
        // Shown as the list's error; the rows are asked for again at the user's next move.
        m_lastError = run.error();
        m_pageFailed = true;
        m_asked = -1;
        m_missedFirst = m_missedLast = -1;
        Q_EMIT readFailed(run.error());
        return;
    }
    if (run->whole) {
        // Read by their positions among ids the reader read (or was handed): they are the list's
        // ids now unless another read's replaced those it was handed meanwhile.
        const std::shared_ptr<const OrderIds> by = run->ids ? run->ids : page.handed;
        if (run->ids)
            m_reads.adopt(std::move(run->ids), page.handed);
        if (m_reads.ids() != by) {
            if (m_asked < 0 && !heldRow(page.row))
                m_asked = page.row;
            askAgain();
            return;
        }
        m_lastError = {};
        takeLength(run->length);
        holdWhole(std::move(run->rows), run->first, page.row);
        askAgain();
        return;
    }
    if (run->ids)
        m_reads.adopt(std::move(run->ids), page.handed);
    if (page.round != m_heldRound) {
        // Other rows were read meanwhile (a row read here, a locate): the page read from those
        // held then no longer joins them; it is asked for again from those held now.
        if (m_asked < 0 && !heldRow(page.row))
            m_asked = page.row;
        askAgain();
        return;
    }
    if (run->rows.empty()) {
        // Nothing where the list was counted to go on: the rows asked for besides are not asked
        // for again either, or a list shorter than counted would be read again and again.
        m_missedFirst = m_missedLast = -1;
        askAgain();
        return;
    }
    const int first = run->first;
    const int last = first + int(run->rows.size()) - 1;
    (void)holdRun(std::move(run.value()), ask);
    m_lastError = {};
    const int from = std::max(first, m_first);
    const int to = std::min(last, m_first + int(m_rows.size()) - 1);
    if (from <= to)
        announce(from, to);
    askAgain();
}

void ListLoader::holdWhole(std::vector<SourceRow> rows, int first, int row)
{
    // The window around the row asked for.
    const size_t window = size_t(m_pageSize) * size_t(m_windowPages);
    size_t begin = 0;
    if (rows.size() > window && row > first)
        begin = std::min(size_t(row - first), rows.size() - window);
    const size_t end = std::min(rows.size(), begin + window);
    std::vector<SourceRow> kept(std::make_move_iterator(rows.begin() + std::ptrdiff_t(begin)),
                                std::make_move_iterator(rows.begin() + std::ptrdiff_t(end)));
    setHeld(std::move(kept), first + int(begin));
    m_heldStale = false;
    if (!m_rows.empty())
        announce(m_first, m_first + int(m_rows.size()) - 1);
}

void ListLoader::checkHeld()
{
    const std::shared_ptr<const OrderIds> &ids = m_reads.ids();
    if (!m_workerReads || !ids || m_rows.empty())
        return;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const size_t at = size_t(m_first) + i;
        if (at < ids->ids.size() && ids->ids[at] == m_source.rowKey(m_rows[i]))
            continue;
        m_heldStale = true;
        if (!m_page && m_asked < 0)
            QMetaObject::invokeMethod(this, &ListLoader::sendAsked, Qt::QueuedConnection);
        return;
    }
}

} // namespace tarvo::listext
