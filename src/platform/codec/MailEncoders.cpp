#include "platform/codec/MailEncoders.h"

namespace tarvo::codec {

namespace {

constexpr int kBase64Line = 76;
constexpr int kQpLine = 76;

QByteArray hexEscape(unsigned char c)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out("=");
    out += digits[c >> 4];
    out += digits[c & 0x0F];
    return out;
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
    out.reserve(plain.size() + plain.size() / kBase64Line * 2 + 2);
    for (qsizetype at = 0; at < plain.size(); at += kBase64Line) {
        const QByteArray line = plain.mid(at, kBase64Line);
        out += line;
        if (line.size() == kBase64Line)
            out += "\r\n";
    }
    return out;
}

void QuotedPrintableEncoder::put(QByteArray &out, const QByteArray &token)
{
    // A soft break leaves room for its own "=".
    if (m_column + token.size() > kQpLine - 1) {
        out += "=\r\n";
        m_column = 0;
    }
    out += token;
    m_column += int(token.size());
}

void QuotedPrintableEncoder::flushBlank(QByteArray &out, bool beforeBreak)
{
    if (!m_blank)
        return;
    const char blank = m_blank;
    m_blank = 0;
    put(out, beforeBreak ? hexEscape(static_cast<unsigned char>(blank)) : QByteArray(1, blank));
}

QByteArray QuotedPrintableEncoder::encode(const QByteArray &piece)
{
    QByteArray out;
    out.reserve(piece.size() * 3 / 2 + 8);
    for (const char ch : piece) {
        const auto c = static_cast<unsigned char>(ch);
        if (m_cr) {
            m_cr = false;
            if (c == '\n') {
                flushBlank(out, true);
                out += "\r\n";
                m_column = 0;
                continue;
            }
            flushBlank(out, false);
            put(out, hexEscape('\r'));
        }
        if (c == '\r') {
            m_cr = true;
            continue;
        }
        flushBlank(out, false);
        if (c == ' ' || c == '\t')
            m_blank = char(c);
        else if (isLiteral(c))
            put(out, QByteArray(1, char(c)));
        else
            put(out, hexEscape(c));
    }
    return out;
}

QByteArray QuotedPrintableEncoder::finish()
{
    QByteArray out;
    if (m_cr) {
        m_cr = false;
        flushBlank(out, false);
        put(out, hexEscape('\r'));
    }
    // A blank at the very end would stand before the line break that closes the part.
    flushBlank(out, true);
    m_column = 0;
    return out;
}

QByteArray QuotedPrintableEncoder::encodeAll(const QByteArray &body)
{
    QuotedPrintableEncoder encoder;
    QByteArray out = encoder.encode(body);
    out += encoder.finish();
    return out;
}

} // namespace tarvo::codec
