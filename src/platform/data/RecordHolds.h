#pragma once

#include "platform/runtime/Result.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <set>
#include <utility>

namespace tarvo::data {

class FileManager;
class Record;
class Session;

// The records a logical thread holds for editing. A hold is a row of the store's holds table
// with its owner (host, process, its start and where its number means it, context) and a lease
// that is renewed while held, so that the hold of a copy that crashed where its process cannot be
// seen from here (another computer, a container) runs out by itself; the hold of a process seen
// from here that no longer runs is free at once.
class RecordHolds final {
  public:
    explicit RecordHolds(Session &session);
    ~RecordHolds();

    // Code 43 when another live owner holds the record.
    Result<void> hold(FileManager &file, const Record &record);
    // Holds the record's row, then reads it into `record` as stored now: what another user saved
    // or deleted before the hold was taken counts, and nobody changes it after the read. Code 43
    // when another holds it; RecordNotFound (the hold given back) when the row is gone.
    Result<void> holdAndRead(FileManager &file, Record &record);
    // Whether another live owner holds the record: a change that does not take the hold itself
    // (a mass update) leaves such a record alone.
    Result<bool> heldByOther(FileManager &file, const Record &record);
    void release(FileManager &file, const Record &record);
    void releaseAll();
    // Extends the lease of every hold of this owner; runs by itself every third of the lease.
    Result<void> renew();

    // Lease length; the default is a minute.
    void setLeaseMilliseconds(qint64 ms);
    qint64 leaseMilliseconds() const { return m_leaseMs; }

  private:
    static qint64 now();
    // Removes the hold of the record when its owner is a process of this process's space (see
    // ProcessIdentity) that has ended; true when it did.
    Result<bool> freeEnded(const QString &table, qint64 rowId);

    Session &m_session;
    QString m_host;
    qint64 m_pid;
    qint64 m_started;
    QString m_space;
    qint64 m_leaseMs = 60000;
    std::set<std::pair<QString, qint64>> m_held;
    QTimer m_timer;
};

} // namespace tarvo::data
