/*
 * Checks PacketCodec from both sides: a packet encoded with a run id, a sequence number and an
 * optional administrator signature decodes to the same fields and sender details, the encoder
 * refuses packets past its bounds, and the decoder turns each damaged or foreign datagram into no
 * packet plus its DropReason. Each test builds its codec from freshly generated keys. All the
 * damaged datagrams except the ones re-encoded with other keys start from one good, unsigned
 * encoding.
 */
#include "platform/net/PacketCodec.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <functional>
#include <gtest/gtest.h>

namespace tarvo::net {
namespace {

// A run id of exactly RunIdSize bytes, so it fills the run field as it is and can be compared
// after decoding.
const QByteArray SenderRun = QByteArray(PacketCodec::RunIdSize, 'r');

// Sets every field that the round trip compares, with a non-ASCII sender name so a multi-byte
// UTF-8 character has to survive encoding.
NetPacket samplePacket()
{
    NetPacket p;
    p.command = 2;
    p.binData = QByteArrayLiteral("|Bugs|Notes|");
    p.serviceName = QStringLiteral("NetRefreshTarvo");
    p.toNetName = QStringLiteral("host-a:4000");
    p.fromNetName = QStringLiteral("h\u00F6st-b");
    p.options = NetPacket::LastOfSet;
    p.setNumber = 7;
    return p;
}

// A datagram whose body was changed after it was made, sealed again with the folder's secret:
// only the field checks stand between it and a window.
QByteArray resealed(const NetKeys &keys, QByteArray datagram, const std::function<void(QByteArray &)> &change)
{
    // The last 32 bytes are the HMAC-SHA256 tag over the body. They are cut off, the body is
    // changed, and a new tag made with the folder secret is appended, so the tag check passes and
    // only the decoder's field checks can refuse the datagram.
    QByteArray body = datagram.first(datagram.size() - 32);
    change(body);
    return body + QMessageAuthenticationCode::hash(body, keys.folderSecret, QCryptographicHash::Sha256);
}

class PacketCodecTest : public ::testing::Test {
  protected:
    // m_keys is declared before m_codec, so the keys exist when the codec is built from them.
    NetKeys m_keys = NetKeys::generate();
    PacketCodec m_codec{m_keys};
};

TEST_F(PacketCodecTest, APacketComesBackAsItWasSentWithItsSenderAndOrder)
{
    // Unsigned and administrator-signed encodings must give the same packet; only adminSigned
    // differs.
    for (const bool admin : {false, true}) {
        const auto datagram = m_codec.encode(samplePacket(), SenderRun, 41, admin);
        ASSERT_TRUE(datagram);
        const auto decoded = m_codec.decode(*datagram);
        ASSERT_TRUE(decoded.packet);
        const NetPacket &p = decoded.packet->packet;
        EXPECT_EQ(p.command, 2);
        EXPECT_EQ(p.binData, QByteArrayLiteral("|Bugs|Notes|"));
        EXPECT_EQ(p.fromNetName, QStringLiteral("h\u00F6st-b"));
        EXPECT_EQ(p.toNetName, QStringLiteral("host-a:4000"));
        EXPECT_EQ(p.setNumber, 7);
        EXPECT_EQ(p.options, NetPacket::LastOfSet);
        EXPECT_EQ(decoded.packet->runId, SenderRun);
        EXPECT_EQ(decoded.packet->sequence, 41u);
        EXPECT_EQ(decoded.packet->adminSigned, admin);
    }
}

TEST_F(PacketCodecTest, PayloadAndTextsAreBoundedWhenSending)
{
    NetPacket p = samplePacket();
    // A payload of exactly PayloadLimit, signed as administrator, must still fit within
    // DatagramLimit and decode.
    p.binData = QByteArray(NetPacket::PayloadLimit, 'x');
    const auto full = m_codec.encode(p, SenderRun, 1, true);
    ASSERT_TRUE(full);
    EXPECT_LE(full->size(), PacketCodec::DatagramLimit);
    EXPECT_TRUE(m_codec.decode(*full).packet);
    // One byte over the payload limit is refused, even without the signature.
    p.binData += 'x';
    EXPECT_FALSE(m_codec.encode(p, SenderRun, 1, false));
    p = samplePacket();
    p.toNetName = QString(NetPacket::NameLimit + 1, u'n');
    EXPECT_FALSE(m_codec.encode(p, SenderRun, 1, false));
    // Without the administrator's secret nothing is signed as an administrator.
    NetKeys plain = m_keys;
    plain.adminSecret.clear();
    EXPECT_FALSE(PacketCodec(plain).encode(samplePacket(), SenderRun, 1, true));
}

struct Broken {
    const char *name;
    DropReason reason;
    std::function<QByteArray(const NetKeys &, const QByteArray &)> make;
};

TEST_F(PacketCodecTest, EveryDamagedOrForeignDatagramIsRefusedWithItsReason)
{
    const NetKeys other = NetKeys::generate();
    // otherAdmin keeps this folder's secret but takes another key set's administrator pair, so its
    // datagrams pass the folder tag and fail only the administrator check.
    NetKeys otherAdmin = m_keys;
    const NetKeys stranger = NetKeys::generate();
    otherAdmin.adminPublic = stranger.adminPublic;
    otherAdmin.adminSecret = stranger.adminSecret;
    // Offsets in the body: magic 4, version 1, flags 1, tag 8, run 16, sequence 8, clock 8,
    // numbers 32, then the service name's length.
    constexpr int ServiceLength = 78;
    // Adding the listed sizes, 4+1+1+8+16+8+8+32, gives 78, the offset of the service name's
    // length byte; the name itself starts at 79.
    const std::vector<Broken> cases = {
        {"empty", DropReason::Malformed, [](const NetKeys &, const QByteArray &) { return QByteArray(); }},
        {"cut short", DropReason::Malformed, [](const NetKeys &, const QByteArray &d) { return d.left(40); }},
        {"oversized", DropReason::Oversized,
         [](const NetKeys &, const QByteArray &d) -> QByteArray {
             // Appending DatagramLimit bytes pushes any datagram past the limit; this is reported
             // as Oversized, not as a bad tag.
             return d + QByteArray(PacketCodec::DatagramLimit, 'z');
         }},
        {"other magic", DropReason::Malformed,
         [](const NetKeys &, QByteArray d) { return d.replace(0, 1, "X"); }},
        {"other folder", DropReason::Foreign,
         [&other](const NetKeys &, const QByteArray &) {
             // A whole datagram from another generated key set is reported as Foreign rather than
             // Unsigned.
             return *PacketCodec(other).encode(samplePacket(), SenderRun, 1, false);
         }},
        {"unsigned", DropReason::Unsigned,
         [](const NetKeys &, QByteArray d) {
             // Flipping a bit of the last byte spoils the tag itself.
             d[d.size() - 1] = char(d.at(d.size() - 1) ^ 1);
             return d;
         }},
        {"changed on the way", DropReason::Unsigned,
         [](const NetKeys &, QByteArray d) {
             // Size minus 40 lies 8 bytes before the 32-byte tag, inside the body, so the body no
             // longer matches its tag.
             d[d.size() - 40] = char(d.at(d.size() - 40) ^ 1);
             return d;
         }},
        {"name longer than its bound", DropReason::Malformed,
         [](const NetKeys &k, const QByteArray &d) {
             // A length of 200 claims more characters than a service name may hold.
             return resealed(k, d, [](QByteArray &b) { b[ServiceLength] = char(200); });
         }},
        {"name past the end", DropReason::Malformed,
         [](const NetKeys &k, const QByteArray &d) {
             // Keeps only four bytes after the length byte, fewer than the 15 characters of
             // "NetRefreshTarvo".
             return resealed(k, d, [](QByteArray &b) { b.truncate(ServiceLength + 5); });
         }},
        {"name not UTF-8", DropReason::Malformed,
         [](const NetKeys &k, const QByteArray &d) {
             // 0xC3 opens a two-byte UTF-8 sequence, and 'A' is not a valid continuation byte.
             return resealed(
                 k, d, [](QByteArray &b) { b[ServiceLength + 1] = char(0xC3), b[ServiceLength + 2] = 'A'; });
         }},
        {"control character in a name", DropReason::Malformed,
         [](const NetKeys &k, const QByteArray &d) {
             return resealed(k, d, [](QByteArray &b) { b[ServiceLength + 1] = '\n'; });
         }},
        {"payload length beyond the data", DropReason::Malformed,
         [](const NetKeys &k, const QByteArray &d) {
             // Writes 0x40 (64) into the byte just before the 12-byte sample payload, so the
             // declared length asks for more bytes than remain.
             return resealed(k, d, [](QByteArray &b) { b[b.size() - 13] = char(0x40); });
         }},
        {"trailing bytes", DropReason::Malformed,
         [](const NetKeys &k, const QByteArray &d) {
             return resealed(k, d, [](QByteArray &b) { b += "tail"; });
         }},
        {"unknown flags", DropReason::Malformed,
         [](const NetKeys &k, const QByteArray &d) {
             // Offset 5 is the flags byte; 4 is a bit the decoder does not accept, unlike 1, the
             // administrator flag used below.
             return resealed(k, d, [](QByteArray &b) { b[5] = 4; });
         }},
        {"request signed by another administrator key", DropReason::NotAdmin,
         [&otherAdmin](const NetKeys &, const QByteArray &) {
             return *PacketCodec(otherAdmin).encode(samplePacket(), SenderRun, 1, true);
         }},
        {"administrator flag without a signature", DropReason::NotAdmin,
         [](const NetKeys &k, const QByteArray &d) {
             return resealed(k, d, [](QByteArray &b) {
                 // Sets the administrator flag and appends 64 filler bytes where a signature would
                 // be; resealing keeps the folder tag valid, so only the administrator check can
                 // refuse it.
                 b[5] = 1;
                 b += QByteArray(64, 's');
             });
         }},
    };
    // Good datagram, unsigned, sequence 1; each case derives its input from this and the test's
    // keys.
    const QByteArray good = *m_codec.encode(samplePacket(), SenderRun, 1, false);
    for (const Broken &c : cases) {
        const auto decoded = m_codec.decode(c.make(m_keys, good));
        // The case name goes into failure messages so a failing entry can be told apart.
        EXPECT_FALSE(decoded.packet) << c.name;
        EXPECT_EQ(decoded.reason, c.reason) << c.name;
    }
}

} // namespace
} // namespace tarvo::net
