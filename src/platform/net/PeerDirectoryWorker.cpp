/*
 * Keeps the shared peers table on the directory's thread. Each beat makes sure the store and table
 * exist, then upserts this copy's own entries with a counter that rises on every write. It clears
 * rows whose wall-clock stamp is over ten minutes old, and reads every row. For each run id and
 * service, it records on its own monotonic clock when the counter last moved; a row stays live
 * while that is under silentMs, and this copy's own rows are always live. It emits the live list,
 * flagged when it differs from the previous one, and reads change marks when they are due. finish
 * deletes the own rows and closes the store.
 */
#include "platform/net/PeerDirectoryWorker.h"

#include "platform/data/ChangeMarks.h"
#include "platform/data/Store.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

namespace tarvo::net {

namespace {

// Entries whose writer has been silent this long are removed by whoever reads them; the
// writer's own clock is used only for this generous clean-up.
constexpr qint64 ForgetAfterMs = 10 * 60 * 1000;

// A 16-byte run id gives 32 hex digits, then '/', then the service.
QString peerKey(const QByteArray &runId, const QString &service)
{
    return QString::fromLatin1(runId.toHex()) + u'/' + service;
}

// Qt binds a null text as NULL, which the table refuses.
QString notNullText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Compares in order, which works because the SELECT sorts its rows. Computer and pid are not
// compared.
bool samePeers(const PeerList &a, const PeerList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].runId != b[i].runId || a[i].service != b[i].service || a[i].port != b[i].port ||
            a[i].address != b[i].address || a[i].user != b[i].user || a[i].description != b[i].description)
            return false;
    return true;
}

} // namespace

PeerDirectoryWorker::PeerDirectoryWorker(QString dataFolder, int beatMs, int silentMs, int changesMs)
    : m_folder(std::move(dataFolder)), m_silentMs(silentMs), m_changesMs(changesMs)
{
    // As a child of the worker, the timer moves to the worker's thread with it.
    m_timer = new QTimer(this);
    m_timer->setInterval(beatMs);
    connect(m_timer, &QTimer::timeout, this, &PeerDirectoryWorker::beat);
}

PeerDirectoryWorker::~PeerDirectoryWorker() = default;

void PeerDirectoryWorker::start()
{
    // Runs on the worker's thread. It beats at once, so the first list does not wait a full
    // interval.
    m_clock.start();
    m_timer->start();
    beat();
}

bool PeerDirectoryWorker::ensureTable()
{
    // Once the table exists, later beats skip this. On failure, nothing is cached and the next
    // beat tries again.
    if (m_tableReady)
        return true;
    if (!m_store) {
        auto store = data::Store::forFolder(m_folder);
        if (!store) {
            Q_EMIT failed(store.error().message);
            return false;
        }
        m_store = std::move(store).value();
    }
    auto conn = m_store->connection();
    if (!conn) {
        Q_EMIT failed(conn.error().message);
        return false;
    }
    auto made = (*conn)->execDirect(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS \"_tarvo_peers\" (\"runid\" TEXT NOT NULL, \"service\" TEXT NOT NULL, "
        "\"address\" TEXT NOT NULL, \"port\" INTEGER NOT NULL, \"computer\" TEXT NOT NULL, "
        "\"username\" TEXT NOT NULL, \"pid\" BIGINT NOT NULL, \"description\" TEXT NOT NULL, "
        "\"beat\" BIGINT NOT NULL, \"stamp\" BIGINT NOT NULL, PRIMARY KEY (\"runid\", \"service\"))"));
    if (!made) {
        Q_EMIT failed(made.error().message);
        return false;
    }
    m_tableReady = true;
    return true;
}

void PeerDirectoryWorker::announce(const PeerEntry &self)
{
    // Keyed by service, so announcing a service again replaces its earlier entry.
    m_own.insert(self.service, self);
    beat();
}

void PeerDirectoryWorker::withdraw(const QByteArray &runId, const QString &service)
{
    // Removed from m_own before deleting the row, so the beat below does not write it back.
    m_own.remove(service);
    if (!ensureTable())
        return;
    if (auto conn = m_store->connection(); conn)
        (void)(*conn)->exec(
            QStringLiteral("DELETE FROM \"_tarvo_peers\" WHERE \"runid\" = ? AND \"service\" = ?"),
            {QString::fromLatin1(runId.toHex()), service});
    beat();
}

bool PeerDirectoryWorker::writeOwn()
{
    auto conn = m_store->connection();
    if (!conn) {
        Q_EMIT failed(conn.error().message);
        return false;
    }
    // Wall-clock time, used only by the ten-minute clean-up.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const PeerEntry &e : std::as_const(m_own)) {
        // A new row starts at beat 0. An existing row gets beat + 1 and fresh stamp, address,
        // port, user and description; computer and pid keep their first values.
        auto q = (*conn)->exec(
            QStringLiteral(
                "INSERT INTO \"_tarvo_peers\" (\"runid\", \"service\", \"address\", \"port\", "
                "\"computer\", \"username\", \"pid\", \"description\", \"beat\", \"stamp\") "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?) ON CONFLICT (\"runid\", \"service\") DO UPDATE "
                "SET \"beat\" = \"_tarvo_peers\".\"beat\" + 1, \"stamp\" = excluded.\"stamp\", "
                "\"address\" = excluded.\"address\", \"port\" = excluded.\"port\", "
                "\"username\" = excluded.\"username\", \"description\" = excluded.\"description\""),
            {QString::fromLatin1(e.runId.toHex()), notNullText(e.service), notNullText(e.address),
             int(e.port), notNullText(e.computer), notNullText(e.user), e.pid, notNullText(e.description),
             now});
        // One failed write stops the beat, so neither the clean-up nor the read runs.
        if (!q) {
            Q_EMIT failed(q.error().message);
            return false;
        }
    }
    (void)(*conn)->exec(QStringLiteral("DELETE FROM \"_tarvo_peers\" WHERE \"stamp\" < ?"),
                        {now - ForgetAfterMs});
    return true;
}

void PeerDirectoryWorker::beat()
{
    if (!ensureTable() || !writeOwn())
        return;
    auto conn = m_store->connection();
    auto q =
        (*conn)->exec(QStringLiteral("SELECT \"runid\", \"service\", \"address\", \"port\", \"computer\", "
                                     "\"username\", \"pid\", \"description\", \"beat\" FROM \"_tarvo_peers\" "
                                     "ORDER BY \"service\", \"computer\", \"port\", \"runid\""));
    if (!q) {
        Q_EMIT failed(q.error().message);
        return;
    }
    // Monotonic milliseconds since start, so other computers' clocks do not matter.
    const qint64 now = m_clock.elapsed();
    PeerList live;
    QHash<QByteArray, Seen> seen;
    while ((*q)->next()) {
        PeerEntry e;
        e.runId = QByteArray::fromHex((*q)->value(0).toString().toLatin1());
        e.service = (*q)->value(1).toString();
        e.address = (*q)->value(2).toString();
        const int port = (*q)->value(3).toInt();
        e.computer = (*q)->value(4).toString();
        e.user = (*q)->value(5).toString();
        e.pid = (*q)->value(6).toLongLong();
        e.description = (*q)->value(7).toString();
        const qint64 beatCount = (*q)->value(8).toLongLong();
        // Rows whose run id is not 16 bytes or whose port is outside 1..65535 are skipped.
        if (e.runId.size() != 16 || port <= 0 || port > 65535)
            continue;
        e.port = quint16(port);
        const QByteArray k = peerKey(e.runId, e.service).toLatin1();
        // An unseen key starts at beat -1, so it always counts as just moved. Example: silentMs
        // 4000, and a counter stuck at 7 since elapsed 10000 stays listed up to 13999 and is
        // dropped from 14000.
        Seen s = m_seen.value(k, Seen{-1, now});
        if (s.beat != beatCount)
            s = Seen{beatCount, now};
        seen.insert(k, s);
        const bool own = m_own.contains(e.service) && m_own.value(e.service).runId == e.runId;
        if (own || now - s.movedAt < m_silentMs)
            live << e;
    }
    // Replacing the map forgets keys whose rows are gone.
    m_seen = std::move(seen);
    const bool changed = !samePeers(live, m_last);
    m_last = live;
    Q_EMIT read(live, changed);
    readChanges();
}

void PeerDirectoryWorker::readChanges()
{
    // Does nothing when changesMs is 0. Otherwise it reads at most once per changesMs, and the
    // first read has no wait.
    if (m_changesMs <= 0 || (m_lastChange && m_clock.elapsed() - m_changesReadAt < m_changesMs))
        return;
    m_changesReadAt = m_clock.elapsed();
    // What changed before this copy started it read with its windows.
    if (!m_lastChange) {
        // The first read only records the newest mark number and emits nothing, so marks older
        // than the start are never reported.
        if (auto top = data::ChangeMarks::last(*m_store); top)
            m_lastChange = *top;
        else
            Q_EMIT failed(top.error().message);
        return;
    }
    auto marks = data::ChangeMarks::since(*m_store, *m_lastChange);
    if (!marks) {
        Q_EMIT failed(marks.error().message);
        return;
    }
    if (marks->isEmpty())
        return;
    // Moves to the highest mark number seen, so the next read starts after it.
    for (const data::ChangeMark &m : std::as_const(*marks))
        m_lastChange = std::max(*m_lastChange, m.number);
    Q_EMIT changed(*marks);
}

void PeerDirectoryWorker::finish()
{
    m_timer->stop();
    // Deletes the own rows only if the table can be reached; failures are ignored here.
    if (!m_own.isEmpty() && ensureTable())
        if (auto conn = m_store->connection(); conn)
            for (const PeerEntry &e : std::as_const(m_own))
                (void)(*conn)->exec(
                    QStringLiteral("DELETE FROM \"_tarvo_peers\" WHERE \"runid\" = ? AND \"service\" = ?"),
                    {QString::fromLatin1(e.runId.toHex()), e.service});
    m_own.clear();
    // Releases the store on this thread, before the worker is deleted.
    m_store.reset();
}

} // namespace tarvo::net
