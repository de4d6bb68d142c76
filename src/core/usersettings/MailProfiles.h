#pragma once

#include <QString>
#include <QStringList>

namespace tarvo::core {

// The mail profiles a user may choose: the accounts of msmtp, which serves as the system's
// sendmail command that mail without SMTP settings goes through.
class MailProfiles final {
  public:
    // The account names of the user's msmtp configuration ($XDG_CONFIG_HOME/msmtp/config, else
    // ~/.msmtprc) in the order they are written; empty when there is none.
    static QStringList available();
    // The account names of one configuration text ("account NAME", "account NAME : BASE"); the
    // alias "account default : NAME" names no account of its own.
    static QStringList accountsIn(const QString &configuration);
};

} // namespace tarvo::core
