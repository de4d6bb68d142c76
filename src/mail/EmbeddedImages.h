#pragma once

#include "core/services/MailMessage.h"

#include <QList>
#include <QString>

namespace tarvo::mail {

// The images of an HTML mail made to travel inside it: each <img> whose source is a file gets a
// "cid:" reference of its own and joins the list of embedded images. A source that is a web
// address (or already a "cid:" or "data:" reference) stays as it is, a tag without a source is
// passed over, and one file shown twice is embedded once.
class EmbeddedImages final {
  public:
    struct Rewritten final {
        QString html;
        QList<core::MailImage> images;
    };

    // token makes the Content-IDs unique to this mail.
    static Rewritten rewrite(const QString &html, const QString &token);
};

} // namespace tarvo::mail
