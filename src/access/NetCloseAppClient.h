#pragma once

#include "platform/net/NetClient.h"

#include <functional>

namespace tarvo::access {

// The sending side of the close-down service: warnings and close-down requests to the running
// copies that the administrator marks, signed with the administrator's key.
class NetCloseAppClient final : public net::NetClient {
  public:
    static constexpr qint32 Warning = 1;
    static constexpr qint32 CloseDown = 2;

    explicit NetCloseAppClient(net::NetNode &node);

    void init(const QString &serviceName, qint32 options) override;
    void sendWarning(const QString &text);
    void sendCloseDown(const QString &text);
    void serversChanged() override;
    // What the owner does when the list changed (sort and show it).
    void setServersChangedHook(std::function<void()> hook) { m_hook = std::move(hook); }

    // "NetCloseApp" and the product of the security file ("TARVO.SEC": "Tarvo").
    static QString serviceFor(const QString &securityFile);
    static QString productOf(const QString &securityFile);

  private:
    void sendRequest(qint32 command, const QByteArray &data);

    std::function<void()> m_hook;
};

} // namespace tarvo::access
