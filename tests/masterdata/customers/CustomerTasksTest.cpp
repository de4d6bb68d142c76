/*
 * Tests CustomerTasks against a real data folder, with every test run once per store that the
 * suite macro at the end sets up. The fixture builds one CustomerTasks over the base fixture's
 * session, and the tests use the base's add, count, one, records and removeWithRules helpers to
 * set up rows and check them. Together the tests cover the delete rules between customers and
 * their dependent tables, the export and import round trip, the text search, the picker's
 * exclusion list, moving or copying a dropped contact, a mass update while another user deletes,
 * and field captions per language.
 */
#include "masterdata/customers/CustomerTasks.h"

#include "core/dictionary/TarvoStoreTest.h"
#include "platform/data/RecordHolds.h"
#include "platform/data/View.h"
#include "platform/query/TextSearch.h"
#include "platform/runtime/Translator.h"
#include "support/DeletionUnderWay.h"

#include <QBuffer>

namespace tarvo::masterdata {
namespace {

using test::FieldValues;

// Customers with their contacts, purchases and reported issues on a real data folder.
class CustomerTasksTest : public test::TarvoStoreTest {
  protected:
    void SetUp() override
    {
        TarvoStoreTest::SetUp();
        // The base may skip the test when no store is available, or fail while setting up;
        // returning here builds CustomerTasks only on a working session.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_tasks = std::make_unique<CustomerTasks>(session());
    }

    qint64 addCustomer(const FieldValues &values)
    {
        // Returns the ID read back from the stored record, the value that contacts, programs and
        // bugs point to.
        return add(QStringLiteral("Customer"), values).integer(QStringLiteral("ID"));
    }

    std::vector<qint64> search(const QString &text, bool ignoreCase)
    {
        // Both searches read this same view, ordered by CUS:KeyID, so their results can be
        // compared element by element in order.
        data::View view(fm(QStringLiteral("Customer")), QStringLiteral("CUS:KeyID"));
        auto found = CustomerTasks::search(m_tasks->customers(), view, text, ignoreCase);
        EXPECT_TRUE(found.ok()) << found.error().message.toStdString();
        // The store's own search finds what reading and comparing every customer finds.
        auto scanned = query::TextSearch(m_tasks->customers(), QStringLiteral("CUS:ID"))
                           .search(view, text, ignoreCase, {}, false);
        EXPECT_TRUE(scanned.ok()) << scanned.error().message.toStdString();
        // Compare only when both succeeded, since dereferencing a failed result is not allowed.
        if (found && scanned) {
            EXPECT_EQ(*found, *scanned) << text.toStdString();
        }
        // A failed search gives an empty list, so the caller's expectation fails instead of the
        // test breaking off.
        return found ? *found : std::vector<qint64>{};
    }

    // Built in SetUp over the fixture's session, so each test gets a fresh one.
    std::unique_ptr<CustomerTasks> m_tasks;
};

TEST_P(CustomerTasksTest, DeletingACustomerDeletesItsContactsAndPurchasesAndKeepsItsIssues)
{
    const qint64 gone = addCustomer({{QStringLiteral("Lastname"), QStringLiteral("Gone Ltd")}});
    const qint64 kept = addCustomer({{QStringLiteral("Lastname"), QStringLiteral("Kept Inc")}});
    // gone gets two contacts and kept gets one, so the later counts show that only gone's rows
    // went.
    for (qint64 customer : {gone, gone, kept})
        add(QStringLiteral("CustomerContacts"), {{QStringLiteral("ID"), customer}});
    add(QStringLiteral("CustomerPrograms"), {{QStringLiteral("ID"), gone}, {QStringLiteral("PrgID"), 1}});
    add(QStringLiteral("CustomerPrograms"), {{QStringLiteral("ID"), gone}, {QStringLiteral("PrgID"), 2}});
    add(QStringLiteral("CustomerPrograms"), {{QStringLiteral("ID"), kept}, {QStringLiteral("PrgID"), 1}});
    // A bug reported by the customer about to be deleted; the last check shows the delete rules
    // leave it in place.
    add(QStringLiteral("Bugs"), {{QStringLiteral("Description"), QStringLiteral("reported")},
                                 {QStringLiteral("ReportedByID"), gone}});

    // Deleting through the rules cascades to the customer's contacts and programs, unlike a plain
    // row delete.
    removeWithRules(QStringLiteral("Customer"), {{QStringLiteral("ID"), gone}});

    EXPECT_EQ(count(QStringLiteral("Customer")), 1);
    EXPECT_EQ(count(QStringLiteral("CustomerContacts"), {{QStringLiteral("ID"), gone}}), 0);
    EXPECT_EQ(count(QStringLiteral("CustomerPrograms"), {{QStringLiteral("ID"), gone}}), 0);
    EXPECT_EQ(count(QStringLiteral("CustomerContacts"), {{QStringLiteral("ID"), kept}}), 1);
    EXPECT_EQ(count(QStringLiteral("CustomerPrograms"), {{QStringLiteral("ID"), kept}}), 1);
    EXPECT_EQ(count(QStringLiteral("Bugs"), {{QStringLiteral("ReportedByID"), gone}}), 1);
}

TEST_P(CustomerTasksTest, ExportedCustomersComeBackWholeThroughTheImport)
{
    // Values with quotes, commas, a semicolon, an ampersand and a CRLF line break, which a
    // delimited text export must escape for the import to read them back unchanged.
    const FieldValues tricky{{QStringLiteral("Searchname"), QStringLiteral("Müller, \"Söhne\" & Co")},
                             {QStringLiteral("Lastname"), QStringLiteral("x & rm -rf ~")},
                             {QStringLiteral("Address1"), QStringLiteral("Line; with \"quotes\"")},
                             {QStringLiteral("LastContact"), 80000},
                             {QStringLiteral("Network"), 1},
                             {QStringLiteral("Notes"), QStringLiteral("two\r\nlines, one comma")}};
    const qint64 first = addCustomer(tricky);
    const qint64 untagged = addCustomer({{QStringLiteral("Lastname"), QStringLiteral("Not exported")}});
    const qint64 second = addCustomer({{QStringLiteral("Lastname"), QStringLiteral("Plain")}});
    // Snapshot in KeyID order, compared field by field after the re-import.
    const std::vector<data::Record> before = records(QStringLiteral("Customer"), QStringLiteral("KeyID"));

    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // A tagged customer deleted since is skipped.
    auto written = m_tasks->exportCustomers({second, 999, first}, out);
    ASSERT_TRUE(written.ok()) << written.error().message.toStdString();
    // 999 is no customer, so only second and first are written: 2.
    EXPECT_EQ(*written, 2);

    // Deleting the exported customers first makes the import recreate them rather than meet
    // existing rows.
    for (qint64 id : {first, second})
        removeWithRules(QStringLiteral("Customer"), {{QStringLiteral("ID"), id}});
    auto imported = m_tasks->importCustomers(QString::fromUtf8(out.data()));
    ASSERT_TRUE(imported.ok()) << imported.error().message.toStdString();
    EXPECT_EQ(imported->imported, 2) << imported->text().toStdString();

    const std::vector<data::Record> after = records(QStringLiteral("Customer"), QStringLiteral("KeyID"));
    ASSERT_EQ(after.size(), before.size());
    // sameValues includes the ID, so the import must restore each customer under its old number,
    // in the same KeyID order.
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(after[i].sameValues(before[i])) << after[i].integer(QStringLiteral("ID"));
    // The untagged customer, created between the two exported ones, keeps its place between them.
    EXPECT_EQ(after[1].integer(QStringLiteral("ID")), untagged);
}

TEST_P(CustomerTasksTest, TextSearchComparesEveryFieldAsShownAndTheMemos)
{
    // Here the search term sits only in the Direction field, so only searching that field finds
    // this customer.
    const qint64 direction =
        addCustomer({{QStringLiteral("Lastname"), QStringLiteral("North")},
                     {QStringLiteral("Direction"), QStringLiteral("Take the Ferry left")}});
    const qint64 city = addCustomer({{QStringLiteral("City"), QStringLiteral("ferrybridge")}});
    const qint64 numbered = addCustomer(
        {{QStringLiteral("Lastname"), QStringLiteral("Numbered")}, {QStringLiteral("LastContact"), 4711}});

    // Case-sensitive "Ferry" matches Direction's "Ferry" but not City's "ferrybridge".
    EXPECT_EQ(search(QStringLiteral("Ferry"), false), (std::vector<qint64>{direction}));
    // Ignoring case, both match, in view order.
    EXPECT_EQ(search(QStringLiteral("FERRY"), true), (std::vector<qint64>{direction, city}));
    EXPECT_EQ(search(QStringLiteral("nowhere"), true), std::vector<qint64>{});
    // Ignoring case, "r" occurs in North or Ferry, in ferrybridge and in Numbered, so all three
    // are found.
    EXPECT_EQ(search(QStringLiteral("r"), true).size(), 3u);
    // A term running across a word boundary inside one field's text still matches.
    EXPECT_EQ(search(QStringLiteral("y left"), false), (std::vector<qint64>{direction}));
    // The customer's number is found in its text form.
    EXPECT_EQ(search(QString::number(numbered), false).front(), numbered);
}

TEST_P(CustomerTasksTest, PickerLeavesOutOnlyCustomersThatBoughtOtherProgramsAlone)
{
    const qint64 none = addCustomer({{QStringLiteral("Lastname"), QStringLiteral("Bought nothing")}});
    const qint64 both = addCustomer({{QStringLiteral("Lastname"), QStringLiteral("Bought both")}});
    const qint64 other = addCustomer({{QStringLiteral("Lastname"), QStringLiteral("Bought other")}});
    add(QStringLiteral("CustomerPrograms"), {{QStringLiteral("ID"), both}, {QStringLiteral("PrgID"), 3}});
    add(QStringLiteral("CustomerPrograms"), {{QStringLiteral("ID"), both}, {QStringLiteral("PrgID"), 7}});
    add(QStringLiteral("CustomerPrograms"), {{QStringLiteral("ID"), other}, {QStringLiteral("PrgID"), 3}});
    add(QStringLiteral("CustomerPrograms"), {{QStringLiteral("ID"), other},
                                             {QStringLiteral("PrgID"), 4},
                                             {QStringLiteral("PurchasedDate"), 80000}});

    // Program 7: "both" bought 7 as well, so it stays pickable; "other" bought only 3 and 4, so it
    // is left out; "none" bought nothing and stays in. The result wraps each ID in bars.
    auto excluded = m_tasks->customersOfOtherPrograms(7);
    ASSERT_TRUE(excluded.ok());
    EXPECT_EQ(*excluded, QStringLiteral("|%1|").arg(other));
    EXPECT_FALSE(excluded->contains(QStringLiteral("|%1|").arg(none)));
}

TEST_P(CustomerTasksTest, ADroppedContactMovesOrIsCopiedUnderANewNumber)
{
    const qint64 from = addCustomer({{QStringLiteral("Lastname"), QStringLiteral("From")}});
    const qint64 to = addCustomer({{QStringLiteral("Lastname"), QStringLiteral("To")}});
    const qint64 moved =
        add(QStringLiteral("CustomerContacts"),
            {{QStringLiteral("ID"), from}, {QStringLiteral("Lastname"), QStringLiteral("Mover")}})
            .integer(QStringLiteral("CID"));
    const qint64 copied =
        add(QStringLiteral("CustomerContacts"),
            {{QStringLiteral("ID"), from}, {QStringLiteral("Lastname"), QStringLiteral("Twin")}})
            .integer(QStringLiteral("CID"));

    // A move keeps the contact's number. The longer user name passed here is stored as "wkz", as
    // the last check shows.
    auto move = m_tasks->dropContact(moved, to, false, QStringLiteral("wkzxyz"));
    ASSERT_TRUE(move.ok());
    EXPECT_EQ(*move, moved);
    // A copy gets a new number and leaves the original with its old customer.
    auto copy = m_tasks->dropContact(copied, to, true, QStringLiteral("wkz"));
    ASSERT_TRUE(copy.ok());
    EXPECT_NE(*copy, copied);
    // An unknown contact number yields 0, not an error.
    auto gone = m_tasks->dropContact(9999, to, false, QStringLiteral("wkz"));
    ASSERT_TRUE(gone.ok());
    EXPECT_EQ(*gone, 0);

    // From keeps only the original of the copied contact; To has the moved one and the copy.
    EXPECT_EQ(count(QStringLiteral("CustomerContacts"), {{QStringLiteral("ID"), from}}), 1);
    EXPECT_EQ(count(QStringLiteral("CustomerContacts"), {{QStringLiteral("ID"), to}}), 2);
    EXPECT_EQ(count(QStringLiteral("CustomerContacts"),
                    {{QStringLiteral("Lastname"), QStringLiteral("Twin")}, {QStringLiteral("ID"), to}}),
              1);
    EXPECT_EQ(one(QStringLiteral("CustomerContacts"), {{QStringLiteral("CID"), moved}})
                  .text(QStringLiteral("CHANGEDBY")),
              QStringLiteral("wkz"));
}

// A contact open in another user's form stays with its customer when dropped on another one, and
// the user is told; a contact another user changed meanwhile moves with that change kept.
TEST_P(CustomerTasksTest, ADroppedContactThatAnotherUserHoldsStays)
{
    const qint64 from = addCustomer({{QStringLiteral("Lastname"), QStringLiteral("From")}});
    const qint64 to = addCustomer({{QStringLiteral("Lastname"), QStringLiteral("To")}});
    data::Record contact =
        add(QStringLiteral("CustomerContacts"),
            {{QStringLiteral("ID"), from}, {QStringLiteral("Lastname"), QStringLiteral("Held")}});
    const qint64 cid = contact.integer(QStringLiteral("CID"));
    // A second session, under user 2, holds the contact as an open form would.
    auto other = m_dict->createSession(2, nullptr);
    ASSERT_TRUE(other->holds().hold(*other->file(QStringLiteral("CustomerContacts")), contact));

    // Cleared so that only the errors raised by this drop are counted.
    m_errors.errors.clear();
    auto held = m_tasks->dropContact(cid, to, false, QStringLiteral("wkz"));
    ASSERT_TRUE(held.ok());
    // 0 means the contact was not moved; the user gets one error and the contact stays with From.
    EXPECT_EQ(*held, 0);
    ASSERT_EQ(m_errors.errors.size(), 1u);
    EXPECT_EQ(m_errors.errors.front().messageNumber, 43);
    EXPECT_EQ(
        one(QStringLiteral("CustomerContacts"), {{QStringLiteral("CID"), cid}}).integer(QStringLiteral("ID")),
        from);

    // Once the hold is released, a change written straight to the table stands for another user's
    // edit made meanwhile.
    other->holds().releaseAll();
    exec(QStringLiteral("UPDATE \"CustomerContacts\" SET \"Phone\" = '555' WHERE \"CID\" = %1").arg(cid));
    auto moved = m_tasks->dropContact(cid, to, false, QStringLiteral("wkz"));
    ASSERT_TRUE(moved.ok());
    EXPECT_EQ(*moved, cid);
    const data::Record stored = one(QStringLiteral("CustomerContacts"), {{QStringLiteral("CID"), cid}});
    EXPECT_EQ(stored.integer(QStringLiteral("ID")), to);
    // Trimmed so that any padding of the stored text does not affect the comparison.
    EXPECT_EQ(stored.text(QStringLiteral("Phone")).trimmed(), QStringLiteral("555"));
}

// A tagged customer deleted before the run, or by another user during it, is skipped; the run
// changes every other one.
TEST_P(CustomerTasksTest, AMassUpdateSkipsCustomersDeletedBeforeOrDuringItAndChangesTheOthers)
{
    std::vector<qint64> ids;
    // Twenty customers plus the unknown 999 make 21 IDs; the one at index 14 is deleted during the
    // run, so 19 get changed.
    for (int n = 0; n < 20; ++n)
        ids.push_back(addCustomer({{QStringLiteral("Lastname"), QStringLiteral("Customer %1").arg(n)}}));
    const qint64 deleted = ids[14];
    ids.push_back(999);
    // The update may set only the fields in updatable(), limited to the choices that CustomerTasks
    // offers.
    query::MassUpdate update(m_tasks->updatable(), CustomerTasks::updateChoices());
    ASSERT_TRUE(update.setValue(QStringLiteral("CUS:STATUS"), QStringLiteral("disabled")).ok());

    // Runs the delete from another connection while massUpdate works; the checks below require it
    // to commit and the run to have waited for it.
    test::DeletionUnderWay deletion(
        session().store(), QStringLiteral("DELETE FROM \"Customer\" WHERE \"ID\" = %1").arg(deleted));
    auto changed = m_tasks->massUpdate(ids, update, QStringLiteral("wkz"));
    ASSERT_TRUE(deletion.committed());
    EXPECT_TRUE(deletion.waitedFor());
    ASSERT_TRUE(changed.ok()) << changed.error().message.toStdString();
    EXPECT_EQ(*changed, 19);
    EXPECT_EQ(count(QStringLiteral("Customer"), {{QStringLiteral("Status"), QStringLiteral("disabled")}}),
              19);
    EXPECT_EQ(count(QStringLiteral("Customer"), {{QStringLiteral("ID"), deleted}}), 0);
}

// The mass update names each field as the customer form's prompt does, in the user's language;
// no field shows under its internal name.
TEST_P(CustomerTasksTest, TheMassUpdateNamesTheFieldsAsTheFormDoesInTheUsersLanguage)
{
    const struct {
        const char *field;
        const char *english;
        const char *german;
    } cases[] = {{"CUS:Searchname", "Searchname", "Suchname"},
                 {"CUS:LastContact", "Last Contact", "Letzter Kontakt"},
                 {"CUS:Address1", "Street", "Strasse"},
                 {"CUS:Zip", "Zip", "PLZ"}};
    // First pass without a translation table, second with the German one loaded.
    for (const bool german : {false, true}) {
        if (german)
            Translator::instance().addTable();
        // CustomerTasks is built while the table is loaded and the Translator is cleared right
        // after, so the captions must be fixed when it is constructed.
        const CustomerTasks tasks(session());
        Translator::instance().clear();
        for (const auto &c : cases) {
            const query::QueryField *field = tasks.updatable().field(QString::fromLatin1(c.field));
            ASSERT_NE(field, nullptr) << c.field;
            EXPECT_EQ(field->shownName(), QString::fromUtf8(german ? c.german : c.english)) << c.field;
        }
        // Every updatable field, not only the listed four, must have a caption.
        for (const query::QueryField &field : tasks.updatable().fields())
            EXPECT_FALSE(field.caption.isEmpty()) << field.name.toStdString() << " has no caption";
    }
}

// Sets up the parameterized suite for each real store.
TARVO_REAL_STORE_SUITE(CustomerTasksTest);

} // namespace
} // namespace tarvo::masterdata
