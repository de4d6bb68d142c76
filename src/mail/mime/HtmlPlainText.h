#pragma once

#include <QString>

namespace tarvo::mail {

// The text of an HTML mail for readers that show no HTML: what the HTML says, with its paragraphs
// and line breaks as lines and its entities decoded. It is the plain alternative of every HTML
// mail, so that such a reader never shows an empty mail.
class HtmlPlainText final {
  public:
    static QString of(const QString &html);
};

} // namespace tarvo::mail
