#include "platform/net/PeerDirectory.h"

#include "platform/net/PeerDirectoryWorker.h"

#include <QMetaObject>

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
    connect(m_worker, &PeerDirectoryWorker::read, this, &PeerDirectory::take);
    connect(m_worker, &PeerDirectoryWorker::failed, this, &PeerDirectory::failed);
    connect(m_worker, &PeerDirectoryWorker::changed, this, &PeerDirectory::dataChanged);
    QMetaObject::invokeMethod(m_worker, &PeerDirectoryWorker::start, Qt::QueuedConnection);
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
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, self] { w->announce(self); }, Qt::QueuedConnection);
}

void PeerDirectory::withdraw(const QByteArray &runId, const QString &service)
{
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, runId, service] { w->withdraw(runId, service); }, Qt::QueuedConnection);
}

void PeerDirectory::refreshNow()
{
    QMetaObject::invokeMethod(m_worker, &PeerDirectoryWorker::beat, Qt::QueuedConnection);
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
