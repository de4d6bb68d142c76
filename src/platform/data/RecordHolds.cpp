#include "platform/data/RecordHolds.h"

#include "platform/data/Connection.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/ProcessIdentity.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSysInfo>

namespace tarvo::data {

namespace {

// The owner's texts as the holds table keeps them, which takes no missing value: one that cannot
// be told (a space this copy cannot read) is stored blank, as the rows of older copies are.
QString stored(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

RecordHolds::RecordHolds(Session &session)
    : m_session(session), m_host(stored(QSysInfo::machineHostName())), m_pid(ProcessIdentity::current().pid),
      m_started(ProcessIdentity::current().started), m_space(stored(ProcessIdentity::current().space))
{
    m_timer.setInterval(int(m_leaseMs / 3));
    QObject::connect(&m_timer, &QTimer::timeout, [this] { (void)renew(); });
}

RecordHolds::~RecordHolds()
{
    releaseAll();
}

qint64 RecordHolds::now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

void RecordHolds::setLeaseMilliseconds(qint64 ms)
{
    m_leaseMs = std::max<qint64>(ms, 30);
    m_timer.setInterval(int(std::max<qint64>(m_leaseMs / 3, 10)));
}

Result<void> RecordHolds::hold(FileManager &file, const Record &record)
{
    if (auto o = file.open(); !o)
        return o;
    auto conn = m_session.connection();
    if (!conn)
        return conn.error();
    const QString table = file.layout().table();
    for (int attempt = 0;; ++attempt) {
        const qint64 t = now();
        // One statement: take a free or expired hold, or renew our own; anything else stays.
        auto q = (*conn)->exec(
            QStringLiteral(
                "INSERT INTO \"_tarvo_holds\" (\"tablename\", \"rid\", \"host\", \"pid\", "
                "\"context\", \"expires\", \"started\", \"pidspace\") VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
                "ON CONFLICT (\"tablename\", \"rid\") DO UPDATE SET \"host\" = excluded.\"host\", "
                "\"pid\" = excluded.\"pid\", \"context\" = excluded.\"context\", "
                "\"expires\" = excluded.\"expires\", \"started\" = excluded.\"started\", "
                "\"pidspace\" = excluded.\"pidspace\" WHERE \"_tarvo_holds\".\"expires\" < ? "
                "OR (\"_tarvo_holds\".\"host\" = excluded.\"host\" AND "
                "\"_tarvo_holds\".\"pid\" = excluded.\"pid\" AND "
                "\"_tarvo_holds\".\"context\" = excluded.\"context\" AND "
                "\"_tarvo_holds\".\"pidspace\" = excluded.\"pidspace\")"),
            {table, record.rowId(), m_host, m_pid, qint64(m_session.context()), t + m_leaseMs, m_started,
             m_space, t});
        if (!q)
            return q.error();
        if (q.value()->numRowsAffected() > 0)
            break;
        // Held by another: free at once when its owner is a process seen from here that ended.
        auto freed = attempt == 0 ? freeEnded(table, record.rowId()) : Result<bool>(false);
        if (!freed)
            return freed.error();
        if (!*freed)
            return makeError(ErrorCode::RecordHeld, errorCodeText(ErrorCode::RecordHeld));
    }
    m_held.insert({table, record.rowId()});
    if (!m_timer.isActive())
        m_timer.start();
    return {};
}

Result<void> RecordHolds::holdAndRead(FileManager &file, Record &record)
{
    const bool heldBefore = m_held.contains({file.layout().table(), record.rowId()});
    if (auto held = hold(file, record); !held)
        return held;
    Record stored = file.newRecord();
    if (auto read = file.fetchRow(record.rowId(), stored); !read) {
        if (!heldBefore)
            release(file, record);
        return read;
    }
    record = stored;
    return {};
}

Result<bool> RecordHolds::heldByOther(FileManager &file, const Record &record)
{
    auto conn = m_session.connection();
    if (!conn)
        return conn.error();
    bool held = false;
    {
        auto q = (*conn)->exec(
            QStringLiteral("SELECT 1 FROM \"_tarvo_holds\" WHERE \"tablename\" = ? AND \"rid\" = ? AND "
                           "\"expires\" >= ? AND NOT (\"host\" = ? AND \"pid\" = ? AND \"context\" = ? AND "
                           "\"pidspace\" = ?)"),
            {file.layout().table(), record.rowId(), now(), m_host, m_pid, qint64(m_session.context()),
             m_space});
        if (!q)
            return q.error();
        held = q.value()->next();
    }
    if (!held)
        return false;
    auto freed = freeEnded(file.layout().table(), record.rowId());
    if (!freed)
        return freed.error();
    return !*freed;
}

Result<bool> RecordHolds::freeEnded(const QString &table, qint64 rowId)
{
    // Only a process whose number means the same here can be seen to have ended: one of another
    // computer, of a container, or of a copy too old to say where it ran keeps its lease.
    if (m_space.isEmpty())
        return false;
    auto conn = m_session.connection();
    if (!conn)
        return conn.error();
    ProcessIdentity owner;
    {
        auto q = (*conn)->exec(QStringLiteral("SELECT \"pid\", \"started\" FROM \"_tarvo_holds\" WHERE "
                                              "\"tablename\" = ? AND \"rid\" = ? AND \"pidspace\" = ?"),
                               {table, rowId, m_space});
        if (!q)
            return q.error();
        if (!q.value()->next())
            return false;
        owner = {q.value()->value(0).toLongLong(), q.value()->value(1).toLongLong(), m_space};
    }
    // The read has ended before the delete below: SQLite lets a write that begins inside an open
    // read fail at once while another copy writes, instead of waiting for it as any other write.
    if (owner.pid == m_pid || !owner.ended())
        return false;
    // Only that owner's hold goes: one taken meanwhile by a running copy stays.
    auto gone = (*conn)->exec(
        QStringLiteral("DELETE FROM \"_tarvo_holds\" WHERE \"tablename\" = ? AND \"rid\" = ? AND "
                       "\"pidspace\" = ? AND \"pid\" = ? AND \"started\" = ?"),
        {table, rowId, m_space, owner.pid, owner.started});
    if (!gone)
        return gone.error();
    return true;
}

void RecordHolds::release(FileManager &file, const Record &record)
{
    const auto key = std::make_pair(file.layout().table(), record.rowId());
    if (!m_held.erase(key))
        return;
    if (auto conn = m_session.connection())
        (void)(*conn)->exec(
            QStringLiteral("DELETE FROM \"_tarvo_holds\" WHERE \"tablename\" = ? AND \"rid\" = ? AND "
                           "\"host\" = ? AND \"pid\" = ? AND \"context\" = ? AND \"pidspace\" = ?"),
            {key.first, key.second, m_host, m_pid, qint64(m_session.context()), m_space});
    if (m_held.empty())
        m_timer.stop();
}

void RecordHolds::releaseAll()
{
    m_timer.stop();
    if (m_held.empty())
        return;
    m_held.clear();
    if (auto conn = m_session.connection())
        (void)(*conn)->exec(QStringLiteral("DELETE FROM \"_tarvo_holds\" WHERE \"host\" = ? AND "
                                           "\"pid\" = ? AND \"context\" = ? AND \"pidspace\" = ?"),
                            {m_host, m_pid, qint64(m_session.context()), m_space});
}

Result<void> RecordHolds::renew()
{
    if (m_held.empty())
        return {};
    auto conn = m_session.connection();
    if (!conn)
        return conn.error();
    auto q = (*conn)->exec(QStringLiteral("UPDATE \"_tarvo_holds\" SET \"expires\" = ? WHERE \"host\" = ? "
                                          "AND \"pid\" = ? AND \"context\" = ? AND \"pidspace\" = ?"),
                           {now() + m_leaseMs, m_host, m_pid, qint64(m_session.context()), m_space});
    if (!q)
        return q.error();
    return {};
}

} // namespace tarvo::data
