/*
 * Tests the mail encoders. base64Lines must end every line with CR LF, and encoding a file in
 * 1026-byte records must give the same bytes as encoding it whole. QuotedPrintableEncoder must
 * escape a fixed table of cases and keep lines within 76 characters. Fed piece by piece through
 * encode and closed with finish, it must give exactly what encodeAll gives for the joined input.
 */
#include "platform/codec/MailEncoders.h"

#include <QList>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace tarvo::codec {
namespace {

TEST(Base64LinesTest, BreaksAfterEverySeventySixCharactersAndNeverAfterAShortLastLine)
{
    // 1026 bytes are 342 three-byte groups, which make 1368 characters: exactly 18 lines of 76.
    // With a CR LF after each line that is 1404 bytes, ending in CR LF.
    const QByteArray record(1026, 'x');
    const QByteArray encoded = base64Lines(record);
    EXPECT_EQ(encoded.size(), 1404);
    EXPECT_EQ(encoded.count("\r\n"), 18);
    EXPECT_TRUE(encoded.endsWith("\r\n"));
    EXPECT_EQ(QByteArray::fromBase64(encoded), record);

    // Five bytes give eight characters, a short last line, so no CR LF follows it.
    EXPECT_EQ(base64Lines("short"), QByteArray("c2hvcnQ="));
    // Records of 1026 bytes line up exactly as the whole file would.
    QByteArray file(5000, '\0');
    for (int i = 0; i < file.size(); ++i)
        file[i] = char(i * 7);
    QByteArray pieces;
    // Each 1026-byte record fills whole lines, so the joined outputs match the whole file's
    // output; the last record of 896 bytes ends short, as the file does.
    for (int at = 0; at < file.size(); at += 1026)
        pieces += base64Lines(file.mid(at, 1026));
    EXPECT_EQ(pieces, base64Lines(file));
}

struct QpCase {
    const char *input;
    const char *expected;
};

// An equals sign, a blank or tab before a line break, a lone CR or LF and bytes above 127 are
// escaped; a CR LF pair stays a line break.
const QpCase kQpCases[] = {
    {"plain text", "plain text"},
    {"a=b", "a=3Db"},
    {"line one\r\nline two", "line one\r\nline two"},
    {"trailing blank \r\nnext", "trailing blank=20\r\nnext"},
    {"ends in a tab\t", "ends in a tab=09"},
    {"lone\rCR and lone\nLF", "lone=0DCR and lone=0ALF"},
    {"\xc3\xa4\xc3\xb6\xc3\xbc", "=C3=A4=C3=B6=C3=BC"},
    {".leading dot", ".leading dot"},
};

class QuotedPrintableTest : public ::testing::TestWithParam<QpCase> {};

TEST_P(QuotedPrintableTest, EncodesByTheRules)
{
    EXPECT_EQ(QuotedPrintableEncoder::encodeAll(GetParam().input), QByteArray(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, QuotedPrintableTest, ::testing::ValuesIn(kQpCases));

TEST(QuotedPrintableLinesTest, LongLinesAreSoftBrokenAndPiecesEncodeAsTheWhole)
{
    QByteArray body;
    QRandomGenerator random(42);
    for (int i = 0; i < 20000; ++i) {
        // Kind 0 adds CR LF, 1 a blank, 2 a two-byte character to escape, and 3 to 11 a letter
        // from d to l; the fixed seed gives the same body every run.
        const int kind = int(random.bounded(12));
        body += kind == 0   ? QByteArray("\r\n")
                : kind == 1 ? QByteArray(" ")
                : kind == 2 ? QByteArray("\xc3\xa4")
                            : QByteArray(1, char('a' + kind));
    }
    const QByteArray whole = QuotedPrintableEncoder::encodeAll(body);
    for (const QByteArray &line : whole.split('\n'))
        EXPECT_LE(line.size(), 77) << line.constData(); // 76 and the CR
    // Pieces cut anywhere, a CR LF torn apart included.
    QuotedPrintableEncoder encoder;
    QByteArray pieces;
    for (int at = 0; at < body.size();) {
        // Pieces of 1 to 1100 bytes test the state the encoder carries between encode calls.
        const int n = 1 + int(random.bounded(1100));
        pieces += encoder.encode(body.mid(at, n));
        at += n;
    }
    pieces += encoder.finish();
    EXPECT_EQ(pieces, whole);
}

// Pieces that give the most output for their size: every byte escaped, lines soft-broken all the
// way, a blank and a lone CR carried from one piece into a piece of a single byte.
TEST(QuotedPrintableLinesTest, PiecesOfOnlyEscapesAndCarriedBlanksEncodeAsTheWhole)
{
    const QList<QByteArray> pieces = {
        QByteArray(300, '\xff'), " \r", "\x01", "\t", "\r", "=", " ", "\r\n", "\r",
        QByteArray(2, '\x80'),   " \r"};
    QuotedPrintableEncoder encoder;
    QByteArray encoded;
    QByteArray body;
    for (const QByteArray &piece : pieces) {
        encoded += encoder.encode(piece);
        body += piece;
    }
    encoded += encoder.finish();
    EXPECT_EQ(encoded, QuotedPrintableEncoder::encodeAll(body));
    EXPECT_TRUE(encoded.startsWith("=FF=FF")) << encoded.left(20).constData();
    // The last blank is followed by a lone CR, escaped as =0D, so the blank is not at a line end
    // and stays as it is.
    EXPECT_TRUE(encoded.endsWith("=80=80 =0D")) << encoded.right(20).constData();
    for (const QByteArray &line : encoded.split('\n'))
        EXPECT_LE(line.size(), 77) << line.constData();
}

} // namespace
} // namespace tarvo::codec
