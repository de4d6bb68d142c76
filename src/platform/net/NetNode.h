#pragma once

#include "platform/net/PacketCodec.h"
#include "platform/net/PeerDirectory.h"
#include "platform/runtime/Result.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>

#include <array>
#include <deque>
#include <functional>

class QUdpSocket;

namespace tarvo::net {

class NetServer;

// This running copy on the network of its data folder: one datagram socket, its entries in the
// folder's peer directory and the services that receive on it. It lives on one thread (the one
// that made it) and is used only from there; sending never waits for a peer.
class NetNode final : public QObject {
    Q_OBJECT
  public:
    struct Settings {
        QString dataFolder;
        NetKeys keys;
        QString computer;
        QString user;
        QString description;
        // The address to bind; the port wished for (0: any), another is taken when it is in use.
        QHostAddress bindAddress = QHostAddress::AnyIPv4;
        quint16 port = 0;
        PeerDirectory::Timing timing;
        // The administrator's public key as the folder's store holds it now. The key pair is made
        // anew when no administrator holds the old one any more (a password reset), so each
        // administrator's request makes the copy read it again (at most once every
        // AdminKeyReadMs) and checks the request against it; unset, the copy keeps the key it
        // started with.
        std::function<QByteArray()> adminPublicKey;
    };

    static constexpr int ErrorBind = -23;
    static constexpr int ErrorNoServer = -16;
    static constexpr int ErrorTooLarge = -4;
    static constexpr int ErrorNotSent = -10;
    static constexpr int ErrorServiceTaken = -70;

    // Packets of copies that the directory does not list yet wait for its next readings: no more
    // of them than WaitingLimit, no more than WaitingPerSender of one copy, and none sent longer
    // ago (by the sender's clock) than FreshnessMs or that was already taken.
    static constexpr size_t WaitingLimit = 64;
    static constexpr int WaitingPerSender = 8;
    static constexpr qint64 FreshnessMs = 120000;
    static constexpr qint64 AdminKeyReadMs = 1000;

    explicit NetNode(Settings settings, QObject *parent = nullptr);
    ~NetNode() override;

    // Binds the socket; call once before services attach. A failure names the socket's reason,
    // which startFailure() keeps for the services that attach later.
    Result<void> start();
    QString startFailure() const { return m_startFailure; }
    quint16 port() const { return m_port; }
    const QByteArray &runId() const { return m_runId; }
    const QString &computer() const { return m_settings.computer; }
    // This copy's network name (as others find it in their server lists).
    QString netName() const;

    // A service starts or stops receiving its packets and appears in or leaves the directory.
    // A service that only sends is not announced: no copy lists it or sends to it. A name that
    // another object of this copy holds is refused (ErrorServiceTaken): packets of one service
    // go to one object.
    Result<void> attach(NetServer *server, const QString &service, bool announce = true);
    void detach(NetServer *server);
    // The live copies that run a service.
    PeerList servers(const QString &service) const;
    void refreshServers() { m_directory.refreshNow(); }

    // Sends a packet to one copy; 0 or an error code of the network classes, and then
    // lastSendFailure() says why when the socket said it.
    int send(const PeerEntry &to, const NetPacket &packet, bool signAsAdmin);
    QString lastSendFailure() const { return m_lastSendFailure; }

    // Datagrams dropped, by reason.
    int dropped(DropReason reason) const { return m_dropped[size_t(reason)]; }
    int droppedTotal() const;
    const PeerDirectory &directory() const { return m_directory; }

  Q_SIGNALS:
    void serversChanged();
    // Data files marked as changed in the store since the last reading (Timing::changesMs).
    void dataChanged(const tarvo::data::ChangeMarkList &marks);

  private:
    struct Waiting {
        ReceivedPacket packet;
        QHostAddress from;
        int readings = 0;
        // A request that is refused, not handed over, once its sender is known.
        bool refused = false;
    };
    // Replay window of one sender: the highest sequence seen and the 64 before it.
    struct Window {
        quint64 highest = 0;
        quint64 seen = 0;
    };
    void readPending();
    void take(const QByteArray &datagram, const QHostAddress &from);
    void wait(ReceivedPacket received, const QHostAddress &from, bool refused = false);
    void hand(ReceivedPacket received, const QHostAddress &from);
    // True when the store holds another administrator's key than the one held, which now counts.
    bool readAdminKey();
    // Tells the sender of a request to an administrator's service that it was refused (once the
    // directory lists it).
    void refuse(ReceivedPacket request, const QHostAddress &from, bool sequenceTaken);
    bool isKnownRun(const QByteArray &runId) const;
    bool acceptSequence(const QByteArray &runId, quint64 sequence);
    void forgetUnknownWindows();
    void retryWaiting();
    void drop(DropReason reason) { ++m_dropped[size_t(reason)]; }
    QString ownAddress() const;
    PeerEntry entryFor(const QString &service) const;

    Settings m_settings;
    PacketCodec m_codec;
    QByteArray m_runId;
    quint64 m_sequence = 0;
    QUdpSocket *m_socket = nullptr;
    quint16 m_port = 0;
    QString m_startFailure;
    QString m_lastSendFailure;
    PeerDirectory m_directory;
    QHash<QString, NetServer *> m_services;
    QHash<QByteArray, Window> m_windows;
    QElapsedTimer m_adminKeyRead;
    std::deque<Waiting> m_waiting;
    std::array<int, DropReasonCount> m_dropped{};
};

} // namespace tarvo::net
