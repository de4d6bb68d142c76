#pragma once

#include "platform/net/NetServer.h"
#include "platform/net/PeerEntry.h"

#include <QList>
#include <QMetaObject>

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
  public:
    explicit NetClient(NetNode &node);
    ~NetClient() override;

    void init(const QString &serviceName, qint32 options) override;
    void kill() override;
    bool takeEvent(int event) override;

    void getServers();
    // Sends `packet`: to every server of the list with broadcast set, else to toNetName (or to
    // one server at random when that is blank).
    void send();
    void pickServer();
    // Called after the servers list was fetched anew.
    virtual void serversChanged() {}

    bool broadcast = false;
    // Requests that only an administrator may make carry the administrator's signature.
    bool signAsAdmin = false;
    // The list the client sends by; the owner may hand it one of its own.
    ServerList *servers = &m_myServers;

  private:
    void sendOne();

    ServerList m_myServers;
    QMetaObject::Connection m_notify;
};

} // namespace tarvo::net
