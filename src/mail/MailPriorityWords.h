#pragma once

#include <QString>
#include <QStringList>

namespace tarvo::mail {

// The priority words of rules, templates and mass e-mails as the user's language shows and stores
// them, and the colours the lists and forms draw them in (00BBGGRR).
class MailPriorityWords final {
  public:
    static constexpr int LowColour = 12632256; // light grey
    static constexpr int HighColour = 255;     // red

    // "Low", "Normal", "High", translated.
    static QStringList words();
    // The colour of a stored word: light grey for "Low", red for "High", -1 (none) for "Normal",
    // black for any other word.
    static int colourOf(const QString &word);
};

} // namespace tarvo::mail
