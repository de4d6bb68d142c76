#pragma once

#include "platform/data/ChangeMarks.h"
#include "platform/net/NetClient.h"

#include <QHash>

#include <functional>
#include <memory>

class QTimer;

namespace tarvo::net {

// The refresh notices: a copy that changed data files names them once, and every copy, this one
// too, posts the refresh event to its windows, which read again when they show one of the files.
// A notice within the wait of the last one is dropped, but its files are kept and posted as one
// trailing notice when the wait is over, so no change is left unread. A notice carries the number
// under which its files were marked in the store (ChangeMarks); files marked under a number that
// no notice brought were missed on the wire and are posted when the marks are next read.
class NetRefreshClient : public NetClient {
  public:
    static constexpr int Threads = 64;
    static constexpr int DependLimit = 1024;

    explicit NetRefreshClient(NetNode &node);
    ~NetRefreshClient() override;

    void init(const QString &serviceName, ServiceOptions options = ServiceOption::TakePackets) override;
    // list: labels each between vertical bars; all: the notice names every file; change: the
    // number under which the files were marked in the store (0: not marked).
    void sendRefresh(const QString &list, bool all, qint64 change = 0);
    // The marks read from the store: those of files that no notice named under their number
    // make a notice of their own.
    void catchUp(const data::ChangeMarkList &marks);
    // Posts the files of notices dropped within the wait (their timer calls it).
    void postTrailing();
    bool hasTrailing() const { return m_trailing.has_value(); }
    // Asked by a window on each event with its refresh point (day and time, brought up to now
    // when it is to read again) and its watched labels.
    bool needsRefresh(int currentEvent, qint32 &date, qint32 &time, const QString &list) const;
    void setThreadPoster(ThreadPoster poster) { m_threads = std::move(poster); }

    // Hundredths of a second within which a further notice on the same day is dropped.
    void setWaitThisLong(qint32 hundredths) { m_waitThisLong = hundredths; }
    // A copy without refreshes neither sends nor takes notices.
    void setNoRefreshes(bool none) { m_noRefreshes = none; }
    // The event the windows are posted (from Init on).
    int refreshEvent() const { return m_refreshEvent; }
    // The labels of the last accepted notice (empty: every file), and its day and time.
    const QString &depend() const { return m_depend; }
    qint32 lastNoticeDate() const { return m_date; }
    qint32 lastNoticeTime() const { return m_time; }

    // Whether a label of `depend` (bars included) occurs in `list`.
    static bool dependsOn(const QString &depend, const QString &list);

  protected:
    void process(const NetPacket &packet) override;

  private:
    void accept(const QString &payload, qint64 change);
    void post(const QString &payload);
    void heard(const QString &payload, qint64 change);

    ThreadPoster m_threads;
    qint32 m_waitThisLong = 0;
    int m_refreshEvent = 0;
    QString m_depend;
    bool m_noRefreshes = false;
    qint32 m_date = 0;
    qint32 m_time = 0;
    // The files of dropped notices not posted yet (empty: every file).
    std::optional<QString> m_trailing;
    std::unique_ptr<QTimer> m_trailingTimer;
    // The highest change number that a notice brought, per file label and for every file.
    QHash<QString, qint64> m_heard;
    qint64 m_heardAll = 0;
};

} // namespace tarvo::net
