#include "platform/data/Connection.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/OrderIndex.h"
#include "platform/data/RecordReader.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "platform/data/TableMarks.h"
#include "platform/data/TableSchema.h"
#include "platform/data/ValueSets.h"
#include "platform/data/View.h"

#include <QSqlQuery>

#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>
#include <unordered_map>

// The rows of a view named by their row ids: the ids in the view's order, the rows or values of a
// list of ids, and the write mark that ids read are checked against.
namespace tarvo::data {

Result<std::vector<qint64>> View::rowIds(qint64 limit)
{
    if (!m_valid)
        return makeError(ErrorCode::InvalidRecordDeclaration, QStringLiteral("Invalid view order"));
    if (m_predicate)
        return makeError(ErrorCode::InvalidRecordDeclaration,
                         QStringLiteral("The rows of a filter evaluated in memory have no id list."));
    if (auto o = opened(); !o)
        return o.error();
    auto conn = m_file->connection();
    if (!conn)
        return conn.error();
    QVariantList params;
    const QString where = whereBase(params);
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
            .arg(RecordLayout::rowIdColumn(), RecordLayout::quote(m_file->layout().table()),
                 where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where, orderBy(true)) +
        (limit >= 0 ? QStringLiteral(" LIMIT %1").arg(limit) : QString());
    std::vector<qint64> ids;
    if (auto r = RecordReader::readIntegers(**conn, sql, params, ids); !r)
        return r.error();
    ids.shrink_to_fit();
    return ids;
}

QString View::idsSql(const std::vector<qint64> &ids, QVariantList &params, bool current) const
{
    // The list of ids is padded to a power of two (with its first id again), so that a few
    // statement texts serve every page size.
    const size_t slots = std::bit_ceil(std::max<size_t>(ids.size(), 8));
    QString marks;
    marks.reserve(qsizetype(slots * 2));
    for (size_t i = 0; i < slots; ++i) {
        marks += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
        params << QVariant(ids[i < ids.size() ? i : 0]);
    }
    QString where = RecordLayout::rowIdColumn() + QStringLiteral(" IN (") + marks + QLatin1Char(')');
    if (const QString base = current ? QString() : whereBase(params); !base.isEmpty())
        where += QStringLiteral(" AND ") + base;
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3")
        .arg(RecordReader::selectList(m_file->layout(), m_read),
             RecordLayout::quote(m_file->layout().table()), where);
}

Result<std::vector<Record>> View::rowsOfIds(const std::vector<qint64> &ids, bool current)
{
    std::vector<Record> rows;
    if (ids.empty())
        return rows;
    if (auto o = current ? m_file->open() : opened(); !o)
        return o.error();
    QVariantList params;
    const QString sql = idsSql(ids, params, current);
    if (auto r = m_file->select(sql, params, rows, m_read); !r)
        return r.error();
    std::unordered_map<qint64, size_t> place;
    for (size_t i = 0; i < ids.size(); ++i)
        place.emplace(ids[i], i);
    std::sort(rows.begin(), rows.end(),
              [&](const Record &a, const Record &b) { return place.at(a.rowId()) < place.at(b.rowId()); });
    return rows;
}

Result<qint64> View::valuesOfIds(const std::vector<qint64> &ids, const RecordReader::RowValues &row,
                                 bool current)
{
    if (ids.empty())
        return qint64(0);
    if (auto o = current ? m_file->open() : opened(); !o)
        return o.error();
    auto conn = m_file->connection();
    if (!conn)
        return conn.error();
    std::unordered_map<qint64, size_t> place;
    for (size_t i = 0; i < ids.size(); ++i)
        place.emplace(ids[i], i);
    // The rows come in the database's order: each is kept in its slot, then all are handed on.
    std::vector<std::vector<QVariant>> slots(ids.size());
    std::vector<bool> found(ids.size(), false);
    QVariantList params;
    const QString sql = idsSql(ids, params, current);
    auto r = RecordReader::readValues(**conn, m_file->layoutPtr(), sql, params, m_read,
                                      [&](std::vector<QVariant> &values, qint64 rowId) {
                                          const auto it = place.find(rowId);
                                          if (it == place.end())
                                              return;
                                          // The reader reuses the vector: only its values move.
                                          slots[it->second].assign(std::make_move_iterator(values.begin()),
                                                                   std::make_move_iterator(values.end()));
                                          found[it->second] = true;
                                      });
    if (!r)
        return r.error();
    qint64 count = 0;
    for (size_t i = 0; i < ids.size(); ++i)
        if (found[i]) {
            ++count;
            row(slots[i], ids[i]);
        }
    return count;
}

Result<std::pair<qint64, qint64>> View::writeMark()
{
    // The file is checked first: the check gives an older table its triggers.
    if (auto o = m_file->open(); !o)
        return o.error();
    auto conn = m_file->connection();
    if (!conn)
        return conn.error();
    auto mark = TableMarks::read(**conn, m_file->layout().table());
    if (!mark)
        return mark.error();
    return std::pair<qint64, qint64>(mark.value(), 0);
}

Result<View::BegunMark> View::beginWriteMark()
{
    return BegunMark{{0, 0}, true};
}

Result<std::pair<qint64, qint64>> View::finishWriteMark(const BegunMark &begun)
{
    if (!begun.commitsThere)
        return begun.mark;
    return writeMark();
}

} // namespace tarvo::data
