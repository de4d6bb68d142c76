#include "mail/MailSettings.h"

#include "core/services/AccessServices.h"
#include "core/startup/SettingsValues.h"
#include "platform/runtime/Text.h"
#include "platform/secrets/SecretStore.h"

#include <algorithm>

namespace tarvo::mail {

Result<MailSettings> MailSettings::read(const core::SettingsValues &values, core::AccessServices *access)
{
    MailSettings s;
    s.transport = values.emailType();
    s.smtp.host = Text::clip(values.emailServer()).trimmed();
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
    }
    return s;
}

} // namespace tarvo::mail
