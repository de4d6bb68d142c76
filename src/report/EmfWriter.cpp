/*
 * Builds an enhanced metafile that holds one page picture: a header record, one stretched-bitmap
 * record with a 24-bit bitmap of the page, and the end record, all little-endian. Every size is
 * worked out before any writing, so the header can give the file's total bytes and its count of
 * three records.
 */
#include "report/EmfWriter.h"

#include <QDataStream>
#include <QIODevice>

namespace tarvo::report {

namespace {

constexpr quint32 emrHeader = 1;
constexpr quint32 emrEof = 14;
constexpr quint32 emrStretchDiBits = 81;
constexpr quint32 srcCopy = 0x00CC0020;
constexpr quint32 headerSize = 88;
constexpr quint32 stretchHeaderSize = 80;
constexpr quint32 bitmapInfoSize = 40;
constexpr quint32 eofSize = 20;

} // namespace

QByteArray EmfWriter::emf(const QImage &page, double dotsPerMm)
{
    const QImage image = page.convertToFormat(QImage::Format_RGB888);
    const qint32 width = image.width();
    const qint32 height = image.height();
    // Each bitmap row is padded to a multiple of four bytes: a 5-pixel row of 15 bytes takes 16.
    const quint32 stride = (quint32(width) * 3 + 3) & ~3u;
    const quint32 bitsSize = stride * quint32(height);
    const quint32 stretchSize = stretchHeaderSize + bitmapInfoSize + bitsSize;
    // Example: 5 by 2 pixels gives 32 bytes of bits, a 152-byte bitmap record and 260 bytes in
    // all.
    const quint32 total = headerSize + stretchSize + eofSize;
    // Frame in hundredths of a millimetre.
    const qint32 frameRight = qint32(width / dotsPerMm * 100);
    const qint32 frameBottom = qint32(height / dotsPerMm * 100);

    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    // Header record.
    s << emrHeader << headerSize;
    s << qint32(0) << qint32(0) << qint32(width - 1) << qint32(height - 1);       // bounds (device units)
    s << qint32(0) << qint32(0) << frameRight << frameBottom;                     // frame (0.01 mm)
    s << quint32(0x464D4520);                                                     // " EMF"
    s << quint32(0x00010000) << total << quint32(3);                              // version, bytes, records
    s << quint16(1) << quint16(0);                                                // handles, reserved
    s << quint32(0) << quint32(0) << quint32(0);                                  // description, palette
    s << qint32(width) << qint32(height);                                         // reference device, pixels
    s << qint32(qRound(width / dotsPerMm)) << qint32(qRound(height / dotsPerMm)); // and millimetres
    // The page as one stretched bitmap.
    s << emrStretchDiBits << stretchSize;
    s << qint32(0) << qint32(0) << qint32(width - 1) << qint32(height - 1);
    s << qint32(0) << qint32(0) << qint32(0) << qint32(0) << qint32(width) << qint32(height);
    // Offsets count from the record's start: the bitmap info follows the 80-byte record head, and
    // the bits follow the bitmap info.
    s << stretchHeaderSize << bitmapInfoSize << (stretchHeaderSize + bitmapInfoSize) << bitsSize;
    s << quint32(0) << srcCopy << qint32(width) << qint32(height);
    // A positive height makes the rows run bottom-up. The resolution is in dots per metre, so 10
    // dots per mm gives 10000.
    s << bitmapInfoSize << qint32(width) << qint32(height) << quint16(1) << quint16(24) << quint32(0)
      << bitsSize << qint32(qRound(dotsPerMm * 1000)) << qint32(qRound(dotsPerMm * 1000)) << quint32(0)
      << quint32(0);
    // The padding bytes past width times 3 are never written, so they stay zero in every row.
    QByteArray row(int(stride), '\0');
    for (qint32 y = height - 1; y >= 0; --y) { // bottom-up, blue green red
        const uchar *line = image.constScanLine(y);
        for (qint32 x = 0; x < width; ++x) {
            row[x * 3] = char(line[x * 3 + 2]);
            row[x * 3 + 1] = char(line[x * 3 + 1]);
            row[x * 3 + 2] = char(line[x * 3]);
        }
        // The last field of the end record repeats the record's own size.
        s.writeRawData(row.constData(), row.size());
    }
    // End record: no palette.
    s << emrEof << eofSize << quint32(0) << quint32(16) << eofSize;
    return out;
}

} // namespace tarvo::report
