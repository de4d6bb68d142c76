/*
 * Collects the statement texts a connection runs while a callback runs. On SQLite this goes
 * through the library's statement trace hook; on PostgreSQL it turns on statement logging and
 * parses the lines that the test server's log gained during the call. `statementsOn` picks the
 * path by whether the connection has a SQLite handle.
 */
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
    // Without a SQLite handle the work still runs, and the list stays empty.
    if (!statements) {
        work();
        return texts;
    }
    // With SQLITE_TRACE_STMT the context is the list, and the last argument is the statement's SQL
    // text.
    const auto keep = [](unsigned, void *context, void *, void *sql) {
        *static_cast<QStringList *>(context) << QString::fromUtf8(static_cast<const char *>(sql));
        return 0;
    };
    sqlite3_trace_v2(statements->handle(), SQLITE_TRACE_STMT, keep, &texts);
    work();
    // The hook holds the address of the local list, so it is removed before the list goes out of
    // scope.
    sqlite3_trace_v2(statements->handle(), 0, nullptr, nullptr);
    return texts;
}

QStringList postgresStatementsOf(const std::function<void()> &work)
{
    QFile log(PostgresServer::instance().logFile());
    // Only the bytes appended after this offset are parsed.
    const qint64 from = log.size();
    const QByteArray before = qgetenv("PGOPTIONS");
    // libpq reads PGOPTIONS when a connection opens, so only connections opened during `work` log
    // everything; the earlier value, or its absence, is restored after.
    qputenv("PGOPTIONS", QByteArrayLiteral("-c log_statement=all"));
    work();
    if (before.isNull())
        qunsetenv("PGOPTIONS");
    else
        qputenv("PGOPTIONS", before);
    QStringList texts;
    if (!log.open(QIODevice::ReadOnly) || !log.seek(from))
        return texts;
    // Keeps the text after "statement: " or "execute <name>: ", e.g. "LOG:  execute s1: SELECT 1"
    // gives "SELECT 1".
    static const QRegularExpression logged(QStringLiteral("LOG:  (statement|execute [^:]*): (.*)$"));
    for (const QByteArray &line : log.readAll().split('\n'))
        if (const auto m = logged.match(QString::fromUtf8(line)); m.hasMatch())
            texts << m.captured(2);
    return texts;
}

QStringList postgresStatementsOn(data::Connection &connection, const std::function<void()> &work)
{
    QStringList texts;
    qint64 pid = 0;
    // The backend's process number picks this connection's lines out of the shared log.
    if (auto q = connection.exec(QStringLiteral("SELECT pg_backend_pid()")); q && (*q)->next())
        pid = (*q)->value(0).toLongLong();
    QFile log(PostgresServer::instance().logFile());
    const qint64 from = log.size();
    // With no number or no logging, the work still runs, and the list holds one note instead of
    // statements, so a comparison of lists fails visibly.
    if (pid == 0 || !connection.execDirect(QStringLiteral("SET log_statement = 'all'"))) {
        work();
        return texts << QStringLiteral("(the connection's statements could not be traced)");
    }
    work();
    (void)connection.execDirect(QStringLiteral("RESET log_statement"));
    if (!log.open(QIODevice::ReadOnly) || !log.seek(from))
        return texts << QStringLiteral("(the server's log could not be read)");
    // The server's lines start with the time and the process that serves the connection.
    const QByteArray process = "[" + QByteArray::number(pid) + "]";
    static const QRegularExpression logged(QStringLiteral("LOG:  (statement|execute [^:]*): (.*)$"));
    for (const QByteArray &line : log.readAll().split('\n'))
        if (line.contains(process))
            if (const auto m = logged.match(QString::fromUtf8(line)); m.hasMatch())
                if (!m.captured(2).startsWith(QStringLiteral("RESET log_statement")))
                    texts << m.captured(2);
    return texts;
}

QStringList statementsOn(data::Connection &connection, const std::function<void()> &work)
{
    if (connection.sqlite())
        return sqliteStatementsOf(connection, work);
    return postgresStatementsOn(connection, work);
}

} // namespace tarvo::test
