#include "platform/net/NetNode.h"

#include "platform/net/NetServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QUdpSocket>

#include <algorithm>
#include <numeric>

namespace tarvo::net {

namespace {

// Packets of copies that the directory does not list yet wait this many readings of it at most.
constexpr int WaitingReadings = 5;
constexpr int ReplayWindow = 64;
// Replay windows kept at most; beyond it those of runs that no directory lists are forgotten.
constexpr int WindowsLimit = 1024;

} // namespace

NetNode::NetNode(Settings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_codec(m_settings.keys),
      m_directory(m_settings.dataFolder, m_settings.timing)
{
    m_runId.resize(PacketCodec::RunIdSize);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(m_runId.data()),
                                          PacketCodec::RunIdSize / 4);
    connect(&m_directory, &PeerDirectory::peersChanged, this, &NetNode::serversChanged);
    connect(&m_directory, &PeerDirectory::peersRead, this, &NetNode::retryWaiting);
    connect(&m_directory, &PeerDirectory::dataChanged, this, &NetNode::dataChanged);
}

NetNode::~NetNode()
{
    for (NetServer *server : std::as_const(m_services))
        server->detached();
}

Result<void> NetNode::start()
{
    if (m_socket)
        return {};
    m_socket = new QUdpSocket(this);
    // A port that another program (or copy) holds is no reason to stay silent: take any other and
    // register that one.
    if (!m_socket->bind(m_settings.bindAddress, m_settings.port) &&
        (m_settings.port == 0 || !m_socket->bind(m_settings.bindAddress, 0))) {
        m_startFailure = QStringLiteral("The socket cannot be bound to %1 port %2: %3")
                             .arg(m_settings.bindAddress.toString())
                             .arg(m_settings.port)
                             .arg(m_socket->errorString());
        delete m_socket;
        m_socket = nullptr;
        return Error{ErrorBind, m_startFailure};
    }
    m_startFailure.clear();
    m_port = m_socket->localPort();
    connect(m_socket, &QUdpSocket::readyRead, this, &NetNode::readPending);
    // The copy itself, under no service: its packets are heard even from services that only send.
    m_directory.announce(entryFor(QString()));
    return {};
}

QString NetNode::netName() const
{
    return m_settings.computer + u':' + QString::number(m_port);
}

QString NetNode::ownAddress() const
{
    if (m_settings.bindAddress != QHostAddress::AnyIPv4 && m_settings.bindAddress != QHostAddress::Any)
        return m_settings.bindAddress.toString();
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isLinkLocal())
            return a.toString();
    return QStringLiteral("127.0.0.1");
}

PeerEntry NetNode::entryFor(const QString &service) const
{
    PeerEntry e;
    e.runId = m_runId;
    e.service = service;
    e.address = ownAddress();
    e.port = m_port;
    e.computer = m_settings.computer;
    e.user = m_settings.user;
    e.pid = QCoreApplication::applicationPid();
    e.description = m_settings.description;
    return e;
}

Result<void> NetNode::attach(NetServer *server, const QString &service, bool announce)
{
    if (NetServer *holder = m_services.value(service); holder && holder != server)
        return Error{ErrorServiceTaken,
                     QStringLiteral("The service %1 is already running in this copy").arg(service)};
    m_services.insert(service, server);
    if (announce)
        m_directory.announce(entryFor(service));
    return {};
}

void NetNode::detach(NetServer *server)
{
    for (auto it = m_services.begin(); it != m_services.end();)
        if (it.value() == server) {
            m_directory.withdraw(m_runId, it.key());
            it = m_services.erase(it);
        } else {
            ++it;
        }
}

PeerList NetNode::servers(const QString &service) const
{
    PeerList out;
    for (const PeerEntry &e : m_directory.peers())
        if (e.service == service)
            out << e;
    return out;
}

int NetNode::send(const PeerEntry &to, const NetPacket &packet, bool signAsAdmin)
{
    m_lastSendFailure.clear();
    if (!m_socket) {
        m_lastSendFailure = m_startFailure;
        return -36;
    }
    if (packet.binData.size() > NetPacket::PayloadLimit)
        return ErrorTooLarge;
    const auto datagram = m_codec.encode(packet, m_runId, ++m_sequence, signAsAdmin);
    if (!datagram)
        return -22;
    // A copy on this computer is reached over the loopback, whatever address it registered.
    const QHostAddress target =
        to.computer == m_settings.computer ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(to.address);
    if (target.isNull()) {
        m_lastSendFailure = QStringLiteral("\"%1\" is no address").arg(to.address);
        return -20;
    }
    const qint64 sent = m_socket->writeDatagram(*datagram, target, to.port);
    if (sent == datagram->size())
        return 0;
    m_lastSendFailure = m_socket->errorString();
    return ErrorNotSent;
}

int NetNode::droppedTotal() const
{
    return std::accumulate(m_dropped.begin(), m_dropped.end(), 0);
}

void NetNode::readPending()
{
    while (m_socket->hasPendingDatagrams()) {
        const qint64 size = m_socket->pendingDatagramSize();
        if (size > PacketCodec::DatagramLimit) {
            // Read only what could be a packet; the rest of it is discarded with it.
            (void)m_socket->receiveDatagram(PacketCodec::DatagramLimit + 1);
            drop(DropReason::Oversized);
            continue;
        }
        const QNetworkDatagram d = m_socket->receiveDatagram();
        take(d.data(), d.senderAddress());
    }
}

bool NetNode::isKnownRun(const QByteArray &runId) const
{
    if (runId == m_runId)
        return true;
    for (const PeerEntry &e : m_directory.peers())
        if (e.runId == runId)
            return true;
    return false;
}

bool NetNode::acceptSequence(const QByteArray &runId, quint64 sequence)
{
    if (m_windows.size() >= WindowsLimit && !m_windows.contains(runId))
        forgetUnknownWindows();
    Window &w = m_windows[runId];
    if (sequence > w.highest) {
        const quint64 shift = sequence - w.highest;
        w.seen = shift >= ReplayWindow ? 1 : (w.seen << shift) | 1;
        w.highest = sequence;
        return true;
    }
    const quint64 back = w.highest - sequence;
    if (back >= ReplayWindow || (w.seen & (quint64(1) << back)))
        return false;
    w.seen |= quint64(1) << back;
    return true;
}

void NetNode::forgetUnknownWindows()
{
    for (auto it = m_windows.begin(); it != m_windows.end();)
        it = isKnownRun(it.key()) ? std::next(it) : m_windows.erase(it);
}

void NetNode::take(const QByteArray &datagram, const QHostAddress &from)
{
    PacketCodec::Decoded decoded = m_codec.decode(datagram);
    // The key that counts is the one the store holds now: a key made anew is taken, and the one it
    // replaced no longer signs.
    const bool adminRequest = decoded.unverified || (decoded.packet && decoded.packet->adminSigned);
    if (adminRequest && readAdminKey())
        decoded = m_codec.decode(datagram);
    if (!decoded.packet) {
        drop(decoded.reason);
        if (decoded.unverified)
            refuse(std::move(*decoded.unverified), from, false);
        return;
    }
    ReceivedPacket &r = *decoded.packet;
    if (!isKnownRun(r.runId)) {
        // A copy that started a moment ago may not be in the last reading of the directory yet.
        wait(std::move(r), from);
        return;
    }
    if (!acceptSequence(r.runId, r.sequence)) {
        drop(DropReason::Replayed);
        return;
    }
    hand(std::move(r), from);
}

void NetNode::wait(ReceivedPacket received, const QHostAddress &from, bool refused)
{
    // A refused request was counted as dropped already.
    const auto dropUnlessRefused = [this, refused](DropReason reason) {
        if (!refused)
            drop(reason);
    };
    // Recorded packets of a copy that has ended never become known: sent again and again they
    // would keep the places of the copies that just started. So a packet waits only when it is
    // fresh and new, and one copy holds only a few of the places.
    const NetPacket &p = received.packet;
    if (!m_services.contains(p.serviceName) || (!p.toNetName.isEmpty() && p.toNetName != netName())) {
        dropUnlessRefused(DropReason::Unknown);
        return;
    }
    const qint64 age = QDateTime::currentMSecsSinceEpoch() - received.sentMs;
    if (age > FreshnessMs || age < -FreshnessMs || !acceptSequence(received.runId, received.sequence)) {
        dropUnlessRefused(DropReason::Replayed);
        return;
    }
    const auto sameSender = std::count_if(m_waiting.begin(), m_waiting.end(),
                                          [&](const Waiting &w) { return w.packet.runId == received.runId; });
    if (sameSender >= WaitingPerSender || m_waiting.size() >= WaitingLimit) {
        dropUnlessRefused(DropReason::Unknown);
        return;
    }
    m_waiting.push_back(Waiting{std::move(received), from, 0, refused});
}

void NetNode::hand(ReceivedPacket r, const QHostAddress &from)
{
    NetServer *server = m_services.value(r.packet.serviceName);
    if (!server || (!r.packet.toNetName.isEmpty() && r.packet.toNetName != netName())) {
        drop(DropReason::Unknown);
        return;
    }
    if (server->adminOnly() && !r.adminSigned) {
        drop(DropReason::NotAdmin);
        refuse(std::move(r), from, true);
        return;
    }
    r.packet.fromIp = from.toString();
    server->deliver(std::move(r));
}

bool NetNode::readAdminKey()
{
    if (!m_settings.adminPublicKey || (m_adminKeyRead.isValid() && m_adminKeyRead.elapsed() < AdminKeyReadMs))
        return false;
    m_adminKeyRead.start();
    const QByteArray current = m_settings.adminPublicKey();
    if (current.isEmpty() || current == m_settings.keys.adminPublic)
        return false;
    m_settings.keys.adminPublic = current;
    m_codec = PacketCodec(m_settings.keys);
    return true;
}

void NetNode::refuse(ReceivedPacket request, const QHostAddress &from, bool sequenceTaken)
{
    // Only a request for an administrator's service of this copy is answered, never an answer, and
    // only to a copy that the directory lists, once for each packet it sent.
    const NetPacket &p = request.packet;
    const NetServer *server = m_services.value(p.serviceName);
    if (!server || !server->adminOnly() || (p.options & NetPacket::Reply) ||
        (!p.toNetName.isEmpty() && p.toNetName != netName()))
        return;
    if (!isKnownRun(request.runId)) {
        // A copy that started a moment ago: answered once the directory lists it.
        if (!sequenceTaken)
            wait(std::move(request), from, true);
        return;
    }
    const PeerList peers = m_directory.peers();
    const auto sender = std::find_if(peers.begin(), peers.end(), [&](const PeerEntry &e) {
        return e.runId == request.runId && e.service.isEmpty();
    });
    if (sender == peers.end() || (!sequenceTaken && !acceptSequence(request.runId, request.sequence)))
        return;
    NetPacket answer;
    answer.command = p.command;
    answer.options = NetPacket::Reply | NetPacket::Refused;
    answer.serviceName = p.serviceName;
    answer.toNetName = sender->netName();
    answer.fromNetName = m_settings.computer;
    (void)send(*sender, answer, false);
}

void NetNode::retryWaiting()
{
    if (m_waiting.empty())
        return;
    std::deque<Waiting> waiting;
    waiting.swap(m_waiting);
    for (Waiting &w : waiting) {
        // Its sequence number was taken when it began to wait.
        if (isKnownRun(w.packet.runId) && w.refused)
            refuse(std::move(w.packet), w.from, true);
        else if (isKnownRun(w.packet.runId))
            hand(std::move(w.packet), w.from);
        else if (++w.readings >= WaitingReadings)
            drop(DropReason::Unknown);
        else
            m_waiting.push_back(std::move(w));
    }
}

} // namespace tarvo::net
