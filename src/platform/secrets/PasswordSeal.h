#pragma once

#include "platform/runtime/Result.h"

#include <QByteArray>
#include <QString>

namespace tarvo {

// Bytes that only the holder of a password may read: the key of the box is derived from the
// password and a random salt with Argon2id, and the cost of that derivation travels with the
// sealed text, so that opening needs nothing but the text and the password. The text is
// "tarvo-pwseal:1:<ops>:<memory>:" + base64 of salt, nonce and box; it never holds the plain bytes.
class PasswordSeal final {
  public:
    static constexpr int ErrorCannotOpen = 1; // a wrong password, or a damaged text
    static constexpr int ErrorCryptoLibrary = 2;

    enum class Cost { Interactive, Minimum };

    static Result<QString> seal(const QByteArray &plain, const QString &password, Cost cost);
    static Result<QByteArray> open(const QString &sealed, const QString &password);
};

} // namespace tarvo
