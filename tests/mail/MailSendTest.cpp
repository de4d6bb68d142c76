/*
 * Tests sending one mail through MailSend to a local SMTP peer that the fixture starts, then
 * checks three things: what the peer received (parsed into JSON parts), what the EMails log holds,
 * and which messages the user was shown. Each test builds a message with notification(), or with
 * MailComposer for pictures, and settings with settings(). It then blocks in test::sendAndWait,
 * which handles events until MailSend's callback answers. EmbeddedImages::rewrite turns local
 * picture sources into cid references and lists the ones it leaves out. Tests that send call
 * startPeer before building settings; the test that only writes log entries starts no peer.
 */
#include "mail/MailSend.h"

#include "core/conversions/TarvoDataFixture.h"
#include "mail/EmbeddedImages.h"
#include "mail/MailComposer.h"
#include "mail/MailLog.h"
#include "mail/MailSendWaiting.h"
#include "mail/SmtpPeerFixture.h"
#include "platform/runtime/Translator.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tarvo::mail {
namespace {

// Sends mails through EMail_Send on the program's own data folder, to a real server.
class MailSendTest : public test::TarvoDataFixture, public test::SmtpPeerHarness {
  protected:
    // SMTP settings pointed at the fixture's peer with the given security and optional login;
    // sendBy is what the log's SendBy field later holds, so the first test compares it with "JMU".
    MailSettings settings(SmtpSecurity security, const QString &user = QString(),
                          const QString &password = QString(), bool trustTestCa = true) const
    {
        MailSettings s;
        s.transport = MailSettings::Smtp;
        s.smtp = serverFor(security, user, password, trustTestCa);
        // The sender's display name holds a non-ASCII letter, so the From value is not plain
        // ASCII.
        s.from = QStringLiteral("J\u00fcrgen <juergen@example.org>");
        s.sendBy = QStringLiteral("JMU");
        return s;
    }

    // A rule-triggered notification owned by issue 1234; logKind Rule is what makes MailLog write
    // an entry, and the owner's id and event text reappear as the entry's ID and EVENTFIELD.
    core::MailMessage notification(const QString &to = QStringLiteral("anna@example.org"))
    {
        core::MailMessage m;
        m.logKind = core::MailLogKind::Rule;
        m.owner = {1234, core::MailOwnerType::Issue, 0, QStringLiteral("BUG:Status changed"),
                   QStringLiteral("Any")};
        m.to = to;
        m.subject = QStringLiteral("Fehler 1234: Status ge\u00e4ndert");
        m.format = QStringLiteral("HTML");
        // The first test expects this to become the header "X-Priority: 1".
        m.priority = QStringLiteral("High");
        return m;
    }

    // Every record of the EMails file, read through the fixture.
    std::vector<data::Record> log() { return records(QStringLiteral("EMails")); }

    // A small picture as the format stores it.
    static QByteArray pictureBytes(const char *format, QSize size = QSize(24, 16))
    {
        // Encodes a solid-colour image in the given Qt format into memory; the EXPECT fails the
        // test if Qt cannot write that format.
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, format));
        return buffer.data();
    }
};

// STARTTLS with a login; the HTML names one local picture twice (double quotes, then an upper-case
// tag with single quotes), a remote picture and an img without a source, and the mail carries a
// binary attachment.
TEST_F(MailSendTest, ANotificationWithImageAndAttachmentArrivesAsSentAndIsLoggedAsSent)
{
    startPeer(starttlsArgs() +
              QStringList{QStringLiteral("--auth"), QStringLiteral("jmu"), QStringLiteral("geheim")});
    const QByteArray png = pictureBytes("PNG");
    const QString image = m_dir.file(QStringLiteral("Bild \u00e4.png"));
    const QString attachment = m_dir.file(QStringLiteral("log.txt"));
    test::writeTestFile(image, png);
    // The attachment has CRLF line ends, a line starting with a dot, a NUL and a 0xff byte; the
    // explicit length of 27 counts 26 written bytes plus the literal's terminating NUL, which a
    // length-less QByteArray would cut at the first NUL.
    test::writeTestFile(attachment, QByteArray("line 1\r\n.line 2\r\n\x00\xff binary", 27));

    core::MailMessage m = notification();
    const QString html =
        QStringLiteral("<p>Gr\u00fc\u00dfe, der Status ist jetzt <b>Gel\u00f6st</b></p>\n"
                       "<img src=\"%1\" alt=\"local\">\n<img src=\"https://example.org/a.png\">\n"
                       "<img alt=\"no source\">\n<IMG SRC='%1'>\n")
            .arg(image);
    // The tag "t1" goes into each content id, as img1.t1@tarvo shows; both references to the same
    // file share that one id.
    const EmbeddedImages::Rewritten rewritten = EmbeddedImages::rewrite(html, QStringLiteral("t1"));
    ASSERT_EQ(rewritten.images.size(), 1); // one file, shown twice
    // Remote sources and an img without a source stay exactly as written.
    EXPECT_TRUE(rewritten.html.contains(QStringLiteral("src=\"https://example.org/a.png\"")));
    EXPECT_TRUE(rewritten.html.contains(QStringLiteral("<img alt=\"no source\">")));
    EXPECT_EQ(rewritten.html.count(QStringLiteral("cid:img1.t1@tarvo")), 2);
    m.text = rewritten.html;
    m.images = rewritten.images;
    m.attachments = {attachment};

    const MailSettings s =
        settings(SmtpSecurity::StartTlsRequired, QStringLiteral("jmu"), QStringLiteral("geheim"));
    // sendAndWait yields the MailSend result, or 0 when no answer came in time; the shown messages
    // are streamed so a failure explains itself.
    ASSERT_EQ(test::sendAndWait(session(), m, s), MailSend::Sent)
        << m_messages.texts().join('\n').toStdString();
    // A successful send shows the user nothing.
    EXPECT_TRUE(m_messages.texts().isEmpty());

    ASSERT_EQ(m_peer->received(), 1);
    // The peer's envelope records that the session ran under TLS, as StartTlsRequired demands.
    EXPECT_TRUE(m_peer->envelope(1).value(QStringLiteral("tls")).toBool());
    // The peer's parse of its first mail; parts 1 to 3 are checked below as HTML, picture and
    // attachment, while part 0 is not inspected here.
    const QJsonObject mail = parsed(1);
    EXPECT_EQ(mail.value(QStringLiteral("subject")).toString(), m.subject);
    EXPECT_EQ(mail.value(QStringLiteral("to")).toString(), QStringLiteral("anna@example.org"));
    const QJsonArray parts = mail.value(QStringLiteral("parts")).toArray();
    ASSERT_EQ(parts.size(), 4);
    // Decodes the base64 body of part i.
    auto data = [&](int i) {
        return QByteArray::fromBase64(
            parts.at(i).toObject().value(QStringLiteral("data")).toString().toLatin1());
    };
    // The HTML arrives as the message text after the line-end conversion of test::withLf.
    EXPECT_EQ(data(1), test::withLf(m.text.toUtf8()));
    EXPECT_EQ(data(2), png);
    // The picture's Content-ID is the cid reference wrapped in angle brackets.
    EXPECT_EQ(parts.at(2).toObject().value(QStringLiteral("cid")).toString(),
              QStringLiteral("<img1.t1@tarvo>"));
    // The picture's file name is the base name with its umlaut, not the full path.
    EXPECT_EQ(parts.at(2).toObject().value(QStringLiteral("filename")).toString(),
              QStringLiteral("Bild \u00e4.png"));
    // Byte for byte the same, so the dotted line and the NUL came through the transport unchanged.
    EXPECT_EQ(data(3), QByteArray("line 1\r\n.line 2\r\n\x00\xff binary", 27));
    EXPECT_TRUE(m_peer->message(1).contains("X-Priority: 1\r\n"));

    // Exactly one log entry, with status Sent, the owner's id and event text, the settings' sendBy
    // and the rewritten HTML as its Text.
    const std::vector<data::Record> entries = log();
    ASSERT_EQ(entries.size(), 1u);
    const data::Record &e = entries.front();
    EXPECT_EQ(e.integer(QStringLiteral("Status")), MailLog::Sent);
    EXPECT_EQ(e.integer(QStringLiteral("ID")), 1234);
    EXPECT_EQ(e.text(QStringLiteral("EVENTFIELD")), QStringLiteral("BUG:Status changed"));
    EXPECT_EQ(e.text(QStringLiteral("SUBJECT")), m.subject);
    EXPECT_EQ(e.text(QStringLiteral("SendBy")), QStringLiteral("JMU"));
    EXPECT_EQ(e.text(QStringLiteral("Text")), m.text);
}

// Whatever names a file in an image's source, through "../", a link or a "file:" address, only
// a regular file that reads as a picture travels in the mail, and of it only the picture, not
// what the file holds after it; anything else keeps its reference, is named as left out, and none
// of its bytes reach the server.
TEST_F(MailSendTest, OnlyPicturesTravelInTheMailWhateverNamesThem)
{
    // A peer without options, sent to with no security.
    startPeer({});
    const QString dir = m_dir.path();
    ASSERT_TRUE(QDir(dir).mkpath(QStringLiteral("bilder/tief")));
    // Writes head, marker and a newline to a file in the folder and returns the marker, so a case
    // can name the bytes that must not appear.
    const auto secret = [&](const QString &name, const QByteArray &marker, const QByteArray &head = {}) {
        test::writeTestFile(dir + QLatin1Char('/') + name, head + marker + "\n");
        return marker;
    };
    // Creates a symbolic link in the folder; the EXPECT names the link when the platform refuses.
    const auto link = [&](const QString &target, const QString &name) {
        EXPECT_TRUE(QFile::link(target, dir + QLatin1Char('/') + name)) << name.toStdString();
    };
    const QByteArray png = pictureBytes("PNG");
    const QByteArray jpeg = pictureBytes("JPEG");
    test::writeTestFile(dir + QStringLiteral("/bilder/logo.png"), png);
    // A JPEG under a name that is no picture name: only its content can make it travel.
    test::writeTestFile(dir + QStringLiteral("/bilder/foto.dat"), jpeg);
    // A picture followed by other bytes: only the picture is a picture.
    const QByteArray after = "GEHEIM-DANACH " + QByteArray(740 - 14, 'z');
    const QByteArray tinyPng = pictureBytes("PNG", QSize(4, 4));
    // Qt writes no GIF: a 1x1 GIF89a with a graphic control extension.
    const QByteArray gif(
        "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
        "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
        "D\x01\x00;",
        43);
    // Each picture below is written with the same trailing bytes; what must travel is the picture
    // alone.
    const QByteArray bmp = pictureBytes("BMP");
    test::writeTestFile(dir + QStringLiteral("/bilder/klein.png"), tinyPng + after);
    test::writeTestFile(dir + QStringLiteral("/bilder/foto.jpg"), jpeg + after);
    test::writeTestFile(dir + QStringLiteral("/bilder/bild.gif"), gif + after);
    test::writeTestFile(dir + QStringLiteral("/bilder/bild.bmp"), bmp + after);
    // A named pipe with a picture name; it is no regular file, and opening it for reading would
    // wait for a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + QStringLiteral("/rohr.png")).constData(), 0600), 0);

    // One source and what the mail must or must not carry for it.
    struct Case {
        const char *name;
        QString source;     // as the template writes it
        QByteArray secret;  // a file's content that must not travel
        QByteArray picture; // the bytes that must travel
    };
    // An empty secret means there is nothing to search for, and an empty picture means the
    // reference must stay and be left out; FileAddressThroughALinkAndDots reuses the marker
    // already written for the link case.
    const std::vector<Case> cases = {
        {"ParentFolders",
         dir + QStringLiteral("/bilder/tief/../../passwort.txt"),
         secret(QStringLiteral("passwort.txt"), "GEHEIM-PARENT"),
         {}},
        {"LinkNamedLikeAPicture",
         dir + QStringLiteral("/bilder/zeiger.png"),
         secret(QStringLiteral("schluessel.txt"), "GEHEIM-LINK"),
         {}},
        {"FileAddress",
         QUrl::fromLocalFile(dir + QStringLiteral("/konto.txt")).toString(),
         secret(QStringLiteral("konto.txt"), "GEHEIM-URL"),
         {}},
        {"FileAddressThroughALinkAndDots",
         QUrl::fromLocalFile(dir + QStringLiteral("/bilder/tief/../zeiger.png")).toString(),
         "GEHEIM-LINK",
         {}},
        {"PictureHeaderOnly",
         dir + QStringLiteral("/falsch.png"),
         secret(QStringLiteral("falsch.png"), "GEHEIM-HEADER", QByteArray("\x89PNG\r\n\x1a\n", 8)),
         {}},
        {"Folder", dir + QStringLiteral("/bilder"), {}, {}},
        {"Fifo", dir + QStringLiteral("/rohr.png"), {}, {}},
        {"Missing", dir + QStringLiteral("/fehlt.png"), {}, {}},
        {"PictureBehindALink", dir + QStringLiteral("/bilder/tief/../logo-link.png"), {}, png},
        {"PictureByContentNotName",
         QUrl::fromLocalFile(dir + QStringLiteral("/bilder/foto.dat")).toString(),
         {},
         jpeg},
        {"PngWithTextAfterIt", dir + QStringLiteral("/bilder/klein.png"), "GEHEIM-DANACH", tinyPng},
        {"JpegWithTextAfterIt", dir + QStringLiteral("/bilder/foto.jpg"), "GEHEIM-DANACH", jpeg},
        {"GifWithTextAfterIt", dir + QStringLiteral("/bilder/bild.gif"), "GEHEIM-DANACH", gif},
        {"BmpWithTextAfterIt", dir + QStringLiteral("/bilder/bild.bmp"), "GEHEIM-DANACH", bmp},
    };
    // zeiger.png points at a text file while carrying a picture name; logo-link.png points at a
    // real PNG.
    link(dir + QStringLiteral("/schluessel.txt"), QStringLiteral("bilder/zeiger.png"));
    link(dir + QStringLiteral("/bilder/logo.png"), QStringLiteral("bilder/logo-link.png"));

    // The peer's count grows over all cases, so this tracks which received mail belongs to the
    // current case.
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A notification decided as sent, composed below by MailComposer, which performs the
        // picture rewriting on the text.
        core::NotificationMail mail;
        mail.decision = core::MailOutcome::Sent;
        mail.issueId = 77;
        mail.to = QStringLiteral("anna@example.org");
        mail.subject = QString::fromLatin1(c.name);
        mail.format = QStringLiteral("HTML");
        // The source is HTML-escaped into the attribute value.
        mail.text = QStringLiteral("<p>Bild:</p><img src=\"%1\">").arg(c.source.toHtmlEscaped());
        const bool travels = !c.picture.isEmpty();
        // Called directly, rewrite lists no left-out source when the picture travels, and
        // otherwise exactly the source as written.
        EXPECT_EQ(EmbeddedImages::rewrite(mail.text, QStringLiteral("t")).leftOut,
                  travels ? QStringList() : QStringList{c.source});

        const core::MailMessage m = MailComposer::notification(mail);
        // The send itself succeeds in every case; only what the mail carries differs.
        ASSERT_EQ(test::sendAndWait(session(), m, settings(SmtpSecurity::None)), MailSend::Sent)
            << m_messages.texts().join('\n').toStdString();
        // One more mail per case.
        ASSERT_EQ(m_peer->received(), ++number);
        const QJsonArray parts = parsed(number).value(QStringLiteral("parts")).toArray();
        QList<QByteArray> decoded;
        for (const QJsonValue &part : parts)
            decoded << QByteArray::fromBase64(
                part.toObject().value(QStringLiteral("data")).toString().toLatin1());
        // The secret is searched both in the raw message and in each decoded part, since base64
        // would hide it in the raw text.
        if (!c.secret.isEmpty()) {
            EXPECT_FALSE(m_peer->message(number).contains(c.secret));
            for (const QByteArray &data : decoded)
                EXPECT_FALSE(data.contains(c.secret));
        }
        // Text, HTML and the picture; the picture part equals the picture bytes exactly, so
        // trailing bytes were cut off.
        if (travels) {
            ASSERT_EQ(parts.size(), 3);
            EXPECT_EQ(decoded.at(2), c.picture);
            EXPECT_TRUE(m.text.contains(QStringLiteral("src=\"cid:")));
        } else {
            // The reference stays as written, and the mail is text and HTML only.
            EXPECT_EQ(parts.size(), 2);
            // The composed text equals the template text, so no reference was rewritten.
            EXPECT_EQ(m.text, mail.text);
        }
    }
}

// A picture too large for a mail is left out and named as too large, in the user's language,
// apart from the files that are no pictures.
TEST_F(MailSendTest, APictureTooLargeIsNamedAsTooLarge)
{
    // A valid PNG at the file's start, so the only reason left to refuse it is its size.
    const QString large = m_dir.file(QStringLiteral("gross.png"));
    test::writeTestFile(large, pictureBytes("PNG"));
    QFile file(large);
    // 201,000,000 bytes, far above the 10 MB named in the note below.
    ASSERT_TRUE(file.resize(201 * 1000 * 1000)); // the rest of the file a hole
    const QString text = m_dir.file(QStringLiteral("text.png"));
    // A picture name holding text, so it is refused as no picture.
    test::writeTestFile(text, "kein Bild");
    const EmbeddedImages::Rewritten rewritten = EmbeddedImages::rewrite(
        QStringLiteral("<img src=\"%1\"><img src=\"%2\">").arg(large, text), QStringLiteral("t"));
    EXPECT_TRUE(rewritten.images.isEmpty());
    // Both are left out, in the order the HTML names them.
    EXPECT_EQ(rewritten.leftOut, (QStringList{large, text}));
    // The note has one line per reason, joined by a newline, each naming its files.
    EXPECT_EQ(
        EmbeddedImages::leftOutNote(rewritten.leftOut),
        QStringLiteral("These pictures are larger than 10 MB and are not sent with the mail: ") + large +
            QStringLiteral("\nThese pictures are not picture files and are not sent with the mail: ") + text);
    // Loads the German table; clear() afterwards returns to English for later tests.
    Translator::instance().addTable();
    EXPECT_EQ(EmbeddedImages::leftOutNote({large}),
              QStringLiteral("Diese Bilder sind größer als 10 MB und werden nicht mit der EMail gesendet: ") +
                  large);
    Translator::instance().clear();
}

TEST_F(MailSendTest, ASendReturnsAtOnceAndLogsWhenTheServerHasAnswered)
{
    // A plain peer; the send runs with no security.
    startPeer({});
    core::MailMessage m = notification();
    m.text = QStringLiteral("<p>x</p>");
    test::MailAnswer<int> answer;
    const auto take = answer.receiver();
    // Hands a function returning the session instead of the session itself; the result comes back
    // only through the callback.
    MailSend::send([this] { return &session(); }, m, settings(SmtpSecurity::None),
                   [take](int r) { take(r); });
    // Right after the call returns, there is either no log entry yet or one not yet marked Sent; a
    // Sent entry here would mean the call waited for the server.
    EXPECT_TRUE(log().empty() || log().front().integer(QStringLiteral("Status")) != MailLog::Sent)
        << "answered before the return: the caller was held";
    EXPECT_EQ(answer.wait(), MailSend::Sent);
    EXPECT_EQ(m_peer->received(), 1);
    // One entry once the answer is in.
    ASSERT_EQ(log().size(), 1u);
}

TEST_F(MailSendTest, TwoEntriesInTheSameHundredthAreBothKept)
{
    core::MailMessage m = notification();
    // Same date (82000) and time (4500000) twice: the test expects the second entry to be kept,
    // with its time moved to the next hundredth.
    ASSERT_TRUE(MailLog::write(session(), m, MailLog::Sent, QStringLiteral("JMU"), 82000, 4500000));
    ASSERT_TRUE(MailLog::write(session(), m, MailLog::Failed, QStringLiteral("JMU"), 82000, 4500000));
    m.logKind = core::MailLogKind::None; // a mail about a deleted issue is not logged
    // Still reports success, but writes no entry, so two entries remain.
    ASSERT_TRUE(MailLog::write(session(), m, MailLog::Sent, QStringLiteral("JMU"), 82000, 4500000));
    const std::vector<data::Record> entries = log();
    ASSERT_EQ(entries.size(), 2u);
    QList<qint64> times{entries.at(0).integer(QStringLiteral("TimeSend")),
                        entries.at(1).integer(QStringLiteral("TimeSend"))};
    // Sorted because the order in which records come back is not what is tested.
    std::sort(times.begin(), times.end());
    EXPECT_EQ(times, (QList<qint64>{4500000, 4500001}));
}

// A mail that did not go says so as a warning, titled in the user's words and language.
TEST_F(MailSendTest, AFailedSendIsAWarningTitledInTheUsersWords)
{
    startPeer({});
    // One round in English, one in German.
    for (const bool german : {false, true}) {
        if (german)
            Translator::instance().addTable();
        // Drops the previous round's messages so the count below is this round's.
        m_messages.clear();
        MailSettings s = settings(SmtpSecurity::None);
        // An empty sender makes the send end as NotSent.
        s.from.clear();
        EXPECT_EQ(test::sendAndWait(session(), notification(), s), MailSend::NotSent);
        // Cleared before the ASSERTs, so a failing ASSERT that returns early cannot leave German
        // on for later tests.
        Translator::instance().clear();
        // Exactly one message request per failed send.
        ASSERT_EQ(m_messages.requests().size(), 1u);
        const MessageRequest shown = m_messages.requests().front();
        EXPECT_EQ(shown.title,
                  german ? QStringLiteral("EMail nicht gesendet") : QStringLiteral("EMail not sent"));
        EXPECT_EQ(shown.icon, MessageIcon::Exclamation);
        // The text begins with the summary followed by the "||" that the message text carries
        // after it.
        EXPECT_TRUE(shown.text.startsWith(german ? QStringLiteral("Die EMail hat keinen Absender.||")
                                                 : QStringLiteral("The mail has no sender.||")))
            << shown.text.toStdString();
    }
}

// The sender is the logged-in user's address. Without one nothing goes out, and the box keeps
// its words but says where the address is set, in the user's language; the master login, which
// has no user record to set it in, is told to log in as a user.
TEST_F(MailSendTest, WithoutASenderTheMessageSaysWhereTheUsersAddressIsSet)
{
    startPeer({});
    // English and German, each for an ordinary user and for the master login.
    const struct {
        bool german;
        bool master;
        const char *where;
    } cases[] = {
        {false, false,
         "The sender is the e-mail address of the user who is logged in. Enter it in that user's record: "
         "Extra > Security-System, change the user, field \"E-Mail:\"."},
        {true, false,
         "Absender ist die E-Mail-Adresse des angemeldeten Benutzers. Tragen Sie sie in dessen "
         "Benutzerdaten ein: Extra > Sicherheitssystem, Benutzer ändern, Feld \"E-Mail:\"."},
        {false, true,
         "You are logged in with the master login, which has no user record and so no e-mail address to "
         "send from. To send mail, log in as a user whose record holds an e-mail address (Extra > "
         "Security-System, change the user, field \"E-Mail:\")."},
        {true, true,
         "Sie sind mit dem Master-Login angemeldet, der keine Benutzerdaten und damit keine Absender-Adresse "
         "hat. Um E-Mails zu senden, melden Sie sich als Benutzer an, in dessen Benutzerdaten eine "
         "E-Mail-Adresse eingetragen ist (Extra > Sicherheitssystem, Benutzer ändern, Feld \"E-Mail:\")."},
    };
    for (const auto &c : cases) {
        if (c.german)
            Translator::instance().addTable();
        m_messages.clear();
        MailSettings s = settings(SmtpSecurity::None);
        s.from.clear();
        // Chooses which hint follows the summary.
        s.masterLogin = c.master;
        EXPECT_EQ(test::sendAndWait(session(), notification(), s), MailSend::NotSent);
        // Cleared before the ASSERT, for the same reason as in the test above.
        Translator::instance().clear();
        ASSERT_EQ(m_messages.texts().size(), 1);
        const QString shown = m_messages.texts().first();
        // Summary and hint follow each other directly, with nothing between them.
        EXPECT_TRUE(shown.contains((c.german ? QStringLiteral("Die EMail hat keinen Absender.||")
                                             : QStringLiteral("The mail has no sender.||")) +
                                   QString::fromUtf8(c.where)))
            << shown.toStdString();
    }
    // None of the four sends reached the server.
    EXPECT_EQ(m_peer->received(), 0);
}

} // namespace
} // namespace tarvo::mail
