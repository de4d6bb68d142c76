/*
 * Turns the rows of SELECT statements into records, or into lists of values per row, with each
 * value converted to its field type's stored C++ type. The three read entry points first hand the
 * work to the connection's SQLite or PostgreSQL statements when it has them. Otherwise they step a
 * Qt query and convert each column through storedValue. The selected columns are either every
 * layout field or the given field indexes, followed in both cases by the row id, which is read
 * from the column just after them. selectList builds that column list and columnTypes gives its
 * types, so a caller must pass both the same `fields` vector it gives the reader.
 */
#include "platform/data/RecordReader.h"

#include "platform/data/Connection.h"
#include "platform/data/PostgresStatements.h"
#include "platform/data/SqliteStatements.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QTime>

namespace tarvo::data {

// Real and Decimal become double, the text types a non-null QString, Blob a non-null QByteArray,
// and every other type a qint64. A value already of the target type is returned unchanged.
QVariant RecordReader::storedValue(const FieldDecl &field, const QVariant &v)
{
    switch (field.type) {
    case FieldType::Real:
    case FieldType::Decimal:
        return v.typeId() == QMetaType::Double ? v : QVariant(v.toDouble());
    case FieldType::String:
    case FieldType::CString:
    case FieldType::Memo: {
        QString s = v.toString();
        // A NULL column gives a null string, which is replaced by an empty one, so a stored NULL
        // reads the same as an empty text.
        return QVariant(s.isNull() ? QStringLiteral("") : std::move(s));
    }
    case FieldType::Blob: {
        QByteArray b = v.toByteArray();
        return QVariant(b.isNull() ? QByteArray("") : std::move(b));
    }
    default:
        // For example, an int 5 from a driver becomes qint64 5, and an invalid variant (NULL)
        // becomes 0 through toLongLong.
        return v.typeId() == QMetaType::LongLong ? v : QVariant(qint64(v.toLongLong()));
    }
}

std::vector<FieldType> RecordReader::columnTypes(const RecordLayout &layout, const std::vector<int> &fields)
{
    std::vector<FieldType> types;
    // With empty `fields`, every layout field is listed in index order. For example, fields {3,1}
    // gives the type of field 3, then that of field 1.
    const int n = fields.empty() ? layout.fieldCount() : int(fields.size());
    types.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        types.push_back(layout.field(fields.empty() ? i : fields[size_t(i)]).type);
    return types;
}

Record RecordReader::fromQuery(const QSqlQuery &query, const LayoutPtr &layout,
                               const std::vector<int> &fields)
{
    // Query column i holds field fields[i] and is put at that field's layout index, so the record
    // keeps the full layout shape; unselected slots stay default-constructed variants. For
    // example, with fields {3,1}, column 0 goes to slot 3, column 1 to slot 1, and column 2 is the
    // row id.
    if (!fields.empty()) {
        std::vector<QVariant> values(size_t(layout->fieldCount()));
        const int n = int(fields.size());
        for (int i = 0; i < n; ++i) {
            const int f = fields[size_t(i)];
            values[size_t(f)] = storedValue(layout->field(f), query.value(i));
        }
        Record record(layout, std::move(values), query.value(n).toLongLong());
        record.setPartial(true);
        return record;
    }
    const int n = layout->fieldCount();
    std::vector<QVariant> values;
    values.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        values.push_back(storedValue(layout->field(i), query.value(i)));
    // The full case relies on the SELECT listing every field in layout order, with the row id at
    // column fieldCount.
    return Record(layout, std::move(values), query.value(n).toLongLong());
}

QString RecordReader::selectList(const RecordLayout &layout, const std::vector<int> &fields)
{
    if (fields.empty())
        return layout.selectList();
    QStringList columns;
    for (const int f : fields)
        columns << layout.column(f);
    // The row id comes last so that the readers find it at column fields.size().
    columns << RecordLayout::rowIdColumn();
    return columns.join(QLatin1Char(','));
}

Result<void> RecordReader::readValues(Connection &connection, const LayoutPtr &layout, const QString &sql,
                                      const QVariantList &params, const std::vector<int> &fields,
                                      const RowValues &row)
{
    // The connection's own statements take precedence. The Qt query below is used only when the
    // connection offers neither.
    if (SqliteStatements *statements = connection.sqlite())
        return statements->readValues(sql, params, *layout, fields, row);
    if (PostgresStatements *statements = connection.postgres())
        return statements->readValues(sql, params, *layout, fields, row);
    const int n = fields.empty() ? layout->fieldCount() : int(fields.size());
    // One vector is reused across rows. Every slot is assigned before each call, so slots the
    // callback moved out of are refilled.
    std::vector<QVariant> values(static_cast<size_t>(n));
    auto q = connection.exec(sql, params);
    // A failing exec returns its error before any row is handed on.
    if (!q)
        return q.error();
    while (q.value()->next()) {
        for (int i = 0; i < n; ++i)
            values[size_t(i)] =
                storedValue(layout->field(fields.empty() ? i : fields[size_t(i)]), q.value()->value(i));
        row(values, q.value()->value(n).toLongLong());
    }
    return {};
}

Result<void> RecordReader::readIntegers(Connection &connection, const QString &sql,
                                        const QVariantList &params, std::vector<qint64> &values)
{
    if (SqliteStatements *statements = connection.sqlite())
        return statements->readIntegers(sql, params, values);
    if (PostgresStatements *statements = connection.postgres())
        return statements->readIntegers(sql, params, values);
    auto q = connection.exec(sql, params);
    if (!q)
        return q.error();
    // Only column 0 is read. `values` is appended to, not cleared, so its earlier contents stay.
    while (q.value()->next())
        values.push_back(q.value()->value(0).toLongLong());
    return {};
}

Result<void> RecordReader::read(Connection &connection, const LayoutPtr &layout, const QString &sql,
                                const QVariantList &params, std::vector<Record> &rows,
                                const std::vector<int> &fields)
{
    if (SqliteStatements *statements = connection.sqlite())
        return statements->readRecords(sql, params, layout, fields, rows);
    if (PostgresStatements *statements = connection.postgres())
        return statements->readRecords(sql, params, layout, fields, rows);
    auto q = connection.exec(sql, params);
    if (!q)
        return q.error();
    // `rows` is appended to, and it is left as it was when the exec fails.
    while (q.value()->next())
        rows.push_back(fromQuery(**q, layout, fields));
    return {};
}

} // namespace tarvo::data
