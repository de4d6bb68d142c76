/*
 * Records the SQL a QSqlDatabase runs so its plans can be shown. On SQLite a sqlite3_trace_v2 hook
 * records each statement's text as it starts; on PostgreSQL libpq's protocol trace writes to a
 * temporary file, whose new Query and Bind lines are parsed on demand, each prepared statement's
 * text looked up in pg_prepared_statements. Each Entry pairs the statement's SQL with the text
 * that runs it again, an EXECUTE on PostgreSQL. m_traceRead marks how far the file has been parsed
 * and is moved past the log's own lookups so they are never recorded as the data layer's.
 */
#include "common/StatementLog.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

namespace tarvo::bench {

StatementLog::StatementLog(const QSqlDatabase &db) : m_database(db)
{
    // The driver's handle is recognised by its type name; any other driver leaves both handles
    // null and the log records nothing.
    const QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        m_db = *static_cast<sqlite3 *const *>(v.constData());
    if (v.isValid() && (qstrcmp(v.typeName(), "PGconn*") == 0 || qstrcmp(v.typeName(), "pg_conn*") == 0))
        m_pg = *static_cast<pg_conn *const *>(v.constData());
    if (m_db)
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &StatementLog::trace, this);
    if (m_pg) {
        // When no temporary file can be made, the trace stays off and readTrace finds nothing.
        m_trace = std::tmpfile();
        if (m_trace) {
            PQtrace(m_pg, m_trace);
            // Without timestamps each line begins with its direction and length, which readTrace's
            // tag searches expect.
            PQsetTraceFlags(m_pg, PQTRACE_SUPPRESS_TIMESTAMPS);
        }
    }
}

StatementLog::~StatementLog()
{
    // Detached first, because the hook's context is this object.
    if (m_db)
        sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
    if (m_pg && m_trace) {
        PQuntrace(m_pg);
        std::fclose(m_trace);
    }
}

int StatementLog::trace(unsigned type, void *context, void *statement, void *)
{
    if (type == SQLITE_TRACE_STMT) {
        const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
        if (sql)
            static_cast<StatementLog *>(context)->m_statements.push_back({sql, sql});
    }
    return 0;
}

void StatementLog::clear()
{
    m_statements.clear();
    if (m_trace) {
        std::fflush(m_trace);
        std::rewind(m_trace);
        // When the file cannot be truncated, the position moves to its end so m_traceRead still
        // skips the old lines.
        if (ftruncate(fileno(m_trace), 0) != 0)
            std::fseek(m_trace, 0, SEEK_END);
        m_traceRead = std::ftell(m_trace);
    }
}

void StatementLog::readTrace()
{
    if (!m_trace)
        return;
    // Flushed so lines libpq has buffered are in the file before it is read.
    std::fflush(m_trace);
    std::string text;
    std::fseek(m_trace, m_traceRead, SEEK_SET);
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_trace)) > 0;)
        text.append(buffer, n);
    std::fseek(m_trace, 0, SEEK_END);
    // Qt's driver runs its statements as simple queries, `F <length> Query "EXECUTE qpsqlpstmt_1
    // (1, 'x')"`; the data layer's own reads bind values to a prepared statement, `F <length> Bind
    // "" "tarvo_read1" 0 2 1 '1' 1 'x' 1 0` (each value's length, then the value, -1 for NULL),
    // which becomes `EXECUTE tarvo_read1 ('1', 'x')` here.
    QSqlQuery prepared(m_database);
    prepared.prepare(QStringLiteral("SELECT statement FROM pg_prepared_statements WHERE name = ?"));
    auto add = [&](const std::string &name, std::string run) {
        prepared.addBindValue(QString::fromStdString(name));
        std::string sql;
        if (prepared.exec() && prepared.next()) {
            sql = prepared.value(0).toString().toStdString();
            // The stored text reads "PREPARE name AS ..."; the prefix is cut so sql holds only the
            // statement. A failed lookup leaves sql empty while run still records the EXECUTE.
            const size_t as = sql.find(" AS ");
            if (sql.compare(0, 8, "PREPARE ") == 0 && as != std::string::npos)
                sql.erase(0, as + 4);
        }
        m_statements.push_back({sql, std::move(run)});
    };
    size_t at = 0;
    while (at < text.size()) {
        // A last line without a newline ends at the text's end.
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const std::string query = "\tQuery\t \"";
        const std::string bind = "\tBind\t \"\" \"";
        if (const size_t q = line.find(query); q != std::string::npos) {
            std::string run = line.substr(q + query.size());
            if (!run.empty() && run.back() == '"')
                run.pop_back();
            if (run.compare(0, 8, "EXECUTE ") == 0)
                add(run.substr(8, run.find_first_of(" (", 8) - 8), run);
        } else if (const size_t b = line.find(bind); b != std::string::npos) {
            size_t pos = b + bind.size();
            const size_t nameEnd = line.find('"', pos);
            const std::string name = line.substr(pos, nameEnd - pos);
            pos = nameEnd + 1;
            auto number = [&] {
                size_t used = 0;
                const long n = std::stol(line.substr(pos), &used);
                pos += used;
                return n;
            };
            // A Bind line lists its parameter formats first; they are skipped, then each
            // parameter's length precedes it.
            for (long formats = number(); formats > 0; --formats)
                number();
            std::string values;
            for (long params = number(); params > 0; --params) {
                const long length = number();
                if (!values.empty())
                    values.append(", ");
                if (length < 0) {
                    values.append("NULL");
                    continue;
                }
                pos += 2; // " '"
                // The closing quote is searched from `length` characters on, so quotes inside the
                // value are not taken as its end: for 1 'x' the value is x.
                const size_t close = line.find('\'', pos + size_t(length));
                values.append(1, '\'').append(line, pos, close - pos).append(1, '\'');
                pos = close + 1;
            }
            add(name, "EXECUTE " + name + (values.empty() ? std::string() : " (" + values + ")"));
        }
    }
    // The lookups above were traced too: the next read starts after them.
    std::fflush(m_trace);
    std::fseek(m_trace, 0, SEEK_END);
    m_traceRead = std::ftell(m_trace);
}

StatementLog::Entry StatementLog::last(const std::string &prefix, const std::string &containing)
{
    readTrace();
    for (auto it = m_statements.rbegin(); it != m_statements.rend(); ++it)
        if (it->sql.compare(0, prefix.size(), prefix) == 0 && it->sql.find(containing) != std::string::npos)
            return *it;
    return {};
}

const std::vector<StatementLog::Entry> &StatementLog::entries()
{
    readTrace();
    return m_statements;
}

std::string StatementLog::plan(const Entry &entry)
{
    if (entry.run.empty())
        return "    (no statement)\n";
    std::string plan;
    if (m_db) {
        sqlite3_stmt *stmt = nullptr;
        const std::string explain = "EXPLAIN QUERY PLAN " + entry.sql;
        if (sqlite3_prepare_v2(m_db, explain.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            return std::string("    (no plan: ") + sqlite3_errmsg(m_db) + ")\n";
        while (sqlite3_step(stmt) == SQLITE_ROW)
            plan += std::string("    ") + reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3)) + "\n";
        sqlite3_finalize(stmt);
        return plan;
    }
    // Statements still unread are parsed before the EXPLAIN below adds its own lines, which are
    // then skipped.
    readTrace();
    QSqlQuery q(m_database);
    if (!q.exec(QString::fromStdString("EXPLAIN " + entry.run)))
        return "    (no plan: " + q.lastError().text().toStdString() + ")\n";
    while (q.next())
        plan += "    " + q.value(0).toString().toStdString() + "\n";
    // EXPLAIN EXECUTE plans once more, so the counts are read after it.
    const std::string name = entry.run.substr(8, entry.run.find_first_of(" (", 8) - 8);
    q.prepare(
        QStringLiteral("SELECT generic_plans, custom_plans FROM pg_prepared_statements WHERE name = ?"));
    q.addBindValue(QString::fromStdString(name));
    if (q.exec() && q.next())
        plan += "    (runs so far: " + q.value(0).toString().toStdString() + " with the generic plan, " +
                q.value(1).toString().toStdString() + " planned for their values)\n";
    // The lookups were traced too: the next read starts after them.
    if (m_trace) {
        std::fflush(m_trace);
        std::fseek(m_trace, 0, SEEK_END);
        m_traceRead = std::ftell(m_trace);
    }
    return plan;
}

} // namespace tarvo::bench
