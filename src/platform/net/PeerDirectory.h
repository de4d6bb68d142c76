#pragma once

#include "platform/data/ChangeMarks.h"
#include "platform/net/PeerEntry.h"
#include "platform/runtime/Worker.h"

#include <QObject>
#include <QPointer>

namespace tarvo::net {

class PeerDirectoryWorker;

// The running copies of a data folder as its store lists them. Each copy writes its services
// into the store with a heartbeat that it counts up; a copy whose heartbeat stops counting (by
// the reader's own clock, so clocks of other computers do not matter) drops out of the list.
// The store is read and written on a thread of the directory's own, so that a slow server
// never holds up the window that owns the directory.
class PeerDirectory final : public QObject {
    Q_OBJECT
  public:
    struct Timing {
        int beatMs = 1000;
        // A copy whose heartbeat has not moved for this long counts as gone.
        int silentMs = 4000;
        // How often the data files marked as changed are read (0: never).
        int changesMs = 0;
    };

    PeerDirectory(QString dataFolder, Timing timing, QObject *parent = nullptr);
    ~PeerDirectory() override;

    // Writes (or rewrites) this copy's entry of a service.
    void announce(const PeerEntry &self);
    // Removes this copy's entry of a service.
    void withdraw(const QByteArray &runId, const QString &service);
    // Reads the store again now instead of at the next heartbeat.
    void refreshNow();

    // The live entries of the last reading, this copy's own among them.
    const PeerList &peers() const { return m_peers; }
    // Failures of the store, counted (the directory keeps trying).
    int storeFailures() const { return m_failures; }
    QString lastStoreError() const { return m_lastError; }

  Q_SIGNALS:
    void peersChanged();
    // Each reading, changed or not (the node ages its waiting packets by it).
    void peersRead();
    // Data files marked as changed since the last reading, read every changesMs.
    void dataChanged(const tarvo::data::ChangeMarkList &marks);

  private:
    void take(const PeerList &peers, bool changed);
    void failed(const QString &message);

    Worker m_thread{QStringLiteral("PeerDirectory")};
    PeerDirectoryWorker *m_worker = nullptr; // lives on m_thread, which deletes it
    PeerList m_peers;
    int m_failures = 0;
    QString m_lastError;
};

} // namespace tarvo::net
