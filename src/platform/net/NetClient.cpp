#include "platform/net/NetClient.h"

#include "platform/net/NetNode.h"

#include <QRandomGenerator>

namespace tarvo::net {

NetClient::NetClient(NetNode &node) : NetServer(node) {}

NetClient::~NetClient()
{
    QObject::disconnect(m_notify);
}

void NetClient::init(const QString &serviceName, qint32 options)
{
    m_myServers.clear();
    NetServer::init(serviceName, options);
    // Change notices arrive as E+3 on the owner's thread.
    QObject::disconnect(m_notify);
    if (m_node)
        m_notify = QObject::connect(m_node, &NetNode::serversChanged, m_node, [this] {
            if (m_runningState != 0)
                post(event() + 3);
        });
    // The first list is fetched without a trace, whatever the owner asked for.
    const qint32 keptError = error;
    const QString keptText = errorString;
    const bool keptSuppress = suppressErrorMsg;
    suppressErrorMsg = true;
    getServers();
    error = keptError;
    errorString = keptText;
    suppressErrorMsg = keptSuppress;
    if (!servers->isEmpty())
        serversChanged();
}

void NetClient::kill()
{
    if (!m_initialised)
        return;
    QObject::disconnect(m_notify);
    NetServer::kill();
    m_myServers.clear();
}

bool NetClient::takeEvent(int e)
{
    if (!m_initialised)
        return false;
    if (e == event() + 3) {
        getServers();
        serversChanged();
        return true;
    }
    return NetServer::takeEvent(e);
}

void NetClient::getServers()
{
    servers->clear();
    if (!m_node)
        return;
    for (const PeerEntry &peer : m_node->servers(m_serviceName)) {
        ServerEntry s;
        s.description = peer.description;
        s.netName = peer.netName();
        s.ipStr = peer.address;
        s.serviceName = peer.service;
        s.peer = peer;
        servers->append(s);
    }
}

void NetClient::send()
{
    if (packet.binData.size() > NetPacket::PayloadLimit) {
        error = NetNode::ErrorTooLarge;
        handleError(QStringLiteral("NetClient.Send"), QStringLiteral("Size of self.packet.binDataLen (") +
                                                          QString::number(packet.binData.size()) +
                                                          QStringLiteral(") is larger than allowed (") +
                                                          QString::number(NetPacket::PayloadLimit) +
                                                          QStringLiteral(")."));
        return;
    }
    if (sendReply)
        packet.options |= NetPacket::Reply;
    sendReply = false;
    packet.serviceName = m_serviceName;
    if (!(packet.options & NetPacket::Reply)) {
        packet.fromNetName = m_node ? m_node->computer() : QString();
        packet.toThread = 0;
        packet.fromThread = 1;
    }
    if (broadcast) {
        for (const ServerEntry &s : std::as_const(*servers)) {
            packet.toNetName = s.netName;
            sendOne();
        }
        return;
    }
    if (packet.toNetName.isEmpty() && !servers->isEmpty())
        packet.toNetName = servers->at(QRandomGenerator::global()->bounded(servers->size())).netName;
    sendOne();
}

void NetClient::sendOne()
{
    packet.packetNumber = m_nextPacketNumber;
    packet.setNumber = m_nextSetNumber;
    error = NetNode::ErrorNoServer;
    if (m_node)
        for (const ServerEntry &s : std::as_const(*servers))
            if (s.netName == packet.toNetName) {
                error = m_node->send(s.peer, packet, signAsAdmin);
                break;
            }
    if (error != 0)
        handleError(QStringLiteral("(parent) NetClient.Send"),
                    QStringLiteral("An error occurred while attempting to send a packet from service ") +
                        m_serviceName);
    advanceNumbers();
}

void NetClient::pickServer()
{
    getServers();
    const QString remembered = packet.toNetName;
    error = 0;
    if (servers->isEmpty()) {
        error = -15;
        return;
    }
    if (servers->size() == 1) {
        packet.toNetName = servers->constFirst().netName;
        return;
    }
    for (qsizetype range = servers->size(); range > 0; --range) {
        const QString name = servers->at(QRandomGenerator::global()->bounded(range)).netName;
        if (name != remembered) {
            packet.toNetName = name;
            return;
        }
    }
}

} // namespace tarvo::net
