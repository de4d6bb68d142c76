#include "PrintTestSupport.h"
#include "ShippedReportsFixture.h"
#include "core/dictionary/TarvoDictionary.h"
#include "platform/data/FileManager.h"
#include "platform/data/Store.h"
#include "reports/PrintReport.h"
#include "reports/PrintRows.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tarvo;
using reports::PrintReport;
using reports::PrintRequest;

namespace {

// A print whose data cannot be read: which report, what it prints, and the data file that fails.
struct UnreadCase {
    const char *name;
    core::ReportType type;
    const char *definition;
    const char *brokenFile; // dropped once opened, as another program might have done
    const char *records;    // how the message names them
    const char *layout = nullptr;
};

// One program, four issues (issue 2 with a note and an attachment whose file is stored), three
// customers with a contact each, and the shipped layouts.
class PrintFailureTest : public test::ShippedReportsFixture {
  protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShippedReportsFixture::SetUp());
        add(QStringLiteral("Programs"), {{QStringLiteral("PrgName"), QStringLiteral("Tarvo")}});
        for (int i = 1; i <= 4; ++i)
            add(QStringLiteral("Bugs"), {{QStringLiteral("Description"), QStringLiteral("Issue %1").arg(i)},
                                         {QStringLiteral("PrgID"), 1},
                                         {QStringLiteral("Category"), 2}});
        add(QStringLiteral("Notes"), {{QStringLiteral("ID"), 2},
                                      {QStringLiteral("CreatedDate"), 80000},
                                      {QStringLiteral("Note"), QStringLiteral("A note")}});
        m_attachment = add(QStringLiteral("Attachments"),
                           {{QStringLiteral("BUGID"), 2},
                            {QStringLiteral("Description"), QStringLiteral("Screenshot")},
                            {QStringLiteral("Attachment"), QStringLiteral("C:\\shots\\screen.png")}});
        add(QStringLiteral("AttachmentFiles"),
            {{QStringLiteral("ID"), m_attachment.integer(QStringLiteral("ATT:ID"))},
             {QStringLiteral("ATTACHEDFILE"), QByteArray("not much of a picture")}});
        for (int i = 1; i <= 3; ++i) {
            add(QStringLiteral("Customer"),
                {{QStringLiteral("Searchname"), QStringLiteral("CUST%1").arg(i)},
                 {QStringLiteral("Lastname"), QStringLiteral("Customer %1").arg(i)}});
            add(QStringLiteral("CustomerContacts"),
                {{QStringLiteral("ID"), i},
                 {QStringLiteral("Lastname"), QStringLiteral("Contact %1").arg(i)}});
        }
    }

    // The shipped definition of that description, exported quietly to `out.pdf` in the test folder.
    data::Record definition(const QString &description)
    {
        data::Record d = shippedDefinition(description);
        d.setValue(QStringLiteral("PRN:OUTPUT"), QStringLiteral("PDF"));
        d.setValue(QStringLiteral("PRN:EXPORTFILE"), pdf());
        d.setValue(QStringLiteral("PRN:EXPORTQUIET"), 1);
        return d;
    }

    // What a list of that type hands over: every tagged issue, every customer, or issue 2 and its
    // attachment.
    PrintRequest request(core::ReportType type)
    {
        PrintRequest r;
        r.reportType = type;
        r.layoutFolder = m_dir.path();
        r.temporaryFolder = m_dir.file(QStringLiteral("Temp"));
        if (type == core::ReportType::Issues) {
            r.rows = test::listRows(session(), QStringLiteral("Bugs"), QStringLiteral("BUG:KeyID"));
            r.taggedIssues = {3, 1, 2};
        } else if (type == core::ReportType::Customers) {
            r.rows =
                test::listRows(session(), QStringLiteral("Customer"), QStringLiteral("CUS:KeySearchname"));
        } else if (type == core::ReportType::AttachmentSheet) {
            r.attachment = m_attachment;
        }
        return r;
    }

    // The file stays open in the session, as it is after a first read; its table is gone.
    void dropTable(const QString &label)
    {
        ASSERT_TRUE(session().file(label)->open().ok());
        exec(QStringLiteral("DROP TABLE \"%1\"").arg(session().file(label)->layout().table()));
    }

    QString pdf() { return m_dir.file(QStringLiteral("out.pdf")); }

    test::AnsweringOutputs m_outputs;
    data::Record m_attachment;
};

class UnreadDataTest : public PrintFailureTest, public testing::WithParamInterface<UnreadCase> {};

} // namespace

// Whatever it reads, a print whose data cannot be read writes nothing, says which records could
// not be read from where and why, and hands the caller the error: never an empty report, one in
// another order or one without the rows its records have.
TEST_P(UnreadDataTest, TheReportIsNotWrittenAndTheMessageNamesTheRecords)
{
    const UnreadCase &c = GetParam();
    data::Record d = definition(QString::fromLatin1(c.definition));
    if (c.layout) {
        test::writeFile(m_dir.file(QStringLiteral("own.rpt")), c.layout);
        d.setValue(QStringLiteral("PRN:FILENAME"), QStringLiteral("own.rpt"));
    }
    dropTable(QString::fromLatin1(c.brokenFile));
    PrintReport job(session(), m_outputs, nullptr);
    const Result<void> printed = job.run(d, request(c.type));
    ASSERT_FALSE(printed.ok()) << "printed " << job.printed() << " records";
    EXPECT_FALSE(QFileInfo::exists(pdf()));
    ASSERT_EQ(m_messages.texts().size(), 1) << m_messages.texts().join('\n').toStdString();
    const QString prefix =
        QStringLiteral("The report \"%1\" cannot be printed: the %2 cannot be read from %3.|")
            .arg(QString::fromLatin1(c.definition), QString::fromLatin1(c.records),
                 session().store().location());
    const QString message = m_messages.texts().constFirst();
    EXPECT_TRUE(message.startsWith(prefix)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("no such table")))
        << "the store's answer: " << message.toStdString();
    EXPECT_EQ(printed.error().message, message);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, UnreadDataTest,
    testing::Values(
        UnreadCase{"TaggedIssues", core::ReportType::Issues, "Issue List", "Bugs", "issues"},
        UnreadCase{"CustomerCount", core::ReportType::Customers, "Customer List", "Customer", "customers"},
        UnreadCase{"CustomerContacts", core::ReportType::Customers, "Customer List", "CustomerContacts",
                   "contacts",
                   "[List description]\n[Table:]\nRect=10,10,190,200\nRowHeight=5\nWidths=60,60\n"
                   "Cells={File}|{CustomerContacts.Lastname}\n"},
        UnreadCase{"IssueNotes", core::ReportType::Issues, "Issue File Card", "Notes", "notes"},
        UnreadCase{"IssueProgram", core::ReportType::Issues, "Issue List", "Programs", "programs"},
        UnreadCase{"StoredAttachment", core::ReportType::AttachmentSheet, "Attachment Sheet",
                   "AttachmentFiles", "stored attachment files"}),
    [](const testing::TestParamInfo<UnreadCase> &info) { return std::string(info.param.name); });

// The tagged issues print in the list's order; a list that cannot be read gives no order at all,
// not the order in which they were tagged.
TEST_F(PrintFailureTest, TaggedIssuesOfAListThatCannotBeReadHaveNoOrder)
{
    // A few tagged issues are looked up by a query, many picked from the list's numbers.
    for (const std::size_t walkFrom : {std::size_t(10000), std::size_t(0)}) {
        SCOPED_TRACE(walkFrom);
        reports::TaggedOrder order(
            session(), test::listRows(session(), QStringLiteral("Bugs"), QStringLiteral("BUG:KeyID")),
            {3, 1, 2}, walkFrom);
        exec(QStringLiteral("ALTER TABLE \"Bugs\" RENAME TO \"BugsAway\""));
        const auto first = order.next();
        exec(QStringLiteral("ALTER TABLE \"BugsAway\" RENAME TO \"Bugs\""));
        EXPECT_FALSE(first.ok()) << "issue " << (first.ok() && *first ? **first : 0) << " in tag order";
    }
}

// A data file another program left in a newer layout cannot be opened at the next start: the data
// files say so, and the print stops there instead of printing the card without its notes.
TEST_F(PrintFailureTest, AFileThatCannotBeOpenedStopsThePrintAfterTheFilesMessage)
{
    exec(QStringLiteral("UPDATE \"_tarvo_layouts\" SET \"version\" = 999 WHERE \"tablename\" = '%1'")
             .arg(session().file(QStringLiteral("Notes"))->layout().table()));
    auto dictionary = data::Dictionary::open(core::tarvoDictionary(), m_dir.path());
    ASSERT_TRUE(dictionary.ok());
    std::unique_ptr<data::Session> restarted = (*dictionary)->createSession(2, &m_errors);
    data::FileManager &bugs = *restarted->file(QStringLiteral("Bugs"));
    data::Record issue = bugs.newRecord();
    issue.setValue(QStringLiteral("BUG:ID"), 2);
    ASSERT_TRUE(bugs.fetch(QStringLiteral("BUG:KeyID"), issue).ok());
    PrintRequest r = request(core::ReportType::Issues);
    r.issue = issue;
    PrintReport job(*restarted, m_outputs, nullptr);
    const Result<void> printed = job.run(definition(QStringLiteral("Issue File Card")), r);
    ASSERT_FALSE(printed.ok());
    EXPECT_TRUE(printed.error().message.contains(QStringLiteral("version 999")))
        << printed.error().message.toStdString();
    ASSERT_EQ(m_errors.errors.size(), 1u) << "the data files' own message";
    EXPECT_TRUE(m_messages.texts().isEmpty()) << "said once";
    EXPECT_FALSE(QFileInfo::exists(pdf()));
}

// An attachment sheet whose picture cannot be copied where the layout reads it would print without
// it: the print stops and names the attachment and the place.
TEST_F(PrintFailureTest, AnAttachmentThatCannotBeCopiedStopsTheSheet)
{
    test::writeFile(m_dir.file(QStringLiteral("Temp")), "a file where the folder should be");
    PrintReport job(session(), m_outputs, nullptr);
    const Result<void> printed =
        job.run(definition(QStringLiteral("Attachment Sheet")), request(core::ReportType::AttachmentSheet));
    ASSERT_FALSE(printed.ok());
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts().constFirst().startsWith(
        QStringLiteral(
            "The report \"Attachment Sheet\" cannot be printed: the attachment \"screen.png\" cannot be "
            "copied to %1.|")
            .arg(m_dir.file(QStringLiteral("Temp/screen.png")))))
        << m_messages.texts().constFirst().toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf()));
}

// A list of no rows still prints its page, opened for the footer: an export that cannot open its
// file there stops with the export's message, not a print that ends as if it had been written.
TEST_F(PrintFailureTest, AFooterOnAPageThatCannotBeWrittenStopsThePrint)
{
    test::writeFile(m_dir.file(QStringLiteral("footer.rpt")),
                    "[List description]\n[Table:]\nRect=10,10,190,100\nRowHeight=5\nWidths=100\n"
                    "Cells={Customer.Lastname}\nFooter=End of the list\n");
    test::writeFile(m_dir.file(QStringLiteral("plain.txt")), "not a folder");
    data::Record d = definition(QStringLiteral("Customer List"));
    d.setValue(QStringLiteral("PRN:FILENAME"), QStringLiteral("footer.rpt"));
    d.setValue(QStringLiteral("PRN:EXPORTFILE"), m_dir.file(QStringLiteral("plain.txt/out.pdf")));
    PrintRequest r = request(core::ReportType::Customers);
    r.rows->filter = QStringLiteral("CUS:ID = 0");
    PrintReport job(session(), m_outputs, nullptr);
    const Result<void> printed = job.run(d, r);
    ASSERT_FALSE(printed.ok());
    EXPECT_EQ(printed.error().code, report::ResultCode::PrinterError);
    EXPECT_EQ(
        m_messages.texts(),
        QStringList{QStringLiteral("The report cannot be written to %1/plain.txt/out.pdf. %1/plain.txt is a "
                                   "file, not a folder. (-12)")
                        .arg(m_dir.path())});
}
