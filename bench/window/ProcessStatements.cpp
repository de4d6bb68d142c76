/*
 * Counts the statements the process runs, in one of two ways chosen by the constructor. On SQLite,
 * install() registers an auto extension that puts traced() on each connection opened afterwards,
 * and traced() bumps three process-wide atomic counters that take() reads and zeroes. On
 * PostgreSQL, install() makes the server log every statement, and take() reads the lines appended
 * to that log since the last take, telling the window's statements apart by their server process
 * id. readsIds() decides by the statement's text alone which statements count as id reads.
 */
#include "ProcessStatements.h"

#include "common/PgDb.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <mutex>
#include <set>
#include <sqlite3.h>
#include <stdexcept>
#include <thread>

namespace tarvo::bench {

namespace {

// What the traces of every SQLite connection counted since the last take.
std::atomic<int> g_idReads{0}, g_idReadsOnWindow{0}, g_onWindow{0};
// The thread that called install(); a traced statement counts as the window's when it runs on this
// thread.
std::thread::id g_window;
std::mutex g_leftOutLock;
std::set<sqlite3 *> g_leftOut;
sqlite3 *g_alsoDb = nullptr;
ProcessStatements::Trace g_also = nullptr;
void *g_alsoContext = nullptr;

int traced(unsigned type, void *, void *p, void *)
{
    if (type != SQLITE_TRACE_STMT)
        return 0;
    auto *statement = static_cast<sqlite3_stmt *>(p);
    {
        // The left-out check comes first, so a left-out connection is neither counted nor handed
        // to the extra trace.
        const std::lock_guard lock(g_leftOutLock);
        if (g_leftOut.count(sqlite3_db_handle(statement)))
            return 0;
    }
    // The extra trace sees every statement of its one connection, on any thread, before the counts
    // are bumped.
    if (g_also && sqlite3_db_handle(statement) == g_alsoDb)
        g_also(type, g_alsoContext, p, nullptr);
    const bool onWindow = std::this_thread::get_id() == g_window;
    if (onWindow)
        ++g_onWindow;
    if (const char *sql = sqlite3_sql(statement); sql && ProcessStatements::readsIds(sql)) {
        ++g_idReads;
        if (onWindow)
            ++g_idReadsOnWindow;
    }
    return 0;
}

// Run for every SQLite connection the process opens from the install on.
int traceConnection(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &traced, nullptr);
    return SQLITE_OK;
}

} // namespace

void ProcessStatements::install()
{
    g_window = std::this_thread::get_id();
    // Only connections opened after this call are traced, so it has to run before the first open.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&traceConnection));
    // Every statement of the process's connections to a server is logged with its duration; the
    // server takes the setting from a superuser's connection request.
    QByteArray options = qgetenv("PGOPTIONS");
    // Appended to any options already set; trimmed drops the leading space when there were none,
    // leaving just "-c log_min_duration_statement=0".
    options += " -c log_min_duration_statement=0";
    qputenv("PGOPTIONS", options.trimmed());
}

void ProcessStatements::leaveOut(sqlite3 *db)
{
    const std::lock_guard lock(g_leftOutLock);
    g_leftOut.insert(db);
}

void ProcessStatements::alsoTrace(sqlite3 *db, Trace trace, void *context)
{
    // The trace is cleared first and set last, after its connection and context; passing a null
    // trace turns the extra trace off.
    g_also = nullptr;
    g_alsoDb = db;
    g_alsoContext = context;
    g_also = trace;
}

bool ProcessStatements::readsIds(const std::string &sql)
{
    // `SELECT "_rid" FROM "Bugs" WHERE ... ORDER BY ...`: a page's ids end with a LIMIT.
    const size_t from = sql.find(" FROM \"Bugs\"");
    // Example: `SELECT "_rid" FROM "Bugs" WHERE x ORDER BY "Severity"` passes, while the same
    // statement with ` LIMIT 50` after FROM does not, and neither does one whose select list lacks
    // _rid.
    return sql.rfind("SELECT ", 0) == 0 && from != std::string::npos &&
           sql.substr(0, from).find("_rid") != std::string::npos &&
           sql.find(" ORDER BY ", from) != std::string::npos &&
           sql.find(" LIMIT ", from) == std::string::npos;
}

ProcessStatements::ProcessStatements(PgDb *watch, const QString &pgLog, int windowPid)
    : m_windowPid(windowPid)
{
    if (!watch)
        return;
    QString path = pgLog;
    if (path.isEmpty()) {
        const auto rows = watch->query("SHOW data_directory");
        path =
            QFileInfo(QString::fromStdString(rows.at(0).at(0))).dir().filePath(QStringLiteral("server.log"));
    }
    m_log = std::fopen(QFile::encodeName(path).constData(), "r");
    if (!m_log)
        throw std::runtime_error("the server's log cannot be read: " + path.toStdString() +
                                 " (name it with --server-log)");
    // Starts at the end of the log, so only statements logged after construction are counted.
    std::fseek(m_log, 0, SEEK_END);
}

ProcessStatements::~ProcessStatements()
{
    if (m_log)
        std::fclose(m_log);
}

ProcessStatements::Counts ProcessStatements::take()
{
    Counts counts;
    if (!m_log) {
        counts.idReads = g_idReads.exchange(0);
        counts.idReadsOnWindow = g_idReadsOnWindow.exchange(0);
        counts.onWindow = g_onWindow.exchange(0);
        return counts;
    }
    // "<time> [<pid>] LOG:  duration: 1.234 ms  execute <name>: SELECT ..." (a statement sent
    // with its values; "statement: " for one sent as text). The parse and bind steps are not runs.
    std::clearerr(m_log);
    char buffer[65536];
    while (std::fgets(buffer, sizeof buffer, m_log)) {
        // A line the server is still writing at the end of the file, or one longer than the
        // buffer, waits in m_partial until its newline arrives, possibly in a later take.
        m_partial += buffer;
        if (m_partial.empty() || m_partial.back() != '\n')
            continue;
        const std::string line = std::move(m_partial);
        m_partial.clear();
        const size_t open = line.find(" ["), close = line.find("] ", open == std::string::npos ? 0 : open);
        const size_t duration = line.find("LOG:  duration: ");
        if (open == std::string::npos || close == std::string::npos || duration == std::string::npos)
            continue;
        size_t text = std::string::npos;
        for (const char *run : {" ms  execute ", " ms  statement: "})
            if (const size_t at = line.find(run, duration); at != std::string::npos) {
                // Searching from 5 past the match skips " ms  ", so the next ": " is the one after
                // "statement" or after the prepared statement's name, and the SQL text follows it.
                text = line.find(": ", at + 5);
                break;
            }
        if (text == std::string::npos)
            continue;
        // Parses the digits after " [": in "... [4321] LOG: ..." the pid is 4321.
        const int pid = std::atoi(line.c_str() + open + 2);
        const std::string sql = line.substr(text + 2);
        const bool onWindow = pid == m_windowPid;
        if (onWindow)
            ++counts.onWindow;
        if (readsIds(sql)) {
            ++counts.idReads;
            if (onWindow)
                ++counts.idReadsOnWindow;
        }
    }
    return counts;
}

} // namespace tarvo::bench
