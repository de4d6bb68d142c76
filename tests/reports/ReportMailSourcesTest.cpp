/*
 * Prints shipped report definitions to a quiet PDF export with mailing switched on. A
 * RecordingMail captures the resulting mail instead of sending it. The fixture adds two programs,
 * three issues (the third under the second program) and two customers. Each case fills the
 * session's Bugs and Customer buffers with stray records first. It then checks that the filled
 * subject and the mail's owning issue come only from what the print job was handed: tagged rows,
 * the form's own issue record, or the customer rows.
 */
#include "PrintTestSupport.h"
#include "ShippedReportsFixture.h"
#include "issues/RecordingMail.h"
#include "mail/MailComposer.h"
#include "mail/RecipientRoles.h"
#include "platform/data/FileManager.h"
#include "platform/data/View.h"
#include "reports/PrintReport.h"

#include <gtest/gtest.h>

using namespace tarvo;

namespace {

// Two programs, three issues (the third of the second program) and two customers.
class ReportMailSourcesTest : public test::ShippedReportsFixture {
  protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShippedReportsFixture::SetUp());
        // The expected subjects rely on Vuvuzu being program 2, the PrgID given to issue 3.
        for (const char *program : {"Tarvo", "Vuvuzu"}) {
            add(QStringLiteral("Programs"), {{QStringLiteral("PrgName"), QString::fromLatin1(program)}});
        }
        for (int i = 1; i <= 3; ++i) {
            add(QStringLiteral("Bugs"), {{QStringLiteral("Description"), QStringLiteral("Issue %1").arg(i)},
                                         {QStringLiteral("PrgID"), i == 3 ? 2 : 1}});
        }
        // Search names are stored in upper case; in CUS:KeySearchname order ABLE comes first, so
        // the last customer printed is Baker.
        for (const char *name : {"Able", "Baker"}) {
            add(QStringLiteral("Customer"),
                {{QStringLiteral("Searchname"), QString::fromLatin1(name).toUpper()},
                 {QStringLiteral("Lastname"), QString::fromLatin1(name)}});
        }
    }

    // The shipped definition of that description, exported to a PDF and mailed with that subject.
    data::Record mailedDefinition(const QString &description, const QString &subject)
    {
        // Only the returned copy is changed here; nothing is written back to the Print table.
        data::Record d = shippedDefinition(description);
        d.setValue(QStringLiteral("PRN:OUTPUT"), QStringLiteral("PDF"));
        d.setValue(QStringLiteral("PRN:EXPORTFILE"), m_dir.file(QStringLiteral("mailed.pdf")));
        d.setValue(QStringLiteral("PRN:EXPORTQUIET"), 1);
        d.setValue(QStringLiteral("PRN:EMAIL"), 1);
        d.setValue(QStringLiteral("PRN:EMAILADDRESS"), QStringLiteral("anna@example.org"));
        d.setValue(QStringLiteral("PRN:EMAILSUBJECT"), subject);
        return d;
    }

    // Handed to every PrintReport job the tests run.
    test::AnsweringOutputs m_outputs;
};

// A report's mail is filled from the records the print printed: the tagged issue, the issue form's
// own record with its edits, the last customer. What the caller's buffers hold never shows, neither
// in the text nor as the issue the mail's log entry belongs to (none for a customer report).
TEST_F(ReportMailSourcesTest, TheMailsPlaceholdersComeFromThePrintedRecords)
{
    data::FileManager &bugs = *session().file(QStringLiteral("Bugs"));
    // Issue 2 is fetched and then edited only in memory: its new description and program 2 are
    // never stored. "Edited in the form of Vuvuzu" can therefore only come from the record handed
    // to the print.
    data::Record edited = bugs.newRecord();
    edited.setValue(QStringLiteral("BUG:ID"), 2);
    ASSERT_TRUE(bugs.fetch(QStringLiteral("BUG:KeyID"), edited).ok());
    edited.setValue(QStringLiteral("BUG:DESCRIPTION"), QStringLiteral("Edited in the form"));
    edited.setValue(QStringLiteral("BUG:PRGID"), 2);
    const core::ReportRows issues =
        test::listRows(session(), QStringLiteral("Bugs"), QStringLiteral("BUG:KeyID"));
    const core::ReportRows customers =
        test::listRows(session(), QStringLiteral("Customer"), QStringLiteral("CUS:KeySearchname"));

    // owner is the issue id the mail's log entry is expected to belong to; 0 means none, as for
    // the customer report.
    const struct {
        const char *name;
        core::ReportType type;
        const char *definition;
        bool handIssue;
        const char *subject;
        const char *expected;
        qint32 owner;
    } cases[] = {
        {"tagged issue", core::ReportType::Issues, "Issue List", false, "^BUG:DESCRIPTION^ of ^BUG:PRGNAME^",
         "Issue 3 of Vuvuzu", 3},
        {"the issue form's record", core::ReportType::Issues, "Issue List", true,
         "^BUG:DESCRIPTION^ of ^BUG:PRGNAME^", "Edited in the form of Vuvuzu", 2},
        {"customers", core::ReportType::Customers, "Customer Labels", false, "^CUS:LASTNAME^", "Baker", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The caller's buffers hold other records than those printed.
        data::Record stray = bugs.newRecord();
        stray.setValue(QStringLiteral("BUG:ID"), 1);
        ASSERT_TRUE(bugs.fetch(QStringLiteral("BUG:KeyID"), stray).ok());
        bugs.buffer() = stray;
        data::FileManager &customer = *session().file(QStringLiteral("Customer"));
        customer.buffer() = customer.newRecord();
        customer.buffer().setValue(QStringLiteral("CUS:LASTNAME"), QStringLiteral("Stray"));

        reports::PrintRequest r;
        r.reportType = c.type;
        r.layoutFolder = m_dir.path();
        r.temporaryFolder = m_dir.file(QStringLiteral("Temp"));
        // Customer reports get the customer rows, the form case hands one issue record, and the
        // list case hands all issues with only issue 3 tagged.
        if (c.type == core::ReportType::Customers) {
            r.rows = customers;
        } else if (c.handIssue) {
            r.issue = edited;
        } else {
            r.rows = issues;
            r.taggedIssues = {3};
        }
        test::RecordingMail mail;
        reports::PrintReport job(session(), m_outputs, &mail);
        ASSERT_TRUE(
            job.run(mailedDefinition(QString::fromLatin1(c.definition), QString::fromLatin1(c.subject)), r)
                .ok())
            << m_messages.texts().join('\n').toStdString();
        // Exactly one mail preview per run.
        ASSERT_EQ(mail.previews.size(), 1u);
        const core::MailRequest &request = mail.previews.front();
        // Fills the subject's ^...^ placeholders with the record lookups of this session.
        const core::NotificationMail filled = mail::MailComposer::other(
            request, QStringLiteral("Text"), mail::RecipientRoles::lookupsIn(session()));
        EXPECT_EQ(filled.subject, QString::fromLatin1(c.expected));
        EXPECT_EQ(request.draft.owner.id, c.owner);
    }
}

} // namespace
