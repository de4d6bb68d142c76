/*
 * Applies a password change for one user or for the master access. change checks the old password
 * against the stored hash, the minimum length and the second entry. changeUser or changeMaster
 * then writes the new hash, and resealAdminKey moves the sealed administrator key over to the new
 * password. Every refusal goes through refuse, which records the field to focus and whether to
 * clear the new password, for the dialog to read afterwards. Messages are shown from here, not
 * returned.
 */
#include "access/PasswordChanger.h"

#include "access/AccessMessages.h"
#include "access/AccessSession.h"
#include "access/AdminKeyring.h"
#include "access/DayClock.h"
#include "access/PasswordHash.h"
#include "access/PasswordHistory.h"
#include "platform/runtime/Text.h"

namespace tarvo::access {

QString clippedPassword(const QString &typed)
{
    return Text::clip(typed);
}

PasswordChanger::PasswordChanger(QString userCode, bool master)
    : m_code(std::move(userCode)), m_master(master)
{
}

// Returns Refused, so callers can return its result directly.
PasswordChanger::Outcome PasswordChanger::refuse(Field focus, bool clearNew)
{
    m_focus = focus;
    m_clearNew = clearNew;
    return Outcome::Refused;
}

bool PasswordChanger::mayChange()
{
    if (m_master)
        return true;
    // A failed read and a missing user both fall through to the permission message.
    auto user = AccessSession::repository()->user(m_code);
    if (user && user->has_value() && (*user)->passwortAendern)
        return true;
    AccessMessages::refuse({QStringLiteral("Sie besitzen nicht die Berechtigung Ihr Passwort zu ändern!")});
    return false;
}

PasswordChanger::Outcome PasswordChanger::change(const QString &oldPassword, const QString &newPassword,
                                                 const std::function<QString()> &verifyAgain)
{
    // Reset on each call so that an earlier refusal does not carry over into this one.
    m_focus = Field::None;
    m_clearNew = false;
    auto repository = AccessSession::repository();
    const QString oldTyped = clippedPassword(oldPassword);
    const QString newTyped = clippedPassword(newPassword);

    QString storedHash;
    if (m_master) {
        auto options = repository->options();
        storedHash = options && options->has_value() ? (*options)->masterPassword : QString();
    } else {
        auto user = repository->user(m_code);
        storedHash = user && user->has_value() ? (*user)->passwort : QString();
    }
    // An empty stored hash never verifies, so an account without a hash is refused here as having
    // a wrong old password.
    if (!PasswordHash::verify(storedHash, oldTyped)) {
        AccessMessages::refuse({QStringLiteral("Ihr altes Passwort ist falsch!")});
        return refuse(Field::OldPassword, false);
    }
    const auto options = AccessSession::state().options;
    // Counted after clipping: with a minimum of 6, "abc   " has length 3 and is refused.
    if (newTyped.size() < options.minPasswordLen) {
        AccessMessages::notice({QStringLiteral("Die minimale Passwort-Länge beträgt"), QStringLiteral(" "),
                                QString::number(options.minPasswordLen), QStringLiteral(" "),
                                QStringLiteral("Zeichen.")});
        return refuse(Field::NewPassword, false);
    }
    // A missing callback counts as a cancelled second entry, and an empty answer only matches an
    // empty new password.
    if (clippedPassword(verifyAgain ? verifyAgain() : QString()) != newTyped) {
        AccessMessages::inform({QStringLiteral("Passwort wurde nicht geändert!")});
        return refuse(Field::NewPassword, true);
    }
    const Outcome outcome = m_master ? changeMaster(newTyped) : changeUser(newTyped);
    // The key is resealed only after the new hash is stored.
    if (outcome == Outcome::Changed)
        resealAdminKey(oldTyped, newTyped);
    return outcome;
}

void PasswordChanger::resealAdminKey(const QString &oldPassword, const QString &newPassword) const
{
    QString holder = AdminKeyring::masterHolder();
    if (!m_master) {
        auto user = AccessSession::repository()->user(m_code);
        // Only a user of typ 3 holds a sealed copy; for anyone else, or for a user who cannot be
        // read, nothing is resealed.
        if (!user || !user->has_value() || (*user)->typ != 3)
            return;
        holder = AdminKeyring::userHolder((*user)->mak);
    }
    // The password is changed already; a copy that could not be sealed again is told, not hidden.
    // Whoever knew the old password is the holder: the key opens for this process with the new one
    // (a forced change at the login opens it here, since the expired password opens nothing).
    const QString folder = AccessSession::state().pfad;
    auto resealed = AdminKeyring::passwordChanged(folder, holder, oldPassword, newPassword);
    // An empty new password is never used to unlock.
    if (resealed && !newPassword.isEmpty())
        resealed = AdminKeyring::unlock(folder, holder, newPassword, *AccessSession::repository());
    if (!resealed)
        AccessMessages::error(resealed.error());
}

PasswordChanger::Outcome PasswordChanger::changeUser(const QString &newPassword)
{
    auto repository = AccessSession::repository();
    // noPassword is how many past passwords the history keeps; 0 turns the reuse check off, and an
    // empty new password is never checked.
    const int keep = AccessSession::state().options.noPassword;
    if (keep > 0 && !newPassword.isEmpty()) {
        auto used = PasswordHistory::usedBefore(*repository, m_code, newPassword);
        if (!used) {
            AccessMessages::error(used.error());
            // A history that cannot be read refuses the change without clearing the typed
            // password.
            return refuse(Field::NewPassword, false);
        }
        if (*used) {
            AccessMessages::refuse(
                {QStringLiteral("Ihr gewünschtes Passwort haben Sie bereits verwendet!|Bitte "
                                "wählen Sie ein anderes.")});
            return refuse(Field::NewPassword, true);
        }
    }
    auto hash = PasswordHash::hash(newPassword);
    Result<void> saved = hash ? Result<void>() : Result<void>(hash.error());
    if (saved) {
        // The user is read again inside the transaction, so the history entry is recorded under
        // the code stored now, and a user deleted meanwhile yields error 35.
        saved = repository->transaction([&]() -> Result<void> {
            auto user = repository->user(m_code);
            if (!user)
                return user.error();
            if (!user->has_value())
                return makeError(35, QStringLiteral("Record not found"));
            const UserRecord &record = **user;
            if (!newPassword.isEmpty())
                if (auto recorded = PasswordHistory::record(*repository, record.mak, newPassword, keep);
                    !recorded)
                    return recorded;
            // The password alone is written, so that what an administrator changed in the user
            // meanwhile stays.
            return repository->setPassword(m_code, *hash);
        });
    }
    if (!saved) {
        AccessMessages::error(saved.error());
        return refuse(Field::NewPassword, false);
    }
    AccessMessages::notice({QStringLiteral("Ihr Passwort wurde geändert.")});
    return Outcome::Changed;
}

PasswordChanger::Outcome PasswordChanger::changeMaster(const QString &newPassword)
{
    auto repository = AccessSession::repository();
    auto hash = PasswordHash::hash(newPassword);
    Result<void> saved = hash ? Result<void>() : Result<void>(hash.error());
    OptionsRecord options;
    if (saved) {
        auto current = repository->options();
        if (!current)
            saved = current.error();
        else {
            // Starts from the stored row, or from the session's options when no row is stored yet,
            // so only the password fields and the change stamp differ.
            options = current->value_or(AccessSession::state().options);
            options.masterPassword = *hash;
            options.masterAbgelaufen = 0;
            options.masterChangeDate = DayClock::today();
            options.masterChangeTime = DayClock::now();
            options.masterChangeMak = AccessSession::state().mak;
            saved = repository->saveOptions(options);
        }
    }
    if (!saved) {
        AccessMessages::error(saved.error());
        return refuse(Field::NewPassword, false);
    }
    // The session takes the new options only after the write succeeded, so a failed save leaves
    // the session as it was.
    AccessSession::change([&](SessionState &s) { s.options = options; });
    AccessMessages::notice({QStringLiteral("Ihr Passwort wurde geändert.")});
    return Outcome::Changed;
}

} // namespace tarvo::access
