/*
 * Checks that RecipientRoles::replace turns role placeholders between carets in an address field
 * into addresses, using an issue record and the lookups the caller supplies. Every parameterised
 * run fills the issue the same way. Only the reported-by contact and customer IDs, the report-mail
 * flag and the field text change. The lookup lambdas answer only for fixed keys, so each case's
 * outcome can be traced by hand. A second test builds the lookups from the session with lookupsIn
 * and checks that they read the contact and responsible tables.
 */
#include "mail/RecipientRoles.h"

#include "core/conversions/TarvoDataFixture.h"
#include "platform/data/FileManager.h"

#include <gtest/gtest.h>

namespace tarvo::mail {
namespace {

// One run of replace: field is the input text, contact and customer go into the issue's
// reported-by IDs, reportMail says whether the customer record may fill customer placeholders, and
// expected is the whole resulting field.
struct RoleCase {
    const char *name;
    const char *field;
    qint32 contact;  // BUG:ReportedByCID
    qint32 customer; // BUG:ReportedByID
    bool reportMail;
    const char *expected;
};

// Traces: ^Fixed by^ reads FixedBy "ZZ", which userAddress does not know, so the placeholder
// leaves nothing. ^AlsoResponsible^ gets AB, ZZ, BO for issue 1234, and ZZ again drops out.
// Contact 6 has no address and removes the placeholder with its separator, although customer 9
// would resolve. An upper-case placeholder stays as written, and so does a second occurrence.
const RoleCase kCases[] = {
    {"Responsible", "^Responsible^", 0, 0, false, "anna@example.org"},
    {"UnknownUser", "^Fixed by^", 0, 0, false, ""},
    {"AlsoResponsibleAfterAnAddress", "boss@example.org,^AlsoResponsible^", 0, 0, false,
     "boss@example.org,anna@example.org,bob@example.org"},
    {"ReportedByContact", "^Reported by^", 5, 9, false, "contact@example.org"},
    {"ReportedByDeletedContactIsRemoved", "x@example.org, ^Reported by^", 6, 9, false, "x@example.org"},
    {"ReportedByCustomer", "^Reported by^", 0, 9, false, "customer@example.org"},
    {"ReportedByUserName", "^Reported by^", 0, 0, false, "anna@example.org"},
    {"MatchedAsWritten", "^REPORTED BY^", 0, 0, false, "^REPORTED BY^"},
    {"CustomerOnlyInReportMails", "^CUS:EMail^", 0, 0, false, "^CUS:EMail^"},
    {"CustomerInAReportMail", "^CUS:EMail^;^Created by^", 0, 0, true, "report@example.org;bob@example.org"},
    {"OnlyTheFirstOccurrence", "^AlsoResponsible^,^AlsoResponsible^", 0, 0, false,
     "anna@example.org,bob@example.org,^AlsoResponsible^"},
};

class RecipientRolesTest : public test::TarvoDataFixture, public ::testing::WithParamInterface<RoleCase> {};

TEST_P(RecipientRolesTest, RolesBecomeAddresses)
{
    const RoleCase &c = GetParam();
    // FixedBy "ZZ" is the one set of initials that userAddress cannot resolve, so the unknown-user
    // cases depend on it.
    data::Record issue = session().file(QStringLiteral("Bugs"))->newRecord();
    issue.setValue(QStringLiteral("ID"), 1234);
    issue.setValue(QStringLiteral("Responsible"), QStringLiteral("AB"));
    issue.setValue(QStringLiteral("FixedBy"), QStringLiteral("ZZ"));
    issue.setValue(QStringLiteral("CreatedBy"), QStringLiteral("BO"));
    issue.setValue(QStringLiteral("ReportedBy"), QStringLiteral("Anna Berg"));
    issue.setValue(QStringLiteral("ReportedByCID"), c.contact);
    issue.setValue(QStringLiteral("ReportedByID"), c.customer);
    data::Record customer = session().file(QStringLiteral("Customer"))->newRecord();
    customer.setValue(QStringLiteral("EMail"), QStringLiteral("report@example.org  "));

    RecipientRoles::Lookups l;
    l.userAddress = [](const QString &initials) {
        return initials == QLatin1String("AB")   ? QStringLiteral("anna@example.org")
               : initials == QLatin1String("BO") ? QStringLiteral("bob@example.org")
                                                 : QString();
    };
    l.contactAddress = [](qint64 id) -> std::optional<QString> {
        return id == 5 ? std::optional<QString>(QStringLiteral("contact@example.org")) : std::nullopt;
    };
    l.customerAddress = [](qint64 id) -> std::optional<QString> {
        return id == 9 ? std::optional<QString>(QStringLiteral("customer@example.org")) : std::nullopt;
    };
    l.alsoResponsible = [](qint64 id) {
        return id == 1234 ? QStringList{QStringLiteral("AB"), QStringLiteral("ZZ"), QStringLiteral("BO")}
                          : QStringList();
    };
    // Captures l by reference so a reporter's name resolves through the same userAddress lambda; l
    // lives until the end of the test.
    l.addressOfUserNamed = [&l](const QString &name) {
        return name == QLatin1String("Anna Berg") ? l.userAddress(QStringLiteral("AB")) : QString();
    };
    EXPECT_EQ(RecipientRoles::replace(QString::fromLatin1(c.field), issue, l, c.reportMail, customer),
              QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, RecipientRolesTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// CIDs are assigned on insert, so the test reads the new contact's CID back instead of fixing it.
// The responsibles are expected as AB then ZZ, although ZZ was added first.
TEST_F(RecipientRolesTest, TheSessionsLookupsReadContactsAndResponsibles)
{
    add("CustomerContacts", {{"CCO:ID", 9}, {"CCO:EMail", "kontakt@example.org"}});
    const qint64 cid = records(QStringLiteral("CustomerContacts")).front().integer(QStringLiteral("CID"));
    add("BugsResponsible", {{"BUR:ID", 1234}, {"BUR:RESPONSIBLE", "ZZ"}});
    add("BugsResponsible", {{"BUR:ID", 1234}, {"BUR:RESPONSIBLE", "AB"}});
    const RecipientRoles::Lookups l = RecipientRoles::lookupsIn(session());
    EXPECT_EQ(l.contactAddress(cid), std::optional<QString>(QStringLiteral("kontakt@example.org")));
    EXPECT_EQ(l.contactAddress(cid + 100), std::nullopt);
    EXPECT_EQ(l.alsoResponsible(1234), (QStringList{QStringLiteral("AB"), QStringLiteral("ZZ")}));
}

} // namespace
} // namespace tarvo::mail
