/*
 * Golden tests for TemplateVariables::fill, which replaces ^FILE:FIELD^ placeholders in a text
 * with values from a PlaceholderSources. The mode selects the placeholders that are filled: 1
 * issues, 2 customers and their programs, 3 programs, 4 notification rules, 5 and 6 mass mails,
 * and any other mode only the date and the time. The cases show that names match in any letter
 * case, placeholders in other families stay as written, trailing blanks of values are dropped, and
 * Html markup escapes only the inserted values. Further tests cover a reusable Filler, the length
 * cap, the lookup of an issue's program and the list of placeholder names.
 */
#include "core/placeholders/TemplateVariables.h"

#include "core/conversions/TarvoDataFixture.h"
#include "platform/data/FileManager.h"
#include "platform/runtime/Picture.h"

#include <gtest/gtest.h>

namespace tarvo::core {
namespace {

struct GoldenCase {
    const char *name;
    int mode;
    TemplateVariables::Markup markup;
    const char *text;
    // The placeholders are replaced in the test with Picture output, so the golden text does not
    // hard-code how the date and time are formatted.
    const char *expected; // "{DATE}" and "{TIME}" stand for the fixed day and time as pictured
};

using M = TemplateVariables::Markup;

// Values are expanded again: CustomField1's "^BUG:ID^" becomes 1234, but a placeholder already
// being expanded stays literal, so CustomField2 -> CustomField3 -> CustomField2 stops at
// "a(b(^BUG:CUSTOMFIELD2^))".
const GoldenCase kCases[] = {
    // Issues.
    {"IssueAnyCase", 1, M::Text, "^bug:id^ is in category ^BUG:Category^", "1234 is in category 2"},
    {"IssueEveryOccurrence", 1, M::Text, "^BUG:STATUS^/^BUG:STATUS^/^BUG:STATUS^", "Open/Open/Open"},
    {"IssueValueHoldingAPlaceholder", 1, M::Text, "^BUG:CUSTOMFIELD1^", "see #1234"},
    {"IssueValueHoldingItself", 1, M::Text, "[^BUG:DESCRIPTION^]", "[Fix ^BUG:DESCRIPTION^ <now> & then]"},
    {"IssueValuesHoldingEachOther", 1, M::Text, "^BUG:CUSTOMFIELD2^", "a(b(^BUG:CUSTOMFIELD2^))"},
    {"IssueHtmlEscaped", 1, M::Html, "<p>^BUG:DESCRIPTION^</p>",
     "<p>Fix ^BUG:DESCRIPTION^ &lt;now&gt; &amp; then</p>"},
    {"IssueUnknownStaysVisible", 1, M::Text, "^CUS:LASTNAME^ ^BUG:PRGNAME^ ^NOSUCH^ ^",
     "^CUS:LASTNAME^ Tarvo ^NOSUCH^ ^"},
    {"IssueCaretsAround", 1, M::Text, "^^BUG:ID^^", "^1234^"},
    {"IssueUserNames", 1, M::Text, "by ^BUG:RESPONSIBLEUSERNAME^ (^BUG:RESPONSIBLE^), ^BUG:FIXEDBYUSERNAME^.",
     "by Anna (ab), ."},
    {"IssueEmptyDate", 1, M::Text, "due ^BUG:DUEDATE^.", "due ."},
    {"IssueDateAndTime", 1, M::Text, "^DATE^ ^TIME^", "{DATE} {TIME}"},
    // Customers and their programs.
    {"Customer", 2, M::Text, "^CUS:ADDRESS^ ^cus:firstname^ ^CUS:LASTNAME^, #^CUS:ID^",
     "Frau J\u00fclia M\u00fcller & S\u00f6hne, #42"},
    {"CustomerProgram", 2, M::Text, "^CUP:REGCODE^ x^CUP:PURCHASEDLICENSES^ ^CUP:PRGID^ ^BUG:ID^",
     "AB-CD x5 7 ^BUG:ID^"},
    {"CustomerHtml", 2, M::Html, "<b>^CUS:LASTNAME^</b>", "<b>M\u00fcller &amp; S\u00f6hne</b>"},
    // Programs.
    {"Program", 3, M::Text, "^PRG:PRGNAME^ at ^PRG:HOMEPAGE^ ^CUS:ID^",
     "Tarvo at https://tarvo.example ^CUS:ID^"},
    // Notification rules.
    {"Rule", 4, M::Text, "^EME:DESCRIPTION^ (^EME:CATEGORY^): ^EME:EVENTFIELD^",
     "Status mail (99): BUG:Status changed"},
    // Mass mails to a customer and to a contact.
    {"MassMailCustomer", 5, M::Text,
     "Dear ^REC:FIRSTNAME^ ^REC:LASTNAME^, ^PRG:PRGNAME^ ^REL:RELEASE^ for ^REC:PURCHASEDLICENSES^",
     "Dear J\u00fclia M\u00fcller & S\u00f6hne, Tarvo 4.1 for 15"},
    {"MassMailContact", 6, M::Text, "Dear ^REC:FIRSTNAME^ of ^REC:DEPARTMENT^ ^REC:PURCHASEDLICENSES^",
     "Dear Max of Einkauf ^REC:PURCHASEDLICENSES^"},
    // Any other mode fills only the date and the time.
    {"OtherMode", 7, M::Text, "^BUG:ID^ ^DATE^", "^BUG:ID^ {DATE}"},
};

class TemplateVariablesTest : public tarvo::test::TarvoDataFixture,
                              public ::testing::WithParamInterface<GoldenCase> {
  protected:
    // Builds every source at once, so each mode finds its records; each record is created from its
    // file's layout, so the field names must exist there.
    PlaceholderSources sources()
    {
        auto record = [this](const char *label) { return session().file(QLatin1String(label))->newRecord(); };
        PlaceholderSources s;
        s.issue = record("Bugs");
        s.issue.setValue(QStringLiteral("ID"), 1234);
        s.issue.setValue(QStringLiteral("Category"), 2);
        s.issue.setValue(QStringLiteral("PrgID"), 1);
        s.issue.setValue(QStringLiteral("Status"), QStringLiteral("Open"));
        s.issue.setValue(QStringLiteral("Responsible"), QStringLiteral("ab"));
        s.issue.setValue(QStringLiteral("FixedBy"), QStringLiteral("zz"));
        s.issue.setValue(QStringLiteral("Description"),
                         QStringLiteral("Fix ^BUG:DESCRIPTION^ <now> & then   "));
        s.issue.setValue(QStringLiteral("CustomField1"), QStringLiteral("see #^BUG:ID^"));
        s.issue.setValue(QStringLiteral("CustomField2"), QStringLiteral("a(^BUG:CUSTOMFIELD3^)"));
        s.issue.setValue(QStringLiteral("CustomField3"), QStringLiteral("b(^BUG:CUSTOMFIELD2^)"));
        s.customer = record("Customer");
        s.customer.setValue(QStringLiteral("ID"), 42);
        s.customer.setValue(QStringLiteral("Address"), QStringLiteral("Frau"));
        s.customer.setValue(QStringLiteral("Firstname"), QStringLiteral("J\u00fclia"));
        s.customer.setValue(QStringLiteral("Lastname"), QStringLiteral("M\u00fcller & S\u00f6hne"));
        s.customerProgram = record("CustomerPrograms");
        s.customerProgram.setValue(QStringLiteral("PrgID"), 7);
        s.customerProgram.setValue(QStringLiteral("RegCode"), QStringLiteral("AB-CD"));
        s.customerProgram.setValue(QStringLiteral("PurchasedLicenses"), 5);
        s.program = record("Programs");
        s.program.setValue(QStringLiteral("PrgName"), QStringLiteral("Tarvo"));
        s.program.setValue(QStringLiteral("Homepage"), QStringLiteral("https://tarvo.example"));
        s.rule = record("EMailEvents");
        s.rule.setValue(QStringLiteral("Description"), QStringLiteral("Status mail"));
        s.rule.setValue(QStringLiteral("Category"), 99);
        s.rule.setValue(QStringLiteral("EventField"), QStringLiteral("BUG:Status changed"));
        s.release = record("Releases");
        s.release.setValue(QStringLiteral("Release"), QStringLiteral("4.1"));
        s.contact = record("CustomerContacts");
        s.contact.setValue(QStringLiteral("Firstname"), QStringLiteral("Max"));
        s.contact.setValue(QStringLiteral("Department"), QStringLiteral("Einkauf"));
        // Only program 1 has a name; any other ID gives no value.
        s.programName = [](qint64 id) -> std::optional<QString> {
            return id == 1 ? std::optional<QString>(QStringLiteral("Tarvo")) : std::nullopt;
        };
        s.userName = [](const QString &initials) {
            return initials == QLatin1String("ab") ? QStringLiteral("Anna") : QString();
        };
        s.purchasedLicenses = [] { return qint64(15); };
        s.today = 82000;
        s.clock = 4500001;
        return s;
    }
};

TEST_P(TemplateVariablesTest, FillsTheGoldenText)
{
    const GoldenCase &c = GetParam();
    const PlaceholderSources s = sources();
    QString expected = QString::fromUtf8(c.expected);
    // Both strings are built with the same Picture calls and trimmed, so the comparison does not
    // depend on the picture's padding.
    expected.replace(QLatin1String("{DATE}"), Picture::format(s.today, QStringLiteral("@D017B")).trimmed());
    expected.replace(QLatin1String("{TIME}"), Picture::format(s.clock, QStringLiteral("@T07B")).trimmed());
    EXPECT_EQ(TemplateVariables::fill(c.mode, QString::fromUtf8(c.text), s, c.markup), expected);
}

INSTANTIATE_TEST_SUITE_P(Golden, TemplateVariablesTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

using TemplateVariablesFillerTest = TemplateVariablesTest;

// A mass e-mail fills recipient after recipient with one filler: each filling reads the records
// as they are then, a whole record put in their place included.
TEST_F(TemplateVariablesFillerTest, OneFillerReadsEachRecipientAsItIsWhenFilling)
{
    PlaceholderSources s = sources();
    // The filler is built once, before s is changed; the expectations below hold only because it
    // reads s at each fill.
    const TemplateVariables::Filler filler(TemplateVariables::MassMailToCustomer, s);
    const QString text = QStringLiteral("<p>^REC:FIRSTNAME^ ^REC:LASTNAME^ x^REC:PURCHASEDLICENSES^</p>");
    const data::Record first = s.customer;
    data::Record other = session().file(QStringLiteral("Customer"))->newRecord();
    other.setValue(QStringLiteral("Firstname"), QStringLiteral("Eva"));
    other.setValue(QStringLiteral("Lastname"), QStringLiteral("<Kunde> 2"));
    const struct {
        data::Record customer;
        qint64 licenses;
        const char *expected;
    } recipients[] = {
        {first, 15, "<p>J\u00fclia M\u00fcller &amp; S\u00f6hne x15</p>"},
        {other, 2, "<p>Eva &lt;Kunde&gt; 2 x2</p>"},
        {first, 0, "<p>J\u00fclia M\u00fcller &amp; S\u00f6hne x0</p>"},
    };
    for (const auto &r : recipients) {
        s.customer = r.customer;
        // A fresh callback for each recipient; the third recipient shows that a license count of 0
        // is printed as x0.
        s.purchasedLicenses = [licenses = r.licenses] { return licenses; };
        EXPECT_EQ(filler.fill(text, M::Html), QString::fromUtf8(r.expected));
        // Without a markup argument the value is inserted unescaped: "<Kunde> 2" comes back
        // exactly as stored.
        EXPECT_EQ(filler.fill(QStringLiteral("^REC:LASTNAME^")), r.customer.text(QStringLiteral("Lastname")));
    }
}

using TemplateVariablesLimitsTest = tarvo::test::TarvoDataFixture;

TEST_F(TemplateVariablesLimitsTest, ALongTextIsCutAndTheIssuesProgramIsLookedUp)
{
    // 20000 characters with empty sources are cut to exactly MaxLength.
    EXPECT_EQ(TemplateVariables::fill(1, QString(20000, QLatin1Char('x')), {}).size(),
              TemplateVariables::MaxLength);
    add("Programs", {{"PRG:ID", 3}, {"PRG:PrgName", "From the file"}});
    data::Record issue = session().file(QStringLiteral("Bugs"))->newRecord();
    issue.setValue(QStringLiteral("PrgID"), 3);
    // forIssue finds the program name by looking up the issue's PrgID 3 in the store, unlike the
    // golden tests, which pass a programName callback.
    const PlaceholderSources s = PlaceholderSources::forIssue(session(), issue);
    EXPECT_EQ(TemplateVariables::fill(1, QStringLiteral("^BUG:PRGNAME^"), s),
              QStringLiteral("From the file"));
    // Names depend on the mode and, for issues, on the issue record's layout; in mode 3 the list
    // ends with ^TIME^.
    EXPECT_TRUE(TemplateVariables::names(1, s.issue.layoutPtr()).contains(QStringLiteral("^BUG:STATUS^")));
    EXPECT_EQ(TemplateVariables::names(3).last(), QStringLiteral("^TIME^"));
}

} // namespace
} // namespace tarvo::core
