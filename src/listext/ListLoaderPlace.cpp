// A list read anew at a row, or in a new order, in a window whose list no sort job reads (an order
// an index serves, or the key order): the count, the ids and the rows at the place, or the first
// page in the new order, are read on the pager.
#include "listext/ListLoader.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <unordered_map>

namespace tarvo::listext {

namespace {

// The rows at positions [from, to) of a list of `total` rows: by the ids of its order where it
// pages by them, else by keyset from the nearer end.
Result<std::vector<SourceRow>> rowsBetween(ListReads &reads, qint64 from, qint64 to, qint64 total)
{
    if (reads.pagesByIds())
        return reads.rowsAtPositions(from, to);
    const int n = int(to - from);
    if (to >= total)
        return reads.rowsBefore(nullptr, n);
    if (from == 0)
        return reads.rowsAfter(nullptr, n);
    // The row just before them.
    const bool forward = from <= total - from;
    auto before = forward ? reads.skip(nullptr, from, true) : reads.skip(nullptr, total - from + 1, false);
    if (!before)
        return before.error();
    if (!before.value())
        return std::vector<SourceRow>{};
    return reads.rowsAfter(&*before.value(), n);
}

} // namespace

std::shared_ptr<RowSource> ListLoader::placeReader() const
{
    if (!m_workerReads || m_cutLoose)
        return nullptr;
    // Where the list pages by ids, the place would be found by reading every id on the window's
    // connection, and again at each write of another's to the list's table; a long list read by
    // keyset is counted and its place found by counting too.
    if (!m_source.readsByIds() && m_length < longListRows() && !countPending())
        return nullptr;
    return m_source.pageReader();
}

quint64 ListLoader::placeOnPager(PlaceAsk ask, std::shared_ptr<RowSource> reader)
{
    const quint64 request = newRequest();
    // The rows held are of the list before the change: they stay shown, and a page asked for of
    // them is of no use.
    m_locating = request;
    m_page.reset();
    m_asked = -1;
    m_heldStale = false;
    // Before the place: counting the list and finding the row among every id takes seconds on a
    // long list.
    freshenHeld(request);
    const std::optional<RowSource::BegunMark> begun = beginMark();
    ListReads reads = m_reads.forWorker(*reader, begun);
    pager().run(
        this,
        [reader = std::move(reader), reads = std::move(reads), ask, n = m_pageSize,
         watch = watching()](WorkerStop &stop) mutable -> Result<Placed> {
            watch(Loading::Placing);
            const std::unique_ptr<data::StatementStop> stops = reader->statementStop(stop);
            if (auto settled = reads.settle(); !settled)
                return settled.error();
            Placed found;
            found.gone = ask.key < 0;
            Result<std::vector<SourceRow>> rows = std::vector<SourceRow>{};
            if (!found.gone) {
                rows = reads.rowsAt(ask.key, n);
                if (!rows && rows.error().code == RowGone) {
                    // Gone, or out of the list since: the row after the place it had, if any.
                    found.gone = true;
                    rows = std::vector<SourceRow>{};
                    if (ask.from)
                        if (auto after = reads.rowsAfter(&*ask.from, n); after)
                            rows = std::move(after);
                }
                if (!rows)
                    return rows.error();
            }
            // Counted after the rows: by the ids they were read with, where they were.
            auto total = reads.count();
            if (!total)
                return total.error();
            found.total = total.value();
            found.ids = reads.readIds();
            if (found.total == 0)
                return found;
            // The rows above the place come with it: the view keeps the row where it stood on the
            // screen, up to a page below its top, and a row shown there a moment before is never
            // left empty for the pager to bring later.
            if (!rows->empty()) {
                auto at = reads.position(rows->front());
                if (!at)
                    return at.error();
                auto above = reads.rowsBefore(&rows->front(), n);
                if (!above)
                    return above.error();
                found.place = at.value();
                found.position = at.value() - qint64(above->size());
                found.rows = std::move(above.value());
            } else {
                // Nothing kept, or nothing after the place it had: the rows around its position.
                found.place =
                    std::clamp<qint64>(found.gone ? ask.fallbackRow : found.total - 1, 0, found.total - 1);
                found.position = std::max<qint64>(found.place - n, 0);
                rows =
                    rowsBetween(reads, found.position, std::min(found.place + n, found.total), found.total);
                if (!rows)
                    return rows.error();
            }
            found.rows.insert(found.rows.end(), std::make_move_iterator(rows->begin()),
                              std::make_move_iterator(rows->end()));
            return found;
        },
        [this, request, ask](Result<Placed> found) { takePlaced(request, ask, std::move(found)); });
    return request;
}

void ListLoader::takePlaced(quint64 request, const PlaceAsk &ask, Result<Placed> found)
{
    if (request != m_locating)
        return;
    m_locating = 0;
    if (!found) {
        // The rows held stay, and the failure is shown: the user's next move reads the list anew
        // again (keepUp), on the pager.
        m_placeFailed = ask;
        m_lastError = found.error();
        Q_EMIT readFailed(found.error());
        return;
    }
    beginClearing();
    m_length = std::min<qint64>(found->total, std::numeric_limits<int>::max());
    if (m_length > 0 && found->position >= 0) {
        setHeld(std::move(found->rows), int(std::min<qint64>(found->position, m_length - 1)));
        while (!m_rows.empty() && m_first + int(m_rows.size()) > m_length)
            m_rows.pop_back();
    }
    endClearing();
    if (found->ids)
        m_reads.adopt(std::move(found->ids), nullptr);
    const int row = m_length > 0 ? int(std::clamp<qint64>(found->place, 0, m_length - 1)) : -1;
    Q_EMIT placed(request, row);
}

void ListLoader::freshenHeld(quint64 request)
{
    // The ids of every row, or the place among them, take seconds on a long list; another copy's
    // change to a row on the screen shows meanwhile, where the row stands until they come.
    std::shared_ptr<RowSource> reader = m_rows.empty() || m_cutLoose ? nullptr : m_source.pageReader();
    if (!reader)
        return;
    std::vector<qint64> keys;
    keys.reserve(m_rows.size());
    for (const SourceRow &row : m_rows)
        keys.push_back(m_source.rowKey(row));
    pager().run(
        this,
        [reader = std::move(reader), keys = std::move(keys),
         watch = pageWatching()](WorkerStop &stop) mutable {
            std::optional<Result<std::vector<SourceRow>>> rows;
            watch([&] {
                const std::unique_ptr<data::StatementStop> stops = reader->statementStop(stop);
                rows.emplace(reader->rowsByIds(keys, 0, qint64(keys.size())));
            });
            return std::move(*rows);
        },
        [this, request, round = m_heldRound](Result<std::vector<SourceRow>> rows) {
            // Of no use once the rows held changed or the read anew was answered or overtaken; a
            // failure is the read anew's to tell.
            const bool awaited = m_locating == request || (m_awaited && m_awaited->request == request);
            if (!rows || round != m_heldRound || !awaited)
                return;
            std::unordered_map<qint64, SourceRow *> fresh;
            for (SourceRow &row : rows.value())
                fresh.emplace(m_source.rowKey(row), &row);
            int from = -1;
            int to = -1;
            for (size_t i = 0; i < m_rows.size(); ++i) {
                const auto found = fresh.find(m_source.rowKey(m_rows[i]));
                if (found == fresh.end() || found->second->values == m_rows[i].values)
                    continue;
                // The row's anchor stays: it tells where the row stands in the ids held until
                // the new ones come.
                m_rows[i].values = std::move(found->second->values);
                from = from < 0 ? m_first + int(i) : from;
                to = m_first + int(i);
            }
            if (from >= 0)
                announce(from, to);
        });
}

void ListLoader::reorderOnPager(std::shared_ptr<RowSource> reader)
{
    const quint64 request = newRequest();
    // A page asked for of the old order is of no use.
    m_locating = request;
    m_reordering = request;
    m_page.reset();
    m_asked = -1;
    m_heldStale = false;
    m_placeFailed.reset();
    const std::optional<RowSource::BegunMark> begun = beginMark();
    ListReads reads = m_reads.forWorker(*reader, begun);
    pager().run(
        this,
        [reader = std::move(reader), reads = std::move(reads), n = m_pageSize,
         watch = watching()](WorkerStop &stop) mutable -> Result<std::vector<SourceRow>> {
            watch(Loading::Placing);
            const std::unique_ptr<data::StatementStop> stops = reader->statementStop(stop);
            if (auto settled = reads.settle(); !settled)
                return settled.error();
            return reads.rowsAfter(nullptr, n);
        },
        [this, request](Result<std::vector<SourceRow>> rows) { takeReordered(request, std::move(rows)); });
}

void ListLoader::takeReordered(quint64 request, Result<std::vector<SourceRow>> rows)
{
    if (request != m_locating)
        return;
    m_locating = 0;
    m_reordering = 0;
    // As reorder(): the count as it stands now (one under way goes on).
    const qint64 counted = m_length;
    beginClearing(true);
    holdOrdered(rows, counted);
    if (!rows)
        Q_EMIT readFailed(rows.error());
}

} // namespace tarvo::listext
