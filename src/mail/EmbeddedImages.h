#pragma once

#include "core/services/MailMessage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo::mail {

// The images of an HTML mail made to travel inside it: each <img> whose source names a picture
// file gets a "cid:" reference of its own and joins the list of embedded images, with the bytes
// read and checked once. Only a regular file (after every link is followed) that reads as a
// picture by its content travels, and of it only the picture (not what the file holds after it), whatever
// path, link or "file:" address names it: a source that names anything else keeps its reference, is not
// embedded, and is listed as left out. A web address (or a "cid:" or "data:" reference) stays as it is, a tag
// without a source is passed over, and one file shown twice is embedded once.
class EmbeddedImages final {
  public:
    // Larger files are not embedded: a mail is no way to ship them.
    static constexpr qint64 MaxBytes = 10 * 1024 * 1024;

    struct Rewritten final {
        QString html;
        QList<core::MailImage> images;
        QStringList leftOut; // the sources as written that name a file but no picture, or one too large
    };

    // token makes the Content-IDs unique to this mail.
    static Rewritten rewrite(const QString &html, const QString &token);
    // The picture a path names, when it may travel: its name, bytes and MIME type.
    static std::optional<core::MailImage> picture(const QString &path);
    // What the user reads about the pictures left out, the ones too large apart; empty when none were.
    static QString leftOutNote(const QStringList &leftOut);
};

} // namespace tarvo::mail
