// The count of a list read page first: the rows beyond the first page, counted on a worker of the
// loader's or when the events are next processed, and added to the list as they come in.
#include "listext/ListLoader.h"

#include <QTimer>

#include <algorithm>
#include <limits>
#include <utility>

namespace tarvo::listext {

Result<void> ListLoader::reloadPageFirst()
{
    beginClearing();
    auto rows = m_reads.rowsAfter(nullptr, m_pageSize);
    data::CountJob job;
    bool pending = false;
    if (rows) {
        // A page that is not full is the whole list.
        m_length = qint64(rows->size());
        pending = m_length >= m_pageSize;
        setHeld(std::move(rows.value()), 0);
        if (pending)
            job = m_source.countJob();
    } else {
        m_lastError = rows.error();
    }
    if (pending) {
        m_countRequest = newRequest();
        move(CountEvent::Count);
    }
    endClearing();
    if (!rows)
        return rows.error();
    if (!pending)
        return {};
    // Counted when the window's thread next takes its events, before it paints: of changes made
    // together (one click that changes two things) only the last is counted.
    const quint64 request = m_countRequest;
    m_pageShown.start();
    QMetaObject::invokeMethod(
        this,
        [this, request, job = std::move(job)] {
            if (!counting(request))
                return;
            if (job)
                startCount(request, job);
            else if (!(m_source.idsAlways() && rowsAwaitIds()))
                (void)completeCount();
            // Otherwise the ids the worker reads give the count when they come.
        },
        Qt::QueuedConnection);
    return {};
}

void ListLoader::stopCount()
{
    // A count under way is of no use: its lane stops it, and its answer is dropped by its id.
    if (m_countState == CountState::Counted)
        return;
    for (const auto &lane : m_counters)
        if (lane && lane->busy())
            lane->cancel();
    move(CountEvent::Stop);
}

void ListLoader::startCount(quint64 request, data::CountJob job)
{
    // The counts under way need not run out: the newer one is what the list waits for, and starts
    // on a lane that is free rather than after another's stop.
    for (const auto &lane : m_counters)
        if (lane && lane->busy())
            lane->cancel();
    size_t chosen = (m_lastLane + 1) % m_counters.size();
    for (size_t i = 0; i < m_counters.size(); ++i)
        if (!m_counters[i] || !m_counters[i]->busy()) {
            chosen = i;
            break;
        }
    if (!m_counters[chosen])
        m_counters[chosen] = std::make_unique<Worker>(QStringLiteral("ListCount"));
    m_lastLane = chosen;
    Worker &lane = *m_counters[chosen];
    const Worker::Reporter report = lane.reporter(this);
    lane.run(
        this,
        [this, job = std::move(job), report, request,
         watch = watching()](WorkerStop &stop) -> Result<qint64> {
            watch(Loading::Counting);
            // The guess is made on the count's thread and connection, before the count.
            if (job.estimate) {
                Result<qint64> guess = job.estimate(stop);
                report([this, request, guess] { takeGuess(request, guess); });
                watch(Loading::Estimated);
            }
            if (stop.requested())
                return makeError(Cancelled, QStringLiteral("The count was cancelled."));
            return job.run(stop);
        },
        [this, request](const Result<qint64> &rows) { takeCount(request, rows); });
}

void ListLoader::takeGuess(quint64 request, const Result<qint64> &rows)
{
    // One of no more rows than are read adds nothing, and one that a newer read or the count
    // overtook is dropped.
    if (!counting(request) || m_countState == CountState::Estimated || !rows || rows.value() <= m_length)
        return;
    // Each change of the list's length costs the window's thread time in proportion to the rows (the
    // table's vertical header keeps an entry per row: 4-8 ms for 650 000 rows): a guess that came with
    // the page would add that to the click. It waits until the page has been shown a while; a count in
    // by then makes it needless, and the length changes once.
    const qint64 guess = std::min<qint64>(rows.value(), std::numeric_limits<int>::max());
    const qint64 shown = m_pageShown.isValid() ? m_pageShown.elapsed() : m_guessHold;
    QTimer::singleShot(int(std::max<qint64>(m_guessHold - shown, 0)), this, [this, request, guess] {
        if (!counting(request) || m_countState == CountState::Estimated || guess <= m_length)
            return;
        move(CountEvent::Guess);
        resizeTo(guess, false);
        Q_EMIT estimateShown();
    });
}

void ListLoader::takeCount(quint64 request, const Result<qint64> &rows)
{
    if (!counting(request))
        return;
    if (!rows) {
        // The list keeps the rows read and says why the rest were not counted; a read anew
        // counts them again. The count is not made here instead.
        stopCount();
        m_lastError = rows.error();
        Q_EMIT readFailed(rows.error());
        return;
    }
    m_source.counted(rows.value());
    applyCount(rows.value(), false);
}

Result<void> ListLoader::completeCount()
{
    if (!countPending())
        return {};
    // The count made here overtakes the worker's: its answer is dropped by its id.
    for (const auto &lane : m_counters)
        if (lane && lane->busy())
            lane->cancel();
    m_countRequest = 0;
    auto n = m_reads.count();
    if (!n) {
        stopCount();
        m_lastError = n.error();
        return n.error();
    }
    applyCount(n.value(), true);
    return {};
}

void ListLoader::applyCount(qint64 rows, bool beforePaint)
{
    // At least the rows read: the count is of the same rows, unless another copy removed some
    // since, which the next read shows. A guess shown until now gives way, up or down; its rows
    // are read as a guess's (none beyond those read) until they are added or taken.
    const bool estimated = m_countState == CountState::Estimated;
    const qint64 least = estimated ? m_first + qint64(m_rows.size()) : m_length;
    move(CountEvent::Counted);
    resizeTo(std::clamp<qint64>(rows, least, std::numeric_limits<int>::max()), beforePaint);
    move(CountEvent::Resized);
    // Rows asked for beyond those read while the length was guessed are painted again.
    if (std::exchange(m_deferred, false))
        Q_EMIT rowsIn();
}

void ListLoader::takeLength(qint64 rows)
{
    stopCount();
    resizeTo(std::min<qint64>(rows, std::numeric_limits<int>::max()), false);
    // Rows asked for beyond those read while the length was to come are painted again.
    if (std::exchange(m_deferred, false))
        Q_EMIT rowsIn();
}

void ListLoader::resizeTo(qint64 total, bool beforePaint)
{
    if (total == m_length)
        return;
    const int from = length();
    Q_EMIT lengthChanging(from, int(total), beforePaint);
    m_length = total;
    if (total < from) {
        // Rows taken at the end are no longer held either.
        ++m_heldRound;
        while (!m_rows.empty() && m_first + int(m_rows.size()) > total)
            m_rows.pop_back();
    }
    Q_EMIT lengthChanged(from, int(total), beforePaint);
}

Result<void> ListLoader::reorder()
{
    // An empty or failed list has nothing to keep; a page read another way once counted waits for
    // the count that is still to come.
    if (m_length == 0 || m_lastError.code != 0 || (countPending() && m_reads.countsBeforePage()))
        return reload();
    const qint64 counted = m_length;
    // The source's new order dropped what it kept for the old one; what it was given for the new
    // one (a sort's ids) stays. The rows are the same: a count under way goes on.
    beginClearing(true);
    auto rows = m_reads.rowsAfter(nullptr, m_pageSize);
    holdOrdered(rows, counted);
    if (!rows)
        return rows.error();
    return {};
}

void ListLoader::holdOrdered(Result<std::vector<SourceRow>> &rows, qint64 counted)
{
    if (rows) {
        // A page that is not full is the whole list, whatever was counted before.
        const bool whole = qint64(rows->size()) < m_pageSize;
        m_length = whole ? qint64(rows->size()) : counted;
        if (whole)
            stopCount();
        setHeld(std::move(rows.value()), 0);
    } else {
        stopCount();
        m_lastError = rows.error();
    }
    endClearing();
}

} // namespace tarvo::listext
