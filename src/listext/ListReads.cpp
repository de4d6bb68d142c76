#include "listext/ListReads.h"

#include <algorithm>

namespace tarvo::listext {

ListReads ListReads::forWorker(RowSource &reader, std::optional<RowSource::BegunMark> begun) const
{
    ListReads copy(*this);
    copy.m_source = &reader;
    copy.m_worker = true;
    copy.m_begun = begun;
    copy.m_workerMark.reset();
    copy.m_read.reset();
    // The first page's positions stand at a mark of this thread's connection, not of the copy's.
    copy.m_firstPage.clear();
    return copy;
}

Result<void> ListReads::settle()
{
    if (!m_worker || !m_begun)
        return {};
    // Taken before any id is read here, so that a write during the read shows at the next look.
    auto mark = m_source->finishMark(*m_begun);
    if (!mark)
        return mark.error();
    m_workerMark = mark.value();
    if (m_ids && (m_ids->mark != mark.value() || m_ids->selection != m_source->selection()))
        drop();
    return {};
}

Result<const OrderIds *> ListReads::current()
{
    if (!m_source->readsByIds())
        return nullptr;
    if (m_worker) {
        if (m_ids)
            return m_ids.get();
        auto ids = m_source->orderIds();
        if (!ids)
            return ids.error();
        m_ids = std::make_shared<const OrderIds>(
            OrderIds{std::move(ids.value()), m_source->selection(), m_workerMark.value_or(WriteMark())});
        m_hint = 0;
        if (m_workerMark)
            m_read = m_ids;
        return m_ids.get();
    }
    // The mark is taken before the read, so that a write during it shows at the next look.
    auto mark = m_source->writeMark();
    if (!mark)
        return mark.error();
    if (stands(mark.value()))
        return m_ids.get();
    QVariantList selection = m_source->selection();
    drop();
    auto ids = m_source->orderIds();
    if (!ids)
        return ids.error();
    m_ids = std::make_shared<const OrderIds>(
        OrderIds{std::move(ids.value()), std::move(selection), mark.value()});
    m_hint = 0;
    return m_ids.get();
}

bool ListReads::stands(const WriteMark &mark) const
{
    return m_ids && m_ids->selection == m_source->selection() &&
           (m_ids->mark == mark || (m_fromWorker && m_source->idsAlways()));
}

qint64 ListReads::indexOf(const OrderIds &held, qint64 rowId) const
{
    // Paging asks for the rows next to the last ones read: look there first.
    const std::vector<qint64> &ids = held.ids;
    const qint64 size = qint64(ids.size());
    for (qint64 i = std::max<qint64>(m_hint - 1000, 0); i < std::min(m_hint + 1000, size); ++i)
        if (ids[size_t(i)] == rowId)
            return i;
    const auto it = std::find(ids.begin(), ids.end(), rowId);
    return it == ids.end() ? -1 : qint64(it - ids.begin());
}

Result<std::vector<SourceRow>> ListReads::byIds(const std::vector<qint64> &ids, qint64 from, qint64 to)
{
    from = std::clamp<qint64>(from, 0, qint64(ids.size()));
    to = std::clamp<qint64>(to, from, qint64(ids.size()));
    if (from == to)
        return std::vector<SourceRow>{};
    m_hint = from;
    return m_source->rowsByIds(ids, from, to);
}

void ListReads::keepFirstPage(const std::vector<SourceRow> &rows, WriteMark mark)
{
    m_firstPageMark = mark;
    for (const SourceRow &row : rows)
        m_firstPage.push_back(m_source->rowKey(row));
}

Result<std::vector<SourceRow>> ListReads::rowsFrom(const SourceRow *anchor, int n, bool forward)
{
    // A first or last page, while no ids are held, is read by keyset.
    const bool endPage = !anchor && m_source->readsByIds() && !m_ids;
    if (!endPage) {
        auto held = current();
        if (!held)
            return held.error();
        if (const OrderIds *ids = held.value()) {
            // A row no longer among the ids (gone, or out of the filter since) is read by keyset.
            const qint64 at =
                anchor ? indexOf(*ids, m_source->rowKey(*anchor)) : (forward ? -1 : qint64(ids->ids.size()));
            if (at >= 0 || !anchor)
                return forward ? byIds(ids->ids, at + 1, at + 1 + n) : byIds(ids->ids, at - n, at);
            if (m_source->idsAreTheList())
                return std::vector<SourceRow>{};
        }
    }
    const bool firstPage = endPage && forward;
    m_firstPage.clear();
    std::optional<WriteMark> mark;
    if (firstPage && !m_worker)
        if (auto m = m_source->writeMark(); m)
            mark = m.value();
    // A sort job's first page is read by its ids, while nothing was written since it read them.
    if (mark && !m_givenFirstPage.empty() && *mark == m_givenMark && qint64(m_givenFirstPage.size()) >= n &&
        m_givenSelection == m_source->selection()) {
        auto rows = m_source->rowsByIds(m_givenFirstPage, 0, n);
        if (!rows)
            return rows.error();
        if (qint64(rows->size()) == n) {
            keepFirstPage(*rows, *mark);
            return rows;
        }
    }
    auto rows = forward ? m_source->rowsAfter(anchor, n) : m_source->rowsBefore(anchor, n);
    if (rows && mark)
        keepFirstPage(*rows, *mark);
    return rows;
}

Result<std::vector<SourceRow>> ListReads::rowsAfter(const SourceRow *anchor, int n)
{
    return rowsFrom(anchor, n, true);
}

Result<std::vector<SourceRow>> ListReads::rowsBefore(const SourceRow *anchor, int n)
{
    return rowsFrom(anchor, n, false);
}

Result<std::vector<SourceRow>> ListReads::rowsAt(qint64 key, int n)
{
    auto held = current();
    if (!held)
        return held.error();
    if (const OrderIds *ids = held.value()) {
        if (const qint64 at = indexOf(*ids, key); at >= 0)
            return byIds(ids->ids, at, at + n);
        // Under a filter too large to use here the ids are the list: a row not among them is not
        // in it, and its place is not looked for by the filter.
        if (m_source->idsAreTheList())
            return makeError(RowGone, QStringLiteral("The row is not in the list."));
    }
    return m_source->rowsAt(key, n);
}

Result<std::shared_ptr<const OrderIds>> ListReads::standingIds()
{
    auto held = current();
    if (!held)
        return held.error();
    return held.value() ? m_ids : nullptr;
}

Result<std::vector<SourceRow>> ListReads::rowsAtPositions(qint64 from, qint64 to)
{
    auto held = current();
    if (!held)
        return held.error();
    if (!held.value())
        return makeError(1, QStringLiteral("The list is not read by the ids of its rows."));
    return byIds(held.value()->ids, from, to);
}

Result<qint64> ListReads::position(const SourceRow &row)
{
    if (!m_ids && !m_firstPage.empty())
        if (const auto it = std::find(m_firstPage.begin(), m_firstPage.end(), m_source->rowKey(row));
            it != m_firstPage.end())
            if (auto mark = m_source->writeMark(); mark && mark.value() == m_firstPageMark)
                return qint64(it - m_firstPage.begin());
    auto held = current();
    if (!held)
        return held.error();
    if (const OrderIds *ids = held.value())
        if (const qint64 at = indexOf(*ids, m_source->rowKey(row)); at >= 0)
            return at;
    return m_source->position(row);
}

Result<std::optional<SourceRow>> ListReads::skip(const SourceRow *anchor, qint64 distance, bool forward)
{
    auto held = current();
    if (!held)
        return held.error();
    if (const OrderIds *ids = held.value()) {
        const qint64 size = qint64(ids->ids.size());
        const qint64 at = anchor ? indexOf(*ids, m_source->rowKey(*anchor)) : (forward ? -1 : size);
        if (at >= 0 || !anchor) {
            const qint64 target = forward ? at + distance : at - distance;
            if (target < 0 || target >= size)
                return std::optional<SourceRow>();
            auto rows = byIds(ids->ids, target, target + 1);
            if (!rows)
                return rows.error();
            if (rows->empty())
                return std::optional<SourceRow>();
            return std::optional<SourceRow>(std::move(rows->front()));
        }
    }
    return m_source->skip(anchor, distance, forward);
}

Result<qint64> ListReads::count()
{
    // Before the ids are wanted the range is counted, not sorted.
    if (!m_source->readsByIds() || !m_ids)
        return m_source->count();
    // The list's length agrees with the positions in it.
    auto held = current();
    if (!held)
        return held.error();
    if (const OrderIds *ids = held.value())
        return qint64(ids->ids.size());
    return m_source->count();
}

bool ListReads::countsBeforePage()
{
    // Rows read by the ids held are counted with them.
    if (m_source->readsByIds() && m_ids)
        return true;
    return m_source->countsBeforePage();
}

void ListReads::takeIds(std::vector<qint64> ids, const RowSource::SortJob &job)
{
    if (!m_source->readsByIds() || job.selection != m_source->selection())
        return;
    m_fromWorker = true;
    m_ids = std::make_shared<const OrderIds>(OrderIds{std::move(ids), job.selection, job.mark()});
    m_hint = 0;
    m_firstPage.clear();
    m_givenFirstPage.clear();
}

void ListReads::takeFirstPage(std::vector<qint64> ids, const RowSource::SortJob &job)
{
    m_givenFirstPage.clear();
    if (!m_source->readsByIds() || job.selection != m_source->selection())
        return;
    m_givenFirstPage = std::move(ids);
    m_givenSelection = job.selection;
    m_givenMark = job.mark();
}

void ListReads::adopt(std::shared_ptr<const OrderIds> ids, const std::shared_ptr<const OrderIds> &handed)
{
    if (m_ids != handed || !ids || !m_source->readsByIds() || ids->selection != m_source->selection())
        return;
    m_ids = std::move(ids);
    m_hint = 0;
    m_firstPage.clear();
    m_givenFirstPage.clear();
}

void ListReads::drop()
{
    m_ids.reset();
    m_firstPage.clear();
    m_givenFirstPage.clear();
}

} // namespace tarvo::listext
