/*
 * Keeps the folder's administrator signing key in NetKeysStore rows, each edit inside one
 * NetKeysStore::update callback: the admin row holds the public key in hex before any ':', copy:
 * rows the secret sealed under a holder's password, request: rows a box key pair, and grant: rows
 * the secret sealed to that box. unlock opens whatever it can, seals a copy, answers waiting
 * requests and keeps the key in a mutex-guarded process-wide holder. passwordChanged, userSaved
 * and revoke reseal, move or drop a holder's rows.
 */
#include "access/AdminKeyring.h"

#include "access/NetKeysStore.h"
#include "access/PasswordHash.h"
#include "platform/secrets/PasswordSeal.h"

#include <QMutex>

#include <sodium.h>

namespace tarvo::access {

namespace {

using Rows = NetKeysStore::Rows;

const QString kCopy = QStringLiteral("copy:");
const QString kRequest = QStringLiteral("request:");
const QString kAnswer = QStringLiteral("grant:");

// The process's key and the reason none is held, read and replaced only under their own mutex.
struct Held {
    QMutex mutex;
    QByteArray key;
    QString problem;
};

Held &heldState()
{
    static Held h;
    return h;
}

void wipe(QByteArray &bytes)
{
    // sodium_memzero is not removed by the optimiser the way a plain fill may be, so the secret
    // does not linger before the buffer is released.
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

PasswordSeal::Cost sealCost()
{
    // Seals follow PasswordHash's cost switch, so hashing and sealing run at the same cost level.
    return PasswordHash::minimumCost() ? PasswordSeal::Cost::Minimum : PasswordSeal::Cost::Interactive;
}

QByteArray publicKey(const Rows &rows)
{
    const auto admin = rows.find(NetKeysStore::AdminRow);
    // A missing admin row gives an empty array, which belongs rejects on size.
    return admin == rows.end() ? QByteArray()
                               : QByteArray::fromHex(admin->second.section(u':', 0, 0).toLatin1());
}

// Whether secret is the secret half of the folder's public key.
bool belongs(const QByteArray &secret, const Rows &rows)
{
    const QByteArray pub = publicKey(rows);
    // Sizes are checked first: the derivation reads a full-length secret, and a public key of
    // another length can never match.
    if (secret.size() != crypto_sign_SECRETKEYBYTES || pub.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    unsigned char derived[crypto_sign_PUBLICKEYBYTES];
    // An ed25519 secret key carries its public half; it is extracted and compared in constant
    // time.
    crypto_sign_ed25519_sk_to_pk(derived, reinterpret_cast<const unsigned char *>(secret.constData()));
    return sodium_memcmp(derived, pub.constData(), sizeof derived) == 0;
}

// The key sealed under password in row name, when it opens and belongs to the folder.
QByteArray openCopy(const Rows &rows, const QString &name, const QString &password)
{
    const auto row = rows.find(name);
    if (row == rows.end())
        return {};
    auto opened = PasswordSeal::open(row->second, password);
    if (!opened)
        return {};
    QByteArray key = std::move(opened.value());
    // A seal that opens but holds a key of another pair, e.g. one replaced since, yields empty, as
    // do a missing row and a wrong password.
    if (!belongs(key, rows))
        wipe(key);
    return key;
}

Result<void> sealCopy(Rows &rows, const QString &holder, const QByteArray &key, const QString &password)
{
    auto sealed = PasswordSeal::seal(key, password, sealCost());
    if (!sealed)
        return sealed.error();
    // Once the holder has a copy, its request and answer are no longer needed.
    rows[kCopy + holder] = *sealed;
    rows.erase(kRequest + holder);
    rows.erase(kAnswer + holder);
    return {};
}

void dropHolder(Rows &rows, const QString &holder)
{
    for (const QString &kind : {kCopy, kRequest, kAnswer})
        rows.erase(kind + holder);
}

// A request row is "<box public key, hex>|<box secret key sealed under the holder's password>".
Result<void> makeRequest(Rows &rows, const QString &holder, const QString &password)
{
    unsigned char pub[crypto_box_PUBLICKEYBYTES];
    // The box secret is sealed under the holder's password, so only their later login can open an
    // answer; the public half stays in hex for answerers.
    QByteArray secret(crypto_box_SECRETKEYBYTES, '\0');
    crypto_box_keypair(pub, reinterpret_cast<unsigned char *>(secret.data()));
    auto sealed = PasswordSeal::seal(secret, password, sealCost());
    wipe(secret);
    if (!sealed)
        return sealed.error();
    rows[kRequest + holder] =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(pub), sizeof pub).toHex()) + u'|' +
        *sealed;
    // An older answer was sealed to the previous box key and could no longer open.
    rows.erase(kAnswer + holder);
    return {};
}

// The key that another administrator's process sealed to the holder's request, when both open.
QByteArray openAnswer(const Rows &rows, const QString &holder, const QString &password)
{
    const auto request = rows.find(kRequest + holder);
    const auto answer = rows.find(kAnswer + holder);
    if (request == rows.end() || answer == rows.end())
        return {};
    const QByteArray pub = QByteArray::fromHex(request->second.section(u'|', 0, 0).toLatin1());
    auto secret = PasswordSeal::open(request->second.section(u'|', 1), password);
    const QByteArray box = QByteArray::fromBase64(answer->second.toLatin1());
    // Every part must open and have its exact size: the answer must be precisely a sealed box
    // around one signing secret.
    if (!secret || secret->size() != crypto_box_SECRETKEYBYTES || pub.size() != crypto_box_PUBLICKEYBYTES ||
        box.size() != qsizetype(crypto_box_SEALBYTES + crypto_sign_SECRETKEYBYTES))
        return {};
    QByteArray key(crypto_sign_SECRETKEYBYTES, '\0');
    const int failed = crypto_box_seal_open(reinterpret_cast<unsigned char *>(key.data()),
                                            reinterpret_cast<const unsigned char *>(box.constData()),
                                            static_cast<unsigned long long>(box.size()),
                                            reinterpret_cast<const unsigned char *>(pub.constData()),
                                            reinterpret_cast<const unsigned char *>(secret->constData()));
    wipe(secret.value());
    // A box that fails to open, or one holding a key of another pair, leaves key empty after
    // wiping.
    if (failed != 0 || !belongs(key, rows))
        wipe(key);
    return key;
}

// Seals the key to every administrator's open request; requests of anybody else stay unanswered.
void answerRequests(Rows &rows, const QByteArray &key, const QSet<QString> &admins)
{
    QStringList waiting;
    // Only requests of holders in admins that have no answer yet are collected.
    for (const auto &[name, value] : rows)
        if (name.startsWith(kRequest) && !rows.count(kAnswer + name.mid(kRequest.size())) &&
            admins.contains(name.mid(kRequest.size())))
            waiting << name.mid(kRequest.size());
    for (const QString &holder : std::as_const(waiting)) {
        const QByteArray pub = QByteArray::fromHex(rows[kRequest + holder].section(u'|', 0, 0).toLatin1());
        // A malformed box key is skipped, leaving that request unanswered.
        if (pub.size() != crypto_box_PUBLICKEYBYTES)
            continue;
        QByteArray box(crypto_box_SEALBYTES + key.size(), '\0');
        crypto_box_seal(reinterpret_cast<unsigned char *>(box.data()),
                        reinterpret_cast<const unsigned char *>(key.constData()),
                        static_cast<unsigned long long>(key.size()),
                        reinterpret_cast<const unsigned char *>(pub.constData()));
        // Stored as base64, the form openAnswer decodes.
        rows[kAnswer + holder] = QString::fromLatin1(box.toBase64());
    }
}

bool anyCopy(const Rows &rows)
{
    for (const auto &[name, value] : rows)
        if (name.startsWith(kCopy) || name.startsWith(kAnswer))
            return true;
    return false;
}

// A new key pair: its public half replaces the folder's, and every copy of the old key goes.
QByteArray replacePair(Rows &rows)
{
    QByteArray pub(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secret(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(pub.data()),
                        reinterpret_cast<unsigned char *>(secret.data()));
    for (auto it = rows.begin(); it != rows.end();)
        it = it->first.startsWith(kCopy) || it->first.startsWith(kAnswer) ? rows.erase(it) : std::next(it);
    rows[NetKeysStore::AdminRow] = QString::fromLatin1(pub.toHex());
    return secret;
}

void hold(QByteArray key, const QString &problem)
{
    Held &h = heldState();
    QMutexLocker lock(&h.mutex);
    // The previous key is zeroed before it is replaced.
    wipe(h.key);
    h.key = std::move(key);
    h.problem = problem;
}

} // namespace

QString AdminKeyring::masterHolder()
{
    return QStringLiteral("master");
}

QString AdminKeyring::userHolder(const QString &code)
{
    // Trimming and case folding make " Ab" and "ab" one holder.
    return QStringLiteral("user:") + code.trimmed().toCaseFolded();
}

Result<void> AdminKeyring::unlock(const QString &dataFolder, const QString &holder, const QString &password,
                                  AccessRepository &repository)
{
    // A key held from an earlier login is wiped first, so a failure below leaves none held.
    forget();
    auto users = repository.users();
    if (!users)
        return users.error();
    QSet<QString> admins{masterHolder()};
    // Users with typ 3 join the master access as the holders whose requests get answered.
    for (const auto &u : *users)
        if (u.typ == 3)
            admins << userHolder(u.mak);
    QByteArray key;
    auto done = NetKeysStore::update(dataFolder, [&](Rows &rows) -> Result<void> {
        const auto admin = rows.find(NetKeysStore::AdminRow);
        if (admin != rows.end() && admin->second.contains(u':')) {
            // Left in the clear by an older version: this login seals it and takes it off the disk.
            key = QByteArray::fromHex(admin->second.section(u':', 1, 1).toLatin1());
            // Only the public half stays in the row; the extracted secret becomes this holder's
            // sealed copy below, because ownCopyOpens stays false.
            admin->second = admin->second.section(u':', 0, 0);
            if (!belongs(key, rows))
                wipe(key);
        }
        if (key.isEmpty())
            key = openCopy(rows, kCopy + holder, password);
        // A key from the holder's own copy is not resealed; one from the clear row, an answer or a
        // new pair is.
        const bool ownCopyOpens = !key.isEmpty();
        if (key.isEmpty())
            key = openAnswer(rows, holder, password);
        // A new pair is made only when the folder has no valid public key or no copy or answer of
        // it anywhere, since then no login could ever open or answer one.
        if (key.isEmpty() && (publicKey(rows).size() != crypto_sign_PUBLICKEYBYTES || !anyCopy(rows)))
            key = replacePair(rows);
        if (key.isEmpty()) {
            // What the holder had does not open (a password set where the key was not at hand,
            // or an answer for a key replaced since): the request waits for a fresh answer.
            const auto request = rows.find(kRequest + holder);
            // A request that still opens with this password is kept so an answer to its box can
            // still arrive; otherwise a fresh request replaces it, and the copy and answer that
            // failed to open are dropped.
            const bool requestOpens =
                request != rows.end() && PasswordSeal::open(request->second.section(u'|', 1), password).ok();
            rows.erase(kCopy + holder);
            rows.erase(kAnswer + holder);
            return requestOpens ? Result<void>() : makeRequest(rows, holder, password);
        }
        if (!ownCopyOpens)
            if (auto sealed = sealCopy(rows, holder, key, password); !sealed)
                return sealed;
        // Every login that opens the key answers the waiting administrators, e.g. one made without
        // a password gets the key at their next login after this one.
        answerRequests(rows, key, admins);
        return {};
    });
    // A failed transaction holds no key and makes its error text the problem.
    if (!done) {
        wipe(key);
        hold({}, done.error().message);
        return done;
    }
    // Success without a key means a request is waiting; the message saying so becomes problem().
    const QString waiting =
        key.isEmpty()
            ? QStringLiteral("Ihr Schlüssel für Programm-Wartungen wurde angefordert.|Sobald sich ein "
                             "anderer Administrator angemeldet hat, erhalten Sie ihn bei Ihrer nächsten "
                             "Anmeldung.")
            : QString();
    hold(std::move(key), waiting);
    return {};
}

QByteArray AdminKeyring::held()
{
    Held &h = heldState();
    QMutexLocker lock(&h.mutex);
    return h.key;
}

QString AdminKeyring::problem()
{
    Held &h = heldState();
    QMutexLocker lock(&h.mutex);
    return h.problem;
}

void AdminKeyring::forget()
{
    hold({}, {});
}

Result<void> AdminKeyring::passwordChanged(const QString &dataFolder, const QString &holder,
                                           const std::optional<QString> &oldPassword,
                                           const QString &newPassword)
{
    // Read before the transaction: the key this process holds lets an administrator reseal another
    // holder's copy without their old password.
    const QByteArray mine = held();
    return NetKeysStore::update(dataFolder, [&](Rows &rows) -> Result<void> {
        QByteArray key = oldPassword ? openCopy(rows, kCopy + holder, *oldPassword) : QByteArray();
        // The held key is used only if it belongs to the folder's current public key.
        if (key.isEmpty() && belongs(mine, rows))
            key = mine;
        // An empty new password seals nothing and falls through to dropping the holder's rows.
        if (!key.isEmpty() && !newPassword.isEmpty()) {
            auto sealed = sealCopy(rows, holder, key, newPassword);
            wipe(key);
            return sealed;
        }
        const auto request = rows.find(kRequest + holder);
        auto boxSecret = oldPassword && request != rows.end()
                             ? PasswordSeal::open(request->second.section(u'|', 1), *oldPassword)
                             : Result<QByteArray>(makeError(PasswordSeal::ErrorCannotOpen, {}));
        const QString boxPublic = request != rows.end() ? request->second.section(u'|', 0, 0) : QString();
        const QString answer = rows.count(kAnswer + holder) ? rows[kAnswer + holder] : QString();
        // All of the holder's rows go first; only a request whose box secret opened with the old
        // password is written back, resealed, with its answer.
        dropHolder(rows, holder);
        if (!boxSecret || newPassword.isEmpty())
            return {};
        // The request keeps its box key, so that an answer already given still opens.
        auto resealed = PasswordSeal::seal(*boxSecret, newPassword, sealCost());
        wipe(boxSecret.value());
        if (!resealed)
            return resealed.error();
        rows[kRequest + holder] = boxPublic + u'|' + *resealed;
        if (!answer.isEmpty())
            rows[kAnswer + holder] = answer;
        return {};
    });
}

Result<void> AdminKeyring::userSaved(const QString &dataFolder, const QString &oldCode, const QString &code,
                                     bool admin, const QString &newPassword)
{
    // An empty old code keeps the code, so before equals after and no row moves.
    const QString before = userHolder(oldCode.isEmpty() ? code : oldCode);
    const QString after = userHolder(code);
    auto moved = NetKeysStore::update(dataFolder, [&](Rows &rows) -> Result<void> {
        for (const QString &kind : {kCopy, kRequest, kAnswer}) {
            const auto row = rows.find(kind + before);
            if (row == rows.end() || before == after)
                continue;
            const QString value = row->second;
            rows.erase(row);
            // A holder that is no longer an administrator loses rows under both codes: moved rows
            // are erased without being written, and dropHolder clears the new code.
            if (admin)
                rows[kind + after] = value;
        }
        if (!admin)
            dropHolder(rows, after);
        return {};
    });
    if (!moved || !admin || newPassword.isEmpty())
        return moved;
    // A new password is applied as if set by someone else, with no old password, so the copy is
    // resealed only when this process holds the key.
    return passwordChanged(dataFolder, after, std::nullopt, newPassword);
}

Result<void> AdminKeyring::revoke(const QString &dataFolder, const QString &holder)
{
    return NetKeysStore::update(dataFolder, [&](Rows &rows) -> Result<void> {
        dropHolder(rows, holder);
        return {};
    });
}

} // namespace tarvo::access
