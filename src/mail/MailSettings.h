#pragma once

#include "mail/smtp/SmtpClient.h"
#include "platform/runtime/Result.h"

#include <QString>

namespace tarvo::core {
class AccessServices;
class SettingsValues;
} // namespace tarvo::core

namespace tarvo::mail {

// How mail leaves, read from the settings at the moment of sending.
struct MailSettings final {
    enum Transport { None = 0, MailCommand = 1, Smtp = 2 };

    int transport = None;
    SmtpServer smtp;
    QString from;             // the logged-in user's address
    bool masterLogin = false; // the master login: it has no user record, so no address
    QString mailCommand = QStringLiteral("/usr/sbin/sendmail"); // sendmail-compatible
    QString account; // the user's chosen mail profile: an account of msmtp
    QString sendBy;  // the first three characters of MAK
    QString mailer = QStringLiteral("Tarvo");

    // The settings record's mail fields, the sealed SMTP password opened, the sender's address
    // and code from the access system, and the mail profile the user chose in "User.ini".
    static Result<MailSettings> read(const core::SettingsValues &values, core::AccessServices *access);
};

} // namespace tarvo::mail
