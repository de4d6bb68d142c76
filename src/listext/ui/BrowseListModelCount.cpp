// The count of a list read page first: the rows beyond the first page, counted on a thread of their
// own or when the events are next processed, and added to the model as they come in.
#include "listext/ui/BrowseListModel.h"

#include <QTimer>

#include <algorithm>
#include <limits>

namespace tarvo::listext::ui {

Result<void> BrowseListModel::reload()
{
    m_source.dropKept();
    const quint64 round = ++m_readRound;
    if (RowSource::SortJob job = workerJob()) {
        auto ids = m_sorter.sort(m_sortWindow, std::move(job), m_pageSize, wholeIds());
        if (round != m_readRound)
            return {}; // a read made meanwhile holds the list
        if (!ids && ids.error().code == SortWorker::Cancelled)
            return cancelRead();
        // A sort the worker could not make is made here.
        if (ids)
            m_source.sortedFirstPage(std::move(ids).value());
    }
    if (m_countAfterPage && !m_source.countsBeforePage())
        return reloadPageFirst();
    if (auto r = resetTo([this]() { return m_source.rowsAfter(nullptr, m_pageSize); }, true); !r)
        return r.error();
    return {};
}

Result<void> BrowseListModel::reloadPageFirst()
{
    beginClearing();
    auto rows = m_source.rowsAfter(nullptr, m_pageSize);
    data::CountJob job;
    if (rows) {
        // A page that is not full is the whole list.
        m_count = qint64(rows->size());
        m_countPending = m_count >= m_pageSize;
        setHeld(std::move(rows.value()), 0);
        if (m_countPending)
            job = m_source.countJob();
    } else {
        m_lastError = rows.error();
    }
    endResetModel();
    if (!rows)
        return rows.error();
    if (!m_countPending)
        return {};
    // Counted when the window's thread next takes its events, before it paints: of changes made
    // together (one click that changes two things) only the last is counted.
    const quint64 round = ++m_countRound;
    m_pageShown.start();
    QMetaObject::invokeMethod(
        this,
        [this, round, job = std::move(job)] {
            if (round != m_countRound || !m_countPending)
                return;
            if (job)
                m_counter.start(
                    job, [this, round](const Result<qint64> &n) { takeCount(round, n); },
                    [this, round](const Result<qint64> &n) { takeGuess(round, n); });
            else
                (void)completeCount();
        },
        Qt::QueuedConnection);
    return {};
}

Result<void> BrowseListModel::reorder()
{
    // An empty or failed list has nothing to keep; a page read another way once counted waits for
    // the count that is still to come.
    if (m_count == 0 || m_lastError.code != 0 || (m_countPending && m_source.countsBeforePage()))
        return reload();
    const qint64 counted = m_count;
    const bool pending = m_countPending, estimated = m_countEstimated;
    // The source's new order dropped what it kept for the old one; what it was given for the new
    // one (a sort's ids) stays.
    beginClearing();
    auto rows = m_source.rowsAfter(nullptr, m_pageSize);
    if (rows) {
        // A page that is not full is the whole list, whatever was counted before.
        const bool whole = qint64(rows->size()) < m_pageSize;
        m_count = whole ? qint64(rows->size()) : counted;
        m_countPending = pending && !whole;
        m_countEstimated = estimated && !whole;
        setHeld(std::move(rows.value()), 0);
    } else {
        m_lastError = rows.error();
    }
    endResetModel();
    if (!rows)
        return rows.error();
    return {};
}

void BrowseListModel::takeGuess(quint64 round, const Result<qint64> &rows)
{
    // The guess is made on the count's thread, not the window's; one of no more rows than are read
    // adds nothing, and one that a newer read or the count overtook is dropped.
    if (round != m_countRound || !m_countPending || m_countEstimated || !rows || rows.value() <= m_count)
        return;
    // Each change of the list's length costs the window's thread time in proportion to the rows (the
    // table's vertical header keeps an entry per row: 4-8 ms for 650 000 rows): a guess that came with
    // the page would add that to the click. It waits until the page has been shown a while; a count in
    // by then makes it needless, and the length changes once.
    const qint64 guess = std::min<qint64>(rows.value(), std::numeric_limits<int>::max());
    const qint64 shown = m_pageShown.isValid() ? m_pageShown.elapsed() : m_guessHold;
    QTimer::singleShot(int(std::max<qint64>(m_guessHold - shown, 0)), this, [this, round, guess] {
        if (round != m_countRound || !m_countPending || m_countEstimated || guess <= m_count)
            return;
        m_countEstimated = true;
        resizeTo(guess, false);
        Q_EMIT countEstimateShown();
    });
}

void BrowseListModel::takeCount(quint64 round, const Result<qint64> &rows)
{
    if (round != m_countRound || !m_countPending)
        return;
    if (!rows) {
        // The list's own connection tries, and reports what fails there.
        (void)completeCount();
        return;
    }
    m_countPending = false;
    m_source.counted(rows.value());
    applyCount(rows.value(), false);
}

Result<void> BrowseListModel::completeCount()
{
    if (!m_countPending)
        return {};
    m_countPending = false;
    auto n = m_source.count();
    if (!n) {
        m_lastError = n.error();
        return n.error();
    }
    applyCount(n.value(), true);
    return {};
}

void BrowseListModel::applyCount(qint64 rows, bool beforePaint)
{
    // At least the rows read: the count is of the same rows, unless another copy removed some
    // since, which the next read shows. A guess shown until now gives way, up or down; its rows
    // are read as a guess's (none beyond those read) until they are added or taken.
    const qint64 least = m_countEstimated ? m_first + qint64(m_rows.size()) : m_count;
    resizeTo(std::clamp<qint64>(rows, least, std::numeric_limits<int>::max()), beforePaint);
    m_countEstimated = false;
}

void BrowseListModel::resizeTo(qint64 total, bool beforePaint)
{
    if (total < m_count) {
        beginRemoveRows({}, int(total), int(m_count) - 1);
        m_count = total;
        endRemoveRows();
        Q_EMIT countCompleted(beforePaint);
        return;
    }
    if (total == m_count)
        return;
    const int first = int(m_count);
    Q_EMIT countArriving(first, beforePaint);
    beginInsertRows({}, first, int(total) - 1);
    m_count = total;
    endInsertRows();
    Q_EMIT countCompleted(beforePaint);
}

} // namespace tarvo::listext::ui
