/*
 * Builds the shared fixture for print report tests: SetUp fills a small data folder with rows, and
 * the helpers turn a shipped definition and a request into one PrintReport run. definition() and
 * request() are the building blocks that printTwoIssues() and printFileCard() combine. Every run
 * reports to m_outputs, so a test reads what the outputs saw once the run is over. SetUp runs the
 * base fixture's SetUp before it adds any rows.
 */
#pragma once

#include "PrintTestSupport.h"
#include "ShippedReportsFixture.h"
#include "mail/SmtpPeerFixture.h"
#include "platform/data/FileManager.h"
#include "reports/PrintReport.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>
#include <utility>

namespace tarvo::test {

// A small data folder with the shipped layouts: one program, 40 issues (issue 2 with five
// attachments and three notes) and 30 customers.
class PrintReportTest : public ShippedReportsFixture, public SmtpPeerHarness {
  protected:
    void SetUp() override
    {
        // ASSERT_NO_FATAL_FAILURE returns from SetUp if the base fixture failed fatally, so no
        // rows are added to a folder that was never prepared.
        ASSERT_NO_FATAL_FAILURE(ShippedReportsFixture::SetUp());
        add(QStringLiteral("Programs"), {{QStringLiteral("PrgName"), QStringLiteral("Tarvo")}});
        // Odd issues are Open and even ones Fixed, so issue 7 is Open and issue 8 Fixed. The
        // descriptions run from "Issue 01" to "Issue 40", and the zero padding makes text order
        // follow number order.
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
        // All five attachments point at issue 2 through BUGID, with descriptions "Attachment 1" to
        // "Attachment 5" and files file1.txt to file5.txt.
        for (int i = 1; i <= 5; ++i) {
            add(QStringLiteral("Attachments"),
                {{QStringLiteral("BUGID"), 2},
                 {QStringLiteral("Description"), QStringLiteral("Attachment %1").arg(i)},
                 {QStringLiteral("Attachment"), QStringLiteral("file%1.txt").arg(i)}});
        }
        // The three notes also belong to issue 2, here through the field ID, and get CreatedDate
        // 80001, 80002 and 80003, so no two share a date.
        for (int i = 1; i <= 3; ++i) {
            add(QStringLiteral("Notes"), {{QStringLiteral("ID"), 2},
                                          {QStringLiteral("CreatedDate"), 80000 + i},
                                          {QStringLiteral("CreatedBy"), QStringLiteral("AB")},
                                          {QStringLiteral("Note"), QStringLiteral("Note %1").arg(i)}});
        }
        // Searchnames run from CUST01 to CUST30 with the same padding, so their text order matches
        // the customer numbers.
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
        // Only the output and the export file are overridden. An empty exportFile stores a null
        // string, so no file is set; any other name is resolved inside the test folder.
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
        // The layout is written as name.rpt in the test folder, which is the request's layout
        // folder. PRN:FILENAME below points at that file, so the job reads this layout instead of
        // the shipped one.
        test::writeTestFile(m_dir.file(name + QStringLiteral(".rpt")), layout);
        const core::ReportRows issues =
            test::listRows(session(), QStringLiteral("Bugs"), QStringLiteral("BUG:KeyID"));
        // rows carries every issue as listed by BUG:KeyID, and taggedIssues marks 7 and 8 among
        // them.
        reports::PrintRequest r = request(core::ReportType::Issues);
        r.rows = issues;
        r.taggedIssues = {7, 8};
        data::Record d =
            definition(QStringLiteral("Issue List"), QStringLiteral("PDF"), name + QStringLiteral(".pdf"));
        d.setValue(QStringLiteral("PRN:FILENAME"), QString(name + QStringLiteral(".rpt")));
        // No mailer is passed, so this job has no mail handler. The job must still be alive after
        // run, because printed() is read from it for the pair.
        reports::PrintReport job(session(), m_outputs, nullptr);
        const int result = test::resultCode(job.run(d, r));
        return {result, job.printed()};
    }

    // Every request points its layout folder at the test folder and its temporary folder at Temp
    // inside it. Callers then fill in rows, an issue or an attachment.
    reports::PrintRequest request(core::ReportType type)
    {
        reports::PrintRequest r;
        r.reportType = type;
        r.layoutFolder = m_dir.path();
        r.temporaryFolder = m_dir.file(QStringLiteral("Temp"));
        return r;
    }

    // The stored issue `id` through the definition "Issue File Card" to the PDF `name`; the job's
    // result code.
    int printFileCard(int id, const QString &name)
    {
        // The issue is looked up by BUG:ID through the BUG:KeyID key. A failed fetch is only
        // recorded together with the id, and the print still runs with the record as it stands.
        data::FileManager &bugs = *session().file(QStringLiteral("Bugs"));
        data::Record issue = bugs.newRecord();
        issue.setValue(QStringLiteral("BUG:ID"), id);
        EXPECT_TRUE(bugs.fetch(QStringLiteral("BUG:KeyID"), issue).ok()) << id;
        reports::PrintRequest r = request(core::ReportType::Issues);
        r.issue = issue;
        reports::PrintReport job(session(), m_outputs, nullptr);
        return test::resultCode(
            job.run(definition(QStringLiteral("Issue File Card"), QStringLiteral("PDF"), name), r));
    }

    // One instance is shared by every job in a test, so its answers and counters carry over from
    // run to run unless a test resets them.
    test::AnsweringOutputs m_outputs;

  private:
    // Pads to two digits with a leading zero: 7 gives "07", and 12 stays "12".
    static QString twoDigits(int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }
};

} // namespace tarvo::test
