#include "platform/data/FileManager.h"
#include "platform/data/RecordLayout.h"
#include "platform/data/RecordReader.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "platform/data/View.h"

#include <vector>

namespace tarvo::data {

std::function<Result<qint64>()> View::countJob()
{
    // Value sets live in temporary tables of this connection; a predicate runs here.
    if (m_predicate || !m_filter.sets.empty() || !m_valid)
        return {};
    QVariantList params;
    const QString where = whereBase(params);
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1%2")
                            .arg(RecordLayout::quote(m_file.layout().table()),
                                 where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    Store *store = &m_file.session().store();
    return [store, sql, params]() -> Result<qint64> {
        Result<qint64> rows = qint64(0);
        if (auto conn = store->connection(); !conn) {
            rows = conn.error();
        } else {
            std::vector<qint64> counts;
            if (auto r = RecordReader::readIntegers(**conn, sql, params, counts); !r)
                rows = r.error();
            else if (!counts.empty())
                rows = counts.front();
        }
        store->releaseConnection();
        return rows;
    };
}

void View::countedElsewhere(qint64 rows)
{
    // As count() does: the rows counted choose how the next pages are read.
    if (auto w = lookUpWalk(); !w)
        return;
    m_counted = rows;
}

} // namespace tarvo::data
