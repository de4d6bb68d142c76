#pragma once

#include "core/services/RefreshNotices.h"
#include "platform/net/NetKeys.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace tarvo::net {
class NetNode;
class NetRefreshClient;
} // namespace tarvo::net

namespace tarvo::bench {

// A running copy of the data folder as the program joins the others when its frame opens: its
// node on the folder's network, whose peer directory writes its heartbeat into the folder's store
// every second and reads which data files were marked as changed, and the refresh notices, which
// it carries to its windows by the same events and with the same waits as the program. The window
// bench's process is one; the other copy (OtherCopy) is another.
class RunningCopy final : public core::RefreshNotices {
  public:
    using Clock = std::chrono::steady_clock;
    // `postToThread` posts an event to a context of the copy's windows (as the program's registry).
    RunningCopy(const QString &folder, const net::NetKeys &keys, const QString &computer,
                std::function<void(int thread, int event)> postToThread);
    ~RunningCopy() override;
    RunningCopy(const RunningCopy &) = delete;
    RunningCopy &operator=(const RunningCopy &) = delete;

    void sendRefresh(const QString &files, int flag = 0) override;
    // The notice of a change the copy made to `files` and marked in the store under `change`.
    void sendMarked(const QString &files, qint64 change);
    bool needsRefresh(int event, qint32 &date, qint32 &time, const QString &watched) override;

    // How many copies run the refresh service, this one among them, as the directory lists them now.
    int copiesSeen();
    // Refresh notices posted to the windows, and when the last was.
    int noticesPosted() const { return m_posted; }
    Clock::time_point lastNotice() const { return m_lastNotice; }

  private:
    std::unique_ptr<net::NetNode> m_node;
    std::unique_ptr<net::NetRefreshClient> m_refresh;
    std::function<void(int, int)> m_postToThread;
    int m_posted = 0;
    Clock::time_point m_lastNotice{};
};

} // namespace tarvo::bench
