/*
 * Checks how MimeMessage turns a MimeContent into mail bytes, in three ways. The round-trip tests
 * start the fixture's SMTP peer, build a message, send it through SmtpClient and compare the
 * peer's parsed JSON (headers, MIME structure, decoded parts, defects) with the input. The header,
 * pieces and golden tests never send: they inspect the built bytes, the helper outputs or a stored
 * file. In each round-trip test the order is fixed: startPeer, then build, then serverFor and
 * send, and only then received() and parsed(1).
 */
#include "mail/mime/MimeMessage.h"

#include "mail/SmtpPeerFixture.h"
#include "mail/smtp/SmtpClient.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace tarvo::mail {
namespace {

using MimeRoundTripTest = test::SmtpPeerFixture;

TEST_F(MimeRoundTripTest, EveryPartArrivesAsSentThroughARealServer)
{
    // The peer is started with STARTTLS arguments because the client below is built with
    // StartTlsRequired.
    startPeer(starttlsArgs());
    // The explicit length of 8 keeps exactly the signature bytes. The loop then appends bytes that
    // cycle through many values, so the image is arbitrary binary.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; i < 3000; ++i)
        png += char(i * 31);
    QByteArray attachment;
    // i % 251 yields every byte from 0 to 250, including NUL, CR and LF. 70000 bytes make an
    // encoded body of many lines.
    for (int i = 0; i < 70000; ++i)
        attachment += char(i % 251);
    const QString imagePath = file(QStringLiteral("logo.png"));
    // The umlauts force the filename parameter to be encoded; the decoded name is checked at the
    // end of the test.
    const QString attachmentPath = file(QStringLiteral("Bericht \u00fcber M\u00e4ngel.pdf"));
    test::writeTestFile(imagePath, png);
    test::writeTestFile(attachmentPath, attachment);

    MimeContent content;
    content.from = QStringLiteral("J\u00fcrgen M\u00fcller <juergen@example.org>");
    // The quoted display name holds a comma, yet the header must still come back as the same two
    // addresses.
    content.to = QStringLiteral("\"Doe, Jane\" <jane@example.org>, bob@example.org");
    content.subject =
        QStringLiteral("Fehler 1234: \u00c4nderung der Gr\u00f6\u00dfe \u2013 bitte pr\u00fcfen");
    content.html = true;
    // A long line, a line with only a dot, and one that begins with a dot: all arrive unchanged.
    const QString html =
        QStringLiteral(
            "<html><body><p>Gr\u00fc\u00dfe aus K\u00f6ln</p>\n.\n.hidden?\n<img src=\"cid:img1\">\n") +
        QString(3000, QLatin1Char('x')) + QStringLiteral("\n</body></html>\n");
    content.text = html;
    content.images = {{imagePath, QStringLiteral("img1.d1@tarvo"), png, {}}};
    content.attachments = {attachmentPath};
    content.extraHeaders = {QStringLiteral("X-Priority: 1"), QStringLiteral("X-MSMail-Priority: High")};
    // A fixed time at a 3600-second offset lets the parsed Date be compared exactly, with +01:00.
    const QDateTime now(QDate(2026, 12, 11), QTime(19, 5, 7), QTimeZone(3600));
    const auto built =
        MimeMessage::build(content, now, MimeMessage::uniqueId(now), QStringLiteral("host.example"));
    ASSERT_TRUE(built) << built.error().message.toStdString();
    // Splitting on LF leaves the CR on each line, so this bounds every line, CR included, below
    // the SMTP limit. The 3000-character run of x in the HTML must therefore be wrapped or
    // encoded.
    for (const QByteArray &line : built->split('\n'))
        ASSERT_LT(line.size(), 1000);

    SmtpClient client(serverFor(SmtpSecurity::StartTlsRequired));
    // The whole To string is passed as the single recipient entry.
    SmtpEnvelope envelope{content.from, {content.to}, *built};
    ASSERT_TRUE(client.send(envelope));
    ASSERT_EQ(m_peer->received(), 1);
    const QJsonObject mail = parsed(1);
    // The peer's parser must report no defects; on failure the defect list is printed as JSON.
    EXPECT_TRUE(mail.value(QStringLiteral("defects")).toArray().isEmpty())
        << QJsonDocument(mail.value(QStringLiteral("defects")).toArray()).toJson().toStdString();
    EXPECT_EQ(mail.value(QStringLiteral("subject")).toString(), content.subject);
    EXPECT_EQ(mail.value(QStringLiteral("from")).toString(),
              QStringLiteral("J\u00fcrgen M\u00fcller <juergen@example.org>"));
    EXPECT_EQ(mail.value(QStringLiteral("to")).toString(),
              QStringLiteral("\"Doe, Jane\" <jane@example.org>, bob@example.org"));
    EXPECT_EQ(mail.value(QStringLiteral("date_parsed")).toString(),
              QStringLiteral("2026-12-11T19:05:07+01:00"));
    const QStringList structure = [&] {
        QStringList s;
        for (const auto &v : mail.value(QStringLiteral("structure")).toArray())
            s << v.toString();
        return s;
    }();
    // The mixed container holds the related part and the PDF. The related part holds the
    // alternative and the image, and the alternative holds the generated plain text before the
    // HTML.
    EXPECT_EQ(structure, (QStringList{"multipart/mixed", "multipart/related", "multipart/alternative",
                                      "text/plain", "text/html", "image/png", "application/pdf"}));
    const QJsonArray parts = mail.value(QStringLiteral("parts")).toArray();
    // The four leaves, in order: text/plain, text/html, image/png and application/pdf.
    ASSERT_EQ(parts.size(), 4);
    auto data = [&](int i) {
        return QByteArray::fromBase64(
            parts.at(i).toObject().value(QStringLiteral("data")).toString().toLatin1());
    };
    // A reader without HTML gets the HTML's text, never an empty mail.
    EXPECT_EQ(data(0),
              QStringLiteral("Gr\u00fc\u00dfe aus K\u00f6ln\n. .hidden? ").toUtf8() + QByteArray(3000, 'x'));
    // The HTML is compared after withLf, since it travels with CRLF line ends.
    EXPECT_EQ(data(1), test::withLf(html.toUtf8()));
    EXPECT_EQ(parts.at(1).toObject().value(QStringLiteral("charset")).toString(), QStringLiteral("utf-8"));
    EXPECT_EQ(data(2), png);
    EXPECT_EQ(parts.at(2).toObject().value(QStringLiteral("cid")).toString(),
              QStringLiteral("<img1.d1@tarvo>"));
    EXPECT_EQ(data(3), attachment);
    EXPECT_EQ(parts.at(3).toObject().value(QStringLiteral("filename")).toString(),
              QStringLiteral("Bericht \u00fcber M\u00e4ngel.pdf"));
    EXPECT_EQ(parts.at(3).toObject().value(QStringLiteral("disposition")).toString(),
              QStringLiteral("attachment"));
}

TEST_F(MimeRoundTripTest, APlainTextMailIsOnePartInUtf8)
{
    // An empty argument list and SmtpSecurity::None together run this send without TLS.
    startPeer({});
    MimeContent content;
    content.from = QStringLiteral("tarvo@example.org");
    content.to = QStringLiteral("anna@example.org");
    content.subject = QStringLiteral("Schlie\u00dfen");
    // Mixed CRLF and LF ends, a dot-only line and a trailing blank must all come back as sent once
    // line ends are normalised.
    content.text =
        QStringLiteral("Zeile eins\r\n.\r\nZeile \u00fcber drei\n\u00e4\u00f6\u00fc trailing blank \n");
    const QDateTime now = QDateTime::currentDateTime();
    const auto built = MimeMessage::build(content, now, MimeMessage::uniqueId(now), QStringLiteral("h"));
    ASSERT_TRUE(built);
    SmtpClient client(serverFor(SmtpSecurity::None));
    ASSERT_TRUE(client.send({content.from, {content.to}, *built}));
    const QJsonObject mail = parsed(1);
    const QJsonArray parts = mail.value(QStringLiteral("parts")).toArray();
    // Plain text without images or attachments is a single part, not a multipart.
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts.at(0).toObject().value(QStringLiteral("type")).toString(), QStringLiteral("text/plain"));
    EXPECT_EQ(
        QByteArray::fromBase64(parts.at(0).toObject().value(QStringLiteral("data")).toString().toLatin1()),
        test::withLf(content.text.toUtf8()));
    EXPECT_EQ(mail.value(QStringLiteral("subject")).toString(), content.subject);
}

struct HeaderCase {
    const char *name;
    QString subject;
    // The Subject line is compared with any folding it has, so this value contains CRLF plus a
    // space where a line is folded.
    QByteArray expectedLine; // the Subject line as built
};

class MimeHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(MimeHeaderTest, SubjectsAreOneHeaderWhateverTheyHold)
{
    MimeContent content;
    content.from = QStringLiteral("a@b.c");
    content.to = QStringLiteral("d@e.f");
    content.subject = GetParam().subject;
    const auto built =
        MimeMessage::build(content, QDateTime::currentDateTime(), QStringLiteral("id"), QStringLiteral("h"));
    ASSERT_TRUE(built);
    // The header block runs up to the first empty line. The +2 keeps the last header's CRLF, so
    // the search below always finds an end for the final header.
    const QByteArray header = built->left(built->indexOf("\r\n\r\n") + 2);
    const qsizetype at = header.indexOf("Subject: ");
    ASSERT_GE(at, 0);
    qsizetype end = header.indexOf("\r\n", at);
    // A CRLF followed by a space is a folded continuation, so end moves past it until the Subject
    // value is complete.
    while (end + 2 < header.size() && header.at(end + 2) == ' ')
        end = header.indexOf("\r\n", end + 2);
    EXPECT_EQ(header.mid(at, end - at), GetParam().expectedLine);
    // A CR LF placed in the subject must never start a header of its own.
    EXPECT_FALSE(header.contains("\r\nBcc:"));
}

// The long case splits 100 bytes into 45 + 45 + 10. Each 45-byte chunk is 60 base64 characters, so
// an encoded-word is 10 + 60 + 2 = 72 characters, inside the 75-character limit. Each word after
// the first is folded onto a line starting with a space. The injection case shows CR LF turned
// into a single space.
INSTANTIATE_TEST_SUITE_P(
    Cases, MimeHeaderTest,
    ::testing::Values(HeaderCase{"Ascii", QStringLiteral("Status changed"), "Subject: Status changed"},
                      HeaderCase{"Umlauts", QStringLiteral("\u00c4nderung"),
                                 "Subject: =?UTF-8?B?w4RuZGVydW5n?="},
                      HeaderCase{"Injection", QStringLiteral("Hi\r\nBcc: victim@example.org"),
                                 "Subject: Hi Bcc: victim@example.org"},
                      HeaderCase{"LongAscii", QString(100, QLatin1Char('a')),
                                 "Subject: =?UTF-8?B?" + QByteArray(45, 'a').toBase64() +
                                     "?=\r\n =?UTF-8?B?" + QByteArray(45, 'a').toBase64() +
                                     "?=\r\n =?UTF-8?B?" + QByteArray(10, 'a').toBase64() + "?="}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MimePiecesTest, DatesAttachmentNamesAndIdsFollowTheirRfcs)
{
    // -5 * 3600 - 1800 is -19800 seconds, printed as -0530. The day has no leading zero, while the
    // time fields are padded to two digits.
    EXPECT_EQ(
        MimeMessage::dateValue(QDateTime(QDate(2026, 3, 1), QTime(8, 4, 9), QTimeZone(-5 * 3600 - 1800))),
        QByteArray("Sun, 1 Mar 2026 08:04:09 -0530"));
    // A plain ASCII name stays a quoted string, and its inner quotes are escaped with backslashes.
    EXPECT_EQ(MimeMessage::fileNameParameter(QStringLiteral("filename"), QStringLiteral("a \"b\".txt")),
              QByteArray("filename=\"a \\\"b\\\".txt\""));
    // Non-ASCII switches to the extended form with percent-encoded UTF-8, so ä becomes %C3%A4.
    EXPECT_EQ(MimeMessage::fileNameParameter(QStringLiteral("filename"), QStringLiteral("\u00e4.txt")),
              QByteArray("filename*=UTF-8''%C3%A4.txt"));
    // 100 ü are 200 UTF-8 bytes, or 600 percent-encoded characters, too long for one line. The
    // value is therefore split into numbered continuations starting at filename*0*.
    const QByteArray longName =
        MimeMessage::fileNameParameter(QStringLiteral("filename"), QString(100, QChar(0x00fc)));
    EXPECT_TRUE(longName.startsWith("filename*0*=UTF-8''%C3%BC"));
    for (const QByteArray &line : longName.split('\n'))
        EXPECT_LT(line.size(), 78);
    const QDateTime now = QDateTime::currentDateTime();
    // Two ids taken at the same instant must still differ, so the id cannot rest on the time
    // alone.
    EXPECT_NE(MimeMessage::uniqueId(now), MimeMessage::uniqueId(now));
}

// Whole mails built at a fixed time, compared with their golden files: the headers stand in the
// order Message-ID, From, To, Subject, Date, MIME-Version, Content-Type, X-Mailer, the extra ones.
// TARVO_UPDATE_GOLDEN=1 writes the files anew.
struct GoldenMail {
    // Serves as both the golden file's base name and the test's name suffix.
    const char *name;
    bool html;
    QStringList extraHeaders;
};

class MimeGoldenTest : public testing::TestWithParam<GoldenMail> {};

TEST_P(MimeGoldenTest, TheMailIsBuiltAsItsGoldenFile)
{
    MimeContent content;
    content.from = QStringLiteral("Jane Doe <jane@example.org>");
    content.to = QStringLiteral("bob@example.org");
    content.subject = QStringLiteral("Issue 12 changed");
    content.mailer = QStringLiteral("Tarvo");
    content.html = GetParam().html;
    content.text =
        content.html ? QStringLiteral("<p>Status: <b>Open</b></p>") : QStringLiteral("Status: Open");
    content.extraHeaders = GetParam().extraHeaders;
    const QDateTime now(QDate(2026, 12, 11), QTime(19, 5, 7), QTimeZone(3600));
    // Both the id and the time are fixed, so the built bytes are the same on every run.
    const auto built = MimeMessage::build(content, now, QStringLiteral("d20261211t190507.00c1r7"),
                                          QStringLiteral("host.example"));
    ASSERT_TRUE(built) << built.error().message.toStdString();

    const QString path = qEnvironmentVariable("TARVO_SOURCE_DIR") + QStringLiteral("/tests/mail/golden/") +
                         QLatin1String(GetParam().name) + QStringLiteral(".eml");
    QFile golden(path);
    // In update mode the file is written and then read back, so the comparison below still runs
    // against what was just written.
    if (qEnvironmentVariableIsSet("TARVO_UPDATE_GOLDEN")) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly)) << path.toStdString();
        golden.write(*built);
        golden.close();
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << path.toStdString();
    // The comparison is made as std::string, so a mismatch prints both mails in full.
    EXPECT_EQ(built->toStdString(), golden.readAll().toStdString());
}

// One plain mail, and one HTML mail carrying two extra priority headers.
INSTANTIATE_TEST_SUITE_P(
    Mails, MimeGoldenTest,
    testing::Values(GoldenMail{"plain", false, {}},
                    GoldenMail{"html_with_priority",
                               true,
                               {QStringLiteral("X-Priority: 1"), QStringLiteral("X-MSMail-Priority: High")}}),
    [](const testing::TestParamInfo<GoldenMail> &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvo::mail
