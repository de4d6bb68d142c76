#pragma once

#include "access/AccessRepository.h"
#include "platform/runtime/Result.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>

namespace tarvo::access {

// The administrator's signing key of a data folder, which no reader of the folder may use: every
// administrator (and the master access) holds a copy sealed under their own password, and a
// login opens that copy for its process alone. An administrator without a copy (made one
// without a password typed, or whose password was set where the key was not at hand) leaves a
// request, a box key of their own sealed under their password; the next administrator's login
// that opens the key answers it with the key sealed to that box, and their next login turns the
// answer into a copy.
class AdminKeyring final {
  public:
    // The names under which copies are kept: the master access, or a user by code (any case).
    static QString masterHolder();
    static QString userHolder(const QString &code);

    // An administrator's login with a checked, non-empty password: opens the holder's copy (or the
    // answer to its request) and holds the key for this process. A key left in the clear by an
    // older version is sealed for the holder and erased in the same transaction; a folder whose
    // public key nobody holds a copy of gets a new key pair. The requests of the administrators
    // and the master access in the store are answered.
    static Result<void> unlock(const QString &dataFolder, const QString &holder, const QString &password,
                               AccessRepository &repository);

    // The key this process's administrator login opened (the 64-byte secret key); empty when none.
    static QByteArray held();
    // Why the last login holds no key; empty when it does or tried nothing.
    static QString problem();
    // Wipes the held key (a new login, the library's unload).
    static void forget();

    // The holder's password is now newPassword. The copy is sealed again when it opens with the
    // old password (the holder changed it) or when this process holds the key (an administrator
    // set it); else the copy is deleted, since the new password could not open it.
    static Result<void> passwordChanged(const QString &dataFolder, const QString &holder,
                                        const std::optional<QString> &oldPassword,
                                        const QString &newPassword);
    // A user saved in the user form: a renamed holder keeps its copy under the new code, one that is
    // no administrator any more loses it. `newPassword` is empty when the form set none.
    static Result<void> userSaved(const QString &dataFolder, const QString &oldCode, const QString &code,
                                  bool admin, const QString &newPassword);
    // The holder's copy, request and answer are deleted.
    static Result<void> revoke(const QString &dataFolder, const QString &holder);
};

} // namespace tarvo::access
