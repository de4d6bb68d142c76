/*
 * Fills MailSettings from three places: the settings record's mail fields, the access services
 * when they are given, and the current user's User.ini. If SecretStore cannot open a stored
 * password, the whole read fails, so no settings come back without it.
 */
#include "mail/MailSettings.h"

#include "core/services/AccessServices.h"
#include "core/startup/SettingsValues.h"
#include "core/usersettings/UserIni.h"
#include "core/usersettings/UserSettingsValues.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/Text.h"
#include "platform/secrets/SecretStore.h"

#include <algorithm>

namespace tarvo::mail {

Result<MailSettings> MailSettings::read(const core::SettingsValues &values, core::AccessServices *access)
{
    MailSettings s;
    s.transport = values.emailType();
    s.smtp.host = Text::clip(values.emailServer()).trimmed();
    // A port of 0 or below falls back to 25. Security is clamped to 0..3, so a stored 7 reads as
    // 3.
    s.smtp.port = quint16(values.emailServerPort() > 0 ? values.emailServerPort() : 25);
    s.smtp.security = SmtpSecurity(std::clamp(values.emailSecurity(), 0, 3));
    s.smtp.user = Text::clip(values.emailAuthUser());
    const QString stored = values.emailAuthPassword();
    if (!stored.isEmpty()) {
        auto password = SecretStore().open(stored);
        if (!password)
            return password.error();
        s.smtp.password = *password;
    }
    if (access) {
        s.from = Text::clip(access->getValue(QStringLiteral("BEN:EMAIL"))).trimmed();
        s.sendBy = access->mak().left(3);
        s.masterLogin = access->getValue(QStringLiteral("IS_MASTER")).trimmed() == QLatin1String("1");
    }
    const core::UserSettingsValues user = core::UserSettingsValues::read(IniFile(core::currentUserIniPath()));
    if (user.emailProfile == 2)
        s.account = user.profile.trimmed();
    return s;
}

} // namespace tarvo::mail
