#include "platform/net/NetServer.h"

#include "platform/net/NetErrors.h"
#include "platform/net/NetNode.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Text.h"

#include <mutex>

namespace tarvo::net {

namespace {

std::mutex g_counterMutex;
int g_counter = Events::NetworkObjectsFirst - Events::NetworkObjectEventCount;

} // namespace

NetServer::NetServer(NetNode &node) : m_node(&node) {}

NetServer::~NetServer()
{
    if (m_node)
        m_node->detach(this);
}

NetServer::Poster NetServer::postTo(ContextRegistry &registry, int contextNumber)
{
    // The context may have gone and its number been taken again: post by reference.
    const ContextRef ref = registry.ref(contextNumber);
    return [&registry, ref](int event, bool front) {
        if (front) {
            if (registry.isLive(ref))
                registry.postFront(ref.number, event);
        } else {
            registry.postTo(ref, event);
        }
    };
}

void NetServer::initEvents()
{
    if (m_initialised)
        return;
    std::lock_guard lock(g_counterMutex);
    g_counter += Events::NetworkObjectEventCount;
    m_event = g_counter;
    m_initialised = true;
}

void NetServer::init(const QString &serviceName, qint32 options)
{
    initEvents();
    m_serviceName = serviceName;
    m_serviceOptions = options | 1;
    Result<void> attached = Error{-27, QString()};
    if (m_node && m_node->port() != 0)
        attached = m_node->attach(this, serviceName, !(options & SendOnly));
    if (attached) {
        sendReply = false;
        m_runningState = 1;
    } else if (attached.error().code == NetNode::ErrorServiceTaken) {
        // A second object under one name would take the first one's packets; it stays stopped.
        m_runningState = 0;
        error = NetNode::ErrorServiceTaken;
        handleError(QStringLiteral("(Parent)NetServer.Init"), attached.error().message);
    } else {
        m_runningState = 0;
        error = -27;
        handleError(QStringLiteral("(Parent)NetServer.Init"),
                    QStringLiteral("An error occurred while attempting to Start the ") + serviceName +
                        QStringLiteral(" Service"));
    }
    m_waitingState = 0;
}

void NetServer::kill()
{
    if (!m_initialised)
        return;
    m_serviceOptions = 2;
    if (m_node)
        m_node->detach(this);
    m_runningState = 0;
    m_inbox.clear();
}

void NetServer::detached()
{
    m_node = nullptr;
    m_runningState = 0;
}

void NetServer::post(int event, bool front)
{
    if (m_poster)
        m_poster(event, front);
}

void NetServer::deliver(ReceivedPacket received)
{
    if (m_runningState == 0)
        return;
    if (m_inbox.size() >= size_t(PacketsWaitingLimit)) {
        ++m_refused;
        return;
    }
    m_inbox.push_back(std::move(received));
    post(m_event);
}

bool NetServer::takeEvent(int event)
{
    if (!m_initialised || event < m_event || event > m_event + 2)
        return false;
    if (event == m_event) {
        ++m_waitingState;
        post(m_event + 1);
    } else if (event == m_event + 1) {
        if (m_runningState == 1 && m_waitingState > 0)
            readNext();
        else if (m_waitingState > 0 && m_runningState != 0)
            post(m_event + 1);
    } else {
        sendReplyPacket();
    }
    return true;
}

void NetServer::readNext()
{
    m_runningState = 2;
    --m_waitingState;
    packet.clear();
    packet.serviceName = m_serviceName;
    if (m_inbox.empty()) {
        error = -13;
        handleError(QStringLiteral("(parent)NetServer.TakeEvent"),
                    QStringLiteral("An error occurred while attempting to receive a Packet for the ") +
                        m_serviceName + QStringLiteral(" service"));
        m_runningState = 1;
        return;
    }
    m_current = std::move(m_inbox.front());
    m_inbox.pop_front();
    packet = m_current->packet;
    sendReply = false;
    ++m_taken;
    process();
    if (sendReply) {
        packet.options |= NetPacket::Reply;
        sendReply = false;
        post(m_event + 2, true);
        return;
    }
    m_current.reset();
    if (m_runningState == 2)
        m_runningState = 1;
}

void NetServer::advanceNumbers()
{
    if (!(packet.options & NetPacket::MoreFollow) || (packet.options & NetPacket::LastOfSet)) {
        ++m_nextSetNumber;
        m_nextPacketNumber = 0;
    } else {
        ++m_nextPacketNumber;
    }
}

void NetServer::sendReplyPacket()
{
    beforeReply();
    packet.options |= NetPacket::Reply;
    packet.serviceName = Text::clip(m_serviceName);
    packet.packetNumber = m_nextPacketNumber;
    packet.setNumber = m_nextSetNumber;
    if (packet.binData.size() > NetPacket::PayloadLimit) {
        error = NetNode::ErrorTooLarge;
        handleError(
            QStringLiteral("NetServer.TakeEvent"),
            QStringLiteral("Trying to send too much data in self.packet.binData and self.packet.binDataLen"));
        m_current.reset();
        m_runningState = 1;
        return;
    }
    error = NetNode::ErrorNoServer;
    if (m_node && m_current)
        for (const PeerEntry &peer : m_node->servers(m_serviceName))
            if (peer.runId == m_current->runId) {
                packet.toNetName = peer.netName();
                error = m_node->send(peer, packet, false);
            }
    if (error != 0)
        handleError(
            QStringLiteral("(parent)NetServer.TakeEvent"),
            QStringLiteral("An error occurred while attempting to send the reply packet. Service = ") +
                m_serviceName + u'.');
    const bool complete =
        !(packet.options & NetPacket::MoreFollow) || (packet.options & NetPacket::LastOfSet);
    advanceNumbers();
    if (complete || error != 0) {
        m_current.reset();
        m_runningState = 1;
    } else {
        post(m_event + 2, true);
    }
}

int NetServer::sendBroadcast(qint32 first, qint32 second)
{
    (void)first;
    (void)second;
    if (m_node)
        m_node->refreshServers();
    return 0;
}

QString NetServer::interpretError() const
{
    return NetErrors::text(error);
}

void NetServer::handleError(const QString &function, const QString &message)
{
    const QString text = interpretError();
    const QString number = QString::number(error);
    errorString = error == 0 ? QString(message + u'.')
                             : QString(message + QStringLiteral(". The error number was ") + number +
                                       QStringLiteral(" which means ") + text + u'.');
    if (suppressErrorMsg)
        return;
    QString shown = QStringLiteral("A nettalk network communication error has occurred.||Error = ") +
                    Text::clip(message) + u'.';
    if (error != 0)
        shown += QStringLiteral("||The error number was ") + number + QStringLiteral(" which means ") +
                 Text::clip(text) + u'.';
    shown += QStringLiteral("||Error occurred in function ") + Text::clip(function) +
             QStringLiteral("|ServiceName = ") + Text::clip(m_serviceName);
    Messages::show(shown, QStringLiteral("NetTalk Object Error"), MessageIcon::Information);
}

} // namespace tarvo::net
