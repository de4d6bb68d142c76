/*
 * Turns a MimeContent into the bytes of a whole mail. build() writes the address, subject and date
 * headers, then nests the body. It is a plain text part, or an alternative of plain and HTML
 * parts. That part is wrapped in a related part when images are embedded and in a mixed part when
 * files are attached, each level with its own boundary made from the id. The helpers in the
 * anonymous namespace give parts their line ends and encodings, and the public pieces fold and
 * encode header values. An attachment that cannot be read makes the whole build fail.
 */
#include "mail/mime/MimeMessage.h"

#include "mail/mime/HtmlPlainText.h"
#include "mail/mime/MailAddress.h"
#include "platform/codec/MailEncoders.h"
#include "platform/runtime/Translator.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdlib>

namespace tarvo::mail {

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");
const QString kPrefix = QStringLiteral("=_NextPart");
// With the 10 characters of "=?UTF-8?B?" and the 2 of "?=", a full encoded word is 72 characters
// long.
constexpr int kMaxEncodedBytes = 45; // 60 Base64 characters, so each encoded word stays under 76
// 57 × 1024 is a multiple of three, so the Base64 of each chunk but the last ends without padding
// and the chunks join into one stream.
constexpr int kFileChunk = 57 * 1024;

// Only printable ASCII passes, so a tab or any other control character also forces encoding. The
// empty string passes.
bool isPlainAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    return true;
}

// Line breaks in a header value would start a header of their own.
QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QByteArray crlfLines(const QString &text)
{
    // Every line end becomes CR LF, whether it was CR LF, a lone CR or a lone LF. For example,
    // "a\nb\rc\r\n" gives "a\r\nb\r\nc\r\n".
    const QByteArray bytes = text.toUtf8();
    // At most two bytes for each one: a lone CR or LF becomes CR LF.
    QByteArray lines(2 * bytes.size(), Qt::Uninitialized);
    char *out = lines.data();
    const char *const start = out;
    const char *in = bytes.constData();
    const char *const end = in + bytes.size();
    while (in < end) {
        const char c = *in++;
        if (c == '\r' || c == '\n') {
            if (c == '\r' && in < end && *in == '\n')
                ++in;
            *out++ = '\r';
            *out++ = '\n';
        } else {
            *out++ = c;
        }
    }
    // The buffer was sized for the worst case and is cut back to the bytes actually written.
    lines.truncate(out - start);
    return lines;
}

QByteArray quotedString(const QString &text)
{
    QByteArray out("\"");
    // Escaping works on UTF-8 bytes. Every byte of a character beyond ASCII is 0x80 or above, so
    // only real quotes and backslashes get a backslash.
    for (const char c : text.toUtf8()) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

QByteArray textPart(const QString &subtype, const QString &text)
{
    // The text's line ends are made CR LF before quoted-printable encoding, so the decoded body
    // carries the line ends that mail requires.
    return "Content-Type: text/" + subtype.toLatin1() + "; charset=UTF-8\r\n" +
           "Content-Transfer-Encoding: quoted-printable\r\n\r\n" +
           codec::QuotedPrintableEncoder::encodeAll(crlfLines(text));
}

QByteArray multipart(const QByteArray &typeLine, const QString &boundary, const QList<QByteArray> &parts)
{
    const QByteArray b = boundary.toLatin1();
    // The boundary parameter is folded onto a line starting with a tab. Each part follows a "--"
    // boundary line, and the list ends with the closing "--boundary--" line.
    QByteArray out = "Content-Type: " + typeLine + ";\r\n\tboundary=\"" + b + "\"\r\n\r\n";
    for (const QByteArray &part : parts)
        out += "--" + b + kCrLf + part + kCrLf;
    return out + "--" + b + "--" + kCrLf;
}

Result<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    // The file's name, then on a line of its own why it could not be read.
    const auto unreadable = [&file, &path] {
        // Every unreadable attachment gets the code -35, whether opening or reading failed.
        return Error{-35, translated("The attachment \"%1\" could not be read.").arg(path) +
                              QStringLiteral("|") + translated("Details:") + u' ' + file.errorString()};
    };
    if (!file.open(QIODevice::ReadOnly))
        return unreadable();
    QByteArray encoded;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(kFileChunk);
        // An empty chunk with an error set is a read failure and is reported like a failed open.
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            return unreadable();
        encoded += codec::base64Lines(chunk);
    }
    // The next boundary line must start a line of its own, so a missing final CR LF is added; an
    // empty file stays empty.
    if (!encoded.endsWith(kCrLf) && !encoded.isEmpty())
        encoded += kCrLf;
    return encoded;
}

QByteArray mimeTypeOf(const QString &path)
{
    static const QMimeDatabase database;
    // Only the extension is looked at, not the contents, and an unknown extension gets the
    // database's default type. The database is built once and shared by all calls.
    return database.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1();
}

} // namespace

QByteArray MimeMessage::encodeHeaderText(const QString &text, int used)
{
    const QString value = oneLine(text);
    // used is how many columns the header name already takes, e.g. 9 for "Subject: ". A printable
    // ASCII value that fits within 76 columns together with it goes out unencoded.
    if (isPlainAscii(value) && used + value.size() <= 76)
        return value.toLatin1();
    // Encoded words of whole characters, folded onto lines of their own.
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A surrogate pair is taken as one character, so no encoded word ends in half of one.
        qsizetype n = value.at(i).isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
        const QByteArray ch = value.mid(i, n).toUtf8();
        i += n - 1;
        // Each chunk holds whole characters and at most 45 bytes. For example, 30 "ä" of two bytes
        // each give a word of 22 characters (44 bytes), then one of 8.
        if (chunk.size() + ch.size() > kMaxEncodedBytes) {
            words << chunk;
            chunk.clear();
        }
        chunk += ch;
    }
    // An empty value that still got here, because used was over 76, becomes one empty encoded word
    // rather than nothing.
    if (!chunk.isEmpty() || words.isEmpty())
        words << chunk;
    QByteArray out;
    for (const QByteArray &w : words) {
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + w.toBase64() + "?=";
    }
    return out;
}

QByteArray MimeMessage::addressHeader(const QString &name, const QString &list)
{
    QByteArray out = name.toLatin1() + ":";
    bool first = true;
    for (const MailAddress &a : MailAddress::parseList(list)) {
        QByteArray one;
        // A name that is empty or repeats the address adds nothing, so only "<address>" is
        // written.
        if (a.name.isEmpty() || a.name == a.address)
            one = "<" + a.address.toUtf8() + ">";
        else if (isPlainAscii(a.name))
            one = quotedString(a.name) + " <" + a.address.toUtf8() + ">";
        else
            one = encodeHeaderText(a.name, 80) + " <" + a.address.toUtf8() + ">";
        // Every address after the first starts a continuation line, so a long To or CC header
        // never becomes one long line. An empty list leaves just "Name:".
        out += first ? QByteArray(" ") : QByteArray(",\r\n ");
        out += one;
        first = false;
    }
    return out;
}

QByteArray MimeMessage::dateValue(const QDateTime &now)
{
    static const char *const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = now.date();
    const QTime t = now.time();
    // offsetFromUtc() is in seconds. For example, an offset of -330 minutes is written "-0530".
    const int offset = now.offsetFromUtc() / 60;
    const int zone = std::abs(offset);
    // dayOfWeek() and month() count from 1, with Monday as 1, hence the -1 into the tables.
    return QStringLiteral("%1, %2 %3 %4 %5:%6:%7 %8%9%10")
        .arg(QLatin1String(days[d.dayOfWeek() - 1]))
        .arg(d.day())
        .arg(QLatin1String(months[d.month() - 1]))
        .arg(d.year())
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(zone / 60, 2, 10, QLatin1Char('0'))
        .arg(zone % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

QByteArray MimeMessage::fileNameParameter(const QString &parameter, const QString &fileName)
{
    const QString name = oneLine(fileName);
    if (isPlainAscii(name))
        return parameter.toLatin1() + "=" + quotedString(name);
    // RFC 2231: charset, empty language, the octets percent-encoded; a long name is continued in
    // numbered pieces so that no line grows past its limit.
    const QByteArray encoded = name.toUtf8().toPercentEncoding();
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < encoded.size();) {
        // A piece holds at most 48 encoded characters. A "%" in the last two places moves the cut
        // before it, so its triplet goes whole into the next piece.
        qsizetype end = std::min(at + 48, encoded.size());
        // Never split a "%XX" triplet.
        for (qsizetype k = end - 1; k >= end - 2 && k > at; --k)
            if (encoded.at(k) == '%')
                end = k;
        pieces << encoded.mid(at, end - at);
        at = end;
    }
    const QByteArray p = parameter.toLatin1();
    // A short name stays one parameter. For example, "Übersicht.pdf" gives
    // filename*=UTF-8''%C3%9Cbersicht.pdf, while longer names become name*0*=UTF-8''…, name*1*=…
    // on continuation lines.
    if (pieces.size() == 1)
        return p + "*=UTF-8''" + pieces.first();
    QByteArray out;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            out += ";\r\n ";
        out += p + "*" + QByteArray::number(i) + "*=" + (i == 0 ? QByteArray("UTF-8''") : QByteArray()) +
               pieces.at(i);
    }
    return out;
}

QString MimeMessage::uniqueId(const QDateTime &now)
{
    static QAtomicInt counter;
    // The parts are the date, the time, hundredths of a second, the process counter and a random
    // number from 1 to 1000000. The atomic counter keeps ids made in the same hundredth by
    // different threads apart.
    return QStringLiteral("d%1t%2.%3c%4r%5")
        .arg(now.toString(QStringLiteral("yyyyMMdd")), now.toString(QStringLiteral("hhmmss")))
        .arg(now.time().msec() / 10, 2, 10, QLatin1Char('0'))
        .arg(counter.fetchAndAddRelaxed(1) + 1)
        .arg(QRandomGenerator::global()->bounded(1, 1000001));
}

Result<QByteArray> MimeMessage::build(const MimeContent &content, const QDateTime &now, const QString &id,
                                      const QString &host)
{
    QByteArray header;
    header += "Message-ID: <" + id.toLatin1() + ".00@" + host.toLatin1() + ">\r\n";
    // An address header is written only when its list holds an address; addressHeader() of an
    // empty list would leave a bare "To:".
    if (!MailAddress::parseList(content.from).isEmpty())
        header += addressHeader(QStringLiteral("From"), content.from) + kCrLf;
    if (!MailAddress::parseList(content.to).isEmpty())
        header += addressHeader(QStringLiteral("To"), content.to) + kCrLf;
    if (!MailAddress::parseList(content.cc).isEmpty())
        header += addressHeader(QStringLiteral("CC"), content.cc) + kCrLf;
    // 9 here and 10 for X-Mailer are the lengths of "Subject: " and "X-Mailer: ", passed as the
    // columns already used.
    header += "Subject: " + encodeHeaderText(content.subject, 9) + kCrLf;
    header += "Date: " + dateValue(now) + kCrLf;
    header += "MIME-Version: 1.0\r\n";
    // The mailer and the extra headers follow the content's own headers, before the blank line.
    QByteArray trailing = "X-Mailer: " + encodeHeaderText(content.mailer, 10) + kCrLf;
    for (const QString &line : content.extraHeaders)
        trailing += oneLine(line).toUtf8() + kCrLf;

    QByteArray body;
    if (content.html) {
        // The boundaries differ by level, with _000_ for mixed, _001_ for alternative and _002_
        // for related. A nested part's boundary therefore never matches its parent's.
        QByteArray alternative =
            multipart("multipart/alternative", kPrefix + QStringLiteral("_001_") + id,
                      {textPart(QStringLiteral("plain"),
                                content.plain ? *content.plain : HtmlPlainText::of(content.text)),
                       textPart(QStringLiteral("html"), content.text)});
        if (!content.images.isEmpty()) {
            QList<QByteArray> related{alternative};
            for (const EmbeddedImage &image : content.images) {
                QByteArray data = codec::base64Lines(image.data);
                if (!data.endsWith(kCrLf) && !data.isEmpty())
                    data += kCrLf;
                const QString name = QFileInfo(image.path).fileName();
                // An image's own type is used when one is given; otherwise the extension of its
                // path decides.
                const QByteArray type = image.mimeType.isEmpty() ? mimeTypeOf(image.path) : image.mimeType;
                related << "Content-Type: " + type + ";\r\n " +
                               fileNameParameter(QStringLiteral("name"), name) + kCrLf +
                               "Content-Transfer-Encoding: base64\r\n" + "Content-ID: <" +
                               oneLine(image.contentId).toUtf8() + ">\r\n" +
                               "Content-Disposition: inline;\r\n " +
                               fileNameParameter(QStringLiteral("filename"), name) + "\r\n\r\n" + data;
            }
            body = multipart("multipart/related; type=\"multipart/alternative\"",
                             kPrefix + QStringLiteral("_002_") + id, related);
        } else {
            body = alternative;
        }
    } else {
        body = textPart(QStringLiteral("plain"), content.text);
    }
    if (!content.attachments.isEmpty()) {
        QList<QByteArray> mixed{body};
        for (const QString &path : content.attachments) {
            auto data = readFile(path);
            // The first attachment that cannot be read ends the build with its error, and no
            // partial mail is returned.
            if (!data)
                return data.error();
            const QString name = QFileInfo(path).fileName();
            mixed << "Content-Type: " + mimeTypeOf(path) + ";\r\n " +
                         fileNameParameter(QStringLiteral("name"), name) + kCrLf +
                         "Content-Transfer-Encoding: base64\r\n" + "Content-Disposition: attachment;\r\n " +
                         fileNameParameter(QStringLiteral("filename"), name) + "\r\n\r\n" + *data;
        }
        body = multipart("multipart/mixed", kPrefix + QStringLiteral("_000_") + id, mixed);
    }
    // body always starts with its own Content-Type headers, ended by the first blank line. +2
    // points just past the CR LF of the last of them, so trailing lands before the blank line and
    // joins the single header block of the mail.
    const qsizetype contentHeaders = body.indexOf("\r\n\r\n") + 2;
    header += body.left(contentHeaders) + trailing + body.mid(contentHeaders);
    return header;
}

} // namespace tarvo::mail
