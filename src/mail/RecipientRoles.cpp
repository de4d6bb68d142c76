/*
 * Replaces role placeholders in an address field with e-mail addresses. The addresses come from an
 * issue record through the callbacks in Lookups, plus the customer's address for a report mail.
 * lookupsIn builds those callbacks against a session: user addresses come from the access service,
 * contact and customer addresses from their tables, and extra responsibles from their list. Each
 * placeholder is replaced only where it first occurs, and a placeholder that resolves to nothing
 * takes one neighbouring comma with it.
 */
#include "mail/RecipientRoles.h"

#include "core/lists/ReadKeyOrder.h"
#include "core/lists/UserQueue.h"
#include "core/services/AccessServices.h"
#include "core/services/Services.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Text.h"

namespace tarvo::mail {

namespace {

// Replaces the first occurrence of `placeholder`; a comma the replacement leaves dangling goes.
QString replaceFirst(const QString &field, const QString &placeholder, const QString &value)
{
    // Only the first occurrence is replaced; a repeated placeholder stays in the field as written.
    const qsizetype at = field.indexOf(placeholder);
    if (at < 0)
        return field;
    QString before = field.left(at);
    QString after = field.mid(at + placeholder.size());
    // The comma before is checked first, so "x, ^Responsible^, y" with nobody responsible becomes
    // "x" + ", y", that is "x, y".
    if (value.trimmed().isEmpty()) {
        // "a@b, ^Responsible^" or "^Responsible^, a@b" with nobody responsible leaves "a@b".
        if (before.trimmed().endsWith(QLatin1Char(',')))
            before = before.trimmed().chopped(1);
        else if (after.trimmed().startsWith(QLatin1Char(',')))
            after = after.trimmed().mid(1);
    }
    // The value is trimmed, so an address with spaces around it goes in without them.
    return Text::clip(before + value.trimmed() + after);
}

QString userAddress(const RecipientRoles::Lookups &l, const QString &initials)
{
    // Empty initials, or no userAddress lookup, give an empty address, which replaceFirst treats
    // as nobody.
    const QString code = Text::clip(initials).trimmed();
    return code.isEmpty() || !l.userAddress ? QString() : Text::clip(l.userAddress(code)).trimmed();
}

} // namespace

QString RecipientRoles::replace(const QString &field, const data::Record &issue, const Lookups &l,
                                bool reportMail, const data::Record &customer)
{
    QString out = Text::clip(field);
    // With an invalid issue, every issue placeholder stays as written; only ^CUS:EMail^ can still
    // be replaced.
    if (issue.isValid()) {
        if (out.contains(QLatin1String("^Reported by^"))) {
            // The reporter is looked up by contact ID first, then by customer ID, and only when
            // both are 0 by the user name in ReportedBy.
            const qint64 contact = issue.integer(QStringLiteral("ReportedByCID"));
            const qint64 customerId = issue.integer(QStringLiteral("ReportedByID"));
            std::optional<QString> address;
            if (contact != 0)
                address = l.contactAddress ? l.contactAddress(contact) : std::nullopt;
            else if (customerId != 0)
                address = l.customerAddress ? l.customerAddress(customerId) : std::nullopt;
            else if (l.addressOfUserNamed)
                address = l.addressOfUserNamed(Text::clip(issue.text(QStringLiteral("ReportedBy"))));
            // A missing lookup or a failed fetch leaves nullopt, which becomes an empty value
            // here.
            out = replaceFirst(out, QStringLiteral("^Reported by^"), address.value_or(QString()));
        }
        if (out.contains(QLatin1String("^AlsoResponsible^"))) {
            QStringList addresses;
            if (l.alsoResponsible)
                for (const QString &initials : l.alsoResponsible(issue.integer(QStringLiteral("ID"))))
                    if (const QString a = userAddress(l, initials); !a.isEmpty())
                        addresses << a;
            // Joined with bare commas; users without an address are left out, and if nobody has
            // one the placeholder goes like any empty value.
            out = replaceFirst(out, QStringLiteral("^AlsoResponsible^"), addresses.join(QLatin1Char(',')));
        }
        // Each placeholder maps to the issue field that holds a user's initials.
        const std::pair<const char *, const char *> users[] = {{"^Responsible^", "Responsible"},
                                                               {"^Fixed by^", "FixedBy"},
                                                               {"^Verified by^", "VerifiedBy"},
                                                               {"^Created by^", "CreatedBy"},
                                                               {"^Changed by^", "ChangedBy"}};
        for (const auto &[placeholder, field] : users) {
            const QString p = QLatin1String(placeholder);
            if (out.contains(p))
                out = replaceFirst(out, p, userAddress(l, issue.text(QLatin1String(field))));
        }
    }
    // Replaced only for a report mail with a valid customer, whether or not the issue is valid.
    if (reportMail && customer.isValid() && out.contains(QLatin1String("^CUS:EMail^")))
        out = replaceFirst(out, QStringLiteral("^CUS:EMail^"),
                           Text::clip(customer.text(QStringLiteral("EMail"))));
    return out;
}

RecipientRoles::Lookups RecipientRoles::lookupsIn(data::Session &session)
{
    Lookups l;
    // With no access service, every user address is empty.
    l.userAddress = [](const QString &initials) {
        core::AccessServices *access = core::Services::access();
        return access ? access->getValue(QStringLiteral("BEN:EMail"), initials) : QString();
    };
    // The lookups hold the session by reference, so the returned Lookups must not outlive the
    // session.
    auto addressOf = [&session](const char *label, const char *key, const char *idField) {
        return [&session, label, key, idField](qint64 id) -> std::optional<QString> {
            data::FileManager *file = session.file(QLatin1String(label));
            // A table that is missing or does not open gives nullopt, the same as a record that is
            // not found.
            if (!file || !file->open())
                return std::nullopt;
            data::Record record = file->newRecord();
            // The ID goes into an empty record that the fetch by key then fills.
            record.setValue(QLatin1String(idField), id);
            if (!file->fetch(QLatin1String(key), record))
                return std::nullopt;
            return Text::clip(record.text(QStringLiteral("EMail")));
        };
    };
    l.contactAddress = addressOf("CustomerContacts", "KeyCID", "CID");
    l.customerAddress = addressOf("Customer", "KeyID", "ID");
    l.alsoResponsible = [&session](qint64 issueId) {
        QStringList initials;
        // Reads the rows under the issue's ID in key order and collects their RESPONSIBLE
        // initials.
        core::readKeyOrder(session, QStringLiteral("BugsResponsible"), QStringLiteral("KeyIDResponsible"),
                           {issueId}, [&](const data::Record &row) {
                               initials << Text::clip(row.text(QStringLiteral("RESPONSIBLE")));
                           });
        return initials;
    };
    // l is copied here, after userAddress is set, so the copy can use it. The first user whose
    // name matches exactly gives the address; if none matches, the result is empty.
    l.addressOfUserNamed = [l](const QString &name) {
        for (const core::UserQueueEntry &user : core::UserQueue::global().rows())
            if (Text::clip(user.userName) == name)
                return l.userAddress(user.userMak);
        return QString();
    };
    return l;
}

} // namespace tarvo::mail
