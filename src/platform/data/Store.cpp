/*
 * Picks the store for a data folder, keeps one connection per calling thread for each store, and
 * supplies the defaults a store kind may override. Each store registers itself by number in a
 * global map, so a worker thread's end action, which knows only that number, can close the
 * thread's connection only while the store still exists. The first connection a store opens runs
 * prepare() once under the store's mutex. The store's own tables are created with IF NOT EXISTS,
 * then brought up to the current holds layout and marks version.
 */
#include "platform/data/Store.h"

#include "platform/data/ErrorCode.h"
#include "platform/data/PostgresStore.h"
#include "platform/data/RecordLayout.h"
#include "platform/data/SqliteStore.h"
#include "platform/data/TableMarks.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/Worker.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <utility>

namespace tarvo::data {

namespace {
// Numbers start at 1 and each store takes the next, so an end action left behind by a destroyed
// store finds no entry in g_stores instead of reaching a newer store.
std::atomic<int> g_nextStoreId{1};
// The stores alive, by number, for the threads that hold connections of a store they only know by
// number. Taken before a store's own mutex, never after it.
std::mutex g_storesMutex;
std::map<int, Store *> g_stores;

} // namespace

Store::Store(StoreKind kind) : m_kind(kind), m_dialect(SqlDialect::of(kind)), m_id(g_nextStoreId++)
{
    std::lock_guard lock(g_storesMutex);
    g_stores[m_id] = this;
}

// Unregisters before clearing the connections, so releaseConnectionOf can no longer reach this
// store. g_storesMutex is let go before m_mutex is taken, which keeps the lock order.
Store::~Store()
{
    {
        std::lock_guard lock(g_storesMutex);
        g_stores.erase(m_id);
    }
    std::lock_guard lock(m_mutex);
    m_connections.clear();
}

// A [PostgreSQL] section in Database.ini, with its name matched in any case, selects the server
// store; otherwise the store is the SQLite file named after `name`. For name "Orders" that is
// schema "orders" on the server, or "Orders.db" in the folder. The port defaults to 5432, and a
// section with no database is refused.
Result<std::unique_ptr<Store>> Store::forFolder(const QString &dataFolder, const QString &name)
{
    const QString ini = QDir(dataFolder).filePath(QStringLiteral("Database.ini"));
    const IniFile settings(ini);
    const QString section = QStringLiteral("PostgreSQL");
    if (settings.sections().contains(section, Qt::CaseInsensitive)) {
        PostgresSettings s;
        s.host = settings.value(section, QStringLiteral("host")).trimmed();
        s.port = settings.value(section, QStringLiteral("port"), QStringLiteral("5432")).trimmed().toInt();
        s.database = settings.value(section, QStringLiteral("database")).trimmed();
        s.user = settings.value(section, QStringLiteral("user")).trimmed();
        s.schema = name.toLower();
        if (s.database.isEmpty())
            return makeError(ErrorCode::InvalidDataFile,
                             QStringLiteral("Database.ini names no database in [PostgreSQL]"));
        return std::unique_ptr<Store>(new PostgresStore(s));
    }
    return std::unique_ptr<Store>(new SqliteStore(QDir(dataFolder).filePath(name + QStringLiteral(".db"))));
}

Result<Connection *> Store::connection()
{
    // The calling thread is the key: each thread gets its own connection, and every later call
    // from it returns the same one.
    QThread *thread = QThread::currentThread();
    {
        std::lock_guard lock(m_mutex);
        auto it = m_connections.find(thread);
        if (it != m_connections.end())
            return it->second.get();
    }
    // Qt's connection names must be unique, so the store number and a process-wide counter go into
    // each one, for example "tarvo-store3-conn17".
    static std::atomic<quint64> serial{0};
    const QString name = QStringLiteral("tarvo-store%1-conn%2").arg(m_id).arg(++serial);
    // The open runs outside m_mutex, so a slow open does not hold up other threads looking for
    // their own connections.
    auto db = openDatabase(name);
    if (!db) {
        // Drops Qt's registration of the failed name so that it does not linger.
        QSqlDatabase::removeDatabase(name);
        return db.error();
    }
    auto conn = std::make_unique<Connection>(*this, db.value());
    std::lock_guard lock(m_mutex);
    // prepare() runs under m_mutex, so two threads opening their first connections at once cannot
    // both run it. On failure m_prepared stays false.
    if (!m_prepared) {
        auto ok = prepare(*conn);
        if (!ok)
            return ok.error(); // the connection closes; the next call checks again
        m_prepared = true;
    }
    Connection *raw = conn.get();
    m_connections[thread] = std::move(conn);
    // A worker's thread closes the connections it opened itself, when it ends.
    Worker::atEnd(quintptr(1) << 62 | quintptr(m_id), [id = m_id] { releaseConnectionOf(id); });
    return raw;
}

void Store::releaseConnection()
{
    // Declared before the lock, so it is destroyed after the lock is released: the connection
    // closes outside m_mutex.
    std::unique_ptr<Connection> conn;
    std::lock_guard lock(m_mutex);
    auto it = m_connections.find(QThread::currentThread());
    if (it != m_connections.end()) {
        conn = std::move(it->second);
        m_connections.erase(it);
    }
}

void Store::releaseConnectionOf(int id)
{
    // Holding g_storesMutex keeps the store's destructor from running during the release, because
    // the destructor takes this mutex first.
    std::lock_guard lock(g_storesMutex);
    if (auto it = g_stores.find(id); it != g_stores.end())
        it->second->releaseConnection();
}

// Text types default to an empty string, Real and Decimal to 0.0, and every other type to 0.
QString Store::columnDefault(FieldType type) const
{
    switch (type) {
    case FieldType::String:
    case FieldType::CString:
    case FieldType::Memo:
        return QStringLiteral("''");
    case FieldType::Real:
    case FieldType::Decimal:
        return QStringLiteral("0.0");
    default:
        return QStringLiteral("0");
    }
}

QString Store::collation(bool caseInsensitive)
{
    return caseInsensitive ? QStringLiteral("tarvo_ci") : QStringLiteral("tarvo_cs");
}

// Quotes the table name in double quotes for the server's REINDEX TABLE form. SqliteStore
// overrides this.
Result<void> Store::reindex(Connection &connection, const QString &table)
{
    return connection.execDirect(QStringLiteral("REINDEX TABLE \"%1\"").arg(table));
}

// These hooks succeed without doing anything here. A store kind that needs the lock overrides
// them.
Result<void> Store::lockNumbering(Connection &, const QString &)
{
    return {};
}

Result<void> Store::lockMarkSetup(Connection &)
{
    return {};
}

Result<std::pair<qint64, std::optional<qint64>>> Store::lastRow(Connection &connection, const QString &table)
{
    // MAX gives one row even for an empty table. Its NULL reads as 0, so an empty table reports 0.
    auto q = connection.exec(QStringLiteral("SELECT MAX(\"_rid\") FROM %1").arg(RecordLayout::quote(table)));
    if (!q)
        return q.error();
    const qint64 last = q.value()->next() ? q.value()->value(0).toLongLong() : 0;
    // The second value is always empty in this default.
    return std::pair<qint64, std::optional<qint64>>(last, std::nullopt);
}

bool Store::cataloguedIndex(Connection &, const QString &, const QString &)
{
    return false;
}

Result<void> Store::eraseRemovedContent(Connection &)
{
    return {};
}

void Store::flushLog(Connection &) {}

bool Store::isTableReady(const QString &table) const
{
    std::lock_guard lock(m_mutex);
    // Names are lower-cased, so "Orders" and "ORDERS" are the same entry.
    return m_readyTables.contains(table.toLower());
}

void Store::setTableReady(const QString &table, bool ready)
{
    std::lock_guard lock(m_mutex);
    if (ready)
        m_readyTables.insert(table.toLower());
    else
        m_readyTables.remove(table.toLower());
}

bool Store::isTableMarked(const QString &table) const
{
    std::lock_guard lock(m_mutex);
    return m_markedTables.contains(table.toLower());
}

void Store::setTableMarked(const QString &table, bool marked)
{
    std::lock_guard lock(m_mutex);
    if (marked)
        m_markedTables.insert(table.toLower());
    else
        m_markedTables.remove(table.toLower());
}

Result<int> Store::storedVersion(Connection &connection, const QString &table)
{
    auto q = connection.exec(
        QStringLiteral("SELECT \"version\" FROM \"_tarvo_layouts\" WHERE \"tablename\" = ?"), {table});
    if (!q)
        return q.error();
    // -1 means the table has no row in _tarvo_layouts yet.
    if (!q.value()->next())
        return -1;
    return q.value()->value(0).toInt();
}

// Collects the first column of each row as text. Values bind positionally, and a failure is
// classified by the store kind.
Result<QStringList> Store::texts(Connection &connection, const QString &sql, const QVariantList &values) const
{
    QSqlQuery q(connection.database());
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return classify(q);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

Result<void> Store::createOwnTables(Connection &connection)
{
    const QStringList statements = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"_tarvo_layouts\" (\"tablename\" TEXT NOT NULL "
                       "PRIMARY KEY, \"version\" INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"_tarvo_holds\" (\"tablename\" TEXT NOT NULL, "
                       "\"rid\" BIGINT NOT NULL, \"host\" TEXT NOT NULL, \"pid\" BIGINT NOT NULL, "
                       "\"context\" BIGINT NOT NULL, \"expires\" BIGINT NOT NULL, "
                       "\"started\" BIGINT NOT NULL DEFAULT 0, \"pidspace\" TEXT NOT NULL DEFAULT '', "
                       "PRIMARY KEY (\"tablename\", \"rid\"))"),
        // The records deleted with their children, by the link values that name them as a parent,
        // so that a child written later under one of them is refused (see ParentRows).
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"_tarvo_gone\" (\"tablename\" TEXT NOT NULL, "
                       "\"keyvalues\" TEXT NOT NULL, PRIMARY KEY (\"tablename\", \"keyvalues\"))"),
        // The latest change of each data file (see ChangeMarks); stores made before it get it here.
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"_tarvo_changes\" (\"label\" TEXT NOT NULL PRIMARY KEY, "
                       "\"number\" BIGINT NOT NULL)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"_tarvo_changes_number\" ON \"_tarvo_changes\" "
                       "(\"number\")"),
    };
    for (const QString &sql : statements) {
        auto r = connection.execDirect(sql);
        if (!r)
            return r;
    }
    // The upgrade runs after every create, so a store made by an older copy gains the later
    // columns and marks.
    return upgradeOwnTables(connection);
}

Result<void> Store::upgradeOwnTables(Connection &connection)
{
    if (auto r = upgradeHolds(connection); !r)
        return r;
    return TableMarks::setUp(connection, kMarksLayoutVersion);
}

Result<void> Store::upgradeHolds(Connection &connection)
{
    // The holds table's layout is versioned like a data file's. Version 2 adds the start of the
    // holding process, version 3 where its number means it (see ProcessIdentity), so that the hold
    // of one that ended is free at once where it can be seen to have ended. A hold written by an
    // older copy has neither: it is never taken for ended and keeps its lease.
    const QString holds = QStringLiteral("_tarvo_holds");
    auto version = connection.exec(
        QStringLiteral("SELECT \"version\" FROM \"_tarvo_layouts\" WHERE \"tablename\" = ?"), {holds});
    if (!version)
        return version.error();
    // Skips the work only when a row exists with a version at least kHoldsLayoutVersion. A missing
    // row goes on to upgrade.
    if (version.value()->next() && version.value()->value(0).toInt() >= kHoldsLayoutVersion)
        return {};
    const std::pair<QString, QString> added[] = {
        {QStringLiteral("started"), QStringLiteral("BIGINT NOT NULL DEFAULT 0")},
        {QStringLiteral("pidspace"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    };
    for (const auto &[column, type] : added) {
        // The column list is read again for each column, because the previous ALTER may have
        // changed it.
        auto columns = tableColumns(connection, holds);
        if (!columns)
            return columns.error();
        if (columns->contains(column))
            continue;
        auto add = connection.execDirect(
            QStringLiteral("ALTER TABLE \"_tarvo_holds\" ADD COLUMN \"%1\" %2").arg(column, type));
        // Another copy may have added it at the same moment.
        if (!add) {
            // The ALTER's failure counts only if the column is still missing after another copy
            // had its chance to add it.
            auto again = tableColumns(connection, holds);
            if (!again || !again->contains(column))
                return add;
        }
    }
    // An upsert, so the first run inserts the version and later runs overwrite an older one.
    auto set = connection.exec(
        QStringLiteral("INSERT INTO \"_tarvo_layouts\" (\"tablename\", \"version\") VALUES (?, ?) "
                       "ON CONFLICT (\"tablename\") DO UPDATE SET \"version\" = excluded.\"version\""),
        {holds, kHoldsLayoutVersion});
    if (!set)
        return set.error();
    return {};
}

} // namespace tarvo::data
