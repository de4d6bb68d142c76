#include "platform/data/FileManager.h"
#include "platform/data/RecordLayout.h"
#include "platform/data/RecordReader.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "platform/data/View.h"

#include <vector>

namespace tarvo::data {

CountJob View::countJob()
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
    CountJob job;
    job.store = store->id();
    job.run = [store, sql, params]() -> Result<qint64> {
        // The connection stays open for the thread's next count (see CountJob).
        auto conn = store->connection();
        if (!conn)
            return conn.error();
        std::vector<qint64> counts;
        if (auto r = RecordReader::readIntegers(**conn, sql, params, counts); !r) {
            // A connection the server dropped would fail every later count: the next opens anew.
            store->releaseConnection();
            return r.error();
        }
        return counts.empty() ? qint64(0) : counts.front();
    };
    return job;
}

void View::countedElsewhere(qint64 rows)
{
    // As count() does: the rows counted choose how the next pages are read.
    if (auto w = lookUpWalk(); !w)
        return;
    m_counted = rows;
}

} // namespace tarvo::data
