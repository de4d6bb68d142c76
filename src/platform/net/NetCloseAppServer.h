#pragma once

#include "platform/net/NetServer.h"

#include <functional>

namespace tarvo::net {

// The close-down service of a running copy: an administrator's warning (command 1) or request to
// close (command 2) arrives here; the owner shows them, and closeApp asks every window to close
// through its normal path, the frame first.
class NetCloseAppServer : public NetServer {
  public:
    static constexpr qint32 Warning = 1;
    static constexpr qint32 CloseDown = 2;
    static constexpr int TextLimit = 400;

    explicit NetCloseAppServer(NetNode &node);

    void init(const QString &serviceName, ServiceOptions options = ServiceOption::TakePackets) override;
    void closeApp();
    void setThreadPoster(ThreadPoster poster) { m_threads = std::move(poster); }
    // Lets the other windows run between the rounds of closeApp (none in tests).
    void setYield(std::function<void()> yield) { m_yield = std::move(yield); }

    // What the owner shows for a request: the text of a request that brings none, and the timer
    // on which each notice closes by itself.
    struct Notices final {
        QString warning;
        QString closeDown;
        qint32 warningTimer = 0;
        qint32 closeDownTimer = 0;
    };
    void setNotices(Notices notices) { m_notices = std::move(notices); }
    const Notices &notices() const { return m_notices; }

  private:
    void yieldNow() const;

    Notices m_notices;

    ThreadPoster m_threads;
    std::function<void()> m_yield;
};

} // namespace tarvo::net
