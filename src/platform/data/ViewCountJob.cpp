#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/PostgresStatements.h"
#include "platform/data/RecordLayout.h"
#include "platform/data/RecordReader.h"
#include "platform/data/Session.h"
#include "platform/data/StatementStop.h"
#include "platform/data/Store.h"
#include "platform/data/TableMarks.h"
#include "platform/data/TaskSession.h"
#include "platform/data/ValueSets.h"
#include "platform/data/View.h"

#include <memory>
#include <vector>

namespace tarvo::data {

CountJob View::countJob()
{
    // A predicate runs here; value sets are made on the job's connection.
    if (m_predicate || !m_valid)
        return {};
    QVariantList params;
    const QString where = whereBase(params);
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1%2")
                            .arg(RecordLayout::quote(m_file->layout().table()),
                                 where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    // The job holds the store it counts in (TaskSession), not this view's session.
    const TaskSession task(*m_file);
    CountJob job;
    const SqlCondition filter = m_filter;
    job.run = [task, sql, params, filter](WorkerStop &stop) -> Result<qint64> {
        Store *store = &task.store();
        // The connection stays open for the thread's next count (see CountJob).
        auto conn = store->connection();
        if (!conn)
            return conn.error();
        if (auto made = ValueSets::make(**conn, filter); !made)
            return made.error();
        std::vector<qint64> counts;
        Result<void> r;
        bool stopped = false;
        {
            const StatementStop stops(stop, **conn);
            if (PostgresStatements *statements = (*conn)->postgres()) {
                // Planned for its values each time (see runOnce), so that PostgreSQL may scan in parallel.
                if (auto counted = statements->integerOnce(sql, params); !counted)
                    r = counted.error();
                else
                    counts.push_back(*counted);
            } else {
                r = RecordReader::readIntegers(**conn, sql, params, counts);
            }
            stopped = stops.stopped();
        }
        if (!r) {
            // A connection the server dropped would fail every later count: the next opens anew.
            // One whose count was only stopped stays.
            if (!stopped)
                store->releaseConnection();
            return r.error();
        }
        return counts.empty() ? qint64(0) : counts.front();
    };
    if (task.store().dialect().estimatesRows()) {
        const QString plain = QStringLiteral("SELECT 1 FROM %1%2")
                                  .arg(RecordLayout::quote(m_file->layout().table()),
                                       where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
        job.estimate = [task, plain, params, filter](WorkerStop &) -> Result<qint64> {
            auto conn = task.store().connection();
            if (!conn)
                return conn.error();
            if (auto made = ValueSets::make(**conn, filter); !made)
                return made.error();
            PostgresStatements *statements = (*conn)->postgres();
            if (!statements)
                return qint64(-1);
            return statements->plannedRows(plain, params);
        };
    }
    return job;
}

View::IdsJob View::rowIdsJob() const
{
    if (m_predicate || !m_valid)
        return {};
    // The copy makes the filter's value sets on the job's connection as it reads, and holds the
    // session it reads through.
    std::shared_ptr<View> view = TaskSession::view(*this);
    IdsJob job;
    job.commits = std::make_shared<std::atomic<qint64>>(0);
    job.run = [view, table = m_file->layout().table(),
               commits = job.commits](WorkerStop &stop, qint64 limit) -> Result<std::vector<qint64>> {
        // A stop before the read began finds nothing to stop: the read is not started then.
        if (stop.requested())
            return makeError(ErrorCode::FileSystemError, QStringLiteral("The read was cancelled."));
        Store *store = &view->file().session().store();
        auto conn = store->connection();
        if (!conn)
            return conn.error();
        Result<std::vector<qint64>> ids = std::vector<qint64>{};
        bool stopped = false;
        {
            const StatementStop stops(stop, **conn);
            // The table's mark is taken before the ids are read, so that a write during the read
            // shows at the next look.
            if (auto made = view->opened(); !made) {
                ids = made.error();
            } else if (auto mark = TableMarks::read(**conn, table); !mark) {
                ids = mark.error();
            } else {
                // The first read's (a first page's, before the ids of every row): the earlier mark
                // stands for both reads.
                qint64 none = 0;
                commits->compare_exchange_strong(none, mark.value());
                ids = view->rowIds(limit);
            }
            stopped = stops.stopped();
        }
        // A connection the server dropped would fail the next read: that one opens anew.
        if (!ids && !stopped)
            store->releaseConnection();
        if (stopped)
            return makeError(ErrorCode::FileSystemError, QStringLiteral("The read was cancelled."));
        return ids;
    };
    return job;
}

std::function<void()> View::warmJob() const
{
    if (m_predicate || !m_valid || !m_file->session().store().dialect().estimatesRows())
        return {};
    // The file read with one of its texts compared: a new connection's first plan of such a
    // comparison costs the server as much again as the catalogue (100 ms and more for a file of
    // many texts and indexes), and the text search plans one first thing.
    const RecordLayout &layout = m_file->layout();
    QString plain = QStringLiteral("SELECT 1 FROM %1").arg(RecordLayout::quote(layout.table()));
    QVariantList params;
    for (int f = 0; f < layout.fieldCount(); ++f)
        if (layout.isText(f)) {
            plain +=
                QStringLiteral(" WHERE ") + m_file->session().store().dialect().holdsText(layout.column(f));
            params << QStringLiteral(" ");
            break;
        }
    return [task = TaskSession(*m_file), plain, params] {
        auto conn = task.store().connection();
        if (!conn)
            return;
        if (PostgresStatements *statements = (*conn)->postgres())
            (void)statements->plannedRows(plain, params);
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
