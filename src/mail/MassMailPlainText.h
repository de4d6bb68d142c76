#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo::mail {

// The plain alternative of a mass e-mail's HTML, read from its template once per run instead of
// from every recipient's filled HTML: each placeholder of the template stands in the template's
// lines as a mark, and a recipient's text is those lines with the recipient's values put in. It
// gives what the filled HTML's own conversion gives; where a value could read differently inside
// the document (line breaks, invisible or special characters, an empty value), it gives nothing
// and that mail's HTML is converted whole.
class MassMailPlainText final {
  public:
    MassMailPlainText() = default;
    // html: the template's text as it is filled.
    explicit MassMailPlainText(const QString &html);

    bool usable() const { return m_usable; }
    // The template's placeholders, one a line, to be filled as plain text for each recipient.
    const QString &placeholders() const { return m_placeholders; }
    // The plain text of one recipient's mail from its filled placeholders(); nothing when only
    // converting the mail's HTML can tell.
    std::optional<QString> of(const QString &filledPlaceholders) const;

  private:
    bool m_usable = false;
    QStringList m_written; // each placeholder as the template writes it, in the order of its mark
    QString m_placeholders;
    QStringList m_lines; // the template's lines with a mark for each placeholder
};

} // namespace tarvo::mail
