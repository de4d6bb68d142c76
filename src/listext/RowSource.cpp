/*
 * Default behaviours for row sources, and a reader that goes forward over every row. The field
 * lookup, the begun write mark and the two reads by ids are fallbacks that a source overrides as
 * it needs. skip reaches a row far off by walking whole pages with rowsAfter or rowsBefore.
 * readAllRows hands out a PagedReader that reads through a ListReads over the source, so a list
 * that pages by the ids of its order is read by them, and each page is anchored on the last row of
 * the page before.
 */
#include "listext/RowSource.h"

#include "listext/ListReads.h"

#include <algorithm>
#include <deque>

namespace tarvo::listext {

int RowSource::fieldIndex(const QString &field) const
{
    // Only the asked name is trimmed, not the source's names; case is ignored and the first match
    // wins.
    const QStringList all = fields();
    for (int i = 0; i < all.size(); ++i)
        if (all.at(i).compare(field.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Result<RowSource::BegunMark> RowSource::beginMark()
{
    auto mark = writeMark();
    if (!mark)
        return mark.error();
    // Nothing is left for a reader to finish: finishMark's default hands back this same mark.
    return BegunMark{mark.value(), false};
}

Result<std::vector<qint64>> RowSource::orderIds()
{
    return makeError(1, QStringLiteral("The list is not read by the ids of its rows."));
}

Result<std::vector<SourceRow>> RowSource::rowsByIds(const std::vector<qint64> &ids, qint64 from, qint64 to)
{
    (void)ids;
    (void)from;
    (void)to;
    return makeError(1, QStringLiteral("The list is not read by the ids of its rows."));
}

Result<std::optional<SourceRow>> RowSource::skip(const SourceRow *anchor, qint64 distance, bool forward)
{
    // Only the row reached is kept: pages of rows are read and dropped on the way.
    std::optional<SourceRow> at;
    if (anchor)
        at = *anchor;
    // Each round reads at most 1000 rows: a distance of 2500 reads pages of 1000, 1000 and 500 and
    // lands on the last row of the third; a distance of 0 hands back the anchor itself, or nothing
    // when there is none.
    while (distance > 0) {
        const int n = int(std::min<qint64>(distance, 1000));
        auto page = forward ? rowsAfter(at ? &*at : nullptr, n) : rowsBefore(at ? &*at : nullptr, n);
        if (!page)
            return page.error();
        // A short page means fewer rows remain than this step asks, so no row stands at that
        // distance.
        if (int(page->size()) < n)
            return std::optional<SourceRow>();
        distance -= n;
        at = std::move(forward ? page->back() : page->front());
    }
    return at;
}

namespace {

class PagedReader final : public RowReader {
  public:
    PagedReader(RowSource &source, int pageSize) : m_reads(source), m_pageSize(std::max(1, pageSize)) {}

    Result<bool> next(SourceRow &row) override
    {
        if (m_buffer.empty()) {
            if (m_done)
                return false;
            // The first call reads from the start of the list; later calls go on after the last
            // row of the page before.
            auto page = m_reads.rowsAfter(m_started ? &m_last : nullptr, m_pageSize);
            if (!page)
                return page.error();
            m_started = true;
            // A short page is the last one: no further read is made, which spares a final empty
            // read.
            if (static_cast<int>(page->size()) < m_pageSize)
                m_done = true;
            for (auto &r : page.value())
                m_buffer.push_back(std::move(r));
            if (m_buffer.empty())
                return false;
        }
        row = std::move(m_buffer.front());
        m_buffer.pop_front();
        // The last row of a page is kept as the anchor for reading the next page.
        if (m_buffer.empty())
            m_last = row;
        return true;
    }

  private:
    // A list in an order no index serves is read by the ids of its order, read once.
    ListReads m_reads;
    int m_pageSize;
    bool m_started = false;
    bool m_done = false;
    SourceRow m_last;
    std::deque<SourceRow> m_buffer;
};

} // namespace

std::unique_ptr<RowReader> readAllRows(RowSource &source, int pageSize)
{
    return std::make_unique<PagedReader>(source, pageSize);
}

} // namespace tarvo::listext
