#pragma once

#include "platform/net/NetServer.h"
#include "platform/net/PeerEntry.h"

#include <QList>

namespace tarvo::net {

// One running server of a service, as a client lists it.
struct ServerEntry final {
    QString description;
    QString netName;
    QString ipStr;
    qint32 speed = 0;
    QString serviceName;
    bool markFlag = false;
    bool tempFlag = false;
    PeerEntry peer;
};
using ServerList = QList<ServerEntry>;

// A service that also knows every running server of its name and sends packets to one of them
// or to all.
class NetClient : public NetServer {
    Q_OBJECT
  public:
    explicit NetClient(NetNode &node, QObject *parent = nullptr);
    ~NetClient() override;

    void init(const QString &serviceName, ServiceOptions options = ServiceOption::TakePackets) override;
    void kill() override;
    bool takeEvent(int event) override;

    void getServers();
    const ServerList &servers() const { return m_servers; }
    // Sends the packet: to every server of the list in broadcast mode, else to its toNetName (or
    // to one server at random when that is blank). False when a packet could not go out;
    // lastFailure() says why.
    bool send(NetPacket packet);
    // The name of a running server other than `avoid` when there is one; empty, with the failure
    // "no servers", when none runs.
    QString pickServer(const QString &avoid);
    // Called after the servers list was fetched anew; the base signals serverListChanged.
    virtual void serversChanged();

    void setBroadcast(bool broadcast) { m_broadcast = broadcast; }
    bool broadcast() const { return m_broadcast; }
    // Requests that only an administrator may make carry the administrator's signature.
    void setSignAsAdmin(bool sign) { m_signAsAdmin = sign; }
    bool signsAsAdmin() const { return m_signAsAdmin; }

  Q_SIGNALS:
    void serverListChanged();

  protected:
    ServerList &serverList() { return m_servers; }

  private:
    bool sendOne(NetPacket &packet);

    ServerList m_servers;
    bool m_broadcast = false;
    bool m_signAsAdmin = false;
    QMetaObject::Connection m_notify;
};

} // namespace tarvo::net
