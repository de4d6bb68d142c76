#include "listext/ListLoader.h"

#include <algorithm>
#include <limits>

namespace tarvo::listext {

namespace {

// A shorter list sorts its first page here: the database reads such a list in a few milliseconds,
// less than handing it to the worker costs.
std::atomic<qint64> g_longListRows{1000};

} // namespace

qint64 ListLoader::longListRows()
{
    return g_longListRows;
}

void ListLoader::setLongListRows(qint64 rows)
{
    g_longListRows = rows;
}

ListLoader::ListLoader(RowSource &source, QObject *parent)
    : QObject(parent), m_source(source), m_reads(source)
{
    qRegisterMetaType<tarvo::listext::LoadingStates>();
}

// The workers end first: nothing they hand back reaches a loader that is gone.
ListLoader::~ListLoader() = default;

void ListLoader::cutLoose()
{
    m_cutLoose = true;
    // The answers still to come, and the counts, places and pages asked for, are dropped by their ids.
    m_countRequest = 0;
    m_searchRequest = 0;
    m_awaited.reset();
    m_known.reset();
    m_page.reset();
    m_locating = 0;
    m_placeFailed.reset();
    m_heldStale = false;
    m_asked = -1;
    m_missedFirst = m_missedLast = -1;
    for (Worker *worker :
         {m_pager.get(), m_reader.get(), m_searcher.get(), m_counters[0].get(), m_counters[1].get()})
        if (worker)
            worker->cancel();
}

void ListLoader::setPageSize(int rows)
{
    m_pageSize = std::max(rows, 1);
}

void ListLoader::setWindowPages(int pages)
{
    // Two pages at least, so that the page being read never pushes out the row asked for.
    m_windowPages = std::max(pages, 2);
}

// The search's region moves by its flag: Searching or not.
void ListLoader::setState(LoadingStates state)
{
    m_searchState = (state & Loading::Searching) ? SearchState::Searching : SearchState::Idle;
    publish();
}

void ListLoader::move(RowsEvent event)
{
    m_rowsState = nextState(m_rowsState, event);
    // Rows wait only for ids under way: once they came, or the read stopped, none waits.
    if (event == RowsEvent::AllIn || event == RowsEvent::Stop)
        m_waitState = nextState(m_waitState, WaitEvent::RowsIn);
    publish();
}

void ListLoader::move(WaitEvent event)
{
    m_waitState = nextState(m_waitState, event);
    publish();
}

void ListLoader::move(CountEvent event)
{
    m_countState = nextState(m_countState, event);
    if (m_countState == CountState::Counted)
        m_countRequest = 0;
    publish();
}

void ListLoader::publish()
{
    LoadingStates state = Loading::Idle;
    switch (m_rowsState) {
    case RowsState::Held:
        break;
    case RowsState::Sorting:
        state |= Loading::Sorting;
        break;
    case RowsState::ReadingIds:
        state |= Loading::AwaitingIds;
        break;
    case RowsState::Placing:
        state |= Loading::AwaitingIds | Loading::Placing;
        break;
    }
    if (m_waitState == WaitState::RowsAwaited)
        state |= Loading::RowsAwaited;
    if (countPending())
        state |= Loading::Counting;
    if (m_countState == CountState::Estimated || m_countState == CountState::Replacing)
        state |= Loading::Estimated;
    if (m_searchState == SearchState::Searching)
        state |= Loading::Searching;
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(m_state);
}

bool ListLoader::failed(const Error &error)
{
    m_lastError = error;
    return false;
}

void ListLoader::beginClearing(bool keepCount)
{
    Q_EMIT aboutToReset();
    ++m_heldRound;
    m_rows.clear();
    m_first = 0;
    m_length = 0;
    m_lastError = {};
    // A page on its way is of the rows as they were; none is asked for until the rows are shown.
    m_page.reset();
    m_asked = -1;
    m_missedFirst = m_missedLast = -1;
    m_pageFailed = false;
    m_heldStale = false;
    m_deferred = false;
    m_locating = 0;
    m_placeFailed.reset();
    // No row asked for waits any more: the model is reset.
    m_waitState = nextState(m_waitState, WaitEvent::RowsIn);
    if (!keepCount)
        stopCount();
    publish();
}

void ListLoader::endClearing()
{
    Q_EMIT wasReset();
}

void ListLoader::clear()
{
    overtake();
    m_reads.drop();
    beginClearing();
    endClearing();
}

Result<int> ListLoader::resetTo(const std::function<Result<std::vector<SourceRow>>()> &read, bool fromStart)
{
    int firstRead = -1;
    beginClearing();
    Result<void> result;
    if (auto n = m_reads.count(); !n) {
        result = n.error();
    } else if (m_length = std::min<qint64>(n.value(), std::numeric_limits<int>::max()); m_length > 0) {
        auto rows = read();
        if (!rows) {
            result = rows.error();
            m_length = 0;
        } else if (!rows->empty()) {
            int first = 0;
            if (!fromStart) {
                if (auto p = m_reads.position(rows->front()); p)
                    first = int(p.value());
                else
                    result = p.error();
            }
            if (result) {
                firstRead = std::max(first, 0);
                setHeld(std::move(rows.value()), firstRead);
            }
        }
    }
    if (!result) {
        m_lastError = result.error();
        m_length = 0;
        ++m_heldRound;
        m_rows.clear();
    }
    endClearing();
    if (!result)
        return result.error();
    return firstRead;
}

Result<int> ListLoader::locate(const QVariantList &leading)
{
    if (auto c = completeCount(); !c)
        return c.error();
    m_lastError = {};
    auto rows = m_source.locate(leading, m_pageSize);
    if (!rows)
        return rows.error();
    if (m_length == 0)
        return -1;
    if (rows->empty()) {
        const int last = int(m_length) - 1;
        if (!hold(last) && m_lastError.code != 0)
            return m_lastError;
        return last;
    }
    auto p = m_reads.position(rows->front());
    if (!p)
        return p.error();
    // The rows of the list did not change, only which of them are held.
    setHeld(std::move(rows.value()), int(std::min<qint64>(p.value(), m_length - 1)));
    return m_first;
}

Result<quint64> ListLoader::locateRow(const QVariantList &leading)
{
    std::shared_ptr<RowSource> reader = m_workerReads ? m_source.pageReader() : nullptr;
    if (!reader) {
        auto row = locate(leading);
        if (!row)
            return row.error();
        const quint64 request = newRequest();
        tellPlace(request, row.value());
        return request;
    }
    const quint64 request = newRequest();
    m_locating = request;
    const std::optional<RowSource::BegunMark> begun = beginMark();
    const std::shared_ptr<const OrderIds> handed = m_reads.ids();
    ListReads reads = m_reads.forWorker(*reader, begun);
    // The rows from the values on, their place (among the ids held while they stand, else read
    // there) and the count still to come.
    pager().run(
        this,
        [reader = std::move(reader), reads = std::move(reads), leading, n = m_pageSize,
         count = countPending()](WorkerStop &) mutable -> Result<Located> {
            if (auto settled = reads.settle(); !settled)
                return settled.error();
            auto rows = reader->locate(leading, n);
            if (!rows)
                return rows.error();
            Located found;
            if (!rows->empty()) {
                auto at = reads.position(rows->front());
                if (!at)
                    return at.error();
                found.position = at.value();
            }
            if (count || reads.readIds()) {
                auto total = reads.count();
                if (!total)
                    return total.error();
                found.total = total.value();
            }
            found.rows = std::move(rows.value());
            found.ids = reads.readIds();
            return found;
        },
        [this, request, handed](Result<Located> found) { takeLocated(request, handed, std::move(found)); });
    return request;
}

void ListLoader::takeLocated(quint64 request, const std::shared_ptr<const OrderIds> &handed,
                             Result<Located> found)
{
    if (request != m_locating)
        return;
    m_locating = 0;
    if (!found) {
        m_lastError = found.error();
        Q_EMIT readFailed(found.error());
        return;
    }
    if (found->ids)
        m_reads.adopt(std::move(found->ids), handed);
    if (found->total >= 0)
        takeLength(found->total);
    if (m_length == 0) {
        Q_EMIT placed(request, -1);
        return;
    }
    // None at or after the values: the last row, whose page the view's paint asks for.
    if (found->rows.empty() || found->position < 0) {
        Q_EMIT placed(request, length() - 1);
        return;
    }
    // The rows of the list did not change, only which of them are held.
    setHeld(std::move(found->rows), int(std::min<qint64>(found->position, m_length - 1)));
    while (!m_rows.empty() && m_first + int(m_rows.size()) > m_length)
        m_rows.pop_back();
    m_lastError = {};
    checkHeld();
    if (!m_rows.empty())
        announce(m_first, m_first + int(m_rows.size()) - 1);
    Q_EMIT placed(request, m_first);
}

void ListLoader::setHeld(std::vector<SourceRow> rows, int first)
{
    ++m_heldRound;
    m_rows.clear();
    for (auto &r : rows)
        m_rows.push_back(std::move(r));
    m_first = first;
}

const SourceRow *ListLoader::heldRow(int row) const
{
    if (row < m_first || row >= m_first + int(m_rows.size()))
        return nullptr;
    return &m_rows[size_t(row - m_first)];
}

const SourceRow *ListLoader::row(int row)
{
    if (!hold(row))
        return nullptr;
    return &m_rows[size_t(row - m_first)];
}

bool ListLoader::waitsForWorker()
{
    // While a read anew waits for its sorted first page, the source already reads the new rows:
    // the rows held are the old ones, and no other is read until the page comes (with a reset).
    if (m_rowsState == RowsState::Sorting)
        return true;
    // So too while the first page in a new order is read on the pager.
    if (m_reordering != 0 && m_reordering == m_locating)
        return true;
    // Rows wait only for a read of the ids that is under way; ids out of date, or none held, the
    // pager reads itself as it reads the rows.
    if (!m_workerReads || !rowsAwaitIds())
        return false;
    move(WaitEvent::RowsWanted);
    return true;
}

bool ListLoader::hold(int row)
{
    if (row < 0 || row >= length())
        return false;
    const int end = m_first + int(m_rows.size());
    if (row >= m_first && row < end)
        return true;
    if (waitsForWorker())
        return false;
    const std::optional<PageAsk> ask = pageAsk(row);
    if (!ask)
        return false;
    auto run = readPage(m_reads, *ask);
    if (!run)
        return failed(run.error());
    return holdRun(std::move(run.value()), *ask);
}

} // namespace tarvo::listext
