#pragma once

#include "platform/net/NetClient.h"

#include <functional>

namespace tarvo::net {

// The refresh notices: a copy that changed data files names them once, and every copy, this one
// too, posts the refresh event to its windows, which read again when they show one of the files.
class NetRefreshClient : public NetClient {
  public:
    static constexpr int Threads = 64;
    static constexpr int DependLimit = 1024;

    explicit NetRefreshClient(NetNode &node);

    void init(const QString &serviceName, qint32 options) override;
    // list: labels each between vertical bars; all: the notice names every file.
    void sendRefresh(const QString &list, bool all);
    // Asked by a window on each event with its refresh point (day and time, brought up to now
    // when it is to read again) and its watched labels.
    bool needsRefresh(int currentEvent, qint32 &date, qint32 &time, const QString &list) const;
    void process() override;
    void setThreadPoster(ThreadPoster poster) { m_threads = std::move(poster); }

    // Hundredths of a second within which a further notice on the same day is dropped.
    qint32 waitThisLong = 0;
    int refreshEvent = 0;
    // The labels of the last accepted notice; empty: every file.
    QString depend;
    bool noRefreshes = false;
    qint32 date = 0;
    qint32 time = 0;

    // Whether a label of `depend` (bars included) occurs in `list`.
    static bool dependsOn(const QString &depend, const QString &list);

  private:
    void accept(const QString &payload);

    ThreadPoster m_threads;
};

} // namespace tarvo::net
