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

ListLoader::ListLoader(RowSource &source, QObject *parent) : QObject(parent), m_source(source)
{
    qRegisterMetaType<tarvo::listext::LoadingStates>();
}

// The workers end first: nothing they hand back reaches a loader that is gone.
ListLoader::~ListLoader() = default;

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

Result<int> ListLoader::resetTo(const std::function<Result<std::vector<SourceRow>>()> &read, bool fromStart)
{
    int firstRead = -1;
    beginClearing();
    Result<void> result;
    if (auto n = m_source.count(); !n) {
        result = n.error();
    } else if (m_length = std::min<qint64>(n.value(), std::numeric_limits<int>::max()); m_length > 0) {
        auto rows = read();
        if (!rows) {
            result = rows.error();
            m_length = 0;
        } else if (!rows->empty()) {
            int first = 0;
            if (!fromStart) {
                if (auto p = m_source.position(rows->front()); p)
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
    auto p = m_source.position(rows->front());
    if (!p)
        return p.error();
    // The rows of the list did not change, only which of them are held.
    setHeld(std::move(rows.value()), int(std::min<qint64>(p.value(), m_length - 1)));
    return m_first;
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
    // the rows held are the old ones, and no other is read until the page comes.
    if (m_rowsState == RowsState::Sorting)
        return true;
    if (!m_workerReads || m_idsFailed)
        return false;
    const bool wanted = rowsAwaitIds() || m_source.idsWanted();
    // A short list reads them here; so does one whose order the worker cannot read.
    if (!wanted || (!rowsAwaitIds() && m_length < longListRows() && !countPending() && !m_source.idsAlways()))
        return false;
    // Rows wait only for a read of the ids that is under way: where none is, keepUp() starts one
    // when the events are next processed (a move of the user's may start it sooner), or, where
    // none can start, lets the rows be read here.
    if (m_waitState == WaitState::None && !rowsAwaitIds())
        QMetaObject::invokeMethod(this, &ListLoader::keepUp, Qt::QueuedConnection);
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
    // The rows held change.
    ++m_heldRound;
    const int window = m_pageSize * m_windowPages;
    if (!m_rows.empty() && row >= end && row < end + window / 2)
        return holdForward(row);
    if (!m_rows.empty() && row < m_first && row >= m_first - window / 2)
        return holdBackward(row);
    return jumpTo(row);
}

bool ListLoader::holdForward(int row)
{
    const size_t window = size_t(m_pageSize) * size_t(m_windowPages);
    while (row >= m_first + int(m_rows.size())) {
        auto page = m_source.rowsAfter(&m_rows.back(), m_pageSize);
        if (!page)
            return failed(page.error());
        if (page->empty())
            return false; // the list is shorter than it was counted
        for (auto &r : page.value())
            m_rows.push_back(std::move(r));
        while (m_rows.size() > window && m_first < row) {
            m_rows.pop_front();
            ++m_first;
        }
    }
    return true;
}

bool ListLoader::holdBackward(int row)
{
    const size_t window = size_t(m_pageSize) * size_t(m_windowPages);
    while (row < m_first) {
        auto page = m_source.rowsBefore(&m_rows.front(), m_pageSize);
        if (!page)
            return failed(page.error());
        if (page->empty())
            return false;
        for (auto it = page->rbegin(); it != page->rend(); ++it)
            m_rows.push_front(std::move(*it));
        m_first -= int(page->size());
        while (m_rows.size() > window && m_first + int(m_rows.size()) - 1 > row)
            m_rows.pop_back();
    }
    if (m_first < 0) {
        // Rows were added above since the list was counted: the positions are off until the
        // next reload; keep them inside the list.
        for (; m_first < 0 && !m_rows.empty(); ++m_first)
            m_rows.pop_front();
    }
    return row >= m_first;
}

bool ListLoader::jumpTo(int row)
{
    // From a guessed end the rows would stand at wrong places: the count comes first.
    if (m_countState == CountState::Estimated || m_countState == CountState::Replacing)
        return false;
    const int count = length();
    if (row >= count - m_pageSize) {
        // The last page is read from the end, so that the last row is the true last row.
        auto page = m_source.rowsBefore(nullptr, m_pageSize);
        if (!page)
            return failed(page.error());
        const int first = count - int(page->size());
        setHeld(std::move(page.value()), first);
        return row >= m_first;
    }
    if (row < m_pageSize) {
        auto page = m_source.rowsAfter(nullptr, m_pageSize);
        if (!page)
            return failed(page.error());
        setHeld(std::move(page.value()), 0);
        return row < m_first + int(m_rows.size());
    }
    // The row before the one asked for is reached from the nearest known place: the start, the
    // end or either end of the rows held, skipping the rows between without keeping them.
    const qint64 target = row - 1;
    struct Start {
        const SourceRow *anchor;
        qint64 index;
        bool forward;
    };
    std::vector<Start> starts{{nullptr, -1, true}, {nullptr, count, false}};
    if (!m_rows.empty()) {
        const qint64 last = m_first + qint64(m_rows.size()) - 1;
        if (target > last)
            starts.push_back({&m_rows.back(), last, true});
        if (target < m_first)
            starts.push_back({&m_rows.front(), m_first, false});
    }
    const Start best = *std::min_element(starts.begin(), starts.end(), [&](const Start &a, const Start &b) {
        return std::abs(target - a.index) < std::abs(target - b.index);
    });
    auto place = m_source.skip(best.anchor, std::abs(target - best.index), best.forward);
    if (!place)
        return failed(place.error());
    if (!place.value())
        return false;
    auto page = m_source.rowsAfter(&*place.value(), m_pageSize);
    if (!page)
        return failed(page.error());
    setHeld(std::move(page.value()), row);
    return !m_rows.empty();
}

} // namespace tarvo::listext
