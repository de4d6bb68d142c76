#pragma once

#include <QString>
#include <QStringList>

namespace tarvo::mail {

// The text of an HTML mail for readers that show no HTML: what the HTML says, with its paragraphs
// and line breaks as lines and its entities decoded. It is the plain alternative of every HTML
// mail, so that such a reader never shows an empty mail.
class HtmlPlainText final {
  public:
    static QString of(const QString &html);
    // The two halves of of(): the document's lines as Qt reads them, and those lines trimmed, with
    // one empty line at most in a row and none at the ends.
    static QStringList lines(const QString &html);
    static QString joined(const QStringList &lines);
};

} // namespace tarvo::mail
