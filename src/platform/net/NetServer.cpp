/*
 * Receives a named service's packets from NetNode, queues them and hands them one at a time to
 * process through events posted to the owning context, and sends the reply that process leaves.
 * deliver queues a packet and posts PacketWaiting; takeEvent turns that into ReadNext, which runs
 * readNext only while the server is Ready. A reply is sent by SendReply events posted to the
 * front, one packet per event, until the last of its set. m_runningState goes from Ready to Busy
 * while a packet or its reply is handled, and Stopped ends delivery.
 */
#include "platform/net/NetServer.h"

#include "platform/net/NetNode.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Text.h"

#include <mutex>

namespace tarvo::net {

namespace {

std::mutex g_netEventCounterMutex;
// Starts one block below NetworkObjectsFirst, so the first server's block begins there; each
// initEvents adds one block of NetworkObjectEventCount under the mutex, so no two servers share a
// block.
int g_netEventCounter = Events::NetworkObjectsFirst - Events::NetworkObjectEventCount;

// A packet ends its set unless it says more follow without also being marked last.
bool isLastOfSet(const NetPacket &packet)
{
    return !(packet.options & NetPacket::MoreFollow) || (packet.options & NetPacket::LastOfSet);
}

} // namespace

NetServer::NetServer(NetNode &node, QObject *parent) : QObject(parent), m_node(&node)
{
    // Registered so that NetFailure values can travel through queued signal connections.
    qRegisterMetaType<tarvo::net::NetFailure>();
}

NetServer::~NetServer()
{
    // detached clears m_node, so a server the node has already let go of does not call back into
    // it.
    if (m_node)
        m_node->detach(this);
}

NetServer::Poster NetServer::postTo(ContextRegistry &registry, int contextNumber)
{
    // The context may have gone and its number been taken again: post by reference.
    const ContextRef ref = registry.ref(contextNumber);
    // The registry is captured by reference and must outlive the poster. Front posts go only to a
    // live context; ordinary posts go by reference, leaving the check to postTo.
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
    std::lock_guard lock(g_netEventCounterMutex);
    g_netEventCounter += Events::NetworkObjectEventCount;
    m_event = g_netEventCounter;
    m_initialised = true;
}

void NetServer::init(const QString &serviceName, ServiceOptions options)
{
    initEvents();
    clearFailure();
    m_serviceName = serviceName;
    m_serviceOptions = options | ServiceOption::TakePackets;
    m_waitingState = 0;
    const QString function = QStringLiteral("(Parent)NetServer.Init");
    // A node whose start failed has port 0; its start failure, when there is one, becomes the
    // reason of error -27.
    if (!m_node || m_node->port() == 0) {
        m_runningState = Stopped;
        const QString why = m_node ? m_node->startFailure() : QString();
        handleError({-27, function,
                     QStringLiteral("An error occurred while attempting to Start the ") + serviceName +
                         QStringLiteral(" Service"),
                     why.isEmpty() ? QStringLiteral("The copy's network is not started") : why});
        return;
    }
    const Result<void> attached =
        m_node->attach(this, serviceName, !options.testFlag(ServiceOption::SendOnly));
    if (!attached) {
        // A second object under one name would take the first one's packets; it stays stopped.
        m_runningState = Stopped;
        handleError({attached.error().code, function, attached.error().message, QString()});
        return;
    }
    m_reply.reset();
    m_runningState = Ready;
}

void NetServer::kill()
{
    if (!m_initialised)
        return;
    m_serviceOptions = ServiceOption::Stop;
    if (m_node)
        m_node->detach(this);
    m_runningState = Stopped;
    // Queued packets are dropped; their pending ReadNext events do nothing while Stopped.
    m_inbox.clear();
}

void NetServer::detached()
{
    m_node = nullptr;
    m_runningState = Stopped;
}

void NetServer::post(int event, bool front)
{
    if (m_poster)
        m_poster(event, front);
}

void NetServer::deliver(ReceivedPacket received)
{
    if (m_runningState == Stopped)
        return;
    // A full inbox turns packets away and only counts them in m_refused; no error is reported.
    if (m_inbox.size() >= size_t(PacketsWaitingLimit)) {
        ++m_refused;
        return;
    }
    m_inbox.push_back(std::move(received));
    post(NetEvent::PacketWaiting);
}

bool NetServer::takeEvent(int event)
{
    // Only events of this server's own block are taken; false tells the caller the event belongs
    // elsewhere.
    if (!m_initialised || event < m_event || event > eventNumber(NetEvent::SendReply))
        return false;
    switch (NetEvent(event - m_event)) {
    case NetEvent::PacketWaiting:
        ++m_waitingState;
        post(NetEvent::ReadNext);
        break;
    // While Busy, ReadNext is posted again, so packets wait until the current one and its reply
    // are done; when Stopped it is dropped.
    case NetEvent::ReadNext:
        if (m_runningState == Ready && m_waitingState > 0)
            readNext();
        else if (m_waitingState > 0 && m_runningState != Stopped)
            post(NetEvent::ReadNext);
        break;
    // Every other event of the block is handled as SendReply.
    default:
        sendReplyPacket();
        break;
    }
    return true;
}

void NetServer::reply(NetPacket packet)
{
    packet.options |= NetPacket::Reply;
    m_reply = std::move(packet);
}

void NetServer::readNext()
{
    m_runningState = Busy;
    --m_waitingState;
    // The counter can run ahead of the inbox, which is reported as error -13.
    if (m_inbox.empty()) {
        handleError({-13, QStringLiteral("(parent)NetServer.TakeEvent"),
                     QStringLiteral("An error occurred while attempting to receive a Packet for the ") +
                         m_serviceName + QStringLiteral(" service"),
                     QString()});
        m_runningState = Ready;
        return;
    }
    m_current = std::move(m_inbox.front());
    m_inbox.pop_front();
    // process sees a copy bearing this server's service name; m_current keeps the original, whose
    // runId picks the reply's recipient.
    NetPacket packet = m_current->packet;
    packet.serviceName = m_serviceName;
    m_reply.reset();
    ++m_taken;
    Q_EMIT packetReceived(packet);
    process(packet);
    // A reply set by process goes out through a SendReply event ahead of the next ReadNext; the
    // server stays Busy until it is sent.
    if (m_reply) {
        post(NetEvent::SendReply, true);
        return;
    }
    m_current.reset();
    // Only if process did not change the state itself, e.g. by kill.
    if (m_runningState == Busy)
        m_runningState = Ready;
}

void NetServer::stampNumbers(NetPacket &packet) const
{
    packet.packetNumber = m_nextPacketNumber;
    packet.setNumber = m_nextSetNumber;
}

// E.g. reply packets marked MoreFollow, MoreFollow and then LastOfSet are numbered 0, 1 and 2 in
// set s; the next reply starts at packet 0 of set s+1.
void NetServer::advanceNumbers(const NetPacket &sent)
{
    if (isLastOfSet(sent)) {
        ++m_nextSetNumber;
        m_nextPacketNumber = 0;
    } else {
        ++m_nextPacketNumber;
    }
}

void NetServer::sendReplyPacket()
{
    if (!m_reply)
        return;
    NetPacket &packet = *m_reply;
    // beforeReply runs on every round, so a reply sent in several packets can refill m_reply
    // between them.
    beforeReply(packet);
    packet.options |= NetPacket::Reply;
    packet.serviceName = Text::clip(m_serviceName);
    stampNumbers(packet);
    const auto done = [this] {
        m_reply.reset();
        m_current.reset();
        m_runningState = Ready;
    };
    if (packet.binData.size() > NetPacket::PayloadLimit) {
        handleError(
            {NetNode::ErrorTooLarge, QStringLiteral("NetServer.TakeEvent"),
             QStringLiteral("Trying to send too much data in self.packet.binData and self.packet.binDataLen"),
             QString()});
        done();
        return;
    }
    int sent = NetNode::ErrorNoServer;
    // The reply goes only to directory entries of this service with the requester's runId; with
    // none, ErrorNoServer is reported, and with several the last result counts.
    if (m_node && m_current)
        for (const PeerEntry &peer : m_node->servers(m_serviceName))
            if (peer.runId == m_current->runId) {
                packet.toNetName = peer.netName();
                sent = m_node->send(peer, packet, false);
            }
    if (sent != 0)
        handleError(
            {sent, QStringLiteral("(parent)NetServer.TakeEvent"),
             QStringLiteral("An error occurred while attempting to send the reply packet. Service = ") +
                 m_serviceName + u'.',
             m_node ? m_node->lastSendFailure() : QString()});
    const bool complete = isLastOfSet(packet);
    advanceNumbers(packet);
    // A failed send abandons the rest of the set; otherwise the next packet goes out in another
    // front-posted SendReply.
    if (complete || sent != 0)
        done();
    else
        post(NetEvent::SendReply, true);
}

int NetServer::sendBroadcast(qint32 first, qint32 second)
{
    (void)first;
    (void)second;
    // Both arguments are ignored: a broadcast only makes the node read its directory again, and
    // the result is always 0.
    if (m_node)
        m_node->refreshServers();
    return 0;
}

void NetServer::handleError(NetFailure failure)
{
    m_failure = std::move(failure);
    Q_EMIT failed(m_failure);
    // The failure is kept and signalled each time; the message box is shown only when
    // m_showsFailures is set.
    if (!m_showsFailures)
        return;
    const NetFailure &f = m_failure;
    QString shown = QStringLiteral("A nettalk network communication error has occurred.||Error = ") +
                    Text::clip(f.message) + u'.';
    if (f.code != 0)
        shown += QStringLiteral("||The error number was ") + QString::number(f.code) +
                 QStringLiteral(" which means ") + Text::clip(NetErrors::text(f.code)) + u'.';
    if (!f.reason.isEmpty())
        shown += QStringLiteral("||") + Text::clip(f.reason);
    shown += QStringLiteral("||Error occurred in function ") + Text::clip(f.function) +
             QStringLiteral("|ServiceName = ") + Text::clip(m_serviceName);
    Messages::show(shown, QStringLiteral("NetTalk Object Error"), MessageIcon::Information);
}

} // namespace tarvo::net
