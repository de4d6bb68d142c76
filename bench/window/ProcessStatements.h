#pragma once

#include <QString>

#include <cstdio>
#include <memory>
#include <string>

struct sqlite3;

namespace tarvo::bench {

class PgDb;

// The statements the bench's process runs on the issue file, on every connection it opens (the
// window's, its workers', the peer directory's), told apart by whether they ran on the window's
// thread: on SQLite each connection is traced as it opens; on PostgreSQL the server logs the
// process's statements (PGOPTIONS, set before the first connection) and its log is read.
class ProcessStatements final {
  public:
    // Before the process opens any connection.
    static void install();
    // A connection the counts leave out (the raw side's).
    static void leaveOut(sqlite3 *db);
    // A trace of one SQLite connection of its own besides the counts (the window's statements by
    // move); null: none.
    using Trace = int (*)(unsigned type, void *context, void *statement, void *text);
    static void alsoTrace(sqlite3 *db, Trace trace, void *context);

    struct Counts {
        int idReads = 0;         // the ids of every row of a list of issues, in its order
        int idReadsOnWindow = 0; // of them, on the window's thread
        int onWindow = 0;        // every statement on the window's thread (or its connection)
    };

    // On PostgreSQL (`watch` is a connection to the server) the statements are read from the
    // server's log `pgLog`, or where empty, the file server.log beside the server's data folder (as
    // tests/peers/postgres-server.sh starts it); `windowPid` is the window's connection's server
    // process. On SQLite (`watch` null) from the traces of every connection.
    ProcessStatements(PgDb *watch, const QString &pgLog, int windowPid);
    ~ProcessStatements();
    ProcessStatements(const ProcessStatements &) = delete;
    ProcessStatements &operator=(const ProcessStatements &) = delete;

    // The statements run since the last take.
    Counts take();
    // Whether a statement is a read of every id of a list of issues.
    static bool readsIds(const std::string &sql);

  private:
    std::FILE *m_log = nullptr;
    int m_windowPid = 0;
    std::string m_partial; // a line of the log not yet complete
};

} // namespace tarvo::bench
