#pragma once

#include "core/services/CloseDownListener.h"
#include "core/services/RefreshNotices.h"

#include <memory>

namespace tarvo {
class ContextRegistry;
}
namespace tarvo::net {
class NetNode;
class NetRefreshClient;
} // namespace tarvo::net
namespace tarvo::core::ui {
class CloseDownService;
}

namespace tarvo::app {

// This copy among the running copies of its data folder: it joins their network when the frame
// opens, carries the refresh notices between them and listens for an administrator's close-down.
// Until it has joined (or when the folder's network cannot be reached) notices go nowhere.
class RunningCopies final : public core::CloseDownListener, public core::RefreshNotices {
  public:
    explicit RunningCopies(ContextRegistry &registry);
    ~RunningCopies() override;

    void start() override;
    void stop() override;
    bool takeEvent(int event) override;

    void sendRefresh(const QString &files, int flag) override;
    bool needsRefresh(int event, qint32 &date, qint32 &time, const QString &watched) override;

  private:
    ContextRegistry &m_registry;
    std::unique_ptr<net::NetNode> m_node;
    std::unique_ptr<net::NetRefreshClient> m_refresh;
    std::unique_ptr<core::ui::CloseDownService> m_closeDown;
};

} // namespace tarvo::app
