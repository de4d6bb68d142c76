/*
 * Opens and describes SQLite stores. File wraps a raw sqlite3 handle and its statements for direct
 * use such as an integrity check. SqliteStore opens Qt's QSQLITE connections, installs the
 * collations and functions of SqliteFunctions and a busy handler, and answers the schema, error
 * and analysis questions of the shared store code. The busy handler decides how long to wait for a
 * lock held elsewhere by watching the store's write-ahead log through stat. Per-thread state lets
 * a thread refuse at once a store it just gave up on if nothing has changed since. Errors from
 * both paths are mapped onto the program's codes by classifyNative.
 */
#include "platform/data/SqliteStore.h"

#include "platform/data/EngineErrors.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/LockWait.h"
#include "platform/data/RecordLayout.h"
#include "platform/data/SqliteFunctions.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <utility>

namespace tarvo::data {

void SqliteStore::File::Statement::Finalize::operator()(sqlite3_stmt *statement) const
{
    sqlite3_finalize(statement);
}

SqliteStore::File::Statement::Step SqliteStore::File::Statement::step()
{
    switch (sqlite3_step(m_statement.get())) {
    case SQLITE_ROW:
        return Step::Row;
    case SQLITE_DONE:
        return Step::Done;
    default:
        return Step::Failed;
    }
}

void SqliteStore::File::Statement::reset()
{
    sqlite3_reset(m_statement.get());
}

void SqliteStore::File::Statement::bindInteger(int index, qint64 value)
{
    sqlite3_bind_int64(m_statement.get(), index, value);
}

void SqliteStore::File::Statement::bindColumns(const Statement &row, int count)
{
    // Binds columns 0 to count of row's current row to parameters 1 to count + 1, so count + 1
    // values because the bound is inclusive: count 2 binds columns 0, 1 and 2. row must stand on a
    // row.
    for (int c = 0; c <= count; ++c)
        sqlite3_bind_value(m_statement.get(), c + 1, sqlite3_column_value(row.m_statement.get(), c));
}

qint64 SqliteStore::File::Statement::integer(int column) const
{
    return sqlite3_column_int64(m_statement.get(), column);
}

QString SqliteStore::File::Statement::text(int column) const
{
    // A NULL column gives a null pointer, which becomes an empty string.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_statement.get(), column)));
}

void SqliteStore::File::Close::operator()(sqlite3 *db) const
{
    sqlite3_close_v2(db);
}

SqliteStore::File::File(const QString &name, Access access)
{
    // ReadOnly and ReadWrite need the file to exist; any other access also creates it.
    const int flags = access == Access::ReadOnly    ? SQLITE_OPEN_READONLY
                      : access == Access::ReadWrite ? SQLITE_OPEN_READWRITE
                                                    : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    sqlite3 *raw = nullptr;
    // SQLITE_OPEN_URI lets name be a file: URI with options. The handle is kept even when opening
    // fails, so errorText can say why and Close still releases it.
    const int rc = sqlite3_open_v2(name.toUtf8().constData(), &raw, flags | SQLITE_OPEN_URI, nullptr);
    m_db.reset(raw);
    m_opened = rc == SQLITE_OK;
    // m_functions is false when the file did not open or when the collations and functions could
    // not be installed.
    m_functions = m_opened && SqliteFunctions::install(raw);
}

SqliteStore::File::Statement SqliteStore::File::prepare(const QString &sql) const
{
    sqlite3_stmt *raw = nullptr;
    // The result code is not kept. On failure the Statement holds a null statement, which
    // integrityCheck tests with !check before reporting errorText.
    sqlite3_prepare_v2(m_db.get(), sql.toUtf8().constData(), -1, &raw, nullptr);
    Statement statement;
    statement.m_statement.reset(raw);
    return statement;
}

bool SqliteStore::File::exec(const QString &sql)
{
    return sqlite3_exec(m_db.get(), sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString SqliteStore::File::errorText() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db.get())) : QString();
}

bool SqliteStore::File::isBusy() const
{
    // Only the low byte, the primary code, is compared, so the extended busy codes also count as
    // busy.
    return (sqlite3_errcode(m_db.get()) & 0xff) == SQLITE_BUSY;
}

QStringList SqliteStore::File::integrityCheck(int limit) const
{
    QStringList findings;
    // limit caps the number of findings. A sound file gives a single row, "ok", which is returned
    // like any other finding.
    Statement check = prepare(QStringLiteral("PRAGMA integrity_check(%1)").arg(limit));
    if (!check)
        return {errorText()};
    Statement::Step step;
    while ((step = check.step()) == Statement::Step::Row)
        findings << check.text(0);
    // A check that ends in error adds the connection's message after the findings read so far.
    if (step != Statement::Step::Done)
        findings << errorText();
    return findings;
}

namespace {

// What a commit of any connection changes: the store's write-ahead log grows or is written anew;
// and its time, which a copy's long write moves while it works (showWriting). Looked at without
// opening it: closing any descriptor of a file drops every lock this process holds on it,
// SQLite's included.
struct LogState {
    // Stays -1 when there is no file name or no log, so two looks at a missing log compare equal.
    qint64 size = -1;
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    bool operator==(const LogState &) const = default;
};

// The one busy wait a thread is in: a thread runs one statement at a time.
struct BusyWait {
    sqlite3 *db = nullptr;
    std::chrono::steady_clock::time_point began;
    std::chrono::steady_clock::time_point changed;
    LogState log;
};

// Kept per thread, so each thread times its own wait without locking.
thread_local BusyWait t_busyWait;

// The store this thread last gave up waiting for, and how its log stood then. A user's step that
// reads several times meets a store held by another program once: its next statements, which find
// the store just as it was, answer at once rather than wait the same wait again.
struct Refused {
    std::string file;
    LogState log;
    std::chrono::steady_clock::time_point at;
};

thread_local Refused t_refused;

LogState logState(sqlite3 *db)
{
    const char *file = sqlite3_db_filename(db, "main");
    if (!file || !*file)
        return {};
    struct stat info {};
    // The log's path comes from the main file's name, and stat reads its size and change time.
    if (::stat(sqlite3_filename_wal(file), &info) != 0)
        return {};
    return {qint64(info.st_size), qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec)};
}

// SQLite's busy handler on every connection of a store: LockWait's rule, the store's changes
// told by its log.
int waitForLock(void *db, int count)
{
    using namespace std::chrono;
    BusyWait &wait = t_busyWait;
    const auto now = steady_clock::now();
    const char *file = sqlite3_db_filename(static_cast<sqlite3 *>(db), "main");
    // count is 0 on a wait's first call. A call for another connection also starts afresh, because
    // the thread has moved on to another statement.
    if (count == 0 || wait.db != db) {
        wait.db = static_cast<sqlite3 *>(db);
        wait.began = wait.changed = now;
        wait.log = logState(wait.db);
        // A store refused within the last StillMilliseconds, whose log has not changed since, is
        // refused at once without sleeping.
        if (file && t_refused.file == file && t_refused.log == wait.log &&
            now - t_refused.at < milliseconds(LockWait::StillMilliseconds))
            return 0;
    } else if (const LogState log = logState(wait.db); !(log == wait.log)) {
        // Any change of the log's size or time counts as progress by whoever holds the lock, and
        // restarts the time since the last change.
        wait.log = log;
        wait.changed = now;
    }
    // waitsOn gets the whole time waited and the time since the log last changed, both in
    // milliseconds. When it declines, the store and its log are noted for the shortcut above, and
    // the 0 returned makes the statement fail with SQLITE_BUSY.
    if (!LockWait::waitsOn(duration_cast<milliseconds>(now - wait.began).count(),
                           duration_cast<milliseconds>(now - wait.changed).count())) {
        t_refused = {file ? std::string(file) : std::string(), wait.log, now};
        return 0;
    }
    // A moment's lock is the usual one: look again soon at first.
    sqlite3_sleep(count < 10 ? 1 + count : 10);
    return 1;
}

// When this thread last showed its write at work.
thread_local std::chrono::steady_clock::time_point t_shownWriting;

} // namespace

void SqliteStore::waitForLocks(sqlite3 *db)
{
    // db is also the handler's argument, which waitForLock compares with the connection it last
    // waited on.
    sqlite3_busy_handler(db, waitForLock, db);
}

void SqliteStore::showWriting(sqlite3 *db)
{
    using namespace std::chrono;
    const auto now = steady_clock::now();
    // Touches the log at most once per tenth of StillMilliseconds on each thread, so a long write
    // costs few system calls yet keeps moving the log's time well within that period.
    if (now - t_shownWriting < milliseconds(LockWait::StillMilliseconds / 10))
        return;
    t_shownWriting = now;
    const char *file = sqlite3_db_filename(db, "main");
    if (file && *file)
        (void)::utimensat(AT_FDCWD, sqlite3_filename_wal(file), nullptr, 0);
}

SqliteStore::SqliteStore(QString path) : Store(StoreKind::Sqlite), m_path(std::move(path)) {}

QString SqliteStore::columnType(FieldType type) const
{
    // Field types share storage classes: Real and Decimal become REAL, the three text types become
    // TEXT, and every other type becomes INTEGER.
    switch (type) {
    case FieldType::Real:
    case FieldType::Decimal:
        return QStringLiteral("REAL");
    case FieldType::String:
    case FieldType::CString:
    case FieldType::Memo:
        return QStringLiteral("TEXT");
    case FieldType::Blob:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("INTEGER");
    }
}

QString SqliteStore::columnDefault(FieldType type) const
{
    // x'' is the empty blob literal; every other type keeps the shared default.
    return type == FieldType::Blob ? QStringLiteral("x''") : Store::columnDefault(type);
}

QString SqliteStore::rowIdDeclaration() const
{
    // INTEGER PRIMARY KEY makes _rid the table's rowid itself rather than a separate keyed column.
    return QStringLiteral("\"_rid\" INTEGER PRIMARY KEY");
}

Result<QStringList> SqliteStore::tableColumns(Connection &connection, const QString &table)
{
    QSqlQuery q(connection.database());
    // The table name goes into a string literal with each single quote doubled, and the column
    // names come back in lower case.
    if (!q.exec(QStringLiteral("SELECT name FROM pragma_table_info('%1')")
                    .arg(QString(table).replace(QLatin1Char('\''), QLatin1String("''")))))
        return classify(q);
    QStringList columns;
    while (q.next())
        columns << q.value(0).toString().toLower();
    return columns;
}

Result<QStringList> SqliteStore::tableIndexes(Connection &connection, const QString &table)
{
    return texts(connection,
                 QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?"),
                 {table});
}

bool SqliteStore::canWrite(Connection &connection, const QString &)
{
    sqlite3 *db = handle(connection.database());
    // A missing handle counts as not writable. sqlite3_db_readonly gives 0 only when the main
    // database is writable.
    return db && sqlite3_db_readonly(db, "main") == 0;
}

sqlite3 *SqliteStore::handle(const QSqlDatabase &db)
{
    if (!db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    // Qt's SQLite driver hands over its handle as a variant of type "sqlite3*". Any other handle
    // is refused rather than misread.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

Error SqliteStore::classify(const QSqlQuery &query) const
{
    const QSqlError e = query.lastError();
    // The engine's own text: the driver's words after it ("Unable to fetch row") say nothing more
    // and come in Qt's language, which need not be the user's.
    const QString text = e.databaseText().trimmed();
    // nativeErrorCode is text holding SQLite's extended code, which classifyNative reduces to the
    // primary one.
    return classifyNative(e.nativeErrorCode().toInt(), text.isEmpty() ? e.text().trimmed() : text, m_path);
}

Error SqliteStore::classifyNative(int native, const QString &text, const QString &file)
{
    const QString named = file.isEmpty() ? text : file + QStringLiteral(": ") + text;
    // The low byte is the primary code, so every constraint failure lands on SQLITE_CONSTRAINT.
    // Only a message naming UNIQUE becomes a duplicate key; other constraint failures fall through
    // to the general error below.
    switch (native & 0xff) {
    case SQLITE_CONSTRAINT:
        if (text.contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive))
            return engineError(ErrorCode::DuplicateKey, text, EngineCause::Duplicate);
        break;
    case SQLITE_CORRUPT:
        // A damaged index can be rebuilt from its table, so a message naming an index asks for
        // that rather than calling the file invalid.
        if (text.contains(QLatin1String("index"), Qt::CaseInsensitive))
            return engineError(ErrorCode::KeysNeedRebuilding, named, EngineCause::Damaged);
        return engineError(ErrorCode::InvalidDataFile, named, EngineCause::Damaged);
    case SQLITE_NOTADB:
        return engineError(ErrorCode::InvalidDataFile, named, EngineCause::Damaged);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return engineError(ErrorCode::AccessDenied, text, EngineCause::Busy);
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return engineError(ErrorCode::AccessDenied, text, EngineCause::ReadOnly);
    case SQLITE_FULL:
        return engineError(ErrorCode::FileSystemError, named, EngineCause::DiskFull);
    case SQLITE_CANTOPEN:
        return engineError(ErrorCode::FileSystemError, text, EngineCause::Unknown);
    default:
        break;
    }
    return engineError(ErrorCode::FileSystemError, text.isEmpty() ? errorCodeText(90) : text,
                       EngineCause::Unknown);
}

Result<void> SqliteStore::reindex(Connection &connection, const QString &table)
{
    return connection.execDirect(QStringLiteral("REINDEX \"%1\"").arg(table));
}

namespace {
const QString kAnalysed = QStringLiteral("\"_tarvo_analysed\"");
} // namespace

Result<qint64> SqliteStore::analysedRows(Connection &connection, const QString &table)
{
    auto has =
        connection.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND name "
                                       "IN ('sqlite_stat1', '_tarvo_analysed')"));
    if (!has)
        return has.error();
    // Fewer than two tables means analyse() has not run in this file yet, and -1 tells the caller
    // that no count is known.
    if (!has.value()->next() || has.value()->value(0).toInt() < 2)
        return -1;
    // The noted count is given only while sqlite_stat1 still has an entry for the table; otherwise
    // the answer is -1 as well.
    auto q = connection.exec(QStringLiteral("SELECT \"rows\" FROM %1 WHERE \"tablename\" = ? AND EXISTS "
                                            "(SELECT 1 FROM sqlite_stat1 WHERE tbl = ?)")
                                 .arg(kAnalysed),
                             {table, table});
    if (!q)
        return q.error();
    return q.value()->next() ? q.value()->value(0).toLongLong() : -1;
}

Result<void> SqliteStore::analyse(Connection &connection, const QString &table)
{
    // The whole of every index: a sample is the start of each index, whose row counts SQLite
    // extrapolates (1.5 and 2.8 million for one million issues, different per index) and whose
    // spread of values is that of the oldest rows. 4 s on a million issues, once after the table
    // grew or shrank in bulk.
    if (auto r = connection.execDirect(QStringLiteral("PRAGMA analysis_limit = 0")); !r)
        return r;
    if (auto r = connection.execDirect(QStringLiteral("ANALYZE ") + RecordLayout::quote(table)); !r)
        return r;
    if (auto r = connection.execDirect(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"tablename\" TEXT "
                                                      "PRIMARY KEY, \"rows\" INTEGER NOT NULL)")
                                           .arg(kAnalysed));
        !r)
        return r;
    // The rows the analysis counted: each entry of sqlite_stat1 begins with them.
    auto noted = connection.exec(
        QStringLiteral("INSERT INTO %1 (\"tablename\", \"rows\") SELECT ?, COALESCE((SELECT "
                       "CAST(stat AS INTEGER) FROM sqlite_stat1 WHERE tbl = ? LIMIT 1), 0) WHERE 1 = 1 "
                       "ON CONFLICT (\"tablename\") DO UPDATE SET \"rows\" = excluded.\"rows\"")
            .arg(kAnalysed),
        {table, table});
    if (!noted)
        return noted.error();
    return {};
}

Result<void> SqliteStore::eraseRemovedContent(Connection &connection)
{
    // secure_delete holds for this connection only: from then on, content it deletes is
    // overwritten with zeros.
    return connection.execDirect(QStringLiteral("PRAGMA secure_delete=ON"));
}

void SqliteStore::flushLog(Connection &connection)
{
    (void)connection.execDirect(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

namespace {

QString markTrigger(const QString &table, QChar event)
{
    // For example, "_tarvo_mark_u_" followed by the table's name for its updates.
    return QStringLiteral("_tarvo_mark_%1_").arg(event) + table;
}

} // namespace

QStringList SqliteStore::markSetup() const
{
    // A table with row ids, as every table of the file: the repair copies them row by row.
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS \"_tarvo_marks\" (\"tablename\" TEXT NOT NULL, "
                           "\"slot\" INTEGER NOT NULL, \"number\" INTEGER NOT NULL, "
                           "PRIMARY KEY (\"tablename\", \"slot\"))")};
}

QStringList SqliteStore::markTriggers(const QString &table) const
{
    const QString name = QString(table).replace(u'\'', QStringLiteral("''"));
    // The table's slot 0 in _tarvo_marks counts changes: the first change creates the row with 1,
    // and each later one adds 1. SQLite triggers run for each row, so an UPDATE of five rows adds
    // 5. The table name sits in the trigger's SQL with its single quotes doubled.
    const QString move = QStringLiteral("INSERT INTO \"_tarvo_marks\" (\"tablename\", \"slot\", \"number\") "
                                        "VALUES ('%1', 0, 1) ON CONFLICT (\"tablename\", \"slot\") DO UPDATE "
                                        "SET \"number\" = \"number\" + 1;")
                             .arg(name);
    const std::pair<QChar, const char *> events[] = {{u'i', "INSERT"}, {u'u', "UPDATE"}, {u'd', "DELETE"}};
    QStringList statements;
    for (const auto &[event, when] : events)
        statements << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3 BEGIN %4 END")
                          .arg(RecordLayout::quote(markTrigger(table, event)), QLatin1String(when),
                               RecordLayout::quote(table), move);
    return statements;
}

Result<bool> SqliteStore::hasMarkTriggers(Connection &connection, const QString &table)
{
    auto q = connection.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND "
                                            "name IN (?, ?, ?)"),
                             {markTrigger(table, u'i'), markTrigger(table, u'u'), markTrigger(table, u'd')});
    if (!q)
        return q.error();
    // True only when all three triggers exist; a table missing any of them gives false.
    return q.value()->next() && q.value()->value(0).toInt() == 3;
}

Result<bool> SqliteStore::hasTable(const QString &table)
{
    // Read through tablesOnDisk's own read-only connection, and compared ignoring case, as
    // SQLite's table names are.
    auto tables = tablesOnDisk();
    if (!tables)
        return tables.error();
    return tables->contains(table, Qt::CaseInsensitive);
}

Result<QSqlDatabase> SqliteStore::openDatabase(const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(m_path);
    if (!db.open()) {
        return engineError(ErrorCode::FileSystemError, m_path + QStringLiteral(": ") + db.lastError().text(),
                           EngineCause::Unknown);
    }
    sqlite3 *native = handle(db);
    // The busy handler goes on before anything else reads the file, so the install and the table
    // check below also wait for locks.
    if (native)
        waitForLocks(native);
    // Without the handle neither the collations nor the busy handler can be set, so the store is
    // refused.
    if (!native || !SqliteFunctions::install(native))
        return makeError(ErrorCode::FileSystemError,
                         QStringLiteral("Could not set up the text collation of %1").arg(m_path));
    // Look before writing anything: switching to WAL rewrites the header of any SQLite file.
    if (auto tables = ownTables(db); !tables) {
        db.close();
        return tables.error();
    }
    QSqlQuery q(db);
    for (const char *pragma :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=OFF"}) {
        if (!q.exec(QString::fromLatin1(pragma))) {
            Error e = classify(q);
            // The query is finished and emptied before close, so no active statement still holds
            // the connection as it closes.
            q.finish();
            q = QSqlQuery();
            db.close();
            return e;
        }
        q.finish();
    }
    return db;
}

Result<QStringList> SqliteStore::ownTables(const QSqlDatabase &db) const
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        return classify(q);
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    // An empty file is new and passes. One with tables but no _tarvo_layouts is refused as not the
    // program's.
    if (!tables.isEmpty() && !tables.contains(QStringLiteral("_tarvo_layouts")))
        return makeError(ErrorCode::InvalidDataFile,
                         QStringLiteral("%1 is not a data file of this program").arg(m_path));
    return tables;
}

Result<QStringList> SqliteStore::tablesOnDisk() const
{
    // A store written only by copies that never closed it holds everything in its log, and its
    // own file is still empty.
    const QFileInfo info(m_path);
    const QFileInfo log(m_path + QStringLiteral("-wal"));
    // A missing file, or an empty one without a log that holds something, has no tables and is not
    // opened.
    if (!info.isFile() || (info.size() == 0 && !(log.isFile() && log.size() > 0)))
        return QStringList();
    // A process-wide counter gives each look its own connection name, so looks on several threads
    // never share one.
    static std::atomic<quint64> serial{0};
    const QString name = QStringLiteral("tarvo-look%1").arg(++serial);
    Result<QStringList> tables = QStringList();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            if (sqlite3 *native = handle(db))
                waitForLocks(native);
            tables = ownTables(db);
        } else
            tables = engineError(ErrorCode::FileSystemError,
                                 m_path + QStringLiteral(": ") + db.lastError().text(), EngineCause::Unknown);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return tables;
}

Result<void> SqliteStore::prepare(Connection &connection)
{
    auto tables = ownTables(connection.database());
    if (!tables)
        return tables.error();
    // A file without tables gets the program's own tables, and that outcome is prepare's result.
    if (tables->isEmpty())
        return createOwnTables(connection);
    // A file made before the deleted parents were kept gains their table; one opened for reading
    // only does without it.
    if (!tables->contains(QStringLiteral("_tarvo_gone")))
        (void)createOwnTables(connection);
    else
        (void)upgradeOwnTables(connection);
    return {};
}

} // namespace tarvo::data
