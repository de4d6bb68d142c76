// A long list in an order no index serves: its first page and the ids of every row read on the
// sort worker, whenever the list is sorted, read anew or moved beyond the rows it read.
#include "listext/ui/BrowseListModel.h"

#include <algorithm>
#include <optional>

namespace tarvo::listext::ui {

SortWorker::Whole BrowseListModel::wholeIds()
{
    return [this](Result<std::vector<qint64>> ids) { takeSortedIds(std::move(ids)); };
}

void BrowseListModel::takeSortedIds(Result<std::vector<qint64>> ids)
{
    // A failed read leaves the list to read them itself when it moves on.
    if (ids)
        m_source.sorted(std::move(ids).value());
    else
        m_idsFailed = true;
    if (!std::exchange(m_rowsAwaited, false) || rowCount() == 0 || columnCount() == 0)
        return;
    // The rows asked for meanwhile were shown empty: they are read now, as they are painted again.
    m_lookedRow = nullptr;
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    Q_EMIT sortedRowsIn();
}

RowSource::SortJob BrowseListModel::workerJob()
{
    m_idsFailed = false;
    if (!m_sortWindow || !m_source.idsWanted())
        return {};
    // The list's length as known; a list that was short is counted now (its range, not sorted).
    if (m_count < SortWorker::longListRows() && !m_countPending) {
        auto rows = m_source.count();
        if (!rows || rows.value() < SortWorker::longListRows())
            return {};
    }
    return m_source.idsJob();
}

bool BrowseListModel::awaitsIds() const
{
    if (!m_sortWindow || m_idsFailed)
        return false;
    if (m_rowsAwaited && m_sorter.pending())
        return true;
    if (!m_source.idsWanted())
        return false;
    if (!m_sorter.pending()) {
        // A short list reads them here; so does one whose order the worker cannot read.
        if (m_count < SortWorker::longListRows() && !m_countPending)
            return false;
        RowSource::SortJob job = m_source.idsJob();
        if (!job)
            return false;
        m_sorter.readAll(std::move(job), const_cast<BrowseListModel *>(this)->wholeIds());
    }
    m_rowsAwaited = true;
    return true;
}

Result<void> BrowseListModel::cancelRead()
{
    // The rows of the list's new filter were not read: it shows none until it is read in another order.
    beginClearing();
    endResetModel();
    Q_EMIT sortCancelled();
    return makeError(SortWorker::Cancelled, QStringLiteral("The sort was cancelled."));
}

Result<int> BrowseListModel::reloadAt(qint64 key, const SourceRow *fallback, int fallbackRow)
{
    std::optional<SourceRow> place;
    if (fallback)
        place = *fallback;
    // Where the row stands now, when it is held or the caller says so.
    int before = -1;
    for (size_t i = 0; i < m_rows.size() && before < 0; ++i)
        if (m_source.rowKey(m_rows[i]) == key)
            before = m_first + int(i);
    if (before < 0 && fallback)
        before = fallbackRow;
    m_source.dropKept();
    const quint64 round = ++m_readRound;
    bool byIds = false;
    int inFirstPage = -1;
    if (RowSource::SortJob job = workerJob()) {
        // A row on the first page is likely to stay there: the first page is sorted first, the ids
        // of every row follow. Elsewhere the ids of every row are what finds its place.
        if (before >= 0 && before < m_pageSize) {
            auto ids = m_sorter.sort(m_sortWindow, std::move(job), m_pageSize, wholeIds());
            if (round != m_readRound)
                return -1;
            if (!ids && ids.error().code == SortWorker::Cancelled)
                return cancelRead().error();
            if (ids) {
                const auto it = std::find(ids->begin(), ids->end(), key);
                if (it != ids->end())
                    inFirstPage = int(it - ids->begin());
                m_source.sortedFirstPage(std::move(ids).value());
            }
        } else {
            m_sorter.readAll(std::move(job), wholeIds());
        }
        if (inFirstPage < 0 && m_sorter.pending()) {
            const bool waited = m_sorter.wait(m_sortWindow);
            if (round != m_readRound)
                return -1;
            if (!waited)
                return cancelRead().error();
        }
        byIds = !m_source.idsWanted();
    }
    if (inFirstPage >= 0) {
        auto r = resetTo([this]() { return m_source.rowsAfter(nullptr, m_pageSize); }, true);
        if (!r)
            return r.error();
        return m_count > 0 ? std::min(inFirstPage, int(m_count) - 1) : -1;
    }
    bool gone = false;
    auto r = resetTo([&]() -> Result<std::vector<SourceRow>> {
        auto rows = m_source.rowsAt(key, m_pageSize);
        if (rows || rows.error().code != RowGone)
            return rows;
        gone = true;
        // Read by the ids of every row, the row that took the place of one gone is the one now at
        // its position.
        if (place && !byIds)
            if (auto after = m_source.rowsAfter(&*place, m_pageSize); after)
                return after;
        return std::vector<SourceRow>{};
    });
    if (!r)
        return r.error();
    if (m_count == 0)
        return -1;
    if (r.value() < 0) {
        // Nothing after the place: the row that took it by position, or the last one.
        const int row = std::clamp(gone ? fallbackRow : int(m_count) - 1, 0, int(m_count) - 1);
        if (!hold(row) && m_lastError.code != 0)
            return m_lastError;
        return row;
    }
    return r.value();
}

Result<int> BrowseListModel::refresh(int row)
{
    const SourceRow *current = readRow(row);
    if (!current) {
        if (auto r = reload(); !r)
            return r.error();
        return m_count > 0 ? 0 : -1;
    }
    const SourceRow kept = *current;
    return reloadAt(m_source.rowKey(kept), &kept, row);
}

Result<void> BrowseListModel::setOrder(const std::vector<SortKey> &keys, QWidget *parent)
{
    // The ids of a sort before this one are of no use any more.
    m_sorter.stop();
    const quint64 round = ++m_readRound;
    m_idsFailed = false;
    // The list's length as known: a count still to come is of a list longer than a page.
    if (parent && (m_count >= SortWorker::longListRows() || m_countPending))
        if (RowSource::SortJob job = m_source.sortJob(keys)) {
            auto ids = m_sorter.sort(parent, std::move(job), m_pageSize, wholeIds());
            // A read made meanwhile holds the list in the order it had.
            if (round != m_readRound)
                return makeError(SortWorker::Cancelled, QStringLiteral("The sort was overtaken."));
            if (!ids)
                return ids.error();
            if (auto r = m_source.setOrder(keys); !r)
                return r;
            m_source.sortedFirstPage(std::move(ids).value());
            return reorder();
        }
    if (auto r = m_source.setOrder(keys); !r)
        return r;
    return reorder();
}

Result<void> BrowseListModel::setFilter(const QString &expression)
{
    m_sorter.stop();
    if (auto r = m_source.setFilter(expression); !r)
        return r;
    return reload();
}

} // namespace tarvo::listext::ui
