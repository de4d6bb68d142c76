/*
 * Encodes mail body data as base64 broken into 76-character CR LF lines, and as quoted-printable
 * that can be fed in pieces. The encoder keeps its column, a held blank and a held CR between
 * encode() calls, so each byte's output can depend on the next one. put() is the only writer of
 * encoded tokens and inserts soft breaks. finish() writes what is still held and resets the state
 * for a new body.
 */
#include "platform/codec/MailEncoders.h"

#include <algorithm>
#include <cstring>

namespace tarvo::codec {

namespace {

constexpr int kBase64Line = 76;
constexpr int kQpLine = 76;

// "=XX" of one byte.
struct Escaped final {
    char text[3];
};

Escaped hexEscape(unsigned char c)
{
    static const char digits[] = "0123456789ABCDEF";
    return {{'=', digits[c >> 4], digits[c & 0x0F]}};
}

bool isLiteral(unsigned char c)
{
    return (c >= 33 && c <= 126 && c != '=');
}

} // namespace

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray plain = data.toBase64();
    QByteArray out;
    // Room for the encoded text plus a CR LF per full line and two spare bytes.
    out.reserve(plain.size() + plain.size() / kBase64Line * 2 + 2);
    for (qsizetype at = 0; at < plain.size(); at += kBase64Line) {
        const qsizetype length = std::min<qsizetype>(kBase64Line, plain.size() - at);
        out.append(plain.constData() + at, length);
        // Only full lines end in CR LF; a shorter last line gets none.
        if (length == kBase64Line)
            out.append("\r\n", 2);
    }
    return out;
}

// E.g. at column 74 a 3-byte escape gives 77, above 75, so "=\r\n" is written first and the escape
// starts the new line at column 3.
void QuotedPrintableEncoder::put(char *&out, const char *token, int size)
{
    // A soft break leaves room for its own "=".
    if (m_column + size > kQpLine - 1) {
        std::memcpy(out, "=\r\n", 3);
        out += 3;
        m_column = 0;
    }
    std::memcpy(out, token, size_t(size));
    out += size;
    m_column += size;
}

// A blank followed by a line break is written as "=20" or "=09"; otherwise it is written as
// itself.
void QuotedPrintableEncoder::flushBlank(char *&out, bool beforeBreak)
{
    if (!m_blank)
        return;
    const char blank = m_blank;
    m_blank = 0;
    if (beforeBreak)
        put(out, hexEscape(static_cast<unsigned char>(blank)).text, 3);
    else
        put(out, &blank, 1);
}

QByteArray QuotedPrintableEncoder::encode(const QByteArray &piece)
{
    // Room for the worst case: every byte, and a blank and a CR held from the piece before, escaped
    // after a soft break each.
    QByteArray encoded(6 * (piece.size() + 2), Qt::Uninitialized);
    char *const start = encoded.data();
    char *out = start;
    for (const char ch : piece) {
        const auto c = static_cast<unsigned char>(ch);
        // A CR followed by LF becomes a hard line break after the held blank, escaped. A CR
        // followed by anything else is written as "=0D".
        if (m_cr) {
            m_cr = false;
            if (c == '\n') {
                flushBlank(out, true);
                *out++ = '\r';
                *out++ = '\n';
                m_column = 0;
                continue;
            }
            flushBlank(out, false);
            put(out, hexEscape('\r').text, 3);
        }
        if (c == '\r') {
            m_cr = true;
            continue;
        }
        // A blank is held rather than written, because only the next byte tells whether it ends a
        // line.
        flushBlank(out, false);
        if (c == ' ' || c == '\t')
            m_blank = char(c);
        else if (isLiteral(c))
            put(out, &ch, 1);
        else
            put(out, hexEscape(c).text, 3);
    }
    encoded.truncate(out - start);
    return encoded;
}

// Sixteen bytes cover a held blank and CR, each escaped after a soft break.
QByteArray QuotedPrintableEncoder::finish()
{
    QByteArray encoded(16, Qt::Uninitialized);
    char *const start = encoded.data();
    char *out = start;
    if (m_cr) {
        m_cr = false;
        flushBlank(out, false);
        put(out, hexEscape('\r').text, 3);
    }
    // A blank at the very end would stand before the line break that closes the part.
    flushBlank(out, true);
    m_column = 0;
    encoded.truncate(out - start);
    return encoded;
}

QByteArray QuotedPrintableEncoder::encodeAll(const QByteArray &body)
{
    QuotedPrintableEncoder encoder;
    QByteArray out = encoder.encode(body);
    out += encoder.finish();
    return out;
}

} // namespace tarvo::codec
