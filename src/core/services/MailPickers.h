#pragma once

#include "core/services/ReportServices.h"

namespace tarvo::core {

// What the address book offers: the role placeholders of an issue, the address placeholder of a
// report's customer, the real addresses (the issue's reporting customer, that customer's contacts
// and the users of the access system), or an empty list of addresses.
enum class AddressbookMode { IssueRoles = 1, CustomerAddress = 2, Addresses = 3, NoAddresses = 4 };

// The address book of a report definition's mail: what its type's records can be mailed to.
constexpr AddressbookMode addressbookModeFor(ReportType type)
{
    switch (type) {
    case ReportType::Issues:
        return AddressbookMode::IssueRoles;
    case ReportType::Customers:
        return AddressbookMode::CustomerAddress;
    case ReportType::Programs:
        return AddressbookMode::Addresses;
    default:
        return AddressbookMode::NoAddresses;
    }
}

// The field names the field picker offers: an issue's, a customer's and its programs', a
// program's, a notification rule's, a mass mail's, or the special values of the field rules.
enum class FieldSet {
    Issue = 1,
    CustomerProgram = 2,
    Program = 3,
    Rule = 4,
    MassMail = 5,
    SpecialValues = 99
};

// The field names of a report definition's mail: the set numbered as its report type, which also
// names the placeholders the mail fills (TemplateVariables' mode of the same number).
constexpr FieldSet fieldSetFor(ReportType type)
{
    return static_cast<FieldSet>(storedReportType(type));
}

// What the field picker hands back: the bare name, or the name between carets as a placeholder.
enum class FieldWrap { Bare, Caret };

} // namespace tarvo::core
