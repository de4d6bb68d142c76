#include "reports/PrintReport.h"

#include "PrintTestSupport.h"
#include "ShippedReportsFixture.h"
#include "core/services/MailServices.h"
#include "mail/MailSendWaiting.h"
#include "mail/SmtpPeerFixture.h"
#include "platform/data/FileManager.h"
#include "platform/data/View.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "reports/PrintRows.h"
#include "reports/ReportExportSettings.h"
#include "reports/ReportFields.h"
#include "reports/ReportOutputs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tarvo;
using reports::PrintReport;
using reports::PrintRequest;
using test::pdfLines;
using test::pdfPages;
using test::readFile;
using test::runTool;

namespace {

// The mail preview of a report as the mail subsystem answers it without asking: the mail with the
// exported files attached goes straight to the SMTP server.
class SendingMail final : public core::MailServices {
  public:
    SendingMail(data::Session &session, mail::MailSettings settings)
        : m_session(session), m_settings(std::move(settings))
    {
    }
    core::MailOutcome emailPreview(int, const core::MailRequest &request) override
    {
        core::MailMessage m = request.draft;
        m.logKind = request.kind == core::PreviewKind::Report ? core::MailLogKind::Report
                                                              : core::MailLogKind::Template;
        attached = m.attachments;
        owner = m.owner;
        reportType = request.reportType;
        return test::sendAndWait(m_session, m, m_settings) == mail::MailSend::Sent
                   ? core::MailOutcome::Sent
                   : core::MailOutcome::NotSent;
    }
    core::NotificationMail decideNotification(int, const core::NotificationRequest &) override { return {}; }
    core::MailOutcome sendNotification(int, const core::NotificationMail &) override
    {
        return core::MailOutcome::Cancelled;
    }
    void sendEMail(int, const QString &, const core::PlaceholderSources &, int, int) override {}
    void emailSend(int, const core::MailMessage &, MailDone done) override
    {
        if (done)
            done(core::MailOutcome::Cancelled);
    }
    void updateEMails(int, qint64, core::FormDone done) override { done(Response::Cancelled); }
    void browseEMailEvents() override {}
    void browseEMailTemplates() override {}
    void browseMassEMails() override {}
    void addressbook(int, core::AddressbookMode, const data::Record &, QWidget *, Picked picked) override
    {
        picked({});
    }
    void selectFields(int, core::FieldWrap, core::FieldSet, QWidget *, Picked picked) override { picked({}); }
    void selectTemplate(int, QWidget *, Picked picked) override { picked({}); }

    QStringList attached;
    core::MailLogOwner owner;
    core::ReportType reportType = core::ReportType::Issues;

  private:
    data::Session &m_session;
    mail::MailSettings m_settings;
};

QString twoDigits(int i)
{
    return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
}

} // namespace

// A small data folder with the shipped layouts: one program, 40 issues (issue 2 with five
// attachments and three notes) and 30 customers.
class PrintReportTest : public test::ShippedReportsFixture, public test::SmtpPeerHarness {
  protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShippedReportsFixture::SetUp());
        add(QStringLiteral("Programs"), {{QStringLiteral("PrgName"), QStringLiteral("Tarvo")}});
        for (int i = 1; i <= 40; ++i) {
            add(QStringLiteral("Bugs"),
                {{QStringLiteral("Description"), QString(QStringLiteral("Issue ") + twoDigits(i))},
                 {QStringLiteral("Status"), i % 2 ? QStringLiteral("Open") : QStringLiteral("Fixed")},
                 {QStringLiteral("Priority"), QStringLiteral("High")},
                 {QStringLiteral("PrgID"), 1},
                 {QStringLiteral("Category"), 2},
                 {QStringLiteral("Responsible"), QStringLiteral("WKZ")},
                 {QStringLiteral("BugText"), QStringLiteral("It fails when it starts.")}});
        }
        for (int i = 1; i <= 5; ++i) {
            add(QStringLiteral("Attachments"),
                {{QStringLiteral("BUGID"), 2},
                 {QStringLiteral("Description"), QStringLiteral("Attachment %1").arg(i)},
                 {QStringLiteral("Attachment"), QStringLiteral("file%1.txt").arg(i)}});
        }
        for (int i = 1; i <= 3; ++i) {
            add(QStringLiteral("Notes"), {{QStringLiteral("ID"), 2},
                                          {QStringLiteral("CreatedDate"), 80000 + i},
                                          {QStringLiteral("CreatedBy"), QStringLiteral("AB")},
                                          {QStringLiteral("Note"), QStringLiteral("Note %1").arg(i)}});
        }
        for (int i = 1; i <= 30; ++i) {
            add(QStringLiteral("Customer"),
                {{QStringLiteral("Searchname"), QString(QStringLiteral("CUST") + twoDigits(i))},
                 {QStringLiteral("Lastname"), QString(QStringLiteral("Customer ") + twoDigits(i))},
                 {QStringLiteral("Firstname"), QStringLiteral("Anna")},
                 {QStringLiteral("Address1"), QStringLiteral("Main Street %1").arg(i)},
                 {QStringLiteral("Zip"), QStringLiteral("1000")},
                 {QStringLiteral("City"), QStringLiteral("Vienna")}});
        }
    }

    // The shipped definition of that description, sent to an export file in the test folder.
    data::Record definition(const QString &description, const QString &output, const QString &exportFile = {})
    {
        data::Record d = shippedDefinition(description);
        d.setValue(QStringLiteral("PRN:OUTPUT"), output);
        d.setValue(QStringLiteral("PRN:EXPORTFILE"),
                   exportFile.isEmpty() ? QString() : m_dir.file(exportFile));
        return d;
    }

    // Issues 7 and 8, tagged, through the issue list's definition with the layout written here, to
    // a PDF of the layout's name; the job's result code and the issues it printed.
    std::pair<int, int> printTwoIssues(const QString &name, const QByteArray &layout)
    {
        test::writeTestFile(m_dir.file(name + QStringLiteral(".rpt")), layout);
        const core::ReportRows issues =
            test::listRows(session(), QStringLiteral("Bugs"), QStringLiteral("BUG:KeyID"));
        PrintRequest r = request(core::ReportType::Issues);
        r.rows = issues;
        r.taggedIssues = {7, 8};
        data::Record d =
            definition(QStringLiteral("Issue List"), QStringLiteral("PDF"), name + QStringLiteral(".pdf"));
        d.setValue(QStringLiteral("PRN:FILENAME"), QString(name + QStringLiteral(".rpt")));
        PrintReport job(session(), m_outputs, nullptr);
        const int result = test::resultCode(job.run(d, r));
        return {result, job.printed()};
    }

    PrintRequest request(core::ReportType type)
    {
        PrintRequest r;
        r.reportType = type;
        r.layoutFolder = m_dir.path();
        r.temporaryFolder = m_dir.file(QStringLiteral("Temp"));
        return r;
    }

    // The stored issue `id` through the definition "Issue File Card" to the PDF `name`; the job's
    // result code.
    int printFileCard(int id, const QString &name)
    {
        data::FileManager &bugs = *session().file(QStringLiteral("Bugs"));
        data::Record issue = bugs.newRecord();
        issue.setValue(QStringLiteral("BUG:ID"), id);
        EXPECT_TRUE(bugs.fetch(QStringLiteral("BUG:KeyID"), issue).ok()) << id;
        PrintRequest r = request(core::ReportType::Issues);
        r.issue = issue;
        PrintReport job(session(), m_outputs, nullptr);
        return test::resultCode(
            job.run(definition(QStringLiteral("Issue File Card"), QStringLiteral("PDF"), name), r));
    }

    test::AnsweringOutputs m_outputs;
};

TEST_F(PrintReportTest, TaggedIssuesPrintInTheListsOrderEachOnce)
{
    const core::ReportRows issues =
        test::listRows(session(), QStringLiteral("Bugs"), QStringLiteral("BUG:KeyID")); // newest first
    PrintRequest r = request(core::ReportType::Issues);
    r.rows = issues;
    r.queryDescription = QStringLiteral("(open and fixed)");
    for (int id = 1; id <= 40; ++id) {
        if (id != 2) {
            r.taggedIssues.push_back(id); // tagged oldest first
        }
    }
    PrintReport job(session(), m_outputs, nullptr);
    ASSERT_TRUE(
        job.run(definition(QStringLiteral("Issue List"), QStringLiteral("PDF"), QStringLiteral("issues.pdf")),
                r)
            .ok())
        << m_messages.texts().join('\n').toStdString();
    EXPECT_EQ(job.printed(), 39);
    const QString pdf = m_dir.file(QStringLiteral("issues.pdf"));
    EXPECT_EQ(pdfPages(pdf), 2);
    test::expectPrintGolden(QStringLiteral("issue-list.txt"), pdfLines(pdf));
    EXPECT_EQ(m_outputs.percents.size(), 39);
    EXPECT_EQ(m_outputs.percents.back(), 100);
}

// The list's filter decides which tagged issues come first, in the list's order, whether the filter
// runs in SQL or only in memory; the tagged issues the list does not show follow in the order in
// which they were tagged, each once.
TEST_F(PrintReportTest, TaggedIssuesTheListShowsComeFirstThenTheOthersAsTagged)
{
    const struct {
        const char *name;
        const char *filter;
        std::vector<qint64> tagged;
        QStringList printed;
    } cases[] = {
        {"no filter", "", {3, 30, 12, 3}, {"30", "12", "03"}},
        {"open issues", "BUG:Status = 'Open'", {4, 3, 30, 5}, {"05", "03", "04", "30"}},
        {"a filter only memory runs",
         "FORMAT(BUG:ID,@N03) < '010'",
         {12, 7, 40, 9},
         {"09", "07", "12", "40"}},
        {"a deleted issue", "", {41, 6}, {"06"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_dir.file(QStringLiteral("tagged.pdf")));
        PrintRequest r = request(core::ReportType::Issues);
        r.rows =
            test::listRows(session(), QStringLiteral("Bugs"), QStringLiteral("BUG:KeyID")); // newest first
        r.rows->filter = QString::fromLatin1(c.filter);
        r.taggedIssues = c.tagged;
        PrintReport job(session(), m_outputs, nullptr);
        ASSERT_TRUE(job.run(definition(QStringLiteral("Issue List"), QStringLiteral("PDF"),
                                       QStringLiteral("tagged.pdf")),
                            r)
                        .ok())
            << m_messages.texts().join('\n').toStdString();
        QStringList printed;
        const QString text = QString::fromUtf8(pdfLines(m_dir.file(QStringLiteral("tagged.pdf"))));
        for (const QRegularExpressionMatch &m :
             QRegularExpression(QStringLiteral("Issue (\\d\\d)")).globalMatch(text))
            printed << m.captured(1);
        EXPECT_EQ(printed, c.printed) << text.toStdString();
        EXPECT_EQ(job.printed(), c.printed.size());
        // The same order when the list's numbers are read and the tagged ones picked from them,
        // as for many tagged issues.
        reports::TaggedOrder walked(session(), r.rows, c.tagged, 0);
        QStringList order;
        for (auto id = walked.next(); id.ok() && *id; id = walked.next())
            order << QStringLiteral("%1").arg(**id, 2, 10, QLatin1Char('0'));
        order.removeAll(QStringLiteral("41"));
        EXPECT_EQ(order, c.printed);
    }
}

TEST_F(PrintReportTest, TheIssueListExportsToHtmlAndRtfAsItsGoldenFiles)
{
    const core::ReportRows issues =
        test::listRows(session(), QStringLiteral("Bugs"), QStringLiteral("BUG:KeyID"));
    PrintRequest r = request(core::ReportType::Issues);
    r.rows = issues;
    r.queryDescription = QStringLiteral("(open and fixed)");
    for (int id = 1; id <= 40; ++id) {
        r.taggedIssues.push_back(id);
    }
    for (const char *file : {"issue-list.html", "issue-list.rtf"}) {
        const QString name = QString::fromLatin1(file);
        data::Record d =
            definition(QStringLiteral("Issue List"), name.section(QLatin1Char('.'), 1).toUpper(), name);
        d.setValue(QStringLiteral("PRN:EXPORTQUIET"), 1);
        PrintReport job(session(), m_outputs, nullptr);
        ASSERT_TRUE(job.run(d, r).ok()) << file << m_messages.texts().join('\n').toStdString();
        EXPECT_EQ(job.job().writtenFileList(), QStringList{m_dir.file(name)}) << file;
        test::expectPrintGolden(name, readFile(m_dir.file(name)));
    }
}

TEST_F(PrintReportTest, AnIssuesFileCardShowsItsAttachmentsAndNewestNotesFirst)
{
    ASSERT_EQ(printFileCard(2, QStringLiteral("card.pdf")), 0) << m_messages.texts().join('\n').toStdString();
    const QString pdf = m_dir.file(QStringLiteral("card.pdf"));
    EXPECT_EQ(pdfPages(pdf), 1);
    test::expectPrintGolden(QStringLiteral("issue-card.txt"), pdfLines(pdf));
    EXPECT_EQ(m_outputs.percents, QList<int>{100});
    // The card names the picture of the issue's category, which the program brings along.
    const QStringList images =
        QString::fromUtf8(runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(images.size(), 3) << images.join('\n').toStdString(); // two heading lines and the picture
    for (const char *name : {"Bug.bmp", "Feature.bmp", "Support.bmp", "To-Do.bmp", "Low.bmp", "High.bmp"})
        EXPECT_FALSE(QImage(QStringLiteral(":/tarvo/report/pictures/") + QLatin1String(name)).isNull())
            << name;
}

// The notes fill the card's table newest first; a long one that no longer fits ends the table, so
// that no older note takes its place and the card never skips one.
TEST_F(PrintReportTest, AFileCardsNotesStopAtTheFirstThatFindsNoRoom)
{
    QStringList words;
    for (int i = 1; i <= 40; ++i)
        words << QStringLiteral("word%1").arg(i);
    for (int i = 1; i <= 14; ++i) {
        const QString note = i == 1   ? QStringLiteral("Oldest note")
                             : i == 2 ? words.join(QLatin1Char(' '))
                                      : QStringLiteral("Short note %1").arg(i);
        add(QStringLiteral("Notes"), {{QStringLiteral("ID"), 3},
                                      {QStringLiteral("CreatedDate"), 90000 + i},
                                      {QStringLiteral("CreatedBy"), QStringLiteral("AB")},
                                      {QStringLiteral("Note"), note}});
    }
    ASSERT_EQ(printFileCard(3, QStringLiteral("notes.pdf")), 0)
        << m_messages.texts().join('\n').toStdString();
    const QString text = QString::fromUtf8(pdfLines(m_dir.file(QStringLiteral("notes.pdf"))));
    for (int i = 3; i <= 14; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("Short note %1").arg(i))) << i;
    EXPECT_FALSE(text.contains(QStringLiteral("word1 "))) << "the long note has no room left";
    EXPECT_FALSE(text.contains(QStringLiteral("Oldest note"))) << text.toStdString();
}

// The issue form hands over its own record, edits not yet stored included: that issue prints, and
// the attachment sheet of an issue shows it with its program, whatever the session's Bugs and
// Attachments buffers hold. Without a handed issue the sheet reads the stored one.
TEST_F(PrintReportTest, TheIssueHandedOverPrintsWhateverTheBugsBufferHolds)
{
    add(QStringLiteral("Programs"), {{QStringLiteral("PrgName"), QStringLiteral("Vuvuzu")}});
    test::writeTestFile(m_dir.file(QStringLiteral("current.rpt")),
                        "[List description]\n[Object:Only]\nKind=Text\nRect=10,10,180,6\n"
                        "Text=Only {Bugs.ID} {Bugs.Description} {Bugs.PrgName}\n"
                        "[Table:]\nRect=10,20,190,100\nRowHeight=5\nWidths=100,90\n"
                        "Cells=Row {Bugs.ID}|{Attachments.Description}\n");
    data::FileManager &bugs = *session().file(QStringLiteral("Bugs"));
    data::Record edited = bugs.newRecord();
    edited.setValue(QStringLiteral("BUG:ID"), 5);
    ASSERT_TRUE(bugs.fetch(QStringLiteral("BUG:KeyID"), edited).ok());
    edited.setValue(QStringLiteral("BUG:DESCRIPTION"), QStringLiteral("Edited in the form"));
    edited.setValue(QStringLiteral("BUG:PRGID"), 2);
    data::Record other = bugs.newRecord();
    other.setValue(QStringLiteral("BUG:ID"), 9);
    ASSERT_TRUE(bugs.fetch(QStringLiteral("BUG:KeyID"), other).ok());
    const data::Record attachment =
        add(QStringLiteral("Attachments"), {{QStringLiteral("BUGID"), 5},
                                            {QStringLiteral("Description"), QStringLiteral("Log")},
                                            {QStringLiteral("Attachment"), QStringLiteral("crash.log")}});
    const data::Record stray =
        add(QStringLiteral("Attachments"), {{QStringLiteral("BUGID"), 9},
                                            {QStringLiteral("Description"), QStringLiteral("Stray")},
                                            {QStringLiteral("Attachment"), QStringLiteral("stray.txt")}});
    const struct {
        const char *name;
        bool sheet;
        bool handIssue;
        bool bufferHoldsOther;
        QStringList expected;
    } cases[] = {
        {"card, another issue in the buffer",
         false,
         true,
         true,
         {"Only 5 Edited in the form Vuvuzu", "Row 5"}},
        {"card, empty buffer", false, true, false, {"Only 5 Edited in the form Vuvuzu", "Row 5"}},
        {"sheet, another issue in the buffer",
         true,
         true,
         true,
         {"Program: Vuvuzu", "Issue: 5 Edited in the form", "File: crash.log"}},
        {"sheet, the stored issue",
         true,
         false,
         false,
         {"Program: Tarvo", "Issue: 5 Issue 05", "File: crash.log"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_dir.file(QStringLiteral("one.pdf")));
        if (c.bufferHoldsOther) {
            bugs.buffer() = other;
            session().file(QStringLiteral("Attachments"))->buffer() = stray;
        } else {
            bugs.buffer().clear();
            session().file(QStringLiteral("Attachments"))->buffer().clear();
        }
        PrintRequest r = request(c.sheet ? core::ReportType::AttachmentSheet : core::ReportType::Issues);
        if (c.handIssue) {
            r.issue = edited;
        }
        data::Record d;
        if (c.sheet) {
            r.attachment = attachment;
            d = definition(QStringLiteral("Attachment Sheet"), QStringLiteral("PDF"),
                           QStringLiteral("one.pdf"));
        } else {
            d = definition(QStringLiteral("Issue List"), QStringLiteral("PDF"), QStringLiteral("one.pdf"));
            d.setValue(QStringLiteral("PRN:FILENAME"), QStringLiteral("current.rpt"));
        }
        PrintReport job(session(), m_outputs, nullptr);
        ASSERT_TRUE(job.run(d, r).ok()) << m_messages.texts().join('\n').toStdString();
        EXPECT_EQ(job.printed(), 1);
        const QString text = QString::fromUtf8(pdfLines(m_dir.file(QStringLiteral("one.pdf"))));
        for (const QString &line : c.expected) {
            EXPECT_TRUE(text.contains(line)) << line.toStdString() << " in\n" << text.toStdString();
        }
        // The program the layout's names read is the issue's, and the caller's buffers keep theirs.
        EXPECT_TRUE(text.contains(c.handIssue ? QStringLiteral("Vuvuzu") : QStringLiteral("Tarvo")));
        EXPECT_EQ(bugs.buffer().integer(QStringLiteral("BUG:ID")), c.bufferHoldsOther ? 9 : 0);
        EXPECT_EQ(
            session().file(QStringLiteral("Attachments"))->buffer().text(QStringLiteral("ATT:DESCRIPTION")),
            c.bufferHoldsOther ? QStringLiteral("Stray") : QString());
        for (const char *stranger : {"Issue 09", "Stray", "stray.txt"}) {
            EXPECT_FALSE(text.contains(QLatin1String(stranger))) << stranger << " in\n" << text.toStdString();
        }
    }
}

// The layout's names read the job's own records. The caller's buffers hold other records before
// the print and hold them still after it: the issue list's next mail or form reads its own
// selection, not the last record printed.
TEST_F(PrintReportTest, ThePrintReadsItsOwnRecordsAndLeavesItsCallersBuffersAsTheyWere)
{
    data::Record attachment;
    for (const data::Record &row :
         records(QStringLiteral("Attachments"), QStringLiteral("ATT:KeyBugIDDescription")))
        if (row.integer(QStringLiteral("ATT:BUGID")) == 2 && !attachment.isValid())
            attachment = row;
    add(QStringLiteral("CustomerContacts"),
        {{QStringLiteral("ID"), 1}, {QStringLiteral("Lastname"), QStringLiteral("Contact")}});
    const std::pair<const char *, std::pair<const char *, const char *>> strays[] = {
        {"Bugs", {"BUG:DESCRIPTION", "Stray issue"}},
        {"Programs", {"PRG:PRGNAME", "Stray program"}},
        {"Attachments", {"ATT:DESCRIPTION", "Stray attachment"}},
        {"Notes", {"NOTE:NOTE", "Stray note"}},
        {"Customer", {"CUS:LASTNAME", "Stray customer"}},
        {"CustomerContacts", {"CCO:LASTNAME", "Stray contact"}},
    };
    const struct {
        const char *name;
        core::ReportType type;
        const char *definition;
        QStringList expected;
    } cases[] = {
        {"tagged issue on a card",
         core::ReportType::Issues,
         "Issue File Card",
         {"Issue 2: Issue 02", "Attachment 1", "Note 3"}},
        {"customers", core::ReportType::Customers, "Customer List", {"Customer 01", "Customer 30"}},
        {"programs of the whole file", core::ReportType::Programs, "Program List", {"Tarvo"}},
        {"attachment sheet",
         core::ReportType::AttachmentSheet,
         "Attachment Sheet",
         {"Program: Tarvo", "Issue: 2 Issue 02", "Attachment: Attachment 1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto &[label, field] : strays) {
            data::FileManager &file = *session().file(QLatin1String(label));
            file.buffer() = file.newRecord();
            file.buffer().setValue(QLatin1String(field.first), QLatin1String(field.second));
        }
        PrintRequest r = request(c.type);
        if (c.type == core::ReportType::Issues) {
            r.rows = test::listRows(session(), QStringLiteral("Bugs"), QStringLiteral("BUG:KeyID"));
            r.taggedIssues = {2};
        } else if (c.type == core::ReportType::Customers) {
            r.rows =
                test::listRows(session(), QStringLiteral("Customer"), QStringLiteral("CUS:KeySearchname"));
        } else if (c.type == core::ReportType::AttachmentSheet) {
            r.attachment = attachment;
        }
        QFile::remove(m_dir.file(QStringLiteral("own.pdf")));
        PrintReport job(session(), m_outputs, nullptr);
        ASSERT_TRUE(job.run(definition(QString::fromLatin1(c.definition), QStringLiteral("PDF"),
                                       QStringLiteral("own.pdf")),
                            r)
                        .ok())
            << m_messages.texts().join('\n').toStdString();
        const QString text = QString::fromUtf8(pdfLines(m_dir.file(QStringLiteral("own.pdf"))));
        for (const QString &line : c.expected)
            EXPECT_TRUE(text.contains(line)) << line.toStdString() << " in\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Stray"))) << text.toStdString();
        for (const auto &[label, field] : strays)
            EXPECT_EQ(session().file(QLatin1String(label))->buffer().text(QLatin1String(field.first)),
                      QLatin1String(field.second))
                << label;
    }
}

TEST_F(PrintReportTest, CustomerLabelsFillTwoPages)
{
    const core::ReportRows customers =
        test::listRows(session(), QStringLiteral("Customer"), QStringLiteral("CUS:KeySearchname"));
    PrintRequest r = request(core::ReportType::Customers);
    r.rows = customers;
    PrintReport job(session(), m_outputs, nullptr);
    data::Record labels =
        definition(QStringLiteral("Customer Labels"), QStringLiteral("PDF"), QStringLiteral("labels.pdf"));
    labels.setValue(QStringLiteral("PRN:PRINTERSETUP"), 1);
    ASSERT_TRUE(job.run(labels, r).ok()) << m_messages.texts().join('\n').toStdString();
    const QString pdf = m_dir.file(QStringLiteral("labels.pdf"));
    EXPECT_EQ(pdfPages(pdf), 2);
    test::expectPrintGolden(QStringLiteral("customer-labels.txt"), pdfLines(pdf));
    EXPECT_EQ(m_outputs.setupTexts, QStringList{QStringLiteral("Customer Labels\r\n(30 records)")});
}

TEST_F(PrintReportTest, APrinterThatTakesPagesGetsThemAsTheyAreMadeAndNoneOfAnAbortedPrint)
{
    const core::ReportRows customers =
        test::listRows(session(), QStringLiteral("Customer"), QStringLiteral("CUS:KeySearchname"));
    PrintRequest r = request(core::ReportType::Customers);
    r.rows = customers;
    m_outputs.printerTakesPages = true;
    {
        PrintReport job(session(), m_outputs, nullptr);
        ASSERT_TRUE(job.run(definition(QStringLiteral("Customer Labels"), QStringLiteral("Printer")), r).ok())
            << m_messages.texts().join('\n').toStdString();
    }
    EXPECT_EQ(m_outputs.pagesAlong, 2);
    EXPECT_EQ(m_outputs.pagesAtProgress, 1) << "the first page went out while the labels went on";
    EXPECT_TRUE(m_outputs.printerCommitted);
    EXPECT_EQ(m_outputs.printedPages, -1) << "nothing left to print after the print";

    m_outputs.pagesAlong = 0;
    m_outputs.printerCommitted = false;
    m_outputs.percents.clear();
    m_outputs.abortAfter = 27;
    {
        PrintReport job(session(), m_outputs, nullptr);
        EXPECT_EQ(test::resultCode(
                      job.run(definition(QStringLiteral("Customer Labels"), QStringLiteral("Printer")), r)),
                  -99);
    }
    EXPECT_EQ(m_outputs.pagesAlong, 1);
    EXPECT_FALSE(m_outputs.printerCommitted);
    EXPECT_TRUE(m_outputs.printerDropped) << "the printer's job is aborted, not printed";
    EXPECT_EQ(
        m_messages.texts(),
        QStringList{QStringLiteral(
            "The print of the report \"Customer Labels\" was cancelled: nothing was printed or written.")});
}

TEST_F(PrintReportTest, AMailedPictureExportArrivesWithItsPagesAsNamed)
{
    startPeer({});
    mail::MailSettings settings;
    settings.transport = mail::MailSettings::Smtp;
    settings.smtp = serverFor(mail::SmtpSecurity::None);
    settings.from = QStringLiteral("reports@example.org");
    SendingMail mailer(session(), settings);

    const core::ReportRows customers =
        test::listRows(session(), QStringLiteral("Customer"), QStringLiteral("CUS:KeySearchname"));
    PrintRequest r = request(core::ReportType::Customers);
    r.rows = customers;
    data::Record labels =
        definition(QStringLiteral("Customer Labels"), QStringLiteral("JPEG"), QStringLiteral("labels.jpg"));
    labels.setValue(QStringLiteral("PRN:EMAIL"), 1);
    labels.setValue(QStringLiteral("PRN:EMAILADDRESS"), QStringLiteral("anna@example.org"));
    labels.setValue(QStringLiteral("PRN:EMAILSUBJECT"), QStringLiteral("Labels"));
    labels.setValue(QStringLiteral("PRN:EMAILTEXT"), QStringLiteral("The labels."));
    labels.setValue(QStringLiteral("PRN:TYPE"), core::storedReportType(core::ReportType::Customers));
    labels.setValue(QStringLiteral("PRN:SORT"), 4);
    PrintReport job(session(), m_outputs, &mailer);
    ASSERT_TRUE(job.run(labels, r).ok()) << m_messages.texts().join('\n').toStdString();

    EXPECT_EQ(mailer.attached, (QStringList{m_dir.file(QStringLiteral("labels.jpg")),
                                            m_dir.file(QStringLiteral("labels2.jpg"))}));
    // The mail is filled and logged for the definition that printed it.
    EXPECT_EQ(mailer.reportType, core::ReportType::Customers);
    EXPECT_EQ(mailer.owner.type, core::MailOwnerType::CustomersReport);
    EXPECT_EQ(mailer.owner.sort, 4);
    ASSERT_EQ(m_peer->received(), 1);
    const QJsonObject mail = parsed(1);
    EXPECT_EQ(mail.value(QStringLiteral("subject")).toString(), QStringLiteral("Labels"));
    QStringList names;
    for (const QJsonValue &part : mail.value(QStringLiteral("parts")).toArray()) {
        const QString name = part.toObject().value(QStringLiteral("filename")).toString();
        if (!name.isEmpty()) {
            names.append(name);
            const QByteArray data =
                QByteArray::fromBase64(part.toObject().value(QStringLiteral("data")).toString().toLatin1());
            EXPECT_EQ(data, readFile(m_dir.file(name)));
        }
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("labels.jpg"), QStringLiteral("labels2.jpg")}));
}

TEST_F(PrintReportTest, LayoutsAndPrintersThatFailGiveTheirMessage)
{
    test::writeTestFile(m_dir.file(QStringLiteral("damaged.rpt")),
                        "[List description]\n[Object:X]\nRect=1\n");
    test::writeTestFile(m_dir.file(QStringLiteral("labels.rpt")),
                        "[Label description]\n[Object:X]\nText=x\n");
    test::writeTestFile(m_dir.file(QStringLiteral("unknown.rpt")),
                        "[List description]\n[Table:]\nRect=15,30,180,60\nRowHeight=5\nWidths=90,90\n"
                        "Cells={Customer.Lastname}|{Customer.Nickname}\n");
    test::writeTestFile(m_dir.file(QStringLiteral("plain.txt")), "not a folder");
    // "{dir}" stands for the test's folder, "%1" for the layout file.
    const struct {
        const char *file;
        const char *output;
        int result;
        const char *message;
        const char *exportFile = nullptr;
    } cases[] = {
        {"damaged.rpt", "Preview", -24,
         "The project file \"%1\" has an invalid file format or is corrupted. (-24)"},
        {"labels.rpt", "Preview", -24,
         "The project file \"%1\" has an invalid file format or is corrupted. (-24)"},
        {"missing.rpt", "Preview", -22, "The project file \"%1\" can not be found. (-22)"},
        {"Customer_List.rpt", "Printer", -11,
         "Unable to print because no printer is installed on your system. (-11)"},
        {"Customer_List.rpt", "Word", -3, "The passed type is incorrect. (-3)"},
        {"unknown.rpt", "PDF", -24,
         "The layout %1 uses the field Customer.Nickname, which this report does not have. Its place would "
         "stay empty; correct the name in the report designer. (-24)",
         "list.pdf"},
        {"Customer_List.rpt", "PDF", -12,
         "The report cannot be written to {dir}/plain.txt/list.pdf. {dir}/plain.txt is a file, not a folder. "
         "(-12)",
         "plain.txt/list.pdf"},
        {"Customer_List.rpt", "JPEG", -12,
         "The report cannot be written to {dir}/plain.txt/list.jpg. {dir}/plain.txt is a file, not a folder. "
         "(-12)",
         "plain.txt/list.jpg"},
    };
    m_outputs.printerResult = -11;
    const core::ReportRows customers =
        test::listRows(session(), QStringLiteral("Customer"), QStringLiteral("CUS:KeySearchname"));
    for (const auto &c : cases) {
        PrintRequest r = request(core::ReportType::Customers);
        r.rows = customers;
        data::Record d = definition(QStringLiteral("Customer List"), QString::fromLatin1(c.output),
                                    QString::fromLatin1(c.exportFile));
        d.setValue(QStringLiteral("PRN:FILENAME"), QString::fromLatin1(c.file));
        d.setValue(QStringLiteral("PRN:EXPORTQUIET"), 1);
        const int before = int(m_messages.texts().size());
        PrintReport job(session(), m_outputs, nullptr);
        EXPECT_EQ(test::resultCode(job.run(d, r)), c.result) << c.file;
        ASSERT_EQ(m_messages.texts().size(), before + 1) << c.file;
        QString expected = QString::fromLatin1(c.message).replace(QStringLiteral("{dir}"), m_dir.path());
        if (expected.contains(QLatin1String("%1"))) {
            expected = expected.arg(m_dir.file(QString::fromLatin1(c.file)));
        }
        EXPECT_EQ(m_messages.texts().back().toStdString(), expected.toStdString());
    }
    EXPECT_EQ(m_outputs.printedPages, 1);
    // The layout that names what the report does not have wrote nothing.
    EXPECT_FALSE(QFileInfo::exists(m_dir.file(QStringLiteral("list.pdf"))));
}

TEST_F(PrintReportTest, ThePreviewIsShownAndItsFileRemovedAfterwards)
{
    const core::ReportRows customers =
        test::listRows(session(), QStringLiteral("Customer"), QStringLiteral("CUS:KeySearchname"));
    PrintRequest r = request(core::ReportType::Customers);
    r.rows = customers;
    PrintReport job(session(), m_outputs, nullptr);
    ASSERT_TRUE(job.run(definition(QStringLiteral("Customer List"), QStringLiteral("Preview")), r).ok());
    EXPECT_TRUE(m_outputs.previewExisted);
    EXPECT_TRUE(job.job().previewFile().isEmpty());
    // Its folder, made for it alone, goes with it.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(m_outputs.previewed).absolutePath()));
}

TEST(ReportFieldsTest, UsedTimeCountsWholeSeconds)
{
    const struct {
        qint64 start, end;
        const char *text;
    } cases[] = {
        {8 * 360000 + 1, 9 * 360000 + 30 * 6000 + 15 * 100 + 50 + 1, "01:30:15"},
        {1, 1, "00:00:00"},
        {0, 100, ""},
        {500, 100, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(reports::ReportFields::usedTime(c.start, c.end).toStdString(), c.text);
    }
    EXPECT_EQ(reports::ReportFields::names(QStringLiteral("Bugs"), QStringLiteral("F")).size(), 71);
    EXPECT_EQ(reports::ReportFields::names(QStringLiteral("Bugs"), QStringLiteral("V")).size(), 67);
    EXPECT_EQ(reports::ReportFields::names(QStringLiteral("Attachments"), QStringLiteral("V")).size(), 9);
    EXPECT_EQ(reports::ReportFields::names(QStringLiteral("CustomerPrograms"), QStringLiteral("F")).size(),
              14);
    EXPECT_EQ(reports::ReportFields::names(QStringLiteral("Customer"), QStringLiteral("V")).size(), 35);
    EXPECT_TRUE(reports::ReportFields::names(QStringLiteral("Bugs"), QStringLiteral("X")).isEmpty());
}

TEST_F(PrintReportTest, TheAttachmentSheetShowsTheStoredPictureAndRemovesItsCopy)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const data::Record attachment =
        add(QStringLiteral("Attachments"),
            {{QStringLiteral("PrgID"), 1},
             {QStringLiteral("Description"), QStringLiteral("Screenshot")},
             {QStringLiteral("Attachment"), QStringLiteral("C:\\shots\\screen.png")}});
    add(QStringLiteral("AttachmentFiles"),
        {{QStringLiteral("ID"), attachment.integer(QStringLiteral("ATT:ID"))},
         {QStringLiteral("ATTACHEDFILE"), png}});
    PrintRequest r = request(core::ReportType::AttachmentSheet);
    r.attachment = attachment;
    PrintReport job(session(), m_outputs, nullptr);
    ASSERT_TRUE(job.run(definition(QStringLiteral("Attachment Sheet"), QStringLiteral("PDF"),
                                   QStringLiteral("sheet.pdf")),
                        r)
                    .ok())
        << m_messages.texts().join('\n').toStdString();
    const QString pdf = m_dir.file(QStringLiteral("sheet.pdf"));
    const QString text = QString::fromUtf8(pdfLines(pdf));
    EXPECT_TRUE(text.contains(QStringLiteral("Attachment: Screenshot"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Program: Tarvo")));
    const QStringList images =
        QString::fromUtf8(runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(images.size(), 3) << images.join('\n').toStdString(); // two heading lines and the picture
    EXPECT_TRUE(QDir(m_dir.file(QStringLiteral("Temp"))).entryList(QDir::Files).isEmpty());
}

TEST_F(PrintReportTest, ACustomerRowIsFollowedByItsContactsAndPrograms)
{
    test::writeTestFile(
        m_dir.file(QStringLiteral("sub.rpt")),
        "[List description]\n[Table:]\nRect=10,10,190,200\nRowHeight=5\nWidths=40,50,50,50\n"
        "Cells={File}|{Customer.Lastname}|{CustomerContacts.Lastname}|{CustomerPrograms.PrgName}\n");
    add(QStringLiteral("CustomerContacts"),
        {{QStringLiteral("ID"), 1}, {QStringLiteral("Lastname"), QStringLiteral("Berger")}});
    add(QStringLiteral("CustomerContacts"),
        {{QStringLiteral("ID"), 1}, {QStringLiteral("Lastname"), QStringLiteral("Adler")}});
    add(QStringLiteral("CustomerContacts"),
        {{QStringLiteral("ID"), 2}, {QStringLiteral("Lastname"), QStringLiteral("Other")}});
    add(QStringLiteral("CustomerPrograms"), {{QStringLiteral("ID"), 1}, {QStringLiteral("PrgID"), 1}});
    core::ReportRows customers =
        test::listRows(session(), QStringLiteral("Customer"), QStringLiteral("CUS:KeyID"));
    customers.filter = QStringLiteral("CUS:ID = 1");
    PrintRequest r = request(core::ReportType::Customers);
    r.rows = customers;
    data::Record d =
        definition(QStringLiteral("Customer List"), QStringLiteral("HTML"), QStringLiteral("sub.html"));
    d.setValue(QStringLiteral("PRN:FILENAME"), QStringLiteral("sub.rpt"));
    PrintReport job(session(), m_outputs, nullptr);
    ASSERT_TRUE(job.run(d, r).ok()) << m_messages.texts().join('\n').toStdString();
    const QByteArray html = readFile(m_dir.file(QStringLiteral("sub.html")));
    const qsizetype customer = html.indexOf("<tr><td></td><td>Customer 01</td>");
    const qsizetype first = html.indexOf("<td>CustomerContacts</td>");
    const qsizetype berger = html.indexOf("<td>Berger</td>");
    const qsizetype program =
        html.indexOf("<td>CustomerPrograms</td><td>Customer 01</td><td></td><td>Tarvo</td>");
    EXPECT_GE(customer, 0) << html.toStdString();
    EXPECT_LT(customer, first);
    EXPECT_LT(first, berger);
    EXPECT_LT(berger, program);
    EXPECT_EQ(html.count("<tr>"), 4);
    EXPECT_FALSE(html.contains("Other"));
}

// A rule's record event prints in the user's language, as the rule list shows it; a field's
// event prints as it is stored.
TEST_F(PrintReportTest, TheRuleListPrintsTheRecordEventsInTheUsersLanguage)
{
    test::writeTestFile(m_dir.file(QStringLiteral("rules.rpt")),
                        "[List description]\n[Table:]\nRect=10,10,190,200\nRowHeight=5\nWidths=60,60\n"
                        "Cells={EMailEvents.Description}|{EMailEvents.EventField}\n");
    add(QStringLiteral("EMailEvents"), {{QStringLiteral("Description"), QStringLiteral("A changed")},
                                        {QStringLiteral("EventField"), QStringLiteral("Record changed")}});
    add(QStringLiteral("EMailEvents"),
        {{QStringLiteral("Description"), QStringLiteral("B status")},
         {QStringLiteral("EventField"), QStringLiteral("BUG:Status changed")}});
    for (const bool german : {false, true}) {
        if (german)
            Translator::instance().addTable();
        PrintRequest r = request(core::ReportType::NotificationRules);
        r.rows =
            test::listRows(session(), QStringLiteral("EMailEvents"), QStringLiteral("EME:KeyDescription"));
        const QString file = german ? QStringLiteral("rules-de.html") : QStringLiteral("rules-en.html");
        data::Record d = definition(QStringLiteral("Notification Rules"), QStringLiteral("HTML"), file);
        d.setValue(QStringLiteral("PRN:FILENAME"), QStringLiteral("rules.rpt"));
        PrintReport job(session(), m_outputs, nullptr);
        const int result = test::resultCode(job.run(d, r));
        Translator::instance().clear();
        ASSERT_EQ(result, 0) << m_messages.texts().join('\n').toStdString();
        const QString html = QString::fromUtf8(readFile(m_dir.file(file)));
        EXPECT_TRUE(html.contains(german ? QString::fromUtf8("<td>Vorgang geändert</td>")
                                         : QStringLiteral("<td>Record changed</td>")))
            << html.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("<td>BUG:Status changed</td>"))) << html.toStdString();
    }
}

TEST_F(PrintReportTest, ExportParametersComeFromTheDefinitionInEitherLanguage)
{
    const struct {
        const char *output;
        const char *exportFile;
        const char *colourDepth;
        const char *fontMode;
        const char *target;
        const char *path;
        const char *file;
        const char *bits;
        const char *mode;
    } cases[] = {
        {"PDF", "C:\\out\\r.pdf", "256 Colors", "Embed True Types", "PDF", "C:/out/", "r.pdf", "8", "1"},
        {"PDF", "/tmp/r.pdf", "256 Farben", "True-Type Schriftarten einbetten", "PDF", "/tmp/", "r.pdf", "8",
         "1"},
        {"PDF", "r.pdf", "Lots", "Nothing", "PDF", "", "r.pdf", "", ""},
        {"RTF", "C:\\out\\r.rtf", "", "", "RTF", "", "C:/out/r.rtf", "", ""},
        {"JPEG", "/tmp/pages/p.jpg", "", "", "PICTURE_JPEG", "/tmp/pages/", "p.jpg", "", ""},
        {"Drucker", "", "", "", "", "", "", "", ""},
    };
    for (const auto &c : cases) {
        data::Record d = session().file(QStringLiteral("Print"))->newRecord();
        d.setValue(QStringLiteral("PRN:OUTPUT"), QString::fromUtf8(c.output));
        d.setValue(QStringLiteral("PRN:EXPORTFILE"), QString::fromUtf8(c.exportFile));
        d.setValue(QStringLiteral("PRN:COLORDEPTH"), QString::fromUtf8(c.colourDepth));
        d.setValue(QStringLiteral("PRN:PDFFONTEMBEDDING"), QString::fromUtf8(c.fontMode));
        d.setValue(QStringLiteral("PRN:JPEGQUALITY"), 85);
        report::ReportJob job;
        reports::ReportExportSettings::apply(job, d);
        SCOPED_TRACE(c.exportFile);
        EXPECT_EQ(job.target().toStdString(), c.target);
        EXPECT_EQ(job.parameter(QStringLiteral("Export.Path")).toStdString(), c.path);
        EXPECT_EQ(job.parameter(QStringLiteral("Export.File")).toStdString(), c.file);
        EXPECT_EQ(job.parameter(QStringLiteral("Picture.BitsPerPixel")).toStdString(), c.bits);
        EXPECT_EQ(job.parameter(QStringLiteral("PDF.FontMode")).toStdString(), c.mode);
        if (QByteArray(c.target) == "PICTURE_JPEG") {
            EXPECT_EQ(job.parameter(QStringLiteral("Picture.JPEGQuality")), QStringLiteral("85"));
        }
    }
}

TEST_F(PrintReportTest, AnAbortedPrintSaysSoAndLeavesNoPreview)
{
    class Aborting final : public reports::ReportOutputs {
      public:
        int design(report::ReportJob &, const QString &, report::ProjectType, const QString &) override
        {
            return 0;
        }
        int printerSetup(report::ReportJob &, const QString &, bool &) override { return 0; }
        bool progress(const QString &, int) override { return false; }
        int print(const report::ReportDocument &, const QString &) override { return 0; }
        void preview(const QString &, const QString &) override { previewed = true; }
        QString printerFile(const QString &) override { return {}; }
        QString exportFile(const QString &, const QString &) override { return {}; }
        bool replaceFile(const QString &) override { return false; }
        void showResult(const QString &) override {}
        bool previewed = false;
    } aborting;
    const core::ReportRows customers =
        test::listRows(session(), QStringLiteral("Customer"), QStringLiteral("CUS:KeySearchname"));
    PrintRequest r = request(core::ReportType::Customers);
    r.rows = customers;
    PrintReport job(session(), aborting, nullptr);
    EXPECT_EQ(
        test::resultCode(job.run(definition(QStringLiteral("Customer List"), QStringLiteral("Preview")), r)),
        -99);
    EXPECT_FALSE(aborting.previewed);
    EXPECT_EQ(
        m_messages.texts(),
        QStringList{QStringLiteral(
            "The print of the report \"Customer List\" was cancelled: nothing was printed or written.")});
    EXPECT_TRUE(job.job().previewFile().isEmpty());
}

TEST_F(PrintReportTest, PageBreaksSendEachIssueAgainOnTheNextPages)
{
    const auto [result, printed] =
        printTwoIssues(QStringLiteral("breaks"),
                       "[List description]\nUserVariable.@Pagebreaks=2\n"
                       "[Object:Page]\nKind=Text\nRect=10,10,100,6\nText=Issue page {@Page}\n"
                       "[Table:]\nRect=10,20,190,200\nRowHeight=5\nWidths=100\nCells={Bugs.Description}\n");
    ASSERT_EQ(result, 0) << m_messages.texts().join('\n').toStdString();
    EXPECT_EQ(printed, 2);
    const QString pdf = m_dir.file(QStringLiteral("breaks.pdf"));
    EXPECT_EQ(pdfPages(pdf), 6);
    EXPECT_EQ(QString::fromUtf8(pdfLines(pdf)).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{
                  QStringLiteral("Issue page 1"), QStringLiteral("Issue 08"), QStringLiteral("Issue page 2"),
                  QStringLiteral("Issue 08"), QStringLiteral("Issue page 3"), QStringLiteral("Issue 08"),
                  QStringLiteral("Issue page 1"), QStringLiteral("Issue 07"), QStringLiteral("Issue page 2"),
                  QStringLiteral("Issue 07"), QStringLiteral("Issue page 3"), QStringLiteral("Issue 07")}));
}

TEST_F(PrintReportTest, AListWithoutATablePrintsItsObjectsOnceFromTheFirstIssue)
{
    const auto [result, printed] =
        printTwoIssues(QStringLiteral("no-table"), "[List description]\n"
                                                   "[Object:Only]\nKind=Text\nRect=10,10,150,6\nText=Only "
                                                   "{Bugs.Description}\n");
    ASSERT_EQ(result, 0) << m_messages.texts().join('\n').toStdString();
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join('\n').toStdString();
    EXPECT_EQ(printed, 2);
    const QString pdf = m_dir.file(QStringLiteral("no-table.pdf"));
    EXPECT_EQ(pdfPages(pdf), 1);
    EXPECT_EQ(QString::fromUtf8(pdfLines(pdf)).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList{QStringLiteral("Only Issue 08")});
}

TEST_F(PrintReportTest, APrinterFileGoesWhereTheUserChoseOrNowhere)
{
    const core::ReportRows customers =
        test::listRows(session(), QStringLiteral("Customer"), QStringLiteral("CUS:KeySearchname"));
    PrintRequest r = request(core::ReportType::Customers);
    r.rows = customers;
    {
        PrintReport job(session(), m_outputs, nullptr);
        EXPECT_EQ(
            test::resultCode(job.run(definition(QStringLiteral("Customer List"), QStringLiteral("File")), r)),
            -99);
        EXPECT_EQ(m_messages.texts().size(), 1) << "the cancel is told";
    }
    m_messages.clear();
    m_outputs.chosenFile = m_dir.file(QStringLiteral("chosen.pdf"));
    PrintReport job(session(), m_outputs, nullptr);
    ASSERT_TRUE(job.run(definition(QStringLiteral("Customer List"), QStringLiteral("File")), r).ok());
    EXPECT_EQ(pdfPages(m_outputs.chosenFile), 1);
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

TEST_F(PrintReportTest, AnExportWithoutAFileAsksForOneUnlessItIsQuiet)
{
    const core::ReportRows customers =
        test::listRows(session(), QStringLiteral("Customer"), QStringLiteral("CUS:KeySearchname"));
    PrintRequest r = request(core::ReportType::Customers);
    r.rows = customers;
    data::Record d = definition(QStringLiteral("Customer List"), QStringLiteral("PDF"));
    {
        PrintReport job(session(), m_outputs, nullptr);
        EXPECT_EQ(test::resultCode(job.run(d, r)), -99) << "the user cancelled the file dialog";
        EXPECT_EQ(m_outputs.exportAsked, QStringList{QStringLiteral("PDF")});
        EXPECT_EQ(m_messages.texts().size(), 1) << "the cancel is told";
    }
    m_messages.clear();
    m_outputs.chosenExport = m_dir.file(QStringLiteral("chosen.pdf"));
    {
        PrintReport job(session(), m_outputs, nullptr);
        ASSERT_TRUE(job.run(d, r).ok()) << m_messages.texts().join('\n').toStdString();
        EXPECT_EQ(pdfPages(m_outputs.chosenExport), 1);
    }
    // A quiet export asks nothing and says that it has no file.
    d.setValue(QStringLiteral("PRN:EXPORTQUIET"), 1);
    PrintReport job(session(), m_outputs, nullptr);
    EXPECT_EQ(test::resultCode(job.run(d, r)), -12);
    EXPECT_EQ(m_outputs.exportAsked.size(), 2);
    EXPECT_EQ(m_messages.texts().size(), 1);
}

TEST_F(PrintReportTest, AnExportOverAFileThatIsThereAsksTheUserThroughTheWindows)
{
    const core::ReportRows customers =
        test::listRows(session(), QStringLiteral("Customer"), QStringLiteral("CUS:KeySearchname"));
    PrintRequest r = request(core::ReportType::Customers);
    r.rows = customers;
    const data::Record d = definition(QStringLiteral("Customer List"), QStringLiteral("PDF"));
    m_outputs.chosenExport = m_dir.file(QStringLiteral("there.pdf"));
    test::writeFile(m_outputs.chosenExport, "old");
    {
        PrintReport job(session(), m_outputs, nullptr);
        EXPECT_EQ(test::resultCode(job.run(d, r)), -99) << "the user keeps the file";
        EXPECT_EQ(readFile(m_outputs.chosenExport), "old");
        EXPECT_EQ(m_outputs.replaceAsked, QStringList{m_outputs.chosenExport});
        EXPECT_TRUE(m_outputs.percents.isEmpty()) << "asked before the records go out";
        EXPECT_EQ(
            m_messages.texts(),
            QStringList{QStringLiteral("The report \"Customer List\" was not printed: the file %1 stays "
                                       "as it was.")
                            .arg(QDir::toNativeSeparators(m_outputs.chosenExport))});
    }
    m_messages.clear();
    m_outputs.replaceAnswer = true;
    PrintReport job(session(), m_outputs, nullptr);
    ASSERT_TRUE(job.run(d, r).ok()) << m_messages.texts().join('\n').toStdString();
    EXPECT_EQ(pdfPages(m_outputs.chosenExport), 1);
    EXPECT_EQ(m_outputs.replaceAsked.size(), 2);
}

TEST_F(PrintReportTest, TheDefinitionsColourDepthAndQualityReachThePdfsPictures)
{
    QImage picture(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y, 128));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const data::Record attachment =
        add(QStringLiteral("Attachments"), {{QStringLiteral("PrgID"), 1},
                                            {QStringLiteral("Description"), QStringLiteral("Screenshot")},
                                            {QStringLiteral("Attachment"), QStringLiteral("screen.png")}});
    add(QStringLiteral("AttachmentFiles"),
        {{QStringLiteral("ID"), attachment.integer(QStringLiteral("ATT:ID"))},
         {QStringLiteral("ATTACHEDFILE"), png}});
    // The words as either interface language stores them.
    const struct {
        const char *depth;
        int quality;
        const char *expected; // pdfimages: colour, bits per component, encoding
    } cases[] = {
        {"s/w", 85, "gray 1 image"},
        {"b/w", 85, "gray 1 image"},
        {"24bit", 85, "rgb 8 jpeg"},
        {"24bit", 100, "rgb 8 image"},
    };
    for (const auto &c : cases) {
        data::Record d = definition(QStringLiteral("Attachment Sheet"), QStringLiteral("PDF"),
                                    QStringLiteral("sheet.pdf"));
        d.setValue(QStringLiteral("PRN:COLORDEPTH"), QString::fromLatin1(c.depth));
        d.setValue(QStringLiteral("PRN:JPEGQUALITY"), c.quality);
        d.setValue(QStringLiteral("PRN:EXPORTQUIET"), 1);
        PrintRequest r = request(core::ReportType::AttachmentSheet);
        r.attachment = attachment;
        PrintReport job(session(), m_outputs, nullptr);
        ASSERT_TRUE(job.run(d, r).ok()) << m_messages.texts().join('\n').toStdString();
        const QStringList images =
            QString::fromUtf8(
                runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), m_dir.file("sheet.pdf")}))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(images.size(), 3) << c.depth;
        const QStringList columns = images[2].simplified().split(QLatin1Char(' '));
        EXPECT_EQ((QStringList{columns[5], columns[7], columns[8]}).join(QLatin1Char(' ')).toStdString(),
                  c.expected)
            << c.depth << " " << c.quality;
    }
}
