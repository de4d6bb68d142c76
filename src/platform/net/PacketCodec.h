#pragma once

#include "platform/net/NetKeys.h"
#include "platform/net/NetPacket.h"

#include <QByteArray>

#include <optional>

namespace tarvo::net {

// Why a datagram was not taken.
enum class DropReason { Malformed, Oversized, Foreign, Unsigned, NotAdmin, Replayed, Unknown };
inline constexpr int DropReasonCount = 7;

// A packet as it came off the wire, with who sent it and in what order.
struct ReceivedPacket final {
    NetPacket packet;
    QByteArray runId;
    quint64 sequence = 0;
    // The sender's clock when it sent the packet, milliseconds since 1970 (UTC).
    qint64 sentMs = 0;
    bool adminSigned = false;
};

// Turns packets into datagrams and back. A datagram carries the folder's tag (so that copies of
// other folders are told apart cheaply), the sender's run, sequence number and clock (against
// replays),
// the packet's fields each with its own bound, an optional administrator's signature and an
// HMAC over everything. Nothing read from a datagram is trusted before it has been checked.
class PacketCodec final {
  public:
    static constexpr int RunIdSize = 16;
    // The largest datagram that any packet can make; anything larger is dropped unread.
    static constexpr int DatagramLimit = 17000;

    explicit PacketCodec(NetKeys keys);

    const NetKeys &keys() const { return m_keys; }

    // Null when the packet breaks a bound (payload, text length) or an administrator's signature
    // is asked for without the key.
    // The datagram is stamped with the clock of this computer unless sentMs is given.
    std::optional<QByteArray> encode(const NetPacket &packet, const QByteArray &runId, quint64 sequence,
                                     bool signAsAdmin, std::optional<qint64> sentMs = std::nullopt) const;

    struct Decoded {
        std::optional<ReceivedPacket> packet;
        DropReason reason = DropReason::Malformed;
        // A packet of a copy of the folder (its HMAC holds) whose administrator's signature does
        // not verify: dropped, but its sender may be told so.
        std::optional<ReceivedPacket> unverified;
    };
    Decoded decode(const QByteArray &datagram) const;

  private:
    QByteArray folderTag() const;
    QByteArray mac(const QByteArray &data) const;

    NetKeys m_keys;
    QByteArray m_tag;
};

} // namespace tarvo::net
