#include "support/StatementTrace.h"

#include "platform/data/Connection.h"
#include "platform/data/SqliteStatements.h"
#include "support/PostgresServer.h"

#include <QFile>
#include <QRegularExpression>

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

QStringList postgresStatementsOf(const std::function<void()> &work)
{
    QFile log(PostgresServer::instance().logFile());
    const qint64 from = log.size();
    const QByteArray before = qgetenv("PGOPTIONS");
    qputenv("PGOPTIONS", QByteArrayLiteral("-c log_statement=all"));
    work();
    if (before.isNull())
        qunsetenv("PGOPTIONS");
    else
        qputenv("PGOPTIONS", before);
    QStringList texts;
    if (!log.open(QIODevice::ReadOnly) || !log.seek(from))
        return texts;
    static const QRegularExpression logged(QStringLiteral("LOG:  (statement|execute [^:]*): (.*)$"));
    for (const QByteArray &line : log.readAll().split('\n'))
        if (const auto m = logged.match(QString::fromUtf8(line)); m.hasMatch())
            texts << m.captured(2);
    return texts;
}

} // namespace tarvo::test
