#pragma once

#include "core/services/MailPickers.h"
#include "platform/data/Record.h"

#include <QString>

#include <vector>

namespace tarvo::core {
class AccessServices;
}
namespace tarvo::data {
class Session;
}

namespace tarvo::mail {

// What the address book offers for a mode: the role placeholders of an issue, the customer's
// address of a report, or the issue's reporting customer, that customer's contacts and the users
// of the access system, each with an address.
class AddressbookRows final {
  public:
    enum Style { Plain = 0, Bold = 1, BoldGrey = 2, Grey = 3 };
    struct Row final {
        QString text;    // the role, a group's name or a person's display name
        QString address; // what choosing a person's row returns (empty on the other rows)
        int level = 0;
        int style = Plain;
        bool group = false; // a heading that cannot be chosen
    };

    // True when the mode shows the role list (one column, caret-wrapped results).
    static bool isRoleMode(core::AddressbookMode mode)
    {
        return mode == core::AddressbookMode::IssueRoles || mode == core::AddressbookMode::CustomerAddress;
    }
    // The rows of a mode for the issue the mail is about; the customer and the contacts are read
    // from the session's files.
    static std::vector<Row> rows(core::AddressbookMode mode, const data::Record &issue,
                                 data::Session *session, core::AccessServices &access);
    // How a person is named: a company by its name and then the first name, anyone else by the
    // first name and then the last name, never with a blank at either end.
    static QString displayName(const QString &salutation, const QString &firstName, const QString &lastName);
    // What Select hands back for a row.
    static QString result(core::AddressbookMode mode, const Row &row);
};

} // namespace tarvo::mail
