#pragma once

#include <QByteArray>

namespace tarvo::codec {

// Base64 as mail bodies carry it: a CR LF after every 76 characters of output, none after a
// shorter last line. Input given in pieces of a multiple of 57 bytes (1026 is one) joins up
// into the same lines as the whole would give.
QByteArray base64Lines(const QByteArray &data);

// Quoted-printable (RFC 2045) over a body given in pieces: what a piece leaves unfinished (the
// position on the line, a blank that may end a line, a CR waiting for its LF) is carried to the
// next, so the pieces encode exactly as the whole would. CR LF in the input is a line break;
// every other control character, "=", and bytes above 126 are written as "=XX"; a blank before a
// line break is encoded so that no transport can drop it; no line is longer than 76 characters.
class QuotedPrintableEncoder final {
  public:
    QByteArray encode(const QByteArray &piece);
    // What the last piece left pending; the encoder is then ready for a new body.
    QByteArray finish();

    // The whole of a body in one call.
    static QByteArray encodeAll(const QByteArray &body);

  private:
    // Both write at out and move it on.
    void put(char *&out, const char *token, int size);
    void flushBlank(char *&out, bool beforeBreak);

    int m_column = 0;
    char m_blank = 0; // a blank or tab not yet written: encoded when a line break follows
    bool m_cr = false;
};

} // namespace tarvo::codec
