/*
 * Keeps a list of the running servers of the client's service, copied from the node's directory,
 * and sends packets to one or all of them. init refreshes that list and subscribes to the node's
 * serversChanged, turning each notice into a posted ServersChanged event. takeEvent then rereads
 * the list and emits serverListChanged. send stamps the service and sender fields, and sendOne
 * finds the server entry by net name, hands the packet to the node and routes any failure through
 * handleError.
 */
#include "platform/net/NetClient.h"

#include "platform/net/NetNode.h"

#include <QRandomGenerator>

namespace tarvo::net {

NetClient::NetClient(NetNode &node, QObject *parent) : NetServer(node, parent) {}

NetClient::~NetClient() = default;

void NetClient::init(const QString &serviceName, ServiceOptions options)
{
    // Cleared first so a repeated init never keeps servers of an earlier service name.
    m_servers.clear();
    NetServer::init(serviceName, options);
    // Change notices arrive as their event on the owner's thread.
    QObject::disconnect(m_notify);
    if (m_node)
        m_notify = connect(m_node, &NetNode::serversChanged, this, [this] {
            // Notices that arrive while stopped are ignored, not queued.
            if (m_runningState != Stopped)
                post(NetEvent::ServersChanged);
        });
    // Reading the directory's last list cannot fail: the first list comes without a trace.
    getServers();
    // An empty first list emits nothing, so listeners hear nothing until a server appears.
    if (!m_servers.isEmpty())
        serversChanged();
}

void NetClient::kill()
{
    // kill before init does nothing.
    if (!m_initialised)
        return;
    QObject::disconnect(m_notify);
    NetServer::kill();
    m_servers.clear();
}

bool NetClient::takeEvent(int e)
{
    // Before init every event is refused, ServersChanged included.
    if (!m_initialised)
        return false;
    if (e == eventNumber(NetEvent::ServersChanged)) {
        getServers();
        serversChanged();
        return true;
    }
    return NetServer::takeEvent(e);
}

void NetClient::serversChanged()
{
    Q_EMIT serverListChanged();
}

void NetClient::getServers()
{
    // Cleared even without a node, so a client without one always lists no servers.
    m_servers.clear();
    if (!m_node)
        return;
    for (const PeerEntry &peer : m_node->servers(m_serviceName)) {
        ServerEntry s;
        s.description = peer.description;
        s.netName = peer.netName();
        s.ipStr = peer.address;
        s.serviceName = peer.service;
        s.peer = peer;
        m_servers.append(s);
    }
}

bool NetClient::send(NetPacket packet)
{
    clearFailure();
    // Checked before any field is stamped, so an oversized packet reaches no server, even in
    // broadcast mode.
    if (packet.binData.size() > NetPacket::PayloadLimit) {
        handleError({NetNode::ErrorTooLarge, QStringLiteral("NetClient.Send"),
                     QStringLiteral("Size of self.packet.binDataLen (") +
                         QString::number(packet.binData.size()) +
                         QStringLiteral(") is larger than allowed (") +
                         QString::number(NetPacket::PayloadLimit) + QStringLiteral(")."),
                     QString()});
        return false;
    }
    packet.serviceName = m_serviceName;
    // A reply keeps the sender and thread fields it was given. Only a request gets this copy's
    // computer name and the fixed thread numbers.
    if (!(packet.options & NetPacket::Reply)) {
        packet.fromNetName = m_node ? m_node->computer() : QString();
        packet.toThread = 0;
        packet.fromThread = 1;
    }
    if (m_broadcast) {
        // Every server is tried even after one fails. The result is true only when all went out,
        // and an empty list gives true.
        bool all = true;
        for (const ServerEntry &s : std::as_const(m_servers)) {
            packet.toNetName = s.netName;
            all = sendOne(packet) && all;
        }
        return all;
    }
    // An explicit toNetName is kept even when no listed server bears it; sendOne then fails with
    // ErrorNoServer.
    if (packet.toNetName.isEmpty() && !m_servers.isEmpty())
        packet.toNetName = m_servers.at(QRandomGenerator::global()->bounded(m_servers.size())).netName;
    return sendOne(packet);
}

bool NetClient::sendOne(NetPacket &packet)
{
    stampNumbers(packet);
    // Stays ErrorNoServer when there is no node or no entry of that name, e.g. a blank toNetName
    // with an empty list.
    int sent = NetNode::ErrorNoServer;
    QString reason;
    if (m_node)
        for (const ServerEntry &s : std::as_const(m_servers))
            if (s.netName == packet.toNetName) {
                sent = m_node->send(s.peer, packet, m_signAsAdmin);
                reason = m_node->lastSendFailure();
                break;
            }
    if (sent == NetNode::ErrorNoServer)
        reason = QStringLiteral("No running copy is called \"%1\"").arg(packet.toNetName);
    if (sent != 0)
        handleError({sent, QStringLiteral("(parent) NetClient.Send"),
                     QStringLiteral("An error occurred while attempting to send a packet from service ") +
                         m_serviceName,
                     reason});
    // Runs after a failed send too.
    advanceNumbers(packet);
    return sent == 0;
}

QString NetClient::pickServer(const QString &avoid)
{
    // Refreshes the list first, so the pick follows the directory's latest reading.
    getServers();
    clearFailure();
    if (m_servers.isEmpty()) {
        // -15 is the table's "No servers" entry.
        noteFailure({-15, QStringLiteral("NetClient.PickServer"), QString(), QString()});
        return QString();
    }
    // A single server is returned even when it is the one to avoid.
    if (m_servers.size() == 1)
        return m_servers.constFirst().netName;
    // Each try draws from a range one smaller, so later tries favour the front of the list. E.g.
    // with three servers and avoid at index 0, the draws come from 0..2, then 0..1, then only 0;
    // if all three hit avoid, it is returned.
    for (qsizetype range = m_servers.size(); range > 0; --range) {
        const QString name = m_servers.at(QRandomGenerator::global()->bounded(range)).netName;
        if (name != avoid)
            return name;
    }
    return avoid;
}

} // namespace tarvo::net
