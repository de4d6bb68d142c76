/*
 * Seals bytes under a password and opens them again. seal derives a secretbox key from the
 * password and a fresh random salt with Argon2id, encrypts into one buffer laid out as salt,
 * nonce, then MAC and ciphertext, and writes the cost numbers beside its base64. open reads that
 * text back, rejects costs the library would not accept, derives the same key and opens the box.
 * Both report a library error when sodium cannot start.
 */
#include "platform/secrets/PasswordSeal.h"

#include <QStringList>

#include <sodium.h>

namespace tarvo {

namespace {

const QString kSealPrefix = QStringLiteral("tarvo-pwseal:1:");

bool sealLibraryReady()
{
    // The static local runs sodium_init once, even with several threads calling, and keeps its
    // answer, so a failed start is reported on every later call.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

Error libraryError()
{
    return makeError(PasswordSeal::ErrorCryptoLibrary,
                     QStringLiteral("The encryption library could not be started."));
}

Error cannotOpen()
{
    return makeError(PasswordSeal::ErrorCannotOpen,
                     QStringLiteral("The sealed key cannot be opened with this password."));
}

// The box key of a password and salt; false when the library refuses the cost or runs out of memory.
bool deriveKey(unsigned char (&key)[crypto_secretbox_KEYBYTES], const QString &password,
               const unsigned char *salt, unsigned long long ops, size_t memory)
{
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash(key, sizeof key, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                         salt, ops, memory, crypto_pwhash_ALG_ARGON2ID13) == 0;
}

} // namespace

Result<QString> PasswordSeal::seal(const QByteArray &plain, const QString &password, Cost cost)
{
    if (!sealLibraryReady())
        return libraryError();
    const bool cheap = cost == Cost::Minimum;
    const unsigned long long ops = cheap ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t memory = cheap ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    constexpr qsizetype head = crypto_pwhash_SALTBYTES + crypto_secretbox_NONCEBYTES;
    // One buffer holds everything. With libsodium's 16-byte salt, 24-byte nonce and 16-byte MAC,
    // 10 plain bytes give 16 + 24 + 16 + 10 = 66 bytes.
    QByteArray out(head + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *salt = reinterpret_cast<unsigned char *>(out.data());
    auto *nonce = salt + crypto_pwhash_SALTBYTES;
    // A fresh salt and nonce on each call mean two seals of the same bytes under one password
    // never match.
    randombytes_buf(salt, crypto_pwhash_SALTBYTES);
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!deriveKey(key, password, salt, ops, memory))
        return makeError(ErrorCryptoLibrary, QStringLiteral("Out of memory while protecting the key."));
    // The box is written just past the nonce, in the same buffer, so one base64 run carries all
    // that open needs.
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce, key);
    // The derived key is wiped from the stack once the box is made, before anything is returned.
    sodium_memzero(key, sizeof key);
    // The ops and memory limits are written in decimal so that open derives with the same cost,
    // even if the defaults for that cost change.
    return QString(kSealPrefix + QString::number(ops) + u':' + QString::number(memory) + u':' +
                   QString::fromLatin1(out.toBase64()));
}

Result<QByteArray> PasswordSeal::open(const QString &sealed, const QString &password)
{
    if (!sealLibraryReady())
        return libraryError();
    if (!sealed.startsWith(kSealPrefix))
        return cannotOpen();
    // Base64 holds no ':', so a well-formed text splits into exactly ops, memory and the encoded
    // buffer.
    const QStringList parts = sealed.mid(kSealPrefix.size()).split(u':');
    if (parts.size() != 3)
        return cannotOpen();
    bool opsOk = false;
    bool memoryOk = false;
    const unsigned long long ops = parts[0].toULongLong(&opsOk);
    const unsigned long long memory = parts[1].toULongLong(&memoryOk);
    // A cost outside what the library accepts is a damaged text, not a reason to try.
    if (!opsOk || !memoryOk || ops < crypto_pwhash_OPSLIMIT_MIN || ops > crypto_pwhash_OPSLIMIT_SENSITIVE ||
        memory < crypto_pwhash_MEMLIMIT_MIN || memory > crypto_pwhash_MEMLIMIT_SENSITIVE)
        return cannotOpen();
    const auto decoded =
        QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray &box = decoded.decoded;
    constexpr qsizetype head = crypto_pwhash_SALTBYTES + crypto_secretbox_NONCEBYTES;
    // The buffer must hold at least the salt, the nonce and the MAC. Sealing empty bytes gives
    // exactly 56 bytes, which still passes this check.
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok ||
        box.size() < head + qsizetype(crypto_secretbox_MACBYTES))
        return cannotOpen();
    const auto *salt = reinterpret_cast<const unsigned char *>(box.constData());
    const auto *nonce = salt + crypto_pwhash_SALTBYTES;
    // The cipher size includes the MAC, so the plain size is the cipher size less 16. For the
    // 66-byte example that is 50 - 16 = 10.
    const qsizetype cipherSize = box.size() - head;
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!deriveKey(key, password, salt, ops, size_t(memory)))
        return makeError(ErrorCryptoLibrary, QStringLiteral("Out of memory while opening the key."));
    QByteArray plain(cipherSize - crypto_secretbox_MACBYTES, '\0');
    const int failed = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                                  nonce + crypto_secretbox_NONCEBYTES,
                                                  static_cast<unsigned long long>(cipherSize), nonce, key);
    sodium_memzero(key, sizeof key);
    // A wrong password and a damaged box both fail the MAC check and cannot be told apart, so both
    // give ErrorCannotOpen.
    if (failed != 0)
        return cannotOpen();
    return plain;
}

} // namespace tarvo
