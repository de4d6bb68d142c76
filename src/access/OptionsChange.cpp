/*
 * Saves the single options row. A newly typed master password is hashed first, and a change of the
 * master password or master code gets a stamp of when and by whom. The row is then copied into the
 * session, and the master's sealed copy of the administrator key is resealed under the new
 * password.
 */
#include "access/OptionsChange.h"

#include "access/AccessSession.h"
#include "access/AdminKeyring.h"
#include "access/DayClock.h"
#include "access/PasswordChanger.h"
#include "access/PasswordHash.h"
#include "platform/runtime/Text.h"

namespace tarvo::access {

Result<OptionsRecord> OptionsChange::save(AccessRepository &repository,
                                          const std::optional<OptionsRecord> &before, OptionsRecord edited,
                                          const QString &newMasterPassword)
{
    // Every save targets the row with id 1, whatever id the caller passed.
    edited.id = 1;
    edited.masterMak = Text::clip(edited.masterMak);
    const QString password = clippedPassword(newMasterPassword);
    if (!password.isEmpty()) {
        auto hash = PasswordHash::hash(password);
        if (!hash)
            return hash.error();
        edited.masterPassword = *hash;
    }
    // Only an edit of an existing row is stamped, and clipping decides what counts as a change:
    // "ADMIN  " against a stored "ADMIN" is no change.
    if (before && (!password.isEmpty() || edited.masterMak != Text::clip(before->masterMak))) {
        edited.masterChangeDate = DayClock::today();
        edited.masterChangeTime = DayClock::now();
        edited.masterChangeMak = AccessSession::state().mak;
    }
    if (auto saved = repository.saveOptions(edited); !saved)
        return saved.error();
    AccessSession::change([&](SessionState &s) { s.options = edited; });
    if (!password.isEmpty())
        if (auto resealed = AdminKeyring::passwordChanged(
                AccessSession::state().pfad, AdminKeyring::masterHolder(), std::nullopt, password);
            !resealed)
            return resealed.error();
    return edited;
}

} // namespace tarvo::access
