#pragma once

#include "platform/net/NetErrors.h"
#include "platform/net/NetPacket.h"
#include "platform/net/PacketCodec.h"

#include <QFlags>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

namespace tarvo {
class ContextRegistry;
}

namespace tarvo::net {

class NetNode;

// How a service runs. Init always adds TakePackets and Kill leaves only Stop; SendOnly keeps the
// service out of the directory, so that no copy lists it or sends to it.
enum class ServiceOption : qint32 {
    TakePackets = 0x1,
    Stop = 0x2,
    SendOnly = 0x4,
};
Q_DECLARE_FLAGS(ServiceOptions, ServiceOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(ServiceOptions)

// The events a network object posts to its owner's thread, as offsets from its first number.
enum class NetEvent {
    PacketWaiting = 0, // a packet for the service arrived
    ReadNext = 1,      // take the next waiting packet
    SendReply = 2,     // send the (next) packet of a reply
    ServersChanged = 3 // the running servers of the service changed (clients only)
};

// A named service of this copy: it registers the name on the copy's node and takes the packets
// that other copies send to it. From its first Init on it owns five event numbers, E to E+4, of
// which it posts the four of NetEvent (E+4 is never posted). The owner hands every event of its
// thread to takeEvent, on the thread that owns the node; received packets reach process() and
// packetReceived, failures lastFailure() and failed.
class NetServer : public QObject {
    Q_OBJECT
  public:
    // Posts an event to the owner's thread, at the front of its queue when asked.
    using Poster = std::function<void(int event, bool front)>;
    // Posts an event to a thread (context) number; numbers without a thread are ignored.
    using ThreadPoster = std::function<void(int thread, int event)>;

    static constexpr int PacketsWaitingLimit = 256;

    explicit NetServer(NetNode &node, QObject *parent = nullptr);
    ~NetServer() override;

    // A poster into a context of the registry.
    static Poster postTo(ContextRegistry &registry, int contextNumber);
    void setPoster(Poster poster) { m_poster = std::move(poster); }

    virtual void init(const QString &serviceName, ServiceOptions options = ServiceOption::TakePackets);
    virtual void kill();
    // True when the event was one of the object's own.
    virtual bool takeEvent(int event);
    void initEvents();
    // Asks for a fresh list of the running servers of every service; its two numbers are kept
    // for the callers that pass them.
    int sendBroadcast(qint32 first, qint32 second);

    // The first of the object's event numbers (0 before the first Init).
    int event() const { return m_event; }
    int eventNumber(NetEvent which) const { return m_event + int(which); }
    // The object's numbers and the one after them, which the close-down warning posts again.
    bool ownsEvent(int event) const { return m_event != 0 && event >= m_event && event <= m_event + 5; }
    QString serviceName() const { return m_serviceName; }
    ServiceOptions options() const { return m_serviceOptions; }
    bool isRunning() const { return m_runningState != Stopped; }
    int packetsWaiting() const { return int(m_inbox.size()); }
    int packetsRefused() const { return m_refused; }
    // Packets handed to process() so far.
    int packetsTaken() const { return m_taken; }
    NetNode *node() const { return m_node; }

    // The failure of the last operation that reports one (code 0 and no message: it succeeded).
    const NetFailure &lastFailure() const { return m_failure; }
    // A failure is shown in a message box unless the owner reports failures itself.
    void setShowsFailures(bool shows) { m_showsFailures = shows; }
    bool showsFailures() const { return m_showsFailures; }
    // Only packets signed by an administrator reach the service.
    void setAdminOnly(bool only) { m_adminOnly = only; }
    bool adminOnly() const { return m_adminOnly; }

  Q_SIGNALS:
    // A packet for the service was taken, just before process() sees it.
    void packetReceived(const tarvo::net::NetPacket &packet);
    void failed(const tarvo::net::NetFailure &failure);

  protected:
    friend class NetNode;
    enum RunningState { Stopped, Ready, Busy };

    // A received packet; reply() inside it sends a packet back to the sender.
    virtual void process(const NetPacket &packet) { (void)packet; }
    // Called before each packet of a reply goes out; it may fill the next packet of the set.
    virtual void beforeReply(NetPacket &reply) { (void)reply; }
    void reply(NetPacket packet);
    // Keeps the failure, signals it and shows it unless the owner reports failures itself.
    void handleError(NetFailure failure);
    void clearFailure() { m_failure = NetFailure(); }
    // Keeps a failure that the caller learns from the answer: no signal, no message.
    void noteFailure(NetFailure failure) { m_failure = std::move(failure); }
    // From the node: a packet for this service arrived / the node is going.
    void deliver(ReceivedPacket received);
    virtual void detached();
    void post(int event, bool front = false);
    void post(NetEvent which, bool front = false) { post(eventNumber(which), front); }
    // Advances the packet and set numbers after one packet of a set went out.
    void advanceNumbers(const NetPacket &sent);
    void stampNumbers(NetPacket &packet) const;
    // Where the packet being processed came from.
    const ReceivedPacket *current() const { return m_current ? &*m_current : nullptr; }

    NetNode *m_node;
    QString m_serviceName;
    ServiceOptions m_serviceOptions;
    bool m_initialised = false;
    RunningState m_runningState = Stopped;

  private:
    void readNext();
    void sendReplyPacket();

    int m_event = 0;
    int m_waitingState = 0;
    qint32 m_nextPacketNumber = 0;
    qint32 m_nextSetNumber = 0;
    Poster m_poster;
    std::deque<ReceivedPacket> m_inbox;
    std::optional<ReceivedPacket> m_current;
    std::optional<NetPacket> m_reply;
    NetFailure m_failure;
    bool m_showsFailures = true;
    bool m_adminOnly = false;
    int m_refused = 0;
    int m_taken = 0;
};

} // namespace tarvo::net
