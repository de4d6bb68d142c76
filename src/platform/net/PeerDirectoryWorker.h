#pragma once

#include "platform/data/ChangeMarks.h"
#include "platform/net/PeerEntry.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

namespace tarvo::data {
class Store;
}

namespace tarvo::net {

// The store side of the peer directory, on the directory's own thread: writes this copy's
// heartbeats, reads every copy's entries and tells which of them are still counting.
class PeerDirectoryWorker final : public QObject {
    Q_OBJECT
  public:
    PeerDirectoryWorker(QString dataFolder, int beatMs, int silentMs, int changesMs);
    ~PeerDirectoryWorker() override;

    // Queued from the directory's owner.
    void start();
    void announce(const tarvo::net::PeerEntry &self);
    void withdraw(const QByteArray &runId, const QString &service);
    void beat();
    // Removes this copy's entries and lets the store go (the last call before the thread ends).
    void finish();

  Q_SIGNALS:
    void read(const tarvo::net::PeerList &live, bool changed);
    void failed(const QString &message);
    // Data files marked as changed since the last reading (see ChangeMarks).
    void changed(const tarvo::data::ChangeMarkList &marks);

  private:
    struct Seen {
        qint64 beat = -1;
        qint64 movedAt = 0;
    };
    bool ensureTable();
    bool writeOwn();
    void readChanges();

    QString m_folder;
    int m_silentMs;
    int m_changesMs;
    qint64 m_changesReadAt = 0;
    std::optional<qint64> m_lastChange;
    std::unique_ptr<data::Store> m_store;
    bool m_tableReady = false;
    QTimer *m_timer = nullptr;
    QElapsedTimer m_clock;
    QHash<QString, PeerEntry> m_own; // by service
    QHash<QByteArray, Seen> m_seen;  // by run id + service
    PeerList m_last;
};

} // namespace tarvo::net
