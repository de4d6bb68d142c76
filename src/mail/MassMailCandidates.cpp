/*
 * Lists the customers and contact persons a mass e-mail can go to, and converts their marks to and
 * from the stored recipient list. build opens the three customer files and reads the purchases and
 * contacts once into hashes. It then walks the customers in search-name order, appending each kept
 * customer followed by its contacts that have an address, and marks each one whose entry appears
 * in the list. recipientList writes the marks back in the same "|A12|B40|" form that build reads.
 */
#include "mail/MassMailCandidates.h"

#include "platform/data/Cursor.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/View.h"
#include "platform/runtime/Text.h"

#include <QHash>
#include <QSet>

namespace tarvo::mail {

namespace {

constexpr int kCandidatePage = 500;

// Reads pages of kCandidatePage rows until an empty page arrives; an error on any page discards
// the rows already gathered.
Result<std::vector<data::Record>> readAll(data::View &view)
{
    std::vector<data::Record> all;
    data::Cursor cursor(view);
    for (;;) {
        auto page = cursor.nextPage(kCandidatePage);
        if (!page)
            return page.error();
        if (page->empty())
            return all;
        all.insert(all.end(), page->begin(), page->end());
    }
}

QString clipped(const data::Record &record, const char *field)
{
    return Text::clip(record.text(QLatin1String(field)));
}

} // namespace

QString MassMailCandidate::entry() const
{
    return contact ? QStringLiteral("B") + QString::number(contactId)
                   : QStringLiteral("A") + QString::number(customerId);
}

QString MassMailCandidates::displayName(const QString &salutation, const QString &firstName,
                                        const QString &lastName, const QString &company)
{
    const QString first = Text::clip(firstName);
    const QString last = Text::clip(lastName);
    // With the company salutation the last name leads: last L and first F give "L F", otherwise "F
    // L". An empty first name gives just "L".
    if (Text::clip(salutation) == Text::clip(company))
        return first.isEmpty() ? last : last + QLatin1Char(' ') + first;
    return first.isEmpty() ? last : first + QLatin1Char(' ') + last;
}

Result<std::vector<MassMailCandidate>> MassMailCandidates::build(data::Session &session, qint64 programId,
                                                                 const QString &recipients,
                                                                 const QString &company)
{
    data::FileManager *customers = session.file(QStringLiteral("Customer"));
    data::FileManager *contacts = session.file(QStringLiteral("CustomerContacts"));
    data::FileManager *purchases = session.file(QStringLiteral("CustomerPrograms"));
    // The first file that is undeclared or fails to open ends build before anything is read.
    for (data::FileManager *file : {customers, contacts, purchases}) {
        if (!file)
            return makeError(2, QStringLiteral("A customer file is not declared"));
        if (auto opened = file->open(); !opened)
            return opened.error();
    }
    // Who bought what, and the contact persons by customer, each read once.
    QHash<qint64, QSet<qint64>> bought;
    {
        data::View view(*purchases, QStringLiteral("KeyIDPrgIDPurchasedDate"));
        view.setColumns({QStringLiteral("ID"), QStringLiteral("PrgID")});
        auto rows = readAll(view);
        if (!rows)
            return rows.error();
        for (const data::Record &r : *rows)
            bought[r.integer(QStringLiteral("ID"))].insert(r.integer(QStringLiteral("PrgID")));
    }
    QHash<qint64, std::vector<data::Record>> contactsOf;
    {
        data::View view(*contacts, QStringLiteral("KeyID"));
        auto rows = readAll(view);
        if (!rows)
            return rows.error();
        for (const data::Record &r : *rows)
            contactsOf[r.integer(QStringLiteral("ID"))].push_back(r);
    }
    data::View view(*customers, QStringLiteral("KeySearchname"));
    auto rows = readAll(view);
    if (!rows)
        return rows.error();

    const QString list = Text::clip(recipients);
    // An entry counts only between two bars, so "A1" does not match inside "|A12|". The first and
    // last entries of the list need the outer bars to be found.
    const auto marked = [&list](const QString &entry) {
        return list.contains(QLatin1Char('|') + entry + QLatin1Char('|'));
    };
    std::vector<MassMailCandidate> out;
    for (const data::Record &customer : *rows) {
        const qint64 id = customer.integer(QStringLiteral("ID"));
        if (clipped(customer, "Status").toUpper() == QLatin1String("DISABLED"))
            continue;
        // A programId of 0 or below keeps everyone. A customer with no purchases at all is kept;
        // only one who bought other programs but not this one is dropped.
        if (programId > 0 && bought.contains(id) && !bought.value(id).contains(programId))
            continue;
        MassMailCandidate row;
        row.customerId = qint32(id);
        row.searchName = clipped(customer, "Searchname");
        row.salutation = clipped(customer, "Address");
        row.name = displayName(row.salutation, customer.text(QStringLiteral("Firstname")),
                               customer.text(QStringLiteral("Lastname")), company);
        // The customer row is added even without an address; only contact persons need one.
        row.email = clipped(customer, "EMail");
        row.marked = marked(row.entry());
        out.push_back(row);
        for (const data::Record &person : contactsOf.value(id)) {
            MassMailCandidate c;
            c.contact = true;
            c.customerId = qint32(id);
            c.contactId = qint32(person.integer(QStringLiteral("CID")));
            c.email = clipped(person, "EMail");
            if (c.email.isEmpty())
                continue;
            c.salutation = clipped(person, "Address");
            c.name = displayName(c.salutation, person.text(QStringLiteral("Firstname")),
                                 person.text(QStringLiteral("Lastname")), company);
            c.marked = marked(c.entry());
            out.push_back(c);
        }
    }
    return out;
}

// Starts with a bar and ends each marked entry with one, so marked A12 and B40 give "|A12|B40|",
// the form that the marked lambda in build looks for.
QString MassMailCandidates::recipientList(const std::vector<MassMailCandidate> &candidates)
{
    QString list = QStringLiteral("|");
    for (const MassMailCandidate &c : candidates)
        if (c.marked)
            list += c.entry() + QLatin1Char('|');
    return list;
}

int MassMailCandidates::markedCount(const std::vector<MassMailCandidate> &candidates)
{
    // Counts rows with marked set, customers and contacts alike.
    return int(std::count_if(candidates.begin(), candidates.end(), [](const auto &c) { return c.marked; }));
}

} // namespace tarvo::mail
