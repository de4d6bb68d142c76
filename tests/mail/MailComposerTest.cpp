/*
 * Tests that composing a notification mail works only from the records the request carries by
 * value. One helper builds a request whose draft mixes issue placeholders (^BUG:…^) and customer
 * placeholders (^CUS:…^). Each test passes it first to MailComposer::other to fill the mail, then
 * to MailComposer::message to wrap that mail for sending and logging. The two preview kinds
 * resolve different placeholder sets, and every test ends by checking that the session's Bugs and
 * Customer buffers were never written.
 */
#include "mail/MailComposer.h"

#include "core/conversions/TarvoDataFixture.h"
#include "platform/data/FileManager.h"

#include <gtest/gtest.h>

namespace tarvo::test {
namespace {

using mail::MailComposer;

// Template and report mails composed from what their caller hands over: the issue and the
// customer come with the request, and the session's buffers stay empty throughout.
class MailComposerTest : public TarvoDataFixture {
  protected:
    // Both records come from newRecord, so they are values not stored in the session; ^CUS:EMail^
    // sits in to and cc so each kind shows whether it resolves customer placeholders in
    // recipients.
    core::MailRequest request(core::PreviewKind kind)
    {
        core::MailRequest r;
        r.kind = kind;
        r.reportType = core::ReportType::Customers;
        r.sources.issue = session().file(QStringLiteral("Bugs"))->newRecord();
        r.sources.issue.setValue(QStringLiteral("ID"), 7);
        r.sources.issue.setValue(QStringLiteral("Description"), QStringLiteral("Drucker"));
        r.sources.customer = session().file(QStringLiteral("Customer"))->newRecord();
        r.sources.customer.setValue(QStringLiteral("Lastname"), QStringLiteral("Acme"));
        r.sources.customer.setValue(QStringLiteral("EMail"), QStringLiteral("acme@example.org"));
        r.draft.to = QStringLiteral("^CUS:EMail^, a@example.org");
        r.draft.cc = QStringLiteral("^CUS:EMail^");
        r.draft.subject = QStringLiteral("^BUG:DESCRIPTION^ ^CUS:LASTNAME^");
        r.draft.text = QStringLiteral("Text ^BUG:ID^");
        r.draft.priority = QStringLiteral("High");
        r.draft.owner.id = 7;
        r.draft.owner.type = core::MailOwnerType::CustomersReport;
        r.draft.owner.sort = 4;
        return r;
    }

    // Both values would only appear here if composing had copied the request's records (ID 7, the
    // Acme address) into the session's buffers.
    bool buffersEmpty()
    {
        return session().file(QStringLiteral("Bugs"))->buffer().integer(QStringLiteral("ID")) == 0 &&
               session().file(QStringLiteral("Customer"))->buffer().text(QStringLiteral("EMail")).isEmpty();
    }
};

TEST_F(MailComposerTest, ATemplateMailIsFilledForTheIssueAndLoggedForItsOwner)
{
    const core::MailRequest asked = request(core::PreviewKind::Template);
    const core::NotificationMail mail = MailComposer::other(asked, QStringLiteral("Text"), {});
    // A template knows the issue's placeholders only, and takes its recipients as typed.
    EXPECT_EQ(mail.to, QStringLiteral("^CUS:EMail^, a@example.org"));
    // The draft's cc of ^CUS:EMail^ is dropped for a template rather than kept unresolved like the
    // to line.
    EXPECT_TRUE(mail.cc.isEmpty());
    EXPECT_EQ(mail.subject, QStringLiteral("Drucker ^CUS:LASTNAME^"));
    EXPECT_EQ(mail.text, QStringLiteral("Text 7"));
    EXPECT_EQ(mail.priority, QStringLiteral("High"));
    // issueId 7 is read from the issue record's ID field.
    EXPECT_EQ(mail.issueId, 7);

    // The attachment paths pass through unchanged, and the template's owner id 7 comes from the
    // draft.
    const core::MailMessage message = MailComposer::message(asked, mail, {QStringLiteral("/tmp/a.pdf")});
    EXPECT_EQ(message.logKind, core::MailLogKind::Template);
    EXPECT_EQ(message.owner.id, 7);
    EXPECT_EQ(message.attachments, QStringList{QStringLiteral("/tmp/a.pdf")});
    EXPECT_TRUE(buffersEmpty());
}

TEST_F(MailComposerTest, AReportMailIsFilledFromItsTypesRecordsAndLoggedForItsDefinition)
{
    const core::MailRequest asked = request(core::PreviewKind::Report);
    // The same request as a Customers report, so the customer record's values fill the
    // placeholders.
    const core::NotificationMail mail = MailComposer::other(asked, QStringLiteral("Text"), {});
    // A customer report knows the customer's placeholders, not the issue's.
    EXPECT_EQ(mail.to, QStringLiteral("acme@example.org, a@example.org"));
    EXPECT_EQ(mail.cc, QStringLiteral("acme@example.org"));
    // Only the customer's Lastname resolved; the issue placeholder stays as typed.
    EXPECT_EQ(mail.subject, QStringLiteral("^BUG:DESCRIPTION^ Acme"));

    const core::MailMessage message = MailComposer::message(asked, mail, {});
    EXPECT_EQ(message.logKind, core::MailLogKind::Report);
    EXPECT_EQ(message.owner.type, core::MailOwnerType::CustomersReport);
    // Type and sort 4 come straight from the draft's owner.
    EXPECT_EQ(message.owner.sort, 4);
    EXPECT_TRUE(buffersEmpty());
}

} // namespace
} // namespace tarvo::test
