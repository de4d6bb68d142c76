#pragma once

#include "platform/data/Record.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tarvo::data {
class Session;
}

namespace tarvo::mail {

// Role placeholders in the recipients of a notification rule or a report mail ("^Responsible^",
// "^Reported by^", "^AlsoResponsible^" ...) replaced by the addresses of the people who hold the
// role on the issue. Placeholders are matched exactly as written; a role nobody holds, or whose
// person has no address, leaves nothing behind, not even a stray comma. Addresses are never cut.
class RecipientRoles final {
  public:
    struct Lookups final {
        std::function<QString(const QString &initials)> userAddress;
        std::function<std::optional<QString>(qint64 contactId)> contactAddress;
        std::function<std::optional<QString>(qint64 customerId)> customerAddress;
        std::function<QStringList(qint64 issueId)> alsoResponsible; // initials, in key order
        std::function<QString(const QString &userName)> addressOfUserNamed;
    };

    // reportMail: "^CUS:EMail^" is filled from `customer` (report mails only).
    static QString replace(const QString &field, const data::Record &issue, const Lookups &lookups,
                           bool reportMail = false, const data::Record &customer = {});

    // The lookups on the session's files, the access system and the shared user list.
    static Lookups lookupsIn(data::Session &session);
};

} // namespace tarvo::mail
