/*
 * Checks the print job that turns a list's rows, tagged issues, or one handed-over issue or
 * attachment into PDF, HTML or RTF output through a report definition. Each fixture test builds a
 * PrintRequest with request(), fills its rows, tagged ids, issue or attachment, and runs a
 * PrintReport against definition(), which names the layout, the target and the output file in the
 * fixture's directory. The output is then read back as pdftotext lines, HTML or RTF bytes, and
 * compared with expected lines, page counts or golden files. Some tests write their own .rpt
 * layouts and point PRN:FILENAME at them. The answering outputs record the progress percents and
 * setup texts a run produces.
 */
#include "reports/PrintReport.h"

#include "PrintReportFixture.h"
#include "platform/runtime/Translator.h"
#include "reports/PrintRows.h"
#include "reports/ReportFields.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tarvo;
using reports::PrintReport;
using reports::PrintRequest;
using test::pdfLines;
using test::pdfPages;
using test::PrintReportTest;
using test::readFile;
using test::runTool;

TEST_F(PrintReportTest, TaggedIssuesPrintInTheListsOrderEachOnce)
{
    // The rows keep the list's key order, and the tagged issues print in that order rather than in
    // the order they were tagged.
    const core::ReportRows issues =
        test::listRows(session(), QStringLiteral("Bugs"), QStringLiteral("BUG:KeyID")); // newest first
    PrintRequest r = request(core::ReportType::Issues);
    r.rows = issues;
    r.queryDescription = QStringLiteral("(open and fixed)");
    // Tags 1 to 40 but skips 2, which leaves 39 tagged issues; the printed count and the number of
    // progress steps below both rest on that 39.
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
    // 40 ids minus the skipped issue 2 gives 39.
    EXPECT_EQ(job.printed(), 39);
    const QString pdf = m_dir.file(QStringLiteral("issues.pdf"));
    EXPECT_EQ(pdfPages(pdf), 2);
    test::expectPrintGolden(QStringLiteral("issue-list.txt"), pdfLines(pdf));
    // One progress step per printed issue is expected, so 39 steps, the last of them at 100
    // percent.
    EXPECT_EQ(m_outputs.percents.size(), 39);
    EXPECT_EQ(m_outputs.percents.back(), 100);
}

// The list's filter decides which tagged issues come first, in the list's order, whether the filter
// runs in SQL or only in memory; the tagged issues the list does not show follow in the order in
// which they were tagged, each once.
TEST_F(PrintReportTest, TaggedIssuesTheListShowsComeFirstThenTheOthersAsTagged)
{
    // Each case lists the tagged ids, duplicates and unknown ids included, and the two-digit
    // numbers expected in print order. With no filter, {3, 30, 12, 3} prints 30, 12, 03 in the
    // list's newest-first order, with 3 printed once. With the open filter, 05 and 03 come first
    // in list order and 04 and 30 follow as tagged, so those two must fall outside the filter. The
    // FORMAT filter keeps 09 and 07 ahead of 12 and 40. The id 41 has no record and prints
    // nothing.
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
        // Removes the previous case's PDF, so a run that writes nothing cannot pass by reading old
        // output.
        QFile::remove(m_dir.file(QStringLiteral("tagged.pdf")));
        PrintRequest r = request(core::ReportType::Issues);
        r.rows =
            test::listRows(session(), QStringLiteral("Bugs"), QStringLiteral("BUG:KeyID")); // newest first
        // listRows hands the rows over unfiltered, so the case's filter is set on them afterwards.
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
        // Collects the two digits after each "Issue " in the text, in the order they appear, which
        // is the print order.
        for (const QRegularExpressionMatch &m :
             QRegularExpression(QStringLiteral("Issue (\\d\\d)")).globalMatch(text))
            printed << m.captured(1);
        EXPECT_EQ(printed, c.printed) << text.toStdString();
        EXPECT_EQ(job.printed(), c.printed.size());
        // The same order when the list's numbers are read and the tagged ones picked from them,
        // as for many tagged issues.
        reports::TaggedOrder walked(session(), r.rows, c.tagged, 0);
        QStringList order;
        // Stops at the first failed step or at an empty value; each value is written with two
        // digits, the same way the PDF shows it.
        for (auto id = walked.next(); id.ok() && *id; id = walked.next())
            order << QStringLiteral("%1").arg(**id, 2, 10, QLatin1Char('0'));
        // The walk can still yield 41, which has no record and never prints, so it is dropped
        // before the orders are compared.
        order.removeAll(QStringLiteral("41"));
        EXPECT_EQ(order, c.printed);
    }
}

// Checks the issue list's HTML and RTF exports byte for byte against golden files.
TEST_F(PrintReportTest, TheIssueListExportsToHtmlAndRtfAsItsGoldenFiles)
{
    const core::ReportRows issues =
        test::listRows(session(), QStringLiteral("Bugs"), QStringLiteral("BUG:KeyID"));
    PrintRequest r = request(core::ReportType::Issues);
    r.rows = issues;
    r.queryDescription = QStringLiteral("(open and fixed)");
    // Unlike the PDF test above, every id from 1 to 40 is tagged here, issue 2 included.
    for (int id = 1; id <= 40; ++id) {
        r.taggedIssues.push_back(id);
    }
    for (const char *file : {"issue-list.html", "issue-list.rtf"}) {
        const QString name = QString::fromLatin1(file);
        // The target comes from the file name's extension: "issue-list.html" gives section 1
        // "html", upper-cased to "HTML".
        data::Record d =
            definition(QStringLiteral("Issue List"), name.section(QLatin1Char('.'), 1).toUpper(), name);
        // With PRN:EXPORTQUIET set, the job is expected to write only the definition's own file,
        // which the next check reads from writtenFileList.
        d.setValue(QStringLiteral("PRN:EXPORTQUIET"), 1);
        PrintReport job(session(), m_outputs, nullptr);
        ASSERT_TRUE(job.run(d, r).ok()) << file << m_messages.texts().join('\n').toStdString();
        EXPECT_EQ(job.job().writtenFileList(), QStringList{m_dir.file(name)}) << file;
        test::expectPrintGolden(name, readFile(m_dir.file(name)));
    }
}

// Prints issue 2's file card and checks its page, its text, its single progress step and the
// picture embedded in it.
TEST_F(PrintReportTest, AnIssuesFileCardShowsItsAttachmentsAndNewestNotesFirst)
{
    // printFileCard returns a result code, and 0 means the print succeeded.
    ASSERT_EQ(printFileCard(2, QStringLiteral("card.pdf")), 0) << m_messages.texts().join('\n').toStdString();
    const QString pdf = m_dir.file(QStringLiteral("card.pdf"));
    EXPECT_EQ(pdfPages(pdf), 1);
    test::expectPrintGolden(QStringLiteral("issue-card.txt"), pdfLines(pdf));
    // The one card makes a single progress step, which is already at 100.
    EXPECT_EQ(m_outputs.percents, QList<int>{100});
    // The card names the picture of the issue's category, which the program brings along.
    const QStringList images =
        QString::fromUtf8(runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(images.size(), 3) << images.join('\n').toStdString(); // two heading lines and the picture
    // Each category and priority picture must load from the Qt resources, so that a card for any
    // category can find its picture.
    for (const char *name : {"Bug.bmp", "Feature.bmp", "Support.bmp", "To-Do.bmp", "Low.bmp", "High.bmp"})
        EXPECT_FALSE(QImage(QStringLiteral(":/tarvo/report/pictures/") + QLatin1String(name)).isNull())
            << name;
}

// The notes fill the card's table newest first; a long one that no longer fits ends the table, so
// that no older note takes its place and the card never skips one.
TEST_F(PrintReportTest, AFileCardsNotesStopAtTheFirstThatFindsNoRoom)
{
    // Forty words joined by spaces make the long note 2, which is too long for the space the
    // card's table has left.
    QStringList words;
    for (int i = 1; i <= 40; ++i)
        words << QStringLiteral("word%1").arg(i);
    // Adds 14 notes to issue 3 with created dates rising by i, so note 14 is the newest and note 1
    // the oldest. The table fills from note 14 down to note 3. Note 2 then finds no room and ends
    // the table, so the short note 1 never prints even though it would fit.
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
    // The trailing space keeps this check from matching "word10" to "word19"; any part of the long
    // note in the output would mean it was printed.
    EXPECT_FALSE(text.contains(QStringLiteral("word1 "))) << "the long note has no room left";
    EXPECT_FALSE(text.contains(QStringLiteral("Oldest note"))) << text.toStdString();
}

// The issue form hands over its own record, edits not yet stored included: that issue prints, and
// the attachment sheet of an issue shows it with its program, whatever the session's Bugs and
// Attachments buffers hold. Without a handed issue the sheet reads the stored one.
TEST_F(PrintReportTest, TheIssueHandedOverPrintsWhateverTheBugsBufferHolds)
{
    // The edited issue below points at program 2, which is expected to print as Vuvuzu, while the
    // stored issue 5 prints Tarvo.
    add(QStringLiteral("Programs"), {{QStringLiteral("PrgName"), QStringLiteral("Vuvuzu")}});
    // One text object reads the issue's id, description and program, and the table's rows read the
    // issue id beside each attachment's description.
    test::writeTestFile(m_dir.file(QStringLiteral("current.rpt")),
                        "[List description]\n[Object:Only]\nKind=Text\nRect=10,10,180,6\n"
                        "Text=Only {Bugs.ID} {Bugs.Description} {Bugs.PrgName}\n"
                        "[Table:]\nRect=10,20,190,100\nRowHeight=5\nWidths=100,90\n"
                        "Cells=Row {Bugs.ID}|{Attachments.Description}\n");
    data::FileManager &bugs = *session().file(QStringLiteral("Bugs"));
    // Fetches issue 5 and changes it only in memory, the way an open form holds unsaved edits; the
    // stored issue keeps "Issue 05" and its own program.
    data::Record edited = bugs.newRecord();
    edited.setValue(QStringLiteral("BUG:ID"), 5);
    ASSERT_TRUE(bugs.fetch(QStringLiteral("BUG:KeyID"), edited).ok());
    edited.setValue(QStringLiteral("BUG:DESCRIPTION"), QStringLiteral("Edited in the form"));
    edited.setValue(QStringLiteral("BUG:PRGID"), 2);
    // Issue 9 and its attachment exist only to sit in the buffers as strays that must not reach
    // the output.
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
    // Each case picks the file card or the attachment sheet, whether the edited issue is handed
    // over, and whether the buffers hold the strays, together with the lines expected in the
    // output.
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
        // Either loads the stray issue and attachment into the buffers or clears them. A cleared
        // buffer later reads 0 for the id and an empty description.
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
            // Replaces the definition's layout with current.rpt, which was written to the test
            // directory above.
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
        // After the print, the buffers still hold what the case put there: issue 9 and "Stray", or
        // the cleared values.
        EXPECT_EQ(bugs.buffer().integer(QStringLiteral("BUG:ID")), c.bufferHoldsOther ? 9 : 0);
        EXPECT_EQ(
            session().file(QStringLiteral("Attachments"))->buffer().text(QStringLiteral("ATT:DESCRIPTION")),
            c.bufferHoldsOther ? QStringLiteral("Stray") : QString());
        // Nothing from issue 9 or its attachment may show, whatever the buffers held during the
        // print.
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
    // Takes the first attachment of issue 2 in the key's order for the attachment sheet case.
    data::Record attachment;
    for (const data::Record &row :
         records(QStringLiteral("Attachments"), QStringLiteral("ATT:KeyBugIDDescription")))
        if (row.integer(QStringLiteral("ATT:BUGID")) == 2 && !attachment.isValid())
            attachment = row;
    // Adds a contact for customer 1, so the contacts file has a stored record next to the stray
    // one in its buffer.
    add(QStringLiteral("CustomerContacts"),
        {{QStringLiteral("ID"), 1}, {QStringLiteral("Lastname"), QStringLiteral("Contact")}});
    // For each file, the buffer field that gets a "Stray" text before every case; none of those
    // texts may print, and every one must still be there afterwards.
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
         {"Issue 2\nIssue 02", "Attachment 1", "Note 3"}},
        {"customers", core::ReportType::Customers, "Customer List", {"Customer 01", "Customer 30"}},
        {"programs of the whole file", core::ReportType::Programs, "Program List", {"Tarvo"}},
        {"attachment sheet",
         core::ReportType::AttachmentSheet,
         "Attachment Sheet",
         {"Program: Tarvo", "Issue: 2 Issue 02", "Attachment: Attachment 1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Loads a fresh record holding the stray text into each buffer before each case, because
        // the checks after a print compare against exactly that text.
        for (const auto &[label, field] : strays) {
            data::FileManager &file = *session().file(QLatin1String(label));
            file.buffer() = file.newRecord();
            file.buffer().setValue(QLatin1String(field.first), QLatin1String(field.second));
        }
        PrintRequest r = request(c.type);
        if (c.type == core::ReportType::Issues) {
            r.rows = test::listRows(session(), QStringLiteral("Bugs"), QStringLiteral("BUG:KeyID"));
            // Only issue 2 is tagged, so the card shows that one issue with its attachment and
            // notes.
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
        // Each buffer must still hold its stray text, so the print did not move any caller's
        // buffer to the records it read.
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
    // With PRN:PRINTERSETUP set, the job calls printerSetup, and the answering outputs record the
    // text it shows there.
    labels.setValue(QStringLiteral("PRN:PRINTERSETUP"), 1);
    ASSERT_TRUE(job.run(labels, r).ok()) << m_messages.texts().join('\n').toStdString();
    const QString pdf = m_dir.file(QStringLiteral("labels.pdf"));
    EXPECT_EQ(pdfPages(pdf), 2);
    test::expectPrintGolden(QStringLiteral("customer-labels.txt"), pdfLines(pdf));
    // The setup text is the definition's name and the record count, joined by CR LF; 30 customer
    // rows give "(30 records)".
    EXPECT_EQ(m_outputs.setupTexts, QStringList{QStringLiteral("Customer Labels\r\n(30 records)")});
}

// Times are in hundredths of a second: 360000 to an hour, 6000 to a minute, 100 to a second. From
// 8 hours plus 1 to 9:30:15.51 the span is 1:30:15.50, shown in whole seconds as "01:30:15". Equal
// times give "00:00:00", while a start of 0 or an end before the start gives an empty text.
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
    // The counts of names each file offers for the "F" and "V" kinds; an unknown kind such as "X"
    // gives no names.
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
    // A 40 by 30 red image, encoded as PNG in memory, stands for the stored attachment's picture.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The attachment's path names a file that does not exist here, so the sheet can only show the
    // bytes stored in AttachmentFiles.
    const data::Record attachment =
        add(QStringLiteral("Attachments"),
            {{QStringLiteral("PrgID"), 1},
             {QStringLiteral("Description"), QStringLiteral("Screenshot")},
             {QStringLiteral("Attachment"), QStringLiteral("C:\\shots\\screen.png")}});
    // The AttachmentFiles row uses the attachment's id as its key and holds the PNG bytes.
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
    // The picture is copied into the Temp folder to be printed, and the folder must be empty again
    // once the job ends.
    EXPECT_TRUE(QDir(m_dir.file(QStringLiteral("Temp"))).entryList(QDir::Files).isEmpty());
}

TEST_F(PrintReportTest, ACustomerRowIsFollowedByItsContactsAndPrograms)
{
    // The {File} column names the file each row comes from, so the rows a customer brings along
    // can be told apart from the customer's own row.
    test::writeTestFile(
        m_dir.file(QStringLiteral("sub.rpt")),
        "[List description]\n[Table:]\nRect=10,10,190,200\nRowHeight=5\nWidths=40,50,50,50\n"
        "Cells={File}|{Customer.Lastname}|{CustomerContacts.Lastname}|{CustomerPrograms.PrgName}\n");
    // Customer 1 gets two contacts and one program, and customer 2 gets the contact "Other", which
    // must not appear.
    add(QStringLiteral("CustomerContacts"),
        {{QStringLiteral("ID"), 1}, {QStringLiteral("Lastname"), QStringLiteral("Berger")}});
    add(QStringLiteral("CustomerContacts"),
        {{QStringLiteral("ID"), 1}, {QStringLiteral("Lastname"), QStringLiteral("Adler")}});
    add(QStringLiteral("CustomerContacts"),
        {{QStringLiteral("ID"), 2}, {QStringLiteral("Lastname"), QStringLiteral("Other")}});
    add(QStringLiteral("CustomerPrograms"), {{QStringLiteral("ID"), 1}, {QStringLiteral("PrgID"), 1}});
    core::ReportRows customers =
        test::listRows(session(), QStringLiteral("Customer"), QStringLiteral("CUS:KeyID"));
    // The filter keeps only customer 1, so the rows after it belong to that customer alone.
    customers.filter = QStringLiteral("CUS:ID = 1");
    PrintRequest r = request(core::ReportType::Customers);
    r.rows = customers;
    data::Record d =
        definition(QStringLiteral("Customer List"), QStringLiteral("HTML"), QStringLiteral("sub.html"));
    d.setValue(QStringLiteral("PRN:FILENAME"), QStringLiteral("sub.rpt"));
    PrintReport job(session(), m_outputs, nullptr);
    ASSERT_TRUE(job.run(d, r).ok()) << m_messages.texts().join('\n').toStdString();
    const QByteArray html = readFile(m_dir.file(QStringLiteral("sub.html")));
    // The customer's own row has an empty {File} cell, while the rows it brings along name their
    // file.
    const qsizetype customer = html.indexOf("<tr><td></td><td>Customer 01</td>");
    const qsizetype first = html.indexOf("<td>CustomerContacts</td>");
    const qsizetype berger = html.indexOf("<td>Berger</td>");
    const qsizetype program =
        html.indexOf("<td>CustomerPrograms</td><td>Customer 01</td><td></td><td>Tarvo</td>");
    EXPECT_GE(customer, 0) << html.toStdString();
    EXPECT_LT(customer, first);
    EXPECT_LT(first, berger);
    EXPECT_LT(berger, program);
    // Four rows in all: the customer, two contacts and one program.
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
    // Prints once in English, then once with the translation table loaded, into separate files.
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
        // Clears the table before the assertion, so that a failing run cannot leave German loaded
        // for the tests that follow.
        Translator::instance().clear();
        ASSERT_EQ(result, 0) << m_messages.texts().join('\n').toStdString();
        const QString html = QString::fromUtf8(readFile(m_dir.file(file)));
        EXPECT_TRUE(html.contains(german ? QString::fromUtf8("<td>Vorgang geändert</td>")
                                         : QStringLiteral("<td>Record changed</td>")))
            << html.toStdString();
        // A field's event is stored text and is not translated in either language.
        EXPECT_TRUE(html.contains(QStringLiteral("<td>BUG:Status changed</td>"))) << html.toStdString();
    }
}

TEST_F(PrintReportTest, PageBreaksSendEachIssueAgainOnTheNextPages)
{
    // Two issues printed with a layout whose user variable @Pagebreaks is 2; 6 pages for 2 issues
    // means three pages each, with {@Page} starting again at 1 for each issue.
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
    // A layout with a single text object and no table; both issues still count as printed.
    const auto [result, printed] =
        printTwoIssues(QStringLiteral("no-table"), "[List description]\n"
                                                   "[Object:Only]\nKind=Text\nRect=10,10,150,6\nText=Only "
                                                   "{Bugs.Description}\n");
    ASSERT_EQ(result, 0) << m_messages.texts().join('\n').toStdString();
    // Having no table must not produce any message.
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join('\n').toStdString();
    EXPECT_EQ(printed, 2);
    const QString pdf = m_dir.file(QStringLiteral("no-table.pdf"));
    // The objects print once, on one page, filled from the first issue, which is 08.
    EXPECT_EQ(pdfPages(pdf), 1);
    EXPECT_EQ(QString::fromUtf8(pdfLines(pdf)).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList{QStringLiteral("Only Issue 08")});
}
