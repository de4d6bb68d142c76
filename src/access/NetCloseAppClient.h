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

    void init(const QString &serviceName,
              net::ServiceOptions options = net::ServiceOption::TakePackets) override;
    // To the copy of that network name, or to every copy in broadcast mode.
    void sendWarning(const QString &toNetName, const QString &text);
    void sendCloseDown(const QString &toNetName, const QString &text);
    // Sorts the list by description before it is signalled.
    void serversChanged() override;
    // Learns of each copy that refused a request (its description): one that could not verify the
    // administrator's signature answers so.
    void setRefusedHandler(std::function<void(const QString &copy)> handler)
    {
        m_refused = std::move(handler);
    }

    // "NetCloseApp" and the product of the security file ("TARVO.SEC": "Tarvo").
    static QString serviceFor(const QString &securityFile);
    static QString productOf(const QString &securityFile);

  protected:
    void process(const net::NetPacket &packet) override;

  private:
    void sendRequest(const QString &toNetName, qint32 command, const QByteArray &data);

    std::function<void(const QString &)> m_refused;
};

} // namespace tarvo::access
