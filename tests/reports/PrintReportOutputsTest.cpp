/*
 * Tests how PrintReport sends its results out: to a printer that takes pages as they are made, to
 * a preview, to a printer file, to PDF, RTF and JPEG exports and by mail, along with the messages
 * for failed or cancelled runs. Each test builds a request and a definition with the fixture
 * helpers, runs one PrintReport job, then checks what m_outputs, m_messages, the written files or
 * the SMTP peer received. SendingMail stands in for the mail subsystem, so a mailed export really
 * travels through the test SMTP server. A local Aborting outputs class refuses every progress call
 * to force a cancelled run.
 */
#include "PrintReportFixture.h"
#include "mail/MailSendWaiting.h"
#include "platform/data/View.h"
#include "platform/runtime/Context.h"
#include "reports/ReportExportSettings.h"
#include "reports/ReportOutputs.h"
#include "support/QuietMail.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

using namespace tarvo;
using reports::PrintReport;
using reports::PrintRequest;
using test::pdfPages;
using test::PrintReportTest;
using test::readFile;
using test::runTool;

namespace {

// The mail preview of a report as the mail subsystem answers it without asking: the mail with the
// exported files attached goes straight to the SMTP server.
class SendingMail final : public test::QuietMail {
  public:
    // The session is held by reference and must outlive the mailer; the settings are kept by
    // value.
    SendingMail(data::Session &session, mail::MailSettings settings)
        : m_session(session), m_settings(std::move(settings))
    {
    }
    // Copies the attachments, owner and report type from the request before sending, so a test can
    // check what the job handed over. A Report preview is logged as a report mail and any other
    // kind as a template mail. The answer is Sent only when sendAndWait reports the mail as sent;
    // otherwise it is NotSent.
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
    // Notifications and direct sends play no part in these tests: a notification request gets an
    // empty mail, and the send calls answer Cancelled.
    core::NotificationMail decideNotification(int, const core::NotificationRequest &) override { return {}; }
    core::MailOutcome sendNotification(int, const core::NotificationMail &) override
    {
        return core::MailOutcome::Cancelled;
    }
    void emailSend(int, const core::MailMessage &, MailDone done) override
    {
        // done may be empty, so it is called only when set.
        if (done)
            done(core::MailOutcome::Cancelled);
    }
    void updateEMails(int, qint64, core::FormDone done) override { done(Response::Cancelled); }

    // Filled only by emailPreview. reportType starts as Issues, so a test that expects Customers
    // proves that a preview came in.
    QStringList attached;
    core::MailLogOwner owner;
    core::ReportType reportType = core::ReportType::Issues;

  private:
    data::Session &m_session;
    mail::MailSettings m_settings;
};

} // namespace

TEST_F(PrintReportTest, APrinterThatTakesPagesGetsThemAsTheyAreMadeAndNoneOfAnAbortedPrint)
{
    // All 30 customers go to Customer Labels on the printer. The result is two pages, since
    // pagesAlong ends at 2.
    const core::ReportRows customers =
        test::listRows(session(), QStringLiteral("Customer"), QStringLiteral("CUS:KeySearchname"));
    PrintRequest r = request(core::ReportType::Customers);
    r.rows = customers;
    // With printerTakesPages the outputs take each page while the job is still running.
    // pagesAtProgress of 1 shows that the first page arrived before the labels were finished.
    m_outputs.printerTakesPages = true;
    {
        // The braces end the job before the outputs are checked and reused for the second run.
        PrintReport job(session(), m_outputs, nullptr);
        ASSERT_TRUE(job.run(definition(QStringLiteral("Customer Labels"), QStringLiteral("Printer")), r).ok())
            << m_messages.texts().join('\n').toStdString();
    }
    EXPECT_EQ(m_outputs.pagesAlong, 2);
    EXPECT_EQ(m_outputs.pagesAtProgress, 1) << "the first page went out while the labels went on";
    EXPECT_TRUE(m_outputs.printerCommitted);
    EXPECT_EQ(m_outputs.printedPages, -1) << "nothing left to print after the print";

    // The counters and percents are reset for the second run, but printedPages is left as it is.
    // With abortAfter set to 27, the run ends with -99 after one page has reached the printer, and
    // that printer job is dropped, not committed.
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
    // PRN:EMAIL set to 1 mails the export. The type and sort stored in the definition are what the
    // mail's owner must carry afterwards.
    labels.setValue(QStringLiteral("PRN:EMAIL"), 1);
    labels.setValue(QStringLiteral("PRN:EMAILADDRESS"), QStringLiteral("anna@example.org"));
    labels.setValue(QStringLiteral("PRN:EMAILSUBJECT"), QStringLiteral("Labels"));
    labels.setValue(QStringLiteral("PRN:EMAILTEXT"), QStringLiteral("The labels."));
    labels.setValue(QStringLiteral("PRN:TYPE"), core::storedReportType(core::ReportType::Customers));
    labels.setValue(QStringLiteral("PRN:SORT"), 4);
    PrintReport job(session(), m_outputs, &mailer);
    ASSERT_TRUE(job.run(labels, r).ok()) << m_messages.texts().join('\n').toStdString();

    // The two pages become two files: the first keeps the given name and the second gets a 2
    // before the extension, so labels.jpg is followed by labels2.jpg.
    EXPECT_EQ(mailer.attached, (QStringList{m_dir.file(QStringLiteral("labels.jpg")),
                                            m_dir.file(QStringLiteral("labels2.jpg"))}));
    // The mail is filled and logged for the definition that printed it.
    EXPECT_EQ(mailer.reportType, core::ReportType::Customers);
    EXPECT_EQ(mailer.owner.type, core::MailOwnerType::CustomersReport);
    EXPECT_EQ(mailer.owner.sort, 4);
    // Exactly one mail must have reached the peer before its JSON form is read.
    ASSERT_EQ(m_peer->received(), 1);
    const QJsonObject mail = parsed(1);
    EXPECT_EQ(mail.value(QStringLiteral("subject")).toString(), QStringLiteral("Labels"));
    QStringList names;
    // Parts without a file name are skipped. Each named part's base64 data must equal the exported
    // file on disk, byte for byte.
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
    // damaged.rpt and labels.rpt both end in -24 with the corrupt-file message. unknown.rpt names
    // a field Customer.Nickname, and plain.txt is a file standing where an export folder is
    // expected.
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
        // A null exportFile becomes an empty string through QString::fromLatin1, so definition()
        // sets no export file for that case.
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
    // A printerResult of -11 makes the printer step fail, which gives the Printer case its "no
    // printer is installed" message.
    m_outputs.printerResult = -11;
    const core::ReportRows customers =
        test::listRows(session(), QStringLiteral("Customer"), QStringLiteral("CUS:KeySearchname"));
    for (const auto &c : cases) {
        PrintRequest r = request(core::ReportType::Customers);
        r.rows = customers;
        data::Record d = definition(QStringLiteral("Customer List"), QString::fromLatin1(c.output),
                                    QString::fromLatin1(c.exportFile));
        d.setValue(QStringLiteral("PRN:FILENAME"), QString::fromLatin1(c.file));
        // The quiet flag keeps each case from asking for a file or a replacement, so every run
        // ends with its code and message alone.
        d.setValue(QStringLiteral("PRN:EXPORTQUIET"), 1);
        // The count taken before each run checks that each case adds exactly one message.
        const int before = int(m_messages.texts().size());
        PrintReport job(session(), m_outputs, nullptr);
        EXPECT_EQ(test::resultCode(job.run(d, r)), c.result) << c.file;
        ASSERT_EQ(m_messages.texts().size(), before + 1) << c.file;
        // {dir} becomes the test folder's path. Where %1 appears, it becomes the layout file
        // inside that folder: for the first case, the test folder's damaged.rpt.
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
    // The Customer List goes to the preview. previewed holds the path that was shown, and neither
    // that file's folder nor the job's preview path may be left afterwards.
    PrintReport job(session(), m_outputs, nullptr);
    ASSERT_TRUE(job.run(definition(QStringLiteral("Customer List"), QStringLiteral("Preview")), r).ok());
    EXPECT_TRUE(m_outputs.previewExisted);
    EXPECT_TRUE(job.job().previewFile().isEmpty());
    // Its folder, made for it alone, goes with it.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(m_outputs.previewed).absolutePath()));
}

TEST_F(PrintReportTest, ExportParametersComeFromTheDefinitionInEitherLanguage)
{
    // ReportExportSettings::apply is checked on its own, on a bare Print record, with no job run.
    // The export file's backslashes become slashes and the path is split into folder and file, so
    // C:\out\r.pdf gives C:/out/ and r.pdf. Colour depth and font words are recognised in English
    // and German, while unknown words such as Lots and Nothing set no parameter. RTF keeps the
    // whole path in Export.File and leaves Export.Path empty. JPEG targets PICTURE_JPEG, and the
    // output Drucker sets no target or parameter.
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
        // JPEG quality 85 is set in every case but checked only where the target is PICTURE_JPEG.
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
    // Design, setup and print answer 0, and every progress call answers false. The run must end
    // cancelled with -99 before anything is previewed.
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
        // Set only if preview is called; the test expects it to stay false.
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

// A Cancel in the printer setup dialog is the user's own answer there: the print stops without a
// word more. A print stopped once it went on says that nothing was printed.
TEST_F(PrintReportTest, ACancelInThePrinterSetupSaysNothingAndAStopPartWaySaysSo)
{
    const core::ReportRows customers =
        test::listRows(session(), QStringLiteral("Customer"), QStringLiteral("CUS:KeySearchname"));
    PrintRequest r = request(core::ReportType::Customers);
    r.rows = customers;
    data::Record d = definition(QStringLiteral("Customer List"), QStringLiteral("Preview"));
    // PRN:PRINTERSETUP set to 1 makes the job go through printer setup, which m_outputs answers
    // with setupAnswer.
    d.setValue(QStringLiteral("PRN:PRINTERSETUP"), 1);
    const struct {
        int setupAnswer;
        qsizetype abortAfter;
        QStringList told;
    } cases[] = {
        {report::ResultCode::Cancelled, -1, {}},
        {0,
         1,
         {QStringLiteral(
             "The print of the report \"Customer List\" was cancelled: nothing was printed or written.")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setupAnswer);
        // m_messages and m_outputs are shared by the cases, so the messages are cleared and both
        // answers set anew on each pass.
        m_messages.clear();
        m_outputs.setupAnswer = c.setupAnswer;
        m_outputs.abortAfter = c.abortAfter;
        PrintReport job(session(), m_outputs, nullptr);
        EXPECT_EQ(test::resultCode(job.run(d, r)), report::ResultCode::Cancelled);
        EXPECT_EQ(m_messages.texts(), c.told);
        EXPECT_TRUE(m_outputs.previewed.isEmpty());
    }
}

TEST_F(PrintReportTest, APrinterFileGoesWhereTheUserChoseOrNowhere)
{
    const core::ReportRows customers =
        test::listRows(session(), QStringLiteral("Customer"), QStringLiteral("CUS:KeySearchname"));
    PrintRequest r = request(core::ReportType::Customers);
    r.rows = customers;
    {
        // With no chosenFile, the question for the printer file counts as cancelled: the run ends
        // with -99 and tells the user once.
        PrintReport job(session(), m_outputs, nullptr);
        EXPECT_EQ(
            test::resultCode(job.run(definition(QStringLiteral("Customer List"), QStringLiteral("File")), r)),
            -99);
        EXPECT_EQ(m_messages.texts().size(), 1) << "the cancel is told";
    }
    m_messages.clear();
    // Once a path is chosen, the list is written there as a one-page PDF and no message follows.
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
    // No export file is set, so the first two runs must ask for one through m_outputs.
    data::Record d = definition(QStringLiteral("Customer List"), QStringLiteral("PDF"));
    {
        PrintReport job(session(), m_outputs, nullptr);
        EXPECT_EQ(test::resultCode(job.run(d, r)), -99) << "the user cancelled the file dialog";
        // exportAsked records the export type of each question, here once for PDF.
        EXPECT_EQ(m_outputs.exportAsked, QStringList{QStringLiteral("PDF")});
        EXPECT_EQ(m_messages.texts().size(), 1) << "the cancel is told";
    }
    m_messages.clear();
    // The next run gets this path as the answer to the file question and writes a one-page PDF
    // there.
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
    // exportAsked still holds just the two earlier questions, which shows that the quiet run asked
    // nothing before ending with -12.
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
    // there.pdf already exists and holds "old". With replaceAnswer still false, the first run must
    // stop with -99 and leave the file untouched.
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
    // Allowing the replacement lets the second run write over the file. replaceAsked grows to two
    // entries, one question per run.
    m_outputs.replaceAnswer = true;
    PrintReport job(session(), m_outputs, nullptr);
    ASSERT_TRUE(job.run(d, r).ok()) << m_messages.texts().join('\n').toStdString();
    EXPECT_EQ(pdfPages(m_outputs.chosenExport), 1);
    EXPECT_EQ(m_outputs.replaceAsked.size(), 2);
}

TEST_F(PrintReportTest, TheDefinitionsColourDepthAndQualityReachThePdfsPictures)
{
    // A 300 by 200 RGB picture, its colour varying by x and y, is saved as PNG. It becomes the
    // file of a new attachment, so the Attachment Sheet PDF holds one picture.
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
    // The file row is linked to the attachment by the ID stored in ATT:ID.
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
        // Every case writes the same sheet.pdf, and the quiet flag keeps the later cases from
        // asking anything over the existing file.
        d.setValue(QStringLiteral("PRN:EXPORTQUIET"), 1);
        PrintRequest r = request(core::ReportType::AttachmentSheet);
        r.attachment = attachment;
        PrintReport job(session(), m_outputs, nullptr);
        ASSERT_TRUE(job.run(d, r).ok()) << m_messages.texts().join('\n').toStdString();
        const QStringList images =
            QString::fromUtf8(
                runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), m_dir.file("sheet.pdf")}))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // pdfimages -list prints two header lines and then one line per image, so three lines mean
        // exactly one image.
        ASSERT_EQ(images.size(), 3) << c.depth;
        // After simplified() the columns split on single spaces. Counting from 0, columns 5, 7 and
        // 8 are color, bpc and enc.
        const QStringList columns = images[2].simplified().split(QLatin1Char(' '));
        EXPECT_EQ((QStringList{columns[5], columns[7], columns[8]}).join(QLatin1Char(' ')).toStdString(),
                  c.expected)
            << c.depth << " " << c.quality;
    }
}
