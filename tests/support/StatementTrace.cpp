#include "support/StatementTrace.h"

#include "platform/data/Connection.h"
#include "platform/data/SqliteStatements.h"

#include <sqlite3.h>

namespace tarvo::test {

QStringList sqliteStatementsOf(data::Connection &connection, const std::function<void()> &work)
{
    QStringList texts;
    data::SqliteStatements *statements = connection.sqlite();
    if (!statements) {
        work();
        return texts;
    }
    const auto keep = [](unsigned, void *context, void *, void *sql) {
        *static_cast<QStringList *>(context) << QString::fromUtf8(static_cast<const char *>(sql));
        return 0;
    };
    sqlite3_trace_v2(statements->handle(), SQLITE_TRACE_STMT, keep, &texts);
    work();
    sqlite3_trace_v2(statements->handle(), 0, nullptr, nullptr);
    return texts;
}

} // namespace tarvo::test
