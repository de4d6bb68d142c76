#include "platform/net/PeerDirectory.h"

#include "platform/net/PeerDirectoryWorker.h"

namespace tarvo::net {

PeerDirectory::PeerDirectory(QString dataFolder, Timing timing, QObject *parent) : QObject(parent)
{
    qRegisterMetaType<tarvo::net::PeerEntry>();
    qRegisterMetaType<tarvo::net::PeerList>();
    qRegisterMetaType<tarvo::data::ChangeMarkList>();
    m_worker =
        new PeerDirectoryWorker(std::move(dataFolder), timing.beatMs, timing.silentMs, timing.changesMs);
    // Its timer, its store and the store's connection are the thread's own.
    m_worker->moveToThread(m_thread.thread());
    // What it reads comes back through the worker's own hand-over, as calls to it go through its
    // tasks: Qt's event queue orders them under locks the thread sanitizer cannot see.
    const Worker::Reporter report = m_thread.reporter(this);
    connect(
        m_worker, &PeerDirectoryWorker::read, m_worker,
        [this, report](const PeerList &peers, bool changed) {
            report([this, peers, changed] { take(peers, changed); });
        },
        Qt::DirectConnection);
    connect(
        m_worker, &PeerDirectoryWorker::failed, m_worker,
        [this, report](const QString &message) { report([this, message] { failed(message); }); },
        Qt::DirectConnection);
    connect(
        m_worker, &PeerDirectoryWorker::changed, m_worker,
        [this, report](const data::ChangeMarkList &marks) {
            report([this, marks] { Q_EMIT dataChanged(marks); });
        },
        Qt::DirectConnection);
    m_thread.post([w = m_worker](WorkerStop &) { w->start(); });
}

PeerDirectory::~PeerDirectory()
{
    // The copy's entries go before the thread does, so that the others see it leave at once.
    m_thread.post([w = m_worker](WorkerStop &) {
        w->finish();
        delete w;
    });
    m_thread.finish();
}

void PeerDirectory::announce(const PeerEntry &self)
{
    m_thread.post([w = m_worker, self](WorkerStop &) { w->announce(self); });
}

void PeerDirectory::withdraw(const QByteArray &runId, const QString &service)
{
    m_thread.post([w = m_worker, runId, service](WorkerStop &) { w->withdraw(runId, service); });
}

void PeerDirectory::refreshNow()
{
    m_thread.post([w = m_worker](WorkerStop &) { w->beat(); });
}

void PeerDirectory::take(const PeerList &peers, bool changed)
{
    m_peers = peers;
    if (changed)
        Q_EMIT peersChanged();
    Q_EMIT peersRead();
}

void PeerDirectory::failed(const QString &message)
{
    ++m_failures;
    m_lastError = message;
}

} // namespace tarvo::net
