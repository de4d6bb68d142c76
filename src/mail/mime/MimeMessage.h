#pragma once

#include "platform/runtime/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo::mail {

// An image that the HTML shows as "cid:" + contentId.
struct EmbeddedImage final {
    QString path; // its file name is the name the mail gives the image
    QString contentId;
    QByteArray data;
    QByteArray mimeType; // from the file name when empty
};

// What a mail says, before it is put into MIME form.
struct MimeContent final {
    QString from;
    QString to;
    QString cc;
    QString subject;
    QString mailer = QStringLiteral("Tarvo");
    QStringList extraHeaders; // complete header lines without their line end
    bool html = false;
    QString text; // the plain text, or the HTML when html is set
    // The plain alternative of the HTML when the caller knows it already; made from it otherwise.
    std::optional<QString> plain;
    QList<EmbeddedImage> images;
    QStringList attachments; // file paths
};

// Builds the text of a mail as it travels: UTF-8 throughout, bodies quoted-printable, files in
// Base64, headers with other than ASCII encoded by RFC 2047 and attachment names by RFC 2231,
// every line ending in CR LF and shorter than 1000 octets. Text, HTML with its text as the plain
// alternative, embedded images as related parts, and attachments, as in the program's mail.
class MimeMessage final {
  public:
    // now: the Date line, in the local zone; id: unique for the message (boundaries and
    // Message-ID are made from it); host: the right side of the Message-ID.
    static Result<QByteArray> build(const MimeContent &content, const QDateTime &now, const QString &id,
                                    const QString &host);

    // A fresh unique id: date, time, a counter of the process and a random number.
    static QString uniqueId(const QDateTime &now);

    // Pieces, public for their tests.
    static QByteArray encodeHeaderText(const QString &text, int used);
    static QByteArray addressHeader(const QString &name, const QString &list);
    static QByteArray dateValue(const QDateTime &now);
    static QByteArray fileNameParameter(const QString &parameter, const QString &fileName);
};

} // namespace tarvo::mail
