/*
 * Turns packets into datagrams and back. Encoding writes a fixed little-endian header, three
 * length-prefixed UTF-8 texts, a 16-bit payload length with the payload, an optional libsodium
 * detached signature, and an HMAC-SHA256 keyed by the folder secret. Decoding checks from cheapest
 * to dearest: size, magic and version, folder tag, HMAC in constant time, flag bits, bounded field
 * reads that must use up the body exactly, and finally the administrator's signature. Only then
 * does it hand out a packet. Any other failure leaves the Malformed reason and no packet.
 */
#include "platform/net/PacketCodec.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QStringDecoder>
#include <QtEndian>

#include <sodium.h>

namespace tarvo::net {

namespace {

constexpr char Magic[4] = {'T', 'V', 'N', 'P'};
constexpr quint8 Version = 2;
constexpr quint8 AdminSigned = 1;
constexpr int TagSize = 8;
constexpr int MacSize = 32;
constexpr int SignatureSize = crypto_sign_BYTES;
constexpr int NumberCount = 8;
// Magic, version, flags, tag, run id, sequence, sent time and eight 32-bit numbers:
// 4+1+1+8+16+8+8+32 = 78 bytes.
constexpr int FixedPartSize = 4 + 1 + 1 + TagSize + PacketCodec::RunIdSize + 8 + 8 + NumberCount * 4;

bool signingReady()
{
    // The function-local static runs sodium_init once; every later call reuses its result.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

void putInt(QByteArray &out, qint32 value)
{
    char b[4];
    qToLittleEndian(value, b);
    out.append(b, 4);
}

// The length goes in one byte before the text. A text longer than NameLimit bytes of UTF-8 returns
// false, and encode then gives no datagram.
bool putText(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > NetPacket::NameLimit)
        return false;
    out.append(char(quint8(utf8.size())));
    out.append(utf8);
    return true;
}

// Reads fields from a datagram, each checked against what is left.
class Reader final {
  public:
    Reader(const char *data, qsizetype size) : m_data(data), m_left(size) {}

    // A negative or too-large count fails without moving the position, so later reads never run
    // past the datagram.
    bool bytes(qsizetype n, QByteArray &out)
    {
        if (n < 0 || n > m_left)
            return false;
        out = QByteArray(m_data, n);
        m_data += n;
        m_left -= n;
        return true;
    }
    template <typename T> bool number(T &out)
    {
        if (m_left < qsizetype(sizeof(T)))
            return false;
        out = qFromLittleEndian<T>(m_data);
        m_data += sizeof(T);
        m_left -= sizeof(T);
        return true;
    }
    // Fails on a missing length byte, a length over NameLimit, too few bytes, invalid UTF-8 or any
    // control character.
    bool text(QString &out)
    {
        quint8 n = 0;
        QByteArray raw;
        if (!number(n) || n > NetPacket::NameLimit || !bytes(n, raw))
            return false;
        QStringDecoder decode(QStringDecoder::Utf8);
        out = decode(raw);
        if (decode.hasError())
            return false;
        for (const QChar c : std::as_const(out))
            if (c.category() == QChar::Other_Control)
                return false;
        return true;
    }
    qsizetype left() const { return m_left; }

  private:
    const char *m_data;
    qsizetype m_left;
};

} // namespace

// If libsodium cannot start, all the keys come back empty.
NetKeys NetKeys::generate()
{
    NetKeys keys;
    if (!signingReady())
        return keys;
    keys.folderSecret.resize(32);
    randombytes_buf(keys.folderSecret.data(), size_t(keys.folderSecret.size()));
    keys.adminPublic.resize(crypto_sign_PUBLICKEYBYTES);
    keys.adminSecret.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(keys.adminPublic.data()),
                        reinterpret_cast<unsigned char *>(keys.adminSecret.data()));
    return keys;
}

PacketCodec::PacketCodec(NetKeys keys) : m_keys(std::move(keys)), m_tag(folderTag())
{
    (void)signingReady();
}

// The tag is the first 8 bytes of SHA-256 over the secret followed by a fixed label.
QByteArray PacketCodec::folderTag() const
{
    // Derived, so that the tag on the wire tells nothing about the secret itself.
    return QCryptographicHash::hash(QByteArray(m_keys.folderSecret + QByteArrayLiteral("tarvo-folder-tag")),
                                    QCryptographicHash::Sha256)
        .left(TagSize);
}

QByteArray PacketCodec::mac(const QByteArray &data) const
{
    return QMessageAuthenticationCode::hash(data, m_keys.folderSecret, QCryptographicHash::Sha256);
}

std::optional<QByteArray> PacketCodec::encode(const NetPacket &p, const QByteArray &runId, quint64 sequence,
                                              bool signAsAdmin, std::optional<qint64> sentMs) const
{
    // The run id must be exactly 16 bytes, and the keys must be usable.
    if (p.binData.size() > NetPacket::PayloadLimit || runId.size() != RunIdSize || !m_keys.usable())
        return std::nullopt;
    if (signAsAdmin && m_keys.adminSecret.size() != crypto_sign_SECRETKEYBYTES)
        return std::nullopt;
    QByteArray out;
    // Reserves the largest size this packet can reach: three texts at their limit, each with a
    // length byte, plus the payload length, the payload, a signature and the MAC.
    out.reserve(FixedPartSize + 3 * (NetPacket::NameLimit + 1) + 2 + p.binData.size() + SignatureSize +
                MacSize);
    out.append(Magic, 4);
    out.append(char(Version));
    out.append(char(signAsAdmin ? AdminSigned : 0));
    out.append(m_tag);
    out.append(runId);
    char seq[8];
    qToLittleEndian(sequence, seq);
    out.append(seq, 8);
    char sent[8];
    qToLittleEndian(sentMs.value_or(QDateTime::currentMSecsSinceEpoch()), sent);
    out.append(sent, 8);
    for (const qint32 n : {p.command, p.options, p.packetNumber, p.setNumber, p.sentDate, p.sentTime,
                           p.toThread, p.fromThread})
        putInt(out, n);
    if (!putText(out, p.serviceName) || !putText(out, p.toNetName) || !putText(out, p.fromNetName))
        return std::nullopt;
    char len[2];
    qToLittleEndian(quint16(p.binData.size()), len);
    out.append(len, 2);
    out.append(p.binData);
    // The signature covers every byte from the magic to the end of the payload. The MAC is not
    // part of it.
    if (signAsAdmin) {
        unsigned char signature[SignatureSize];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char *>(out.constData()),
                             quint64(out.size()),
                             reinterpret_cast<const unsigned char *>(m_keys.adminSecret.constData()));
        out.append(reinterpret_cast<const char *>(signature), SignatureSize);
    }
    // The MAC comes last and covers everything before it, the signature included, so decode can
    // split it off by its fixed size.
    out.append(mac(out));
    return out;
}

PacketCodec::Decoded PacketCodec::decode(const QByteArray &datagram) const
{
    Decoded result;
    if (datagram.size() > DatagramLimit) {
        result.reason = DropReason::Oversized;
        return result;
    }
    // Needs 78 + 32 = 110 bytes at least.
    if (datagram.size() < FixedPartSize + MacSize || !datagram.startsWith(QByteArrayView(Magic, 4)) ||
        quint8(datagram.at(4)) != Version)
        return result;
    // The tag is compared before the MAC, so datagrams of other folders are dropped without
    // hashing them.
    if (datagram.mid(6, TagSize) != m_tag) {
        result.reason = DropReason::Foreign;
        return result;
    }
    const QByteArray body = datagram.first(datagram.size() - MacSize);
    const QByteArray expected = mac(body);
    // sodium_memcmp compares in constant time.
    if (sodium_memcmp(expected.constData(), datagram.constData() + body.size(), MacSize) != 0) {
        result.reason = DropReason::Unsigned;
        return result;
    }
    const quint8 flags = quint8(datagram.at(5));
    // Any flag bit other than AdminSigned makes the datagram malformed.
    if ((flags & ~AdminSigned) != 0)
        return result;
    const bool adminSigned = (flags & AdminSigned) != 0;
    // When the datagram is signed, the signature sits between the payload and the MAC, so the
    // fields end that many bytes earlier.
    const qsizetype signedSize = body.size() - (adminSigned ? SignatureSize : 0);
    if (signedSize < FixedPartSize)
        return result;

    ReceivedPacket r;
    NetPacket &p = r.packet;
    // Magic, version, flags and tag (14 bytes) were already checked directly, so reading starts at
    // the run id.
    Reader in(body.constData() + 6 + TagSize, signedSize - 6 - TagSize);
    quint16 payload = 0;
    if (!in.bytes(RunIdSize, r.runId) || !in.number(r.sequence) || !in.number(r.sentMs))
        return result;
    for (qint32 *n : {&p.command, &p.options, &p.packetNumber, &p.setNumber, &p.sentDate, &p.sentTime,
                      &p.toThread, &p.fromThread})
        if (!in.number(*n))
            return result;
    if (!in.text(p.serviceName) || !in.text(p.toNetName) || !in.text(p.fromNetName) || !in.number(payload) ||
        payload > NetPacket::PayloadLimit || !in.bytes(payload, p.binData) || in.left() != 0)
        return result;
    if (adminSigned) {
        if (m_keys.adminPublic.size() != crypto_sign_PUBLICKEYBYTES ||
            crypto_sign_verify_detached(
                reinterpret_cast<const unsigned char *>(body.constData() + signedSize),
                reinterpret_cast<const unsigned char *>(body.constData()), quint64(signedSize),
                reinterpret_cast<const unsigned char *>(m_keys.adminPublic.constData())) != 0) {
            // The HMAC held, so the packet is kept as unverified and its sender can be answered.
            result.reason = DropReason::NotAdmin;
            result.unverified = std::move(r);
            return result;
        }
    }
    r.adminSigned = adminSigned;
    result.packet = std::move(r);
    return result;
}

} // namespace tarvo::net
