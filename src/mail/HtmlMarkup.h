#pragma once

#include <QString>

class QTextDocument;

namespace tarvo::mail {

// The HTML of a mail text as the user wrote it: the document's body with the user's own
// formatting, without the page head, the editor's default styles and its per-paragraph noise, so
// that what is stored and counted against a field's length is what the user typed and formatted.
class HtmlMarkup final {
  public:
    // The compact HTML of a document; loading it again gives the same document and the same text.
    static QString compact(const QTextDocument &document);
    // The style sheet a document is given before loading compact HTML, so that blocks come back
    // without the margins an HTML page would give them.
    static QString loadStyleSheet();
};

} // namespace tarvo::mail
