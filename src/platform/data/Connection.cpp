#include "platform/data/Connection.h"

#include "platform/data/ErrorCode.h"
#include "platform/data/PostgresStatements.h"
#include "platform/data/PostgresStore.h"
#include "platform/data/RecordLayout.h"
#include "platform/data/SqliteStatements.h"
#include "platform/data/SqliteStore.h"
#include "platform/data/Store.h"
#include "platform/runtime/Messages.h"

#include <QRegularExpression>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <utility>

namespace tarvo::data {

namespace {

// Stops the statements of a SQLite connection at their next step, the one running now and those
// begun later, until the stopper goes.
class SqliteStopper final : public Connection::Stopper {
  public:
    explicit SqliteStopper(const SqliteStatements &statements)
        : m_db(statements.handle()), m_stops(statements.stops())
    {
    }
    ~SqliteStopper() override
    {
        if (m_stopped)
            m_stops->fetch_sub(1);
    }
    void stop() override
    {
        if (!std::exchange(m_stopped, true))
            m_stops->fetch_add(1);
        sqlite3_interrupt(m_db);
    }
    bool onServer() const override { return false; }

  private:
    sqlite3 *m_db;
    std::shared_ptr<std::atomic<int>> m_stops;
    bool m_stopped = false;
};

// Holds the server's key for the connection's statements.
class PostgresStopper final : public Connection::Stopper {
  public:
    explicit PostgresStopper(const PostgresStatements &statements)
        : m_cancel(PQgetCancel(statements.handle())), m_busySince(statements.busyClock())
    {
    }
    ~PostgresStopper() override { PQfreeCancel(m_cancel); }
    void stop() override
    {
        if (!m_cancel)
            return;
        char message[256];
        (void)PQcancel(m_cancel, message, int(sizeof message));
    }
    bool onServer() const override { return true; }
    qint64 busySince() const override { return m_busySince->load(); }

  private:
    PGcancel *m_cancel;
    std::shared_ptr<const PostgresStatements::BusyClock> m_busySince;
};

} // namespace

Connection::Statement::Statement(Statement &&other) noexcept
    : m_query(other.m_query), m_busy(other.m_busy), m_live(other.m_live), m_owned(std::move(other.m_owned))
{
    other.m_query = nullptr;
    other.m_busy = nullptr;
    other.m_live = nullptr;
}

Connection::Statement::~Statement()
{
    if (m_query)
        m_query->finish();
    if (m_busy)
        *m_busy = false;
    if (m_live)
        --*m_live;
}

Connection::Connection(Store &store, QSqlDatabase db) : m_store(store), m_db(std::move(db))
{
    // Each store's driver gives the handle of its own client library only.
    if (sqlite3 *handle = SqliteStore::handle(m_db))
        m_sqlite = std::make_unique<SqliteStatements>(handle);
    else if (PGconn *handle = PostgresStore::handle(m_db))
        m_postgres = std::make_unique<PostgresStatements>(handle, m_store.location());
}

PostgresStatements *Connection::postgres() const
{
    if (!m_postgres)
        return nullptr;
    if (m_postgres->isFree())
        return m_postgres.get();
    // A statement of the driver read only in part leaves its last rows on the connection until
    // the driver's next statement drops them. Once no statement is in use they are dropped here
    // the same way; while one is, its rows are still wanted and the read goes through the driver.
    if (m_liveStatements == 0 && m_postgres->discardPending())
        return m_postgres.get();
    return nullptr;
}

std::unique_ptr<Connection::Stopper> Connection::stopper() const
{
    if (PostgresStatements *statements = postgres())
        return std::make_unique<PostgresStopper>(*statements);
    if (m_sqlite)
        return std::make_unique<SqliteStopper>(*m_sqlite);
    return nullptr;
}

bool Connection::isLost() const
{
    return m_postgres && PQstatus(m_postgres->handle()) != CONNECTION_OK;
}

std::pair<qint64, qint64> Connection::changeMark() const
{
    // The pager's version moves when this connection commits or finds, on starting a read, the
    // file changed by another; the change count covers this connection's own writes besides.
    unsigned version = 0;
    sqlite3 *handle = m_sqlite->handle();
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        return {-1, -1};
    return {qint64(version), sqlite3_total_changes64(handle)};
}

std::optional<QVariant> Connection::kept(const QString &key) const
{
    if (!m_sqlite)
        return std::nullopt;
    const auto it = m_kept.constFind(key);
    if (it == m_kept.cend() || it->first != changeMark() || it->first.first < 0)
        return std::nullopt;
    return it->second;
}

void Connection::keep(const QString &key, const QVariant &value)
{
    if (m_sqlite)
        m_kept.insert(key, {changeMark(), value});
}

Connection::~Connection()
{
    if (m_depth > 0) {
        m_depth = 1;
        rollback();
    }
    for (Entry *e : std::as_const(m_cache))
        delete e;
    m_cache.clear();
    // SQLite does not close a handle with statements still prepared on it.
    m_sqlite.reset();
    m_postgres.reset();
    const QString name = m_db.connectionName();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

Result<Connection::Statement> Connection::exec(const QString &sql, const QVariantList &params)
{
    // PostgreSQL keeps no NUL in a text, and its driver cuts the statement there.
    if (!m_store.dialect().keepsNulInText())
        for (const QVariant &p : params)
            if (p.typeId() == QMetaType::QString && p.toString().contains(QChar(0)))
                return makeError(ErrorCode::InvalidRecordDeclaration,
                                 QStringLiteral("A text holding a NUL character cannot be stored in %1")
                                     .arg(m_store.location()));
    if (m_sqlite && m_depth > 0)
        SqliteStore::showWriting(m_sqlite->handle());
    Statement st;
    st.m_live = &m_liveStatements;
    ++m_liveStatements;
    Entry *&entry = m_cache[sql];
    if (!entry)
        entry = new Entry;
    if (!entry->busy) {
        if (!entry->query) {
            auto q = std::make_unique<QSqlQuery>(m_db);
            q->setForwardOnly(true);
            if (!q->prepare(sql))
                return m_store.classify(*q);
            entry->query = std::move(q);
        }
        entry->busy = true;
        st.m_query = entry->query.get();
        st.m_busy = &entry->busy;
    } else {
        // The same statement is still being read further up the call chain.
        st.m_owned = std::make_unique<QSqlQuery>(m_db);
        st.m_owned->setForwardOnly(true);
        if (!st.m_owned->prepare(sql))
            return m_store.classify(*st.m_owned);
        st.m_query = st.m_owned.get();
    }
    for (int i = 0; i < params.size(); ++i)
        st.m_query->bindValue(i, params.at(i));
    const PostgresStatements::Busy busy(m_postgres.get());
    if (!st.m_query->exec())
        return m_store.classify(*st.m_query);
    return st;
}

Result<int> Connection::stepOnce(const QString &sql, const QVariantList &params)
{
    if (m_depth > 0)
        SqliteStore::showWriting(m_sqlite->handle());
    auto started = m_sqlite->start(sql, params);
    if (!started)
        return started.error();
    const int rc = sqlite3_step(*started);
    const Result<int> stepped =
        rc == SQLITE_DONE || rc == SQLITE_ROW ? Result<int>(rc) : Result<int>(m_sqlite->lastError());
    SqliteStatements::done(*started);
    return stepped;
}

Result<qint64> Connection::write(const QString &sql, const QVariantList &params)
{
    if (m_sqlite) {
        auto stepped = stepOnce(sql, params);
        if (!stepped)
            return stepped.error();
        return qint64(sqlite3_changes64(m_sqlite->handle()));
    }
    auto q = exec(sql, params);
    if (!q)
        return q.error();
    return qint64(q.value()->numRowsAffected());
}

Result<bool> Connection::exists(const QString &sql, const QVariantList &params)
{
    if (m_sqlite) {
        auto stepped = stepOnce(sql, params);
        if (!stepped)
            return stepped.error();
        return *stepped == SQLITE_ROW;
    }
    auto q = exec(sql, params);
    if (!q)
        return q.error();
    return q.value()->next();
}

Result<void> Connection::fillSet(const QString &table, int width, const std::vector<qint64> &numbers)
{
    if (m_sqlite)
        return m_sqlite->insertSet(table, width, numbers);
    if (PostgresStatements *statements = postgres())
        return statements->copySet(table, width, numbers);
    // The driver's connection is still busy reading: the members go a few hundred to a statement.
    constexpr size_t kMembers = 500;
    const QString schema = m_store.dialect().temporarySchema() + RecordLayout::quote(table);
    const size_t step = size_t(width);
    for (size_t at = 0; at < numbers.size(); at += kMembers * step) {
        const size_t end = std::min(numbers.size(), at + kMembers * step);
        QStringList rows;
        QVariantList params;
        for (size_t i = at; i + step <= end; i += step) {
            QStringList marks;
            for (size_t c = 0; c < step; ++c) {
                marks << QStringLiteral("?");
                params << numbers[i + c];
            }
            rows << u'(' + marks.join(u',') + u')';
        }
        if (auto r = write(QStringLiteral("INSERT INTO %1 VALUES %2").arg(schema, rows.join(u',')), params);
            !r)
            return r.error();
    }
    return {};
}

Result<void> Connection::execDirect(const QString &sql)
{
    QSqlQuery q(m_db);
    const bool ok = [&] {
        const PostgresStatements::Busy busy(m_postgres.get());
        return q.exec(sql);
    }();
    // A schema change, made or tried: what the store keeps of its catalogue is read again.
    static const QRegularExpression schemaChange(QStringLiteral("^\\s*(CREATE|ALTER|DROP|GRANT|REVOKE)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    if (schemaChange.match(sql).hasMatch())
        m_store.catalogueChanged();
    if (!ok)
        return m_store.classify(q);
    return {};
}

Result<void> Connection::control(const QString &sql)
{
    // PostgreSQL cannot prepare transaction control; SQLite gains from reusing the statements.
    if (!m_store.dialect().preparesTransactionControl())
        return execDirect(sql);
    auto r = write(sql);
    if (!r)
        return r.error();
    return {};
}

Result<void> Connection::begin()
{
    const QString sql =
        m_depth == 0 ? m_store.beginSql() : QStringLiteral("SAVEPOINT tarvo_sp%1").arg(m_depth);
    auto r = control(sql);
    if (!r)
        return r.error();
    // No message box may run its event loop while the transaction is open.
    if (m_depth++ == 0)
        Messages::hold();
    return {};
}

Result<void> Connection::commit()
{
    if (m_depth <= 0)
        return makeError(ErrorCode::FileSystemError, QStringLiteral("No transaction to commit"));
    const QString sql = m_depth == 1 ? QStringLiteral("COMMIT")
                                     : QStringLiteral("RELEASE SAVEPOINT tarvo_sp%1").arg(m_depth - 1);
    auto r = control(sql);
    if (!r) {
        rollback();
        return r.error();
    }
    if (--m_depth == 0) {
        m_readyInTransaction.clear();
        Messages::release();
    }
    return {};
}

void Connection::rollback()
{
    if (m_depth <= 0)
        return;
    // Whatever the transaction made ready is checked again on next use (a rolled-back savepoint
    // may have undone it as well).
    for (const QString &table : std::exchange(m_readyInTransaction, {})) {
        m_store.setTableReady(table, false);
        m_store.setTableMarked(table, false);
    }
    m_store.catalogueChanged();
    if (m_depth == 1) {
        (void)control(QStringLiteral("ROLLBACK"));
    } else {
        const QString sp = QStringLiteral("tarvo_sp%1").arg(m_depth - 1);
        (void)control(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp);
        (void)control(QStringLiteral("RELEASE SAVEPOINT ") + sp);
    }
    if (--m_depth == 0)
        Messages::release();
}

} // namespace tarvo::data
