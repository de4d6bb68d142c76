/*
 * Runs customer jobs outside the form: text search, CSV export and import, mass update, finding
 * customers without a given program, and copying or moving a contact to another customer. The
 * constructor opens the Customer file and keeps its layout in m_customers. It also keeps a copy
 * without CUS:ID in m_updatable, whose fields get captions from the form's translated prompts.
 * Each job opens the file it needs through opened on the held session.
 */
#include "masterdata/customers/CustomerTasks.h"

#include "platform/data/ChangeCheck.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/Transaction.h"
#include "platform/data/View.h"
#include "platform/query/CsvExport.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"

#include <QHash>
#include <QSet>

namespace tarvo::masterdata {

namespace {

const QString Customer = QStringLiteral("Customer");
const QString Contacts = QStringLiteral("CustomerContacts");
const QString Purchases = QStringLiteral("CustomerPrograms");

// Returns the session's file for the label after asking it to open. The result of open is
// discarded here, and the label must be one the session knows, because the returned pointer is
// dereferenced.
data::FileManager &opened(data::Session &session, const QString &label)
{
    data::FileManager &file = *session.file(label);
    (void)file.open();
    return file;
}

} // namespace

// Offered in this order as the choices for CUS:ADDRESS in updateChoices.
QStringList CustomerTasks::salutations()
{
    return {QStringLiteral("Mr."), QStringLiteral("Mrs."), QStringLiteral("Ms."), QStringLiteral("Miss"),
            QStringLiteral("Company")};
}

CustomerTasks::CustomerTasks(data::Session &session)
    : m_session(session), m_customers(opened(session, Customer).layoutPtr()), m_updatable(m_customers)
{
    m_updatable.removeField(QStringLiteral("CUS:ID"));
    // The wizards name a field as the customer form's prompt does, in the user's language.
    static const QHash<QString, const char *> prompts = {
        {QStringLiteral("CUS:SEARCHNAME"), "Searchname:"},
        {QStringLiteral("CUS:LASTCONTACT"), "Last Contact:"},
        {QStringLiteral("CUS:IDENTIFIER"), "Identifier:"},
        {QStringLiteral("CUS:STATUS"), "Status:"},
        {QStringLiteral("CUS:ADDRESS"), "Address:"},
        {QStringLiteral("CUS:FIRSTNAME"), "Firstname:"},
        {QStringLiteral("CUS:LASTNAME"), "Lastname:"},
        {QStringLiteral("CUS:DEPARTMENT"), "Department:"},
        {QStringLiteral("CUS:ADDRESS1"), "Street:"},
        {QStringLiteral("CUS:ADDRESS2"), "Street (2nd line):"},
        {QStringLiteral("CUS:CITY"), "City:"},
        {QStringLiteral("CUS:STATE"), "State:"},
        {QStringLiteral("CUS:ZIP"), "Zip:"},
        {QStringLiteral("CUS:PROVINCE"), "Province:"},
        {QStringLiteral("CUS:COUNTRY"), "Country:"},
        {QStringLiteral("CUS:PHONE"), "Phone:"},
        {QStringLiteral("CUS:FAX"), "Fax:"},
        {QStringLiteral("CUS:MOBILE"), "Mobile:"},
        {QStringLiteral("CUS:PAGER"), "Pager:"},
        {QStringLiteral("CUS:EMAIL"), "E-Mail:"},
        {QStringLiteral("CUS:WEB"), "Web:"},
        {QStringLiteral("CUS:SOURCE"), "Source:"},
        {QStringLiteral("CUS:HARDWARE"), "Hardware:"},
        {QStringLiteral("CUS:OPERATINGSYSTEM"), "Operating System:"},
        {QStringLiteral("CUS:OPERATINGSYSTEMSERVICEPACK"), "Service Pack:"},
        {QStringLiteral("CUS:NETWORK"), "Network"},
        {QStringLiteral("CUS:NETWORKTYPE"), "Network Type:"},
        {QStringLiteral("CUS:CREATEDATE"), "Create Date"},
        {QStringLiteral("CUS:CREATEDBY"), "Created By"},
        {QStringLiteral("CUS:CHANGEDDATE"), "Changed Date"},
        {QStringLiteral("CUS:CHANGEDBY"), "Changed By"},
        {QStringLiteral("CUS:NOTES"), "Notes:"},
        {QStringLiteral("CUS:ENVIRONMENTTEXT"), "Environment Text"},
        {QStringLiteral("CUS:DIRECTION"), "Direction:"},
    };
    m_updatable.setCaptions([](const QString &name) {
        // Lookup uses the upper-cased name, so CUS:SearchName and CUS:SEARCHNAME get the same
        // caption, and unknown names get an empty one. A trailing colon is dropped after
        // translation, so "Searchname:" becomes "Searchname". Prompts without a colon, such as
        // "Network", are used as they are.
        const char *prompt = prompts.value(name.toUpper());
        if (!prompt)
            return QString();
        QString caption = translated(prompt);
        if (caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        return caption;
    });
}

query::FieldChoices CustomerTasks::updateChoices()
{
    query::FieldChoices choices;
    // Status may be left blank or set to "disabled".
    choices.add(QStringLiteral("CUS:STATUS"), {QString(), QStringLiteral("disabled")});
    choices.add(QStringLiteral("CUS:ADDRESS"), salutations(), true);
    return choices;
}

Result<std::vector<qint64>> CustomerTasks::search(const query::RegisteredFile &customers,
                                                  const data::View &view, const QString &text,
                                                  bool ignoreCase,
                                                  const query::TextSearch::Progress &progress)
{
    // The search reports matching customers by CUS:ID.
    return query::TextSearch(customers, QStringLiteral("CUS:ID")).search(view, text, ignoreCase, progress);
}

Result<int> CustomerTasks::exportCustomers(const std::vector<qint64> &ids, QIODevice &out) const
{
    return exportCustomers(m_customers, m_session, ids, out);
}

Result<int> CustomerTasks::exportCustomers(const query::RegisteredFile &customers, data::Session &session,
                                           const std::vector<qint64> &ids, QIODevice &out,
                                           const query::CsvExport::Progress &progress)
{
    // The ids are looked up through the CUS:KeyID key.
    return query::CsvExport::writeRecords(customers, opened(session, Customer), QStringLiteral("CUS:KeyID"),
                                          ids, out, {}, progress);
}

Result<query::ImportReport> CustomerTasks::importCustomers(const QString &csvText) const
{
    return query::CsvImport(opened(m_session, Customer), m_customers).run(csvText);
}

Result<int> CustomerTasks::massUpdate(const std::vector<qint64> &ids, const query::MassUpdate &update,
                                      const QString &initials) const
{
    data::FileManager &customers = opened(m_session, Customer);
    auto conn = customers.connection();
    // Without a connection there is no transaction, and nothing is changed.
    if (!conn)
        return conn.error();
    int changed = 0;
    QStringList held;
    // All of it or nothing; a collision with another copy runs it again from the start.
    auto done = data::Transaction::run(**conn, [&]() -> Result<void> {
        // Reset on every attempt, because the body may run again from the start. Without the
        // reset, a retried run would count customers twice and list held ids twice.
        changed = 0;
        held.clear();
        for (qint64 id : ids) {
            data::Record customer = customers.newRecord();
            customer.setValue(QStringLiteral("ID"), id);
            // A customer gone since it was tagged, or deleted by another user during the run, is
            // skipped; one open in another user's form is left to that user.
            auto reached = data::ChangeCheck::reach(customers, QStringLiteral("KeyID"), customer);
            if (!reached)
                return reached.error();
            if (*reached == data::ChangeCheck::Reach::Gone)
                continue;
            if (*reached == data::ChangeCheck::Reach::Held) {
                held << QString::number(id);
                continue;
            }
            // The record as read is passed to update alongside the changed one.
            const data::Record read = customer;
            // A customer for whom apply reports nothing is neither stamped, stored nor counted.
            if (update.apply(customer).empty())
                continue;
            customer.setValue(QStringLiteral("ChangedDate"), DayDate::today());
            // Initials are cut to three characters, so "ABCD" is stored as "ABC".
            customer.setValue(QStringLiteral("ChangedBy"), initials.left(3));
            if (auto stored = customers.update(customer, read); !stored)
                return stored.error();
            ++changed;
        }
        return {};
    });
    if (!done)
        return done.error();
    // Held customers are reported once, after the whole transaction, and not on every attempt.
    if (!held.isEmpty())
        Messages::show(Translator::instance()
                           .translate(QStringLiteral(
                               "These records are being edited by another user and were left unchanged: %1"))
                           .arg(held.join(QStringLiteral(", "))),
                       QStringLiteral("Tarvo"), MessageIcon::Exclamation);
    // Only customers actually stored are counted; gone, held and unchanged ones are not.
    return changed;
}

// Returns, as a pipe-framed list, the ids of customers that have purchases but none of program
// prgId. For example, customer 5 with programs 2 and 3 and customer 8 with program 7 give "|5|"
// for prgId 7. Customers without any purchase never appear, because only purchase rows are read.
// With no purchases at all, the result is "|".
Result<QString> CustomerTasks::customersOfOtherPrograms(qint64 prgId) const
{
    // Read in the order customer, program: each customer's purchases come together.
    data::View view(opened(m_session, Purchases), QStringLiteral("KeyIDPrgIDPurchasedDate"));
    QString others = QStringLiteral("|");
    qint64 customer = -1;
    bool boughtIt = true;
    const auto closeCustomer = [&]() {
        if (customer >= 0 && !boughtIt)
            others += QString::number(customer) + QLatin1Char('|');
    };
    std::optional<data::Record> last;
    for (;;) {
        // Pages of 1000 rows continue after the last row of the previous page. One customer's
        // purchases may therefore span two pages, and customer and boughtIt carry over between
        // them.
        auto page = view.rowsAfter(last ? &*last : nullptr, 1000);
        if (!page)
            return page.error();
        if (page->empty())
            break;
        for (const data::Record &purchase : *page) {
            const qint64 id = purchase.integer(QStringLiteral("ID"));
            if (id != customer) {
                closeCustomer();
                customer = id;
                boughtIt = false;
            }
            // Once true, this stays true for the rest of that customer's rows.
            boughtIt = boughtIt || purchase.integer(QStringLiteral("PrgID")) == prgId;
        }
        last = page->back();
    }
    // Closes the last customer, since no later change of id would close it.
    closeCustomer();
    return others;
}

// Copies or moves contact contactId to customerId and returns the CID held in the record
// afterwards. A move keeps the contact's CID. A copy returns whatever CID the insert leaves in the
// record. Returns 0 when the contact no longer exists, or when a move finds it held by another
// user.
Result<qint64> CustomerTasks::dropContact(qint64 contactId, qint64 customerId, bool copy,
                                          const QString &initials) const
{
    data::FileManager &contacts = opened(m_session, Contacts);
    data::Record contact = contacts.newRecord();
    contact.setValue(QStringLiteral("CID"), contactId);
    if (auto found = contacts.fetch(QStringLiteral("KeyCID"), contact); !found) {
        if (found.error().code == data::ErrorCode::RecordNotFound)
            return qint64(0);
        return found.error();
    }
    // Stamps the target customer, today's date and initials cut to three characters. It is applied
    // directly to a copy, and through changeOne on a move.
    auto dropOn = [&](data::Record &onto) {
        onto.setValue(QStringLiteral("ID"), customerId);
        onto.setValue(QStringLiteral("CHANGEDDATE"), DayDate::today());
        onto.setValue(QStringLiteral("CHANGEDBY"), initials.left(3));
    };
    if (copy) {
        dropOn(contact);
        contact.setValue(QStringLiteral("CID"), 0);
        // CID and row id are cleared, so the copy is inserted as a new contact and does not carry
        // the source's identity.
        contact.setRowId(0);
        if (auto added = contacts.insert(contact); !added)
            return added.error();
    } else if (auto moved = data::ChangeCheck::changeOne(contacts, contact, dropOn); !moved) {
        // A contact open in another user's form stays where it is; message 43 said so.
        if (moved.error().code == data::ErrorCode::RecordHeld)
            return qint64(0);
        return moved.error();
    }
    return contact.integer(QStringLiteral("CID"));
}

} // namespace tarvo::masterdata
