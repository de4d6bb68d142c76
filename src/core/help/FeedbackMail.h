#pragma once

#include "core/services/MailMessage.h"

#include <QString>

namespace tarvo::core {

// The maker's addresses that About, the feedback and the key features show.
struct MakerAddresses final {
    static QString support() { return QStringLiteral("support@tarvo.example.org"); }
    static QString sales() { return QStringLiteral("sales@tarvo.example.org"); }
    static QString web() { return QStringLiteral("https://tarvo.example.org"); }
};

// The feedback a user writes to the maker's support, as a plain-text mail that says which
// version runs where.
struct FeedbackMail final {
    QString sender;
    QString text;
    QString version;
    QString programPath;
    QString dataPath;

    // The message that refuses to send (no sender address, no text); empty when it may go.
    QString refusal() const;
    MailMessage message() const;
};

} // namespace tarvo::core
