/*
 * Reads one data file's rows for a list through a data::View and hands them out as SourceRows
 * whose anchor is either a whole Record or only the row's id. A narrowed copy whose shown fields
 * are all among those the view reads gets rows as plain value vectors (valueRows, rowsByIds):
 * there, only a page's first and last rows carry a partial Record built from the read values, and
 * placeOfAnchor rebuilds any other row's place from its values or refetches it by id. Otherwise
 * each record is read whole and recordRows keeps it as the anchor. Counting goes to the view, or
 * to a worker copy while a filter runs in memory.
 */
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
    // lastUse[i] says no later entry asks for the same value, so that entry may move it while
    // earlier repeats copy it.
    for (size_t i = 0; i < positions.size(); ++i)
        row.values.append(lastUse[i] ? std::move(values[positions[i]]) : values[positions[i]]);
    row.anchor = rowId;
    return row;
}

// Text storage types are Text whatever their picture; any other field's picture decides, so a
// numeric field with a date picture becomes Date and anything not Date or Time becomes Number.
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

// Every field is registered in m_names with its column and value type so filter expressions can
// name it; m_fieldIndexes stays empty, which means all fields in layout order.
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
    // The binary search relies on readFields being in ascending order, as valuePositions does with
    // lower_bound.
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
    // Example: the view reads fields {2,4,7} and the row shows {4,2}; field 7, an order field, is
    // missing, so the record is fetched again by id.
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
    // Each shown value goes to its field's slot in a full-layout vector; the loop stops at the
    // shorter of the two lists.
    for (size_t i = 0; i < m_fieldIndexes.size() && qsizetype(i) < row.values.size(); ++i)
        values[size_t(m_fieldIndexes[i])] = row.values.at(qsizetype(i));
    data::Record record(m_file.layoutPtr(), std::move(values), rowId);
    // Only the covered fields are set, so the record marks itself partial.
    record.setPartial(true);
    return record;
}

// orderOnly[i] is a position in readFields whose field is not shown, and orderValues[i] is its
// value. The row's anchor must still hold its qint64 id, as rows from rowOf do, or any_cast
// throws.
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

// Appends to both vectors without clearing. Example: read {1,3,6} and shown {6,1,6} give positions
// {2,0,2} and lastUse {false,true,true}.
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

Result<std::vector<qint64>> ViewRowSource::orderIds()
{
    // Without reading by ids the base class's behaviour applies.
    if (!readsByIds())
        return RowSource::orderIds();
    return m_view->rowIds();
}

Result<std::vector<SourceRow>> ViewRowSource::rowsByIds(const std::vector<qint64> &sorted, qint64 from,
                                                        qint64 to)
{
    // Example: 10 ids, from 8, to 20 gives ids 8 and 9; a negative from becomes 0 and a to below
    // from becomes from, which yields an empty page.
    from = std::clamp<qint64>(from, 0, qint64(sorted.size()));
    to = std::clamp<qint64>(to, from, qint64(sorted.size()));
    if (from == to)
        return std::vector<SourceRow>{};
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
    // The first row's values are copied before rowOf moves out of them; the last row's are copied
    // on every call, since it is not known which row ends the page.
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
    // Spreads every value read over a full-layout vector by each value's field, giving the partial
    // record that later pages start from.
    auto place = [&](const std::vector<QVariant> &values, const SourceRow &row) {
        std::vector<QVariant> all(size_t(m_file.layout().fieldCount()));
        for (size_t p = 0; p < read.size() && p < values.size(); ++p)
            all[size_t(read[p])] = values[p];
        data::Record record(m_file.layoutPtr(), std::move(all), std::any_cast<qint64>(row.anchor));
        record.setPartial(true);
        return record;
    };
    if (!rows.empty()) {
        // A single row gets only the front place; it is also the last.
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
    // Example: read {1,3,6} and shown {6} give orderOnly {0,1}, the read positions of fields 1 and
    // 3.
    for (size_t p = 0; p < read.size(); ++p)
        if (std::find(m_fieldIndexes.begin(), m_fieldIndexes.end(), read[p]) == m_fieldIndexes.end())
            orderOnly.push_back(p);
    std::vector<SourceRow> rows;
    // The reservation is capped at 1000 so that a huge n does not allocate ahead.
    rows.reserve(size_t(std::clamp(n, 0, 1000)));
    std::vector<QVariant> firstOrderValues(orderOnly.size());
    std::vector<QVariant> lastOrderValues(orderOnly.size());
    // Order-only values are copied for the first row and moved into lastOrderValues; rowOf never
    // reads these positions, so moving them out first is harmless.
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
        // With one row the first values also stand for the last.
        rows.front().anchor = pageEdge(rows.front(), orderOnly, std::move(firstOrderValues));
    }
    // valuesBefore hands rows nearest the anchor first, so a backward page is reversed into list
    // order.
    if (!forward)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

// The unnarrowed source returns every field in layout order, a narrowed one only its shown fields;
// values are copied out before the record is moved into the anchor.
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

// The returned pointer points into the anchor or into storage, so both must outlive its use.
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
    // Any other anchor type came from another source.
    return makeError(1, QStringLiteral("The row does not belong to this list."));
}

Result<std::vector<SourceRow>> ViewRowSource::rowsFromAnchor(const SourceRow *anchor, int n, bool forward)
{
    std::optional<data::Record> storage;
    const data::Record *place = nullptr;
    // A null anchor passes a null place to the view.
    if (anchor) {
        auto p = placeOfAnchor(*anchor, storage);
        if (!p)
            return p.error();
        place = p.value();
    }
    // Passes inclusive false, unlike rowsAt.
    if (readsValuesOnly())
        return valueRows(forward, place, n, false);
    auto records = forward ? m_view->rowsAfter(place, n) : m_view->rowsBefore(place, n);
    if (!records)
        return records.error();
    return recordRows(std::move(records.value()));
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
    // The row is read again: its sort values may have changed, and with them its place.
    data::Record place = m_file.newRecord();
    if (auto r = m_file.fetchRow(key, place); !r) {
        // A missing record becomes RowGone so callers can tell a deleted row from a read error;
        // other errors pass through unchanged.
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
    // Always reads whole records, even in a narrowed copy.
    auto records = m_view->rowsFrom(leading, n);
    if (!records)
        return records.error();
    return recordRows(std::move(records.value()));
}

Result<qint64> ViewRowSource::position(const SourceRow &row)
{
    std::optional<data::Record> storage;
    auto place = placeOfAnchor(row, storage);
    if (!place)
        return place.error();
    return m_view->countBefore(*place.value());
}

Result<std::optional<SourceRow>> ViewRowSource::skip(const SourceRow *anchor, qint64 distance, bool forward)
{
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
    // The walker gets the place as a Record anchor, which it can use as-is.
    if (place)
        from.anchor = *place;
    // A narrowed copy reading only the first field keeps each passed row small; when narrowing
    // fails, this source walks itself.
    std::unique_ptr<RowSource> narrow = m_fields.isEmpty() ? nullptr : narrowed({m_fields.first()});
    RowSource &walker = narrow ? *narrow : static_cast<RowSource &>(*this);
    // The qualified call runs the base walk and cannot recurse into this override.
    return walker.RowSource::skip(anchor ? &from : nullptr, distance, forward);
}

Result<qint64> ViewRowSource::count()
{
    return m_view->count();
}

data::CountJob ViewRowSource::countJob()
{
    // Rows read by their ids are counted by the ids read.
    if (byIds() && !m_inMemory)
        return {};
    if (!m_inMemory)
        return m_view->countJob();
    // A filter that runs in memory reads every row to count them: a copy does, on the worker.
    std::shared_ptr<RowSource> copy = pageReader();
    if (!copy)
        return {};
    data::CountJob job;
    // The lambda holds the copy by shared pointer, keeping it alive while the worker counts; the
    // stop argument is not consulted.
    job.run = [copy](WorkerStop &) { return copy->count(); };
    return job;
}

void ViewRowSource::counted(qint64 rows)
{
    // Only a view whose rows are counted in SQL takes a count found elsewhere.
    if (!m_inMemory && !byIds())
        m_view->countedElsewhere(rows);
}

bool ViewRowSource::countsBeforePage()
{
    // A filter that runs in memory is counted after its first page, on a worker.
    if (m_inMemory)
        return false;
    return m_view->pageWantsCount();
}

} // namespace tarvo::listext
