/*
 * Hashes and checks passwords in libsodium's Argon2id string format. Both start the library once,
 * and a process-wide flag lets tests pick the minimum cost.
 */
#include "access/PasswordHash.h"

#include <atomic>
#include <sodium.h>

namespace tarvo::access {

namespace {

std::atomic<bool> g_minimumCost{false};

bool initialised()
{
    // A function-local static runs sodium_init once per process, even with several threads; a
    // result of 1 (already started) counts as success.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

} // namespace

void PasswordHash::useMinimumCostForTests()
{
    g_minimumCost = true;
}

bool PasswordHash::minimumCost()
{
    return g_minimumCost;
}

Result<QString> PasswordHash::hash(const QString &password)
{
    if (!initialised())
        return makeError(-1, QStringLiteral("The password library could not be started."));
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Read once, so both limits use the same cost even if the flag changes meanwhile.
    const bool cheap = g_minimumCost;
    const int rc =
        crypto_pwhash_str_alg(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                              cheap ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              cheap ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13);
    if (rc != 0)
        return makeError(-1, QStringLiteral("Out of memory while protecting the password."));
    return QString::fromLatin1(out);
}

bool PasswordHash::verify(const QString &storedHash, const QString &password)
{
    if (storedHash.isEmpty() || !initialised())
        return false;
    const QByteArray stored = storedHash.toLatin1();
    // The library reads a NUL-terminated string, so a stored text that leaves no room for the
    // terminator in the zeroed buffer is rejected rather than cut short.
    if (stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    char buffer[crypto_pwhash_STRBYTES] = {};
    memcpy(buffer, stored.constData(), size_t(stored.size()));
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(buffer, utf8.constData(), static_cast<unsigned long long>(utf8.size())) ==
           0;
}

} // namespace tarvo::access
