#include "listext/ViewRowSource.h"

#include "platform/data/ErrorCode.h"
#include "platform/data/expr/Expression.h"

#include <algorithm>

namespace tarvo::listext {

namespace {

// The row of a list built from one view row's values; a value the list shows only once is moved.
SourceRow rowOf(std::vector<QVariant> &values, const std::vector<size_t> &positions,
                const std::vector<bool> &lastUse, qint64 rowId)
{
    SourceRow row;
    row.values.reserve(qsizetype(positions.size()));
    for (size_t i = 0; i < positions.size(); ++i)
        row.values.append(lastUse[i] ? std::move(values[positions[i]]) : values[positions[i]]);
    row.anchor = rowId;
    return row;
}

data::expr::ValueType valueType(const data::FieldDecl &field)
{
    using data::FieldType;
    switch (field.type) {
    case FieldType::String:
    case FieldType::CString:
    case FieldType::Memo:
    case FieldType::Blob:
        return data::expr::ValueType::Text;
    default:
        break;
    }
    switch (columnKindOfPicture(field.picture)) {
    case ColumnKind::Date:
        return data::expr::ValueType::Date;
    case ColumnKind::Time:
        return data::expr::ValueType::Time;
    default:
        return data::expr::ValueType::Number;
    }
}

} // namespace

ViewRowSource::ViewRowSource(data::FileManager &file, const QString &keyName)
    : m_file(file),
      m_view(keyName.isEmpty() ? std::make_unique<data::View>(file, std::vector<data::KeyComponent>{})
                               : std::make_unique<data::View>(file, keyName)),
      m_keyName(keyName)
{
    const data::RecordLayout &l = file.layout();
    for (int i = 0; i < l.fieldCount(); ++i) {
        m_fields << l.fullFieldName(i);
        m_names.addColumn(l.fullFieldName(i), l.column(i), valueType(l.field(i)));
    }
}

bool ViewRowSource::readsValuesOnly() const
{
    // A narrowed view reads the row's fields and those of the order, all of them known by
    // position among the fields read.
    if (m_fieldIndexes.empty() || m_inMemory)
        return false;
    const std::vector<int> &read = m_view->readFields();
    return !read.empty() && std::all_of(m_fieldIndexes.begin(), m_fieldIndexes.end(), [&](int f) {
        return std::binary_search(read.begin(), read.end(), f);
    });
}

Result<data::Record> ViewRowSource::placeOf(const SourceRow &row, qint64 rowId)
{
    // The row's own values hold its place when they hold every field the view reads; otherwise
    // the record is read again by its id.
    const std::vector<int> &read = m_view->readFields();
    const bool covered = !read.empty() && std::all_of(read.begin(), read.end(), [&](int f) {
        return std::find(m_fieldIndexes.begin(), m_fieldIndexes.end(), f) != m_fieldIndexes.end();
    });
    if (!covered) {
        data::Record record = m_file.newRecord();
        if (auto r = m_file.fetchRow(rowId, record); !r)
            return r.error();
        return record;
    }
    std::vector<QVariant> values(size_t(m_file.layout().fieldCount()));
    for (size_t i = 0; i < m_fieldIndexes.size() && qsizetype(i) < row.values.size(); ++i)
        values[size_t(m_fieldIndexes[i])] = row.values.at(qsizetype(i));
    data::Record record(m_file.layoutPtr(), std::move(values), rowId);
    record.setPartial(true);
    return record;
}

data::Record ViewRowSource::pageEdge(const SourceRow &row, const std::vector<size_t> &orderOnly,
                                     std::vector<QVariant> orderValues) const
{
    const std::vector<int> &read = m_view->readFields();
    std::vector<QVariant> values(size_t(m_file.layout().fieldCount()));
    for (size_t i = 0; i < m_fieldIndexes.size(); ++i)
        values[size_t(m_fieldIndexes[i])] = row.values.at(qsizetype(i));
    for (size_t i = 0; i < orderOnly.size(); ++i)
        values[size_t(read[orderOnly[i]])] = std::move(orderValues[i]);
    data::Record place(m_file.layoutPtr(), std::move(values), std::any_cast<qint64>(row.anchor));
    place.setPartial(true);
    return place;
}

void ViewRowSource::valuePositions(std::vector<size_t> &positions, std::vector<bool> &lastUse) const
{
    const std::vector<int> &read = m_view->readFields();
    for (size_t i = 0; i < m_fieldIndexes.size(); ++i) {
        const int f = m_fieldIndexes[i];
        positions.push_back(size_t(std::lower_bound(read.begin(), read.end(), f) - read.begin()));
        lastUse.push_back(std::find(m_fieldIndexes.begin() + qsizetype(i) + 1, m_fieldIndexes.end(), f) ==
                          m_fieldIndexes.end());
    }
}

Result<const ViewRowSource::SortedIds *> ViewRowSource::sortedIds()
{
    if (!byIds() || m_inMemory)
        return nullptr;
    if (m_pageReader && m_sorted)
        return m_sorted.get();
    auto mark =
        m_pageReader ? Result<std::pair<qint64, qint64>>(std::pair<qint64, qint64>()) : m_view->writeMark();
    if (!mark)
        return mark.error();
    QVariantList selection = m_view->selectionKey();
    if (m_sorted && m_sorted->selection == selection &&
        (m_sorted->mark == mark.value() || (m_idsFromWorker && idsAlways())))
        return m_sorted.get();
    // The mark is taken before the read, so that a write during it shows at the next look.
    m_sorted.reset();
    m_firstPage.clear();
    m_givenFirstPage.clear();
    auto ids = m_view->rowIds();
    if (!ids)
        return ids.error();
    auto sorted = std::make_shared<SortedIds>();
    sorted->ids = std::move(ids.value());
    sorted->selection = std::move(selection);
    sorted->mark = mark.value();
    m_sorted = std::move(sorted);
    m_sortedHint = 0;
    return m_sorted.get();
}

qint64 ViewRowSource::sortedIndex(const SortedIds &sorted, qint64 rowId) const
{
    // Paging asks for the rows next to the last ones read: look there first.
    const std::vector<qint64> &ids = sorted.ids;
    const qint64 size = qint64(ids.size());
    for (qint64 i = std::max<qint64>(m_sortedHint - 1000, 0); i < std::min(m_sortedHint + 1000, size); ++i)
        if (ids[size_t(i)] == rowId)
            return i;
    const auto it = std::find(ids.begin(), ids.end(), rowId);
    return it == ids.end() ? -1 : qint64(it - ids.begin());
}

Result<std::vector<SourceRow>> ViewRowSource::sortedRows(const std::vector<qint64> &sorted, qint64 from,
                                                         qint64 to)
{
    from = std::clamp<qint64>(from, 0, qint64(sorted.size()));
    to = std::clamp<qint64>(to, from, qint64(sorted.size()));
    if (from == to)
        return std::vector<SourceRow>{};
    m_sortedHint = from;
    const std::vector<qint64> ids(sorted.begin() + from, sorted.begin() + to);
    if (!readsValuesOnly()) {
        auto records = m_view->rowsOfIds(ids, true);
        if (!records)
            return records.error();
        return recordRows(std::move(records.value()));
    }
    std::vector<size_t> positions;
    std::vector<bool> lastUse;
    valuePositions(positions, lastUse);
    std::vector<SourceRow> rows;
    rows.reserve(ids.size());
    // The rows at both ends of the page carry their place whole, as on a keyset page, for when
    // the next page is read by keyset after all (the ids were read again without them).
    std::vector<QVariant> firstValues, lastValues;
    auto r = m_view->valuesOfIds(
        ids,
        [&](std::vector<QVariant> &values, qint64 rowId) {
            if (rows.empty())
                firstValues = values;
            lastValues = values;
            rows.push_back(rowOf(values, positions, lastUse, rowId));
        },
        true);
    if (!r)
        return r.error();
    const std::vector<int> &read = m_view->readFields();
    auto place = [&](const std::vector<QVariant> &values, const SourceRow &row) {
        std::vector<QVariant> all(size_t(m_file.layout().fieldCount()));
        for (size_t p = 0; p < read.size() && p < values.size(); ++p)
            all[size_t(read[p])] = values[p];
        data::Record record(m_file.layoutPtr(), std::move(all), std::any_cast<qint64>(row.anchor));
        record.setPartial(true);
        return record;
    };
    if (!rows.empty()) {
        rows.front().anchor = place(firstValues, rows.front());
        if (rows.size() > 1)
            rows.back().anchor = place(lastValues, rows.back());
    }
    return rows;
}

Result<std::vector<SourceRow>> ViewRowSource::valueRows(bool forward, const data::Record *anchor, int n,
                                                        bool inclusive)
{
    // Which fields read only the order needs.
    const std::vector<int> &read = m_view->readFields();
    std::vector<size_t> positions;
    std::vector<bool> lastUse;
    valuePositions(positions, lastUse);
    std::vector<size_t> orderOnly;
    for (size_t p = 0; p < read.size(); ++p)
        if (std::find(m_fieldIndexes.begin(), m_fieldIndexes.end(), read[p]) == m_fieldIndexes.end())
            orderOnly.push_back(p);
    std::vector<SourceRow> rows;
    rows.reserve(size_t(std::clamp(n, 0, 1000)));
    std::vector<QVariant> firstOrderValues(orderOnly.size());
    std::vector<QVariant> lastOrderValues(orderOnly.size());
    auto take = [&](std::vector<QVariant> &values, qint64 rowId) {
        for (size_t i = 0; i < orderOnly.size(); ++i) {
            if (rows.empty())
                firstOrderValues[i] = values[orderOnly[i]];
            lastOrderValues[i] = std::move(values[orderOnly[i]]);
        }
        rows.push_back(rowOf(values, positions, lastUse, rowId));
    };
    auto r =
        forward ? m_view->valuesAfter(anchor, n, take, inclusive) : m_view->valuesBefore(anchor, n, take);
    if (!r)
        return r.error();
    if (rows.empty())
        return rows;
    // The rows at both ends of a page are where the next pages either way start: they carry their
    // place whole.
    if (rows.size() > 1) {
        SourceRow &first = rows.front();
        first.anchor = pageEdge(first, orderOnly, std::move(firstOrderValues));
        SourceRow &last = rows.back();
        last.anchor = pageEdge(last, orderOnly, std::move(lastOrderValues));
    } else {
        rows.front().anchor = pageEdge(rows.front(), orderOnly, std::move(firstOrderValues));
    }
    if (!forward)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

std::vector<SourceRow> ViewRowSource::recordRows(std::vector<data::Record> records) const
{
    std::vector<SourceRow> rows;
    rows.reserve(records.size());
    for (auto &r : records) {
        SourceRow row;
        if (m_fieldIndexes.empty()) {
            row.values.reserve(r.layout().fieldCount());
            for (int i = 0; i < r.layout().fieldCount(); ++i)
                row.values << r.value(i);
        } else {
            row.values.reserve(qsizetype(m_fieldIndexes.size()));
            for (const int f : m_fieldIndexes)
                row.values << r.value(f);
        }
        row.anchor = std::move(r);
        rows.push_back(std::move(row));
    }
    return rows;
}

Result<const data::Record *> ViewRowSource::placeOfAnchor(const SourceRow &anchor,
                                                          std::optional<data::Record> &storage)
{
    // A row read as values carries only its id, unless it ends its page.
    if (const auto *record = std::any_cast<data::Record>(&anchor.anchor))
        return record;
    if (const auto *rowId = std::any_cast<qint64>(&anchor.anchor)) {
        auto p = placeOf(anchor, *rowId);
        if (!p)
            return p.error();
        return &storage.emplace(std::move(p.value()));
    }
    return makeError(1, QStringLiteral("The row does not belong to this list."));
}

Result<std::vector<SourceRow>> ViewRowSource::rowsFromAnchor(const SourceRow *anchor, int n, bool forward)
{
    // A header sort's first or last page, while no sorted ids are kept, by keyset.
    const bool endPage = !anchor && byIds() && !m_inMemory && !m_sorted;
    const bool firstPage = endPage && forward;
    auto sorted = endPage ? Result<const SortedIds *>(nullptr) : sortedIds();
    if (!sorted)
        return sorted.error();
    if (const SortedIds *ids = sorted.value()) {
        // A row no longer among the ids (gone, or out of the filter since) is read by keyset.
        const qint64 at =
            anchor ? sortedIndex(*ids, rowKey(*anchor)) : (forward ? -1 : qint64(ids->ids.size()));
        if (at >= 0 || !anchor)
            return forward ? sortedRows(ids->ids, at + 1, at + 1 + n) : sortedRows(ids->ids, at - n, at);
        if (m_largeSets)
            return std::vector<SourceRow>{};
    }
    std::optional<data::Record> storage;
    const data::Record *place = nullptr;
    if (anchor) {
        auto p = placeOfAnchor(*anchor, storage);
        if (!p)
            return p.error();
        place = p.value();
    }
    // The mark is taken before the read, so that a write during it shows at the next look.
    m_firstPage.clear();
    std::optional<std::pair<qint64, qint64>> mark;
    if (firstPage && !m_pageReader)
        if (auto m = m_view->writeMark(); m)
            mark = m.value();
    // A sort job's first page is read by its ids, while nothing was written since it read them.
    if (firstPage && !m_givenFirstPage.empty() && mark && *mark == m_givenFirstPageMark &&
        qint64(m_givenFirstPage.size()) >= n) {
        auto rows = sortedRows(m_givenFirstPage, 0, n);
        if (!rows)
            return rows.error();
        if (qint64(rows->size()) == n) {
            m_firstPageMark = *mark;
            for (const SourceRow &row : *rows)
                m_firstPage.push_back(rowKey(row));
            return rows;
        }
    }
    Result<std::vector<SourceRow>> rows = std::vector<SourceRow>{};
    if (readsValuesOnly()) {
        rows = valueRows(forward, place, n, false);
    } else if (auto records = forward ? m_view->rowsAfter(place, n) : m_view->rowsBefore(place, n); records) {
        rows = recordRows(std::move(records.value()));
    } else {
        return records.error();
    }
    if (rows && mark) {
        m_firstPageMark = *mark;
        for (const SourceRow &row : *rows)
            m_firstPage.push_back(rowKey(row));
    }
    return rows;
}

Result<std::vector<SourceRow>> ViewRowSource::rowsAfter(const SourceRow *anchor, int n)
{
    return rowsFromAnchor(anchor, n, true);
}

Result<std::vector<SourceRow>> ViewRowSource::rowsBefore(const SourceRow *anchor, int n)
{
    return rowsFromAnchor(anchor, n, false);
}

qint64 ViewRowSource::rowKey(const SourceRow &row) const
{
    if (const auto *record = std::any_cast<data::Record>(&row.anchor))
        return record->rowId();
    if (const auto *rowId = std::any_cast<qint64>(&row.anchor))
        return *rowId;
    return 0;
}

Result<std::vector<SourceRow>> ViewRowSource::rowsAt(qint64 key, int n)
{
    auto sorted = sortedIds();
    if (!sorted)
        return sorted.error();
    if (const SortedIds *ids = sorted.value()) {
        if (const qint64 at = sortedIndex(*ids, key); at >= 0)
            return sortedRows(ids->ids, at, at + n);
        // Under a filter too large to use here the ids are the list: a row not among them is not
        // in it, and its place is not looked for by the filter.
        if (m_largeSets)
            return makeError(RowGone, QStringLiteral("The row is not in the list."));
    }
    // The row is read again: its sort values may have changed, and with them its place.
    data::Record place = m_file.newRecord();
    if (auto r = m_file.fetchRow(key, place); !r) {
        if (r.error().code == data::ErrorCode::RecordNotFound)
            return Error{RowGone, r.error().message, r.error().cause};
        return r.error();
    }
    if (readsValuesOnly())
        return valueRows(true, &place, n, true);
    auto records = m_view->rowsAfter(&place, n, true);
    if (!records)
        return records.error();
    return recordRows(std::move(records.value()));
}

Result<std::vector<SourceRow>> ViewRowSource::locate(const QVariantList &leading, int n)
{
    auto records = m_view->rowsFrom(leading, n);
    if (!records)
        return records.error();
    return recordRows(std::move(records.value()));
}

Result<qint64> ViewRowSource::position(const SourceRow &row)
{
    if (!m_sorted && !m_firstPage.empty())
        if (const auto it = std::find(m_firstPage.begin(), m_firstPage.end(), rowKey(row));
            it != m_firstPage.end())
            if (auto mark = m_view->writeMark(); mark && mark.value() == m_firstPageMark)
                return qint64(it - m_firstPage.begin());
    auto sorted = sortedIds();
    if (!sorted)
        return sorted.error();
    if (const SortedIds *ids = sorted.value())
        if (const qint64 at = sortedIndex(*ids, rowKey(row)); at >= 0)
            return at;
    std::optional<data::Record> storage;
    auto place = placeOfAnchor(row, storage);
    if (!place)
        return place.error();
    return m_view->countBefore(*place.value());
}

Result<std::optional<SourceRow>> ViewRowSource::skip(const SourceRow *anchor, qint64 distance, bool forward)
{
    auto sorted = sortedIds();
    if (!sorted)
        return sorted.error();
    if (const SortedIds *ids = sorted.value()) {
        const qint64 size = qint64(ids->ids.size());
        const qint64 at = anchor ? sortedIndex(*ids, rowKey(*anchor)) : (forward ? -1 : size);
        if (at >= 0 || !anchor) {
            const qint64 target = forward ? at + distance : at - distance;
            if (target < 0 || target >= size)
                return std::optional<SourceRow>();
            auto rows = sortedRows(ids->ids, target, target + 1);
            if (!rows)
                return rows.error();
            if (rows->empty())
                return std::optional<SourceRow>();
            return std::optional<SourceRow>(std::move(rows->front()));
        }
    }
    std::optional<data::Record> storage;
    const data::Record *place = nullptr;
    if (anchor) {
        auto p = placeOfAnchor(*anchor, storage);
        if (!p)
            return p.error();
        place = p.value();
    }
    if (!m_inMemory && distance > 0) {
        // The database passes the rows between in one statement; the row reached carries its place.
        auto reached = m_view->skip(place, distance, forward);
        if (!reached)
            return reached.error();
        if (!reached->has_value())
            return std::optional<SourceRow>();
        std::vector<data::Record> records;
        records.push_back(std::move(**reached));
        return std::optional<SourceRow>(std::move(recordRows(std::move(records)).front()));
    }
    // A filter in memory sees every row passed: they are read with one field only; the row reached
    // carries its place whole, which this source reads from as well as the narrowed one.
    SourceRow from;
    if (place)
        from.anchor = *place;
    std::unique_ptr<RowSource> narrow = m_fields.isEmpty() ? nullptr : narrowed({m_fields.first()});
    RowSource &walker = narrow ? *narrow : static_cast<RowSource &>(*this);
    return walker.RowSource::skip(anchor ? &from : nullptr, distance, forward);
}

Result<qint64> ViewRowSource::count()
{
    // Before a header sort's first page the range is counted, not sorted.
    if (byIds() && !m_inMemory && !m_sorted)
        return m_view->count();
    // The list's length agrees with the positions in it.
    auto sorted = sortedIds();
    if (!sorted)
        return sorted.error();
    if (const SortedIds *ids = sorted.value())
        return qint64(ids->ids.size());
    return m_view->count();
}

data::CountJob ViewRowSource::countJob()
{
    // Rows sorted in memory or by their ids are counted from what is kept here.
    if (m_inMemory || byIds())
        return {};
    return m_view->countJob();
}

void ViewRowSource::counted(qint64 rows)
{
    if (!m_inMemory && !byIds())
        m_view->countedElsewhere(rows);
}

bool ViewRowSource::countsBeforePage()
{
    // Rows sorted in memory or by their ids are counted with the ids read for the page.
    if (m_inMemory || (byIds() && m_sorted))
        return true;
    return m_view->pageWantsCount();
}

} // namespace tarvo::listext
