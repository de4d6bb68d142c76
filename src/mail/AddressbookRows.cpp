/*
 * Builds the rows the address book shows for a mode and turns a chosen row into the text handed
 * back. rows picks the content by mode. The two role modes get fixed, selectable placeholder rows.
 * The Addresses mode gets the issue's customer and that customer's contacts (only when a session
 * is given), followed by the users of the global user queue. Each row carries an indentation level
 * and a style; heading rows have no address, and result hands back nothing for them.
 */
#include "mail/AddressbookRows.h"

#include "core/lists/UserQueue.h"
#include "core/services/AccessServices.h"
#include "platform/data/Cursor.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/View.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"

namespace tarvo::mail {

namespace {

// Contacts fetched per request; the loop keeps asking until a page is missing or empty, so this
// bounds each fetch, not the number of contacts.
constexpr int kPage = 200;

// The issue's reporting customer and the contacts of that customer with an address.
void addCustomer(const data::Record &issue, data::Session &session, std::vector<AddressbookRows::Row> &rows)
{
    data::FileManager *customers = session.file(QStringLiteral("Customer"));
    data::FileManager *contacts = session.file(QStringLiteral("CustomerContacts"));
    // A missing file, an invalid issue or a customer file that will not open leaves rows
    // untouched.
    if (!customers || !contacts || !issue.isValid() || !customers->open())
        return;
    const qint64 id = issue.integer(QStringLiteral("BUG:ReportedByID"));
    // Zero or a negative ID means the issue names no customer, so neither the customer nor
    // contacts appear.
    if (id <= 0)
        return;
    data::Record customer = customers->newRecord();
    customer.setValue(QStringLiteral("CUS:ID"), id);
    if (!customers->fetch(QStringLiteral("CUS:KeyID"), customer))
        return;
    // The customer's heading and row are added even when the e-mail clips to empty, unlike the
    // contacts and the users, which are skipped without an address.
    rows.push_back({translated("Customer"), {}, 0, AddressbookRows::Bold, true});
    rows.push_back({AddressbookRows::displayName(customer.text(QStringLiteral("CUS:Address")),
                                                 customer.text(QStringLiteral("CUS:Firstname")),
                                                 customer.text(QStringLiteral("CUS:Lastname"))),
                    Text::clip(customer.text(QStringLiteral("CUS:EMail"))), 1, AddressbookRows::Plain,
                    false});
    // When the contacts cannot be opened, the customer's heading and row already pushed stay.
    if (!contacts->open())
        return;
    data::View view(*contacts, QStringLiteral("CCO:KeyID"));
    view.setRange({id});
    data::Cursor cursor(view);
    bool first = true;
    for (;;) {
        auto page = cursor.nextPage(kPage);
        if (!page || page->empty())
            break;
        for (const data::Record &contact : *page) {
            // The Contacts heading is pushed at the first contact read, before its address is
            // checked, so it shows even when no contact has an address.
            if (first) {
                rows.push_back({translated("Contacts"), {}, 1, AddressbookRows::Bold, true});
                first = false;
            }
            const QString address = Text::clip(contact.text(QStringLiteral("CCO:EMail")));
            if (address.isEmpty())
                continue;
            // Level 2 places each contact beneath the Contacts heading at level 1.
            rows.push_back({AddressbookRows::displayName(contact.text(QStringLiteral("CCO:Address")),
                                                         contact.text(QStringLiteral("CCO:Firstname")),
                                                         contact.text(QStringLiteral("CCO:Lastname"))),
                            address, 2, AddressbookRows::Plain, false});
        }
    }
}

// The grey heading is pushed at the first queue entry, so an empty queue adds nothing. A queue in
// which no user has an e-mail still adds the heading alone.
void addUsers(core::AccessServices &access, std::vector<AddressbookRows::Row> &rows)
{
    bool first = true;
    for (const core::UserQueueEntry &user : core::UserQueue::global().rows()) {
        if (first) {
            rows.push_back({translated("Internal Users"), {}, 0, AddressbookRows::BoldGrey, true});
            first = false;
        }
        const QString address = Text::clip(access.getValue(QStringLiteral("BEN:EMail"), user.userMak));
        if (address.isEmpty())
            continue;
        // The salutation and a blank lead only when the salutation is not empty: "Dr" and "Lee"
        // give "Dr Lee", an empty salutation gives "Lee".
        const QString salutation = Text::clip(user.userAddress);
        rows.push_back(
            {(salutation.isEmpty() ? QString() : salutation + QLatin1Char(' ')) + Text::clip(user.userName),
             address, 1, AddressbookRows::Grey, false});
    }
}

} // namespace

// Company names put the last name first: ("Company", "Sales", "North") gives "North Sales", ("Mr",
// "Ann", "Lee") gives "Ann Lee". An empty first name gives the last name alone in either case.
QString AddressbookRows::displayName(const QString &salutation, const QString &firstName,
                                     const QString &lastName)
{
    const QString first = firstName.trimmed();
    const QString last = Text::clip(lastName);
    if (Text::clip(salutation) == translated("Company"))
        return first.isEmpty() ? last : last + QLatin1Char(' ') + first;
    return first.isEmpty() ? last : first + QLatin1Char(' ') + last;
}

std::vector<AddressbookRows::Row> AddressbookRows::rows(core::AddressbookMode mode, const data::Record &issue,
                                                        data::Session *session, core::AccessServices &access)
{
    std::vector<Row> rows;
    if (mode == core::AddressbookMode::IssueRoles) {
        // Role names go in untranslated as plain, selectable rows; result wraps them in carets.
        for (const char *role : {"Reported by", "Responsible", "AlsoResponsible", "Fixed by", "Verified by",
                                 "Created by", "Changed by"})
            rows.push_back({QString::fromLatin1(role), {}, 0, Plain, false});
    } else if (mode == core::AddressbookMode::CustomerAddress) {
        // A single row whose text is the field name itself, so result gives "^CUS:EMail^".
        rows.push_back({QStringLiteral("CUS:EMail"), {}, 0, Plain, false});
    } else if (mode == core::AddressbookMode::Addresses) {
        // Without a session the customer and contacts are left out, but the users are still
        // listed.
        if (session)
            addCustomer(issue, *session, rows);
        addUsers(access, rows);
    }
    // Any other mode gives no rows.
    return rows;
}

QString AddressbookRows::result(core::AddressbookMode mode, const Row &row)
{
    // A heading gives an empty string, so choosing it hands nothing back.
    if (row.group)
        return {};
    // Role rows have no address: their text is wrapped instead, "Responsible" becoming
    // "^Responsible^".
    if (isRoleMode(mode))
        return QLatin1Char('^') + Text::clip(row.text) + QLatin1Char('^');
    return Text::clip(row.address);
}

} // namespace tarvo::mail
