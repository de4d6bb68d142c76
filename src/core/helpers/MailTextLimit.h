#pragma once

#include <QString>

namespace tarvo::core {

// Whether a mail text fits the field that keeps it. A text is stored whole or not at all: cutting
// an HTML text to a field's width would leave a broken document.
class MailTextLimit final {
  public:
    // The message that refuses a text of that many characters for a field of that capacity; empty
    // when it fits.
    static QString refusal(qsizetype length, qsizetype capacity);
};

} // namespace tarvo::core
