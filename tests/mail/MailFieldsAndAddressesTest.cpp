/*
 * Tests two mail pickers, FieldVocabulary and AddressbookRows. FieldVocabulary lists placeholder
 * fields for a field set as level-0 group headings, each followed by its level-1 names.
 * AddressbookRows lists the recipients offered for an issue in a given addressbook mode; its tests
 * build records in the fixture's session and fill the global UserQueue with users. AddressAccess
 * stands in for the access system and answers users' e-mail lookups. For both pickers, result
 * turns a chosen row into the text that goes into the mail.
 */
#include "core/conversions/TarvoDataFixture.h"
#include "core/lists/UserQueue.h"
#include "core/services/AccessStandIn.h"
#include "mail/AddressbookRows.h"
#include "mail/FieldVocabulary.h"
#include "platform/data/FileManager.h"

#include <gtest/gtest.h>

namespace tarvo::test {
namespace {

using mail::AddressbookRows;
using mail::FieldVocabulary;

// Keeps only level-0 rows, the group headings, in the order rows returns them.
QStringList groupsOf(core::FieldSet fields)
{
    QStringList groups;
    for (const FieldVocabulary::Row &row : FieldVocabulary::rows(fields))
        if (row.level == 0)
            groups << row.name;
    return groups;
}

TEST(FieldVocabularyTest, EachModeOffersItsGroupsWithTheirFieldsInOrder)
{
    EXPECT_EQ(groupsOf(core::FieldSet::Issue), QStringList({"Bugs"}));
    EXPECT_EQ(groupsOf(core::FieldSet::CustomerProgram),
              QStringList({"Customer", "CustomerPrograms", "Miscellaneous"}));
    EXPECT_EQ(groupsOf(core::FieldSet::MassMail), QStringList({"Programs", "Releases", "Receipient"}));
    // CurrentIssueOnly maps to a field set with no rows at all.
    EXPECT_TRUE(FieldVocabulary::rows(core::fieldSetFor(core::ReportType::CurrentIssueOnly)).empty());
    EXPECT_EQ(FieldVocabulary::rows(core::FieldSet::Issue).size(), 63U); // the group and its 62 names

    // Within each group its fields follow its heading, in alphabetical order.
    for (const core::FieldSet fields :
         {core::FieldSet::Issue, core::FieldSet::CustomerProgram, core::FieldSet::Program,
          core::FieldSet::Rule, core::FieldSet::MassMail}) {
        const auto rows = FieldVocabulary::rows(fields);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front().level, 0) << int(fields);
        // Only neighbouring field rows are compared, so the order restarts after each heading; the
        // strict less-than also rejects duplicate names within a group.
        for (size_t i = 1; i < rows.size(); ++i) {
            if (rows[i].level == 1 && rows[i - 1].level == 1) {
                EXPECT_LT(rows[i - 1].name.compare(rows[i].name, Qt::CaseInsensitive), 0)
                    << rows[i].name.toStdString();
            }
        }
    }
    // The special values: a flat list, every row a field.
    QStringList special;
    // SpecialValues has no heading row, so every row must be level 1.
    for (const FieldVocabulary::Row &row : FieldVocabulary::rows(core::FieldSet::SpecialValues)) {
        EXPECT_EQ(row.level, 1);
        special << row.name;
    }
    EXPECT_EQ(special, QStringList({"Date", "Logged_In_UserInitials", "Logged_In_UserName", "Newest_Version",
                                    "Time"}));

    // Caret wrapping trims the trailing blank and encloses the name in carets; Bare returns it as
    // given.
    EXPECT_EQ(FieldVocabulary::result(QStringLiteral("BUG:Status "), core::FieldWrap::Caret),
              QStringLiteral("^BUG:Status^"));
    EXPECT_EQ(FieldVocabulary::result(QStringLiteral("BUG:Status"), core::FieldWrap::Bare),
              QStringLiteral("BUG:Status"));
}

// The access system as the address book asks it: the users' addresses.
class AddressAccess final : public core::AccessStandIn {
  public:
    // Answers only the BEN:EMail key: AB gets an address, LNG a 100-character one, and any other
    // user, such as XY, an empty string.
    QString getValue(const QString &key, const QString &userCode) override
    {
        if (key != QLatin1String("BEN:EMail"))
            return {};
        if (userCode == QLatin1String("AB"))
            return QStringLiteral("anna@example.org");
        if (userCode == QLatin1String("LNG"))
            return QString(88, QLatin1Char('l')) + QStringLiteral("@example.org"); // 100 characters
        return {};
    }
};

class AddressbookRowsTest : public TarvoDataFixture {
  protected:
    // UserQueue is global, so the users a test added would otherwise remain for later tests.
    void TearDown() override { core::UserQueue::global().clear(); }

    QStringList shown(core::AddressbookMode mode)
    {
        QStringList out;
        for (const AddressbookRows::Row &row : AddressbookRows::rows(mode, m_issue, &session(), m_access))
            out << QStringLiteral("%1%2|%3%4")
                       .arg(QString(row.level, QLatin1Char('>')), row.text, row.address,
                            row.group ? QStringLiteral(" (group)") : QString());
        return out;
    }

    AddressAccess m_access;
    // Default-constructed until a test fills it, as the roles test never does.
    data::Record m_issue; // the issue the address book is opened for
};

TEST_F(AddressbookRowsTest, RolesAreOfferedAsPlaceholders)
{
    using Mode = core::AddressbookMode;
    const auto roles = AddressbookRows::rows(Mode::IssueRoles, m_issue, &session(), m_access);
    // Seven role rows; the fifth, index 4, yields the ^Verified by^ placeholder.
    ASSERT_EQ(roles.size(), 7U);
    EXPECT_EQ(AddressbookRows::result(Mode::IssueRoles, roles[4]), QStringLiteral("^Verified by^"));
    EXPECT_EQ(AddressbookRows::result(
                  Mode::CustomerAddress,
                  AddressbookRows::rows(Mode::CustomerAddress, m_issue, &session(), m_access).front()),
              QStringLiteral("^CUS:EMail^"));
    // NoAddresses offers no rows at all.
    EXPECT_TRUE(AddressbookRows::rows(Mode::NoAddresses, m_issue, &session(), m_access).empty());
    // A report's mail: the mode follows the definition's report type.
    EXPECT_EQ(core::addressbookModeFor(core::ReportType::Issues), Mode::IssueRoles);
    EXPECT_EQ(core::addressbookModeFor(core::ReportType::Customers), Mode::CustomerAddress);
    EXPECT_EQ(core::addressbookModeFor(core::ReportType::Programs), Mode::Addresses);
    // An attachment sheet's mail gets no address book.
    EXPECT_EQ(core::addressbookModeFor(core::ReportType::AttachmentSheet), Mode::NoAddresses);
}

TEST_F(AddressbookRowsTest, TheIssuesCustomerItsContactsAndTheUsersWithAnAddress)
{
    // Customer 3 is a company with an empty EMail; it is still listed, with no address.
    add("Customer",
        {{"ID", 3}, {"Address", "Company"}, {"Firstname", ""}, {"Lastname", "Acme AG"}, {"EMail", ""}});
    add("CustomerContacts", {{"ID", 3},
                             {"Address", "Mr."},
                             {"Firstname", "Bob"},
                             {"Lastname", "Bauer"},
                             {"EMail", "bob@acme.example"}});
    // A contact without EMail is left out of the list.
    add("CustomerContacts", {{"ID", 3}, {"Firstname", "No"}, {"Lastname", "Mail"}});
    // This contact belongs to customer 4, not the issue's customer 3, so it is not shown.
    add("CustomerContacts",
        {{"ID", 4}, {"Firstname", "Other"}, {"Lastname", "Customer"}, {"EMail", "o@x.example"}});
    // XY gets no address from AddressAccess and is left out; LNG has no title, so its line is just
    // "Long".
    core::UserQueue::global().replace(
        {{"AB", "Anna Berg", "Ms."}, {"XY", "No Address", ""}, {"LNG", "Long", ""}});
    // The issue comes as a value: the session's Bugs buffer stays empty.
    m_issue = session().file(QStringLiteral("Bugs"))->newRecord();
    // ReportedByID links the issue to customer 3.
    m_issue.setValue(QStringLiteral("ReportedByID"), 3);

    // 88 characters plus the 12 of "@example.org" make 100, which the rows keep uncut.
    const QString longAddress = QString(88, QLatin1Char('l')) + QStringLiteral("@example.org");
    EXPECT_EQ(
        shown(core::AddressbookMode::Addresses),
        QStringList({"Customer| (group)", ">Acme AG|", ">Contacts| (group)", ">>Bob Bauer|bob@acme.example",
                     "Internal Users| (group)", ">Ms. Anna Berg|anna@example.org", ">Long|" + longAddress}));
    const auto rows = AddressbookRows::rows(core::AddressbookMode::Addresses, m_issue, &session(), m_access);
    EXPECT_EQ(AddressbookRows::result(core::AddressbookMode::Addresses, rows.back()), longAddress);
    // A listed entry with an empty address gives empty text, just like a heading.
    EXPECT_TRUE(AddressbookRows::result(core::AddressbookMode::Addresses, rows[1])
                    .isEmpty()); // the customer without an address
    EXPECT_TRUE(AddressbookRows::result(core::AddressbookMode::Addresses, rows[0]).isEmpty()); // a heading

    // A customer deleted meanwhile: only the users are offered.
    m_issue.setValue(QStringLiteral("ReportedByID"), 99);
    // No customer 99 exists, so the customer group and its contacts are left out.
    EXPECT_EQ(shown(core::AddressbookMode::Addresses).first(), QStringLiteral("Internal Users| (group)"));
}

TEST(AddressbookNameTest, APersonOrACompanyIsNamedWithoutStrayBlanks)
{
    // For a company the last name comes first, then the first name.
    EXPECT_EQ(AddressbookRows::displayName("Company", "Hans", "Acme"), QStringLiteral("Acme Hans"));
    // Blank parts are trimmed away, leaving no stray spaces.
    EXPECT_EQ(AddressbookRows::displayName("Company", "  ", "Acme  "), QStringLiteral("Acme"));
    // For a person the first name precedes the last, and the title is not shown.
    EXPECT_EQ(AddressbookRows::displayName("Mr.", "Hans", "Huber"), QStringLiteral("Hans Huber"));
    EXPECT_EQ(AddressbookRows::displayName("", "", "Huber"), QStringLiteral("Huber"));
}

} // namespace
} // namespace tarvo::test
