#pragma once

#include <QByteArray>
#include <QString>

namespace tarvo::net {

// One packet that running copies exchange on a named service: what the sender fills and what the
// receiver reads. Texts are at most NameLimit bytes of UTF-8, the payload at most PayloadLimit.
struct NetPacket final {
    static constexpr int PayloadLimit = 16384;
    static constexpr int NameLimit = 80;

    // Option bits.
    static constexpr qint32 Reply = 0x400;
    static constexpr qint32 MoreFollow = 0x800;
    static constexpr qint32 LastOfSet = 0x1000;
    static constexpr qint32 SendNow = 0x2000;
    // With Reply: the receiver refused the request (an administrator's request whose signature it
    // could not verify).
    static constexpr qint32 Refused = 0x4000;

    qint32 command = 0;
    QByteArray binData;
    QString toNetName;
    QString fromNetName;
    QString serviceName;
    qint32 packetNumber = 0;
    qint32 setNumber = 0;
    qint32 options = 0;
    qint32 sentDate = 0;
    qint32 sentTime = 0;
    qint32 toThread = 0;
    qint32 fromThread = 0;
    // Where it came from (filled on receipt).
    QString fromIp;

    qint32 binDataLen() const { return qint32(binData.size()); }
    void clear() { *this = NetPacket(); }
};

} // namespace tarvo::net
