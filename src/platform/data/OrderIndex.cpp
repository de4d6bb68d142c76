#include "platform/data/OrderIndex.h"

#include "platform/data/Connection.h"
#include "platform/data/RecordLayout.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"

#include <QSqlQuery>

#include <algorithm>

namespace tarvo::data {

QString OrderIndex::listIndexFor(const RecordLayout &layout, const std::vector<std::pair<int, bool>> &order,
                                 bool caseInsensitive)
{
    if (order.empty())
        return {};
    const int field = order.front().first;
    const QStringList &listed = layout.decl().listIndexes;
    if (field < 0 || std::none_of(listed.begin(), listed.end(),
                                  [&](const QString &name) { return layout.fieldIndex(name) == field; }))
        return {};
    // The list index compares texts without regard to case.
    if (layout.isText(field) && !caseInsensitive)
        return {};
    const KeyDecl *primary = nullptr;
    for (int k = 0; k < layout.keyCount() && !primary; ++k)
        if (layout.key(k).primary)
            primary = &layout.key(k);
    // After the field, the primary key's components in their directions relative to the first
    // term's (the index holds the field ascending); the same terms follow in the order.
    std::vector<std::pair<int, bool>> index;
    if (primary)
        for (const KeyComponent &c : primary->components)
            if (const int p = layout.fieldIndex(c.field); p >= 0 && p != field)
                index.push_back({p, c.descending});
    if (order.size() - 1 > index.size())
        return {};
    const bool reversed = order.front().second;
    for (size_t i = 1; i < order.size(); ++i)
        if (order[i].first != index[i - 1].first || (order[i].second != reversed) != index[i - 1].second)
            return {};
    // The order must hold all of the primary key, or rows the index has apart would tie.
    if (order.size() - 1 < index.size())
        return {};
    return TableSchema::indexName(layout.table(), QStringLiteral("List") + layout.field(field).name);
}

bool OrderIndex::walkIsCheaper(qint64 rows, qint64 tableRows, int n)
{
    // Reading a row of the filter's range from the table and sorting it costs at least as much as
    // passing an index entry: the walk wins when it passes no more entries than the range has rows.
    if (rows <= 0 || tableRows <= 0 || n <= 0)
        return false;
    return double(n) * double(tableRows) <= double(rows) * double(rows);
}

Result<OrderIndex::Walk> OrderIndex::lookUp(Connection &connection, const QString &table,
                                            const QString &index)
{
    Walk walk;
    if (index.isEmpty() || !connection.store().dialect().walksOrderIndex())
        return walk;
    // Looked up once for each change of the database: a header click on another column or back
    // reads neither again.
    const QString key = QStringLiteral("OrderIndex:") + table + QLatin1Char(':') + index;
    bool present = false;
    if (const std::optional<QVariant> known = connection.kept(key)) {
        present = known->toBool();
    } else {
        auto has = connection.exec(
            QStringLiteral(
                "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'index' AND tbl_name = ? AND name = ?"),
            {table, index});
        if (!has)
            return has.error();
        present = has.value()->next() && has.value()->value(0).toInt() > 0;
        connection.keep(key, present);
    }
    if (!present)
        return walk;
    auto rows = tableRows(connection, table);
    if (!rows)
        return rows.error();
    walk.index = index;
    walk.tableRows = *rows;
    return walk;
}

Result<qint64> OrderIndex::tableRows(Connection &connection, const QString &table)
{
    const QString key = QStringLiteral("TableRows:") + table;
    if (const std::optional<QVariant> known = connection.kept(key))
        return known->toLongLong();
    auto last = connection.exec(QStringLiteral("SELECT MAX(%1) FROM %2")
                                    .arg(RecordLayout::rowIdColumn(), RecordLayout::quote(table)));
    if (!last)
        return last.error();
    const qint64 rows = last.value()->next() ? last.value()->value(0).toLongLong() : 0;
    connection.keep(key, rows);
    return rows;
}

} // namespace tarvo::data
