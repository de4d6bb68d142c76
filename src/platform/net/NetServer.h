#pragma once

#include "platform/net/NetPacket.h"
#include "platform/net/PacketCodec.h"

#include <QPointer>
#include <QString>

#include <deque>
#include <functional>

namespace tarvo {
class ContextRegistry;
}

namespace tarvo::net {

class NetNode;

// A named service of this copy: it registers the name on the copy's node and takes the packets
// that other copies send to it. It owns five event numbers from its first Init on: E (a packet
// waits), E+1 (read the next one), E+2 (send a reply), E+3 (the servers of the service changed).
// The owner posts nothing itself; it hands every event of its thread to takeEvent, on the thread
// that owns the node.
class NetServer {
  public:
    // Posts an event to the owner's thread, at the front of its queue when asked.
    using Poster = std::function<void(int event, bool front)>;
    // Posts an event to a thread (context) number; numbers without a thread are ignored.
    using ThreadPoster = std::function<void(int thread, int event)>;

    static constexpr int PacketsWaitingLimit = 256;

    explicit NetServer(NetNode &node);
    virtual ~NetServer();
    NetServer(const NetServer &) = delete;
    NetServer &operator=(const NetServer &) = delete;

    // A poster into a context of the registry.
    static Poster postTo(ContextRegistry &registry, int contextNumber);
    void setPoster(Poster poster) { m_poster = std::move(poster); }

    // Options: 1 take packets; with 4 the service only sends and is listed nowhere.
    static constexpr qint32 SendOnly = 4;
    virtual void init(const QString &serviceName, qint32 options);
    virtual void kill();
    // True when the event was one of the object's own.
    virtual bool takeEvent(int event);
    virtual void handleError(const QString &function, const QString &message);
    // A received packet is in `packet`; set sendReply to send it back.
    virtual void process() {}
    virtual void beforeReply() {}
    void initEvents();
    // Asks for a fresh list of the running servers of every service; its two numbers are kept
    // for the callers that pass them.
    int sendBroadcast(qint32 first, qint32 second);

    // The first of the object's event numbers (0 before the first Init).
    int event() const { return m_event; }
    bool ownsEvent(int event) const { return m_event != 0 && event >= m_event && event <= m_event + 5; }
    QString serviceName() const { return m_serviceName; }
    bool isRunning() const { return m_runningState != 0; }
    int packetsWaiting() const { return int(m_inbox.size()); }
    int packetsRefused() const { return m_refused; }
    // Packets handed to process() so far.
    int packetsTaken() const { return m_taken; }
    NetNode *node() const { return m_node; }

    // Error of the last operation and its text.
    qint32 error = 0;
    QString errorString;
    NetPacket packet;
    bool sendReply = false;
    bool suppressErrorMsg = false;
    // Only packets signed by an administrator reach the service.
    bool adminOnly = false;

  protected:
    friend class NetNode;
    // From the node: a packet for this service arrived / the node is going.
    void deliver(ReceivedPacket received);
    virtual void detached();
    void post(int event, bool front = false);
    QString interpretError() const;
    // Advances the packet and set numbers after one packet of a set went out.
    void advanceNumbers();
    // Where the packet being processed came from.
    const ReceivedPacket *current() const { return m_current ? &*m_current : nullptr; }

    NetNode *m_node;
    QString m_serviceName;
    qint32 m_serviceOptions = 0;
    qint32 m_nextPacketNumber = 0;
    qint32 m_nextSetNumber = 0;
    int m_waitingState = 0;
    bool m_initialised = false;
    int m_runningState = 0;

  private:
    void readNext();
    void sendReplyPacket();

    int m_event = 0;
    Poster m_poster;
    std::deque<ReceivedPacket> m_inbox;
    std::optional<ReceivedPacket> m_current;
    int m_refused = 0;
    int m_taken = 0;
};

} // namespace tarvo::net
