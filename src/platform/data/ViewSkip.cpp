#include "platform/data/Connection.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/OrderIndex.h"
#include "platform/data/RecordReader.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "platform/data/View.h"

#include <algorithm>

// A view's skip: the row some distance away, reached by the database in one statement.
namespace tarvo::data {

Result<QString> View::skipIndex(qint64 distance)
{
    auto conn = m_file->connection();
    if (!conn)
        return conn.error();
    if (!(*conn)->store().dialect().namesIndexToRead() || m_counted <= 0)
        return QString();
    // The columns the statement reads: the order's and those the filter names.
    const RecordLayout &l = m_file->layout();
    std::vector<bool> needed(size_t(l.fieldCount()), false);
    for (const Term &t : m_terms)
        if (t.field >= 0)
            needed[size_t(t.field)] = true;
    for (int f = 0; f < l.fieldCount(); ++f)
        if (m_filter.sql.contains(l.column(f)))
            needed[size_t(f)] = true;
    std::vector<int> orderFields;
    for (const Term &t : m_terms)
        if (t.field >= 0)
            orderFields.push_back(t.field);
    int best = -1;
    for (int k = 0; k < l.keyCount(); ++k) {
        const KeyDecl &key = l.key(k);
        if (key.dynamic || key.components.empty())
            continue;
        std::vector<int> fields;
        for (const KeyComponent &c : key.components)
            fields.push_back(l.fieldIndex(c.field));
        bool covers = true;
        for (int f = 0; f < l.fieldCount(); ++f)
            covers =
                covers && (!needed[size_t(f)] || std::find(fields.begin(), fields.end(), f) != fields.end());
        if (!covers)
            continue;
        // The order's own index holding every column: the planner's walk reads no table row.
        if (fields.size() >= orderFields.size() &&
            std::equal(orderFields.begin(), orderFields.end(), fields.begin()))
            return QString();
        if (best < 0 || key.components.size() < l.key(best).components.size())
            best = k;
    }
    if (best < 0)
        return QString();
    // The walk reads about distance * tableRows / rows rows from the table; the covering index
    // passes at most the range's rows, each about a third of a table row's read (bench/HISTORY.md,
    // the jump to the middle of the issue list).
    auto tableRows = OrderIndex::tableRows(**conn, l.table());
    if (!tableRows)
        return tableRows.error();
    if (3.0 * double(distance) * double(*tableRows) < double(m_counted) * double(m_counted))
        return QString();
    return QString(QStringLiteral(" INDEXED BY ") +
                   RecordLayout::quote(TableSchema::indexName(l.table(), l.key(best).name)));
}

Result<std::optional<Record>> View::skip(const Record *anchor, qint64 distance, bool forward)
{
    if (!m_valid)
        return makeError(ErrorCode::InvalidRecordDeclaration, QStringLiteral("Invalid view order"));
    if (m_predicate)
        return makeError(ErrorCode::InvalidRecordDeclaration,
                         QStringLiteral("The rows of a filter evaluated in memory are passed one by one."));
    if (distance <= 0)
        return anchor ? std::optional<Record>(*anchor) : std::optional<Record>();
    if (auto o = opened(); !o)
        return o.error();
    auto conn = m_file->connection();
    if (!conn)
        return conn.error();
    QVariantList params;
    // The rows passed are read for their row id only, from an index where one holds them.
    QString passed = mergedSkip(anchor, forward, (*conn)->store().dialect().ordersCompoundAsWhole(), params);
    const QString table = RecordLayout::quote(m_file->layout().table());
    if (passed.isEmpty()) {
        auto index = skipIndex(distance);
        if (!index)
            return index.error();
        QStringList where;
        if (const QString base = whereBase(params); !base.isEmpty())
            where << base;
        if (anchor)
            if (const QString keyset = keysetCondition(*anchor, forward, false, params); !keyset.isEmpty())
                where << keyset;
        passed = QStringLiteral("SELECT %1 FROM %2%3%4 ORDER BY %5 LIMIT 1 OFFSET ?")
                     .arg(RecordLayout::rowIdColumn(), table, *index,
                          where.isEmpty() ? QString()
                                          : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                          orderBy(forward));
    }
    params << QVariant(distance - 1);
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = (%4)")
                            .arg(RecordReader::selectList(m_file->layout(), m_read), table,
                                 RecordLayout::rowIdColumn(), passed);
    std::vector<Record> rows;
    if (auto r = m_file->select(sql, params, rows, m_read); !r)
        return r.error();
    if (rows.empty())
        return std::optional<Record>();
    return std::optional<Record>(std::move(rows.front()));
}

} // namespace tarvo::data
