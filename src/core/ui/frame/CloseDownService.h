#pragma once

#include "core/ui/frame/MaintenanceNotice.h"
#include "platform/net/NetCloseAppServer.h"

#include <QPointer>

#include <deque>

namespace tarvo {
class Context;
}

namespace tarvo::core::ui {

// The frame's close-down listener: shows an administrator's warning, or the close-down notice
// (saying when the copy ends, while the windows stay usable) after which every window closes. A request that
// arrives while a warning is shown ends that warning and is then taken in its turn.
class CloseDownService final : public net::NetCloseAppServer {
  public:
    CloseDownService(net::NetNode &node, Context &frameContext);
    ~CloseDownService() override;

    bool takeEvent(int event) override;
    // A request as the network hands it over (tests feed their own).
    void process(const net::NetPacket &packet) override;

    // The program's notices: what a warning and a close-down say when the administrator sent no text,
    // in the session's language, and how long each stays.
    static Notices programNotices();

    // The notice on screen, if any (for tests).
    MaintenanceNotice *notice() const { return m_notice && m_notice->isOpen() ? m_notice.data() : nullptr; }

  private:
    void show(bool warning, const QString &text, const QString &sender);
    // Ends the copy: every window closes, without a question whose answer could not count.
    void endCopy();

    Context &m_context;
    QPointer<MaintenanceNotice> m_notice;
    bool m_closingDown = false;
};

} // namespace tarvo::core::ui
