/*
 * Prints a small issue list through ReportJob into each export target and checks the files it
 * leaves. HTML, RTF and MHTML are compared with golden files, page-by-page HTML and picture
 * exports by their numbered names and sizes, and PDF by its page count, title and extracted text.
 * An unwritable path must give PrinterError, and a picture must reach each text target as JPEG.
 * exportIssues keeps the call order the job needs: printStart, then target and parameters, then
 * print for the first page, then one printFields per issue, with print again whenever the page is
 * full, and finally printEnd.
 */
#include "report/ReportExport.h"

#include "ReportTestSupport.h"
#include "report/ReportJob.h"
#include "support/TempDir.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace tarvo::report;
using tarvo::test::codeOf;
using tarvo::test::fitOf;
using tarvo::test::TempDir;

namespace {

// A small issue list: a title, a table with a header, texts that need escaping, and two pages.
const QByteArray issueList = "[List description]\n"
                             "Page=A4,Portrait\n"
                             "[Object:Title]\nKind=Text\nRect=15,15,180,10\nFont=DejaVu Sans,14,bold\n"
                             "Align=center\nText=Issues <&> {LL.QueryDescription}\nAppear=first\n"
                             "[Table:]\nRect=15,30,180,15\nRowHeight=5\nHeader=ID|Description\n"
                             "Widths=20,160\nCells={Bugs.ID}|{Bugs.Description}\n";

struct Issue {
    const char *id;
    const char *description;
};
// Five issues in a table of 15 mm with a header and 5 mm rows: after the header there is room for
// two rows, so the pages hold issues 1–2, 3–4 and 5, which gives the three pages and files the
// tests expect. The descriptions carry braces, a backslash, umlauts and markup so each target's
// escaping shows in its output.
constexpr Issue issues[] = {{"1", "Crash on start"},
                            {"2", "Braces {} and \\ backslash"},
                            {"3", "Umlaut äöü"},
                            {"4", "Tags <b>not</b> bold"},
                            {"5", "Fifth on page 3"}};

// Prints the issue list to the target with those parameters; the job's result.
int exportIssues(ReportJob &job, const TempDir &dir, const QString &target, const QString &file,
                 bool allInOne = true)
{
    const QString layout = dir.file(QStringLiteral("issues.rpt"));
    tarvo::test::writeFile(layout, issueList);
    // A failed start is returned as it is, and nothing else is sent to the job.
    if (int started = codeOf(job.printStart(layout, ProjectType::List)); started != 0) {
        return started;
    }
    job.setTitle(QStringLiteral("Issue list"));
    job.setTarget(target);
    job.setParameter(QStringLiteral("Export.Path"), dir.path());
    job.setParameter(QStringLiteral("Export.File"), file);
    // "1" writes one file for the whole print; "0" writes one file per page, with numbered names.
    job.setParameter(QStringLiteral("Export.AllInOneFile"),
                     allInOne ? QStringLiteral("1") : QStringLiteral("0"));
    // At 50 dots per inch an A4 page of 210 × 297 mm becomes 413 × 585 dots (210 / 25.4 × 50 ≈
    // 413.4, 297 / 25.4 × 50 ≈ 584.6).
    job.setParameter(QStringLiteral("Resolution"), QStringLiteral("50"));
    job.setParameter(QStringLiteral("Export.Quiet"), QStringLiteral("1"));
    job.defineVariable(QStringLiteral("LL.QueryDescription"), QStringLiteral("(all)"));
    // The first print opens page one, so printFields has a page to place rows on.
    if (int printed = codeOf(job.print()); printed != 0) {
        return printed;
    }
    for (const Issue &issue : issues) {
        job.defineField(QStringLiteral("Bugs.ID"), QString::fromUtf8(issue.id));
        job.defineField(QStringLiteral("Bugs.Description"), QString::fromUtf8(issue.description));
        // PageFull means this issue's row was not placed. print starts the next page, and the same
        // fields are sent again; for example, issue 3 gets PageFull on page 1 and is placed as the
        // first row of page 2. The retried placement's result is not checked.
        if (fitOf(job.printFields()) == Fit::PageFull && codeOf(job.print()) == 0) {
            (void)fitOf(job.printFields());
        }
    }
    // The job's result is the last step's code, so a failure that only surfaces when the files are
    // finished is still returned.
    return codeOf(job.printEnd());
}

} // namespace

TEST(ReportExportTest, HtmlRtfAndMhtmlMatchTheirGoldenFiles)
{
    const struct {
        const char *target;
        const char *file;
    } cases[] = {{"HTML", "issues.html"}, {"RTF", "issues.rtf"}, {"MHTML", "issues.mht"}};
    for (const auto &c : cases) {
        TempDir dir;
        ReportJob job;
        ASSERT_EQ(exportIssues(job, dir, QString::fromLatin1(c.target), QString::fromLatin1(c.file)), 0)
            << c.target;
        const QString written = dir.file(QString::fromLatin1(c.file));
        // A single-file export reports its one path through writtenFiles.
        EXPECT_EQ(job.writtenFiles(), written);
        tarvo::test::expectGolden(QString::fromLatin1(c.file), tarvo::test::readFile(written));
    }
}

// The first page keeps the given name and later pages get their number before the extension. Page
// 2 holds issues 3 and 4, so it has the umlaut row but not issue 1.
TEST(ReportExportTest, HtmlPageByPageNamesItsPages)
{
    TempDir dir;
    ReportJob job;
    ASSERT_EQ(exportIssues(job, dir, QStringLiteral("HTML"), QStringLiteral("list.htm"), false), 0);
    const QStringList expected{dir.file(QStringLiteral("list.htm")), dir.file(QStringLiteral("list2.htm")),
                               dir.file(QStringLiteral("list3.htm"))};
    EXPECT_EQ(job.writtenFileList(), expected);
    const QByteArray second = tarvo::test::readFile(expected[1]);
    EXPECT_TRUE(second.contains("<title>Issue list</title>"));
    EXPECT_TRUE(second.contains("<td>Umlaut äöü</td>"));
    EXPECT_FALSE(second.contains("Crash on start"));
}

TEST(ReportExportTest, PictureExportsNameTheirPagesAfterTheFile)
{
    const struct {
        const char *target;
        const char *first;
        const char *second;
        const char *third;
    } cases[] = {{"PICTURE_JPEG", "report.jpg", "report2.jpg", "report3.jpg"},
                 {"PICTURE_BMP", "report.bmp", "report2.bmp", "report3.bmp"},
                 {"PICTURE_EMF", "page.emf", "page2.emf", "page3.emf"}};
    for (const auto &c : cases) {
        TempDir dir;
        // A page of the same name that was there before is replaced.
        tarvo::test::writeFile(dir.file(QString::fromLatin1(c.second)), "old");
        ReportJob job;
        ASSERT_EQ(exportIssues(job, dir, QString::fromLatin1(c.target), QString::fromLatin1(c.first)), 0);
        const QStringList expected{dir.file(QString::fromLatin1(c.first)),
                                   dir.file(QString::fromLatin1(c.second)),
                                   dir.file(QString::fromLatin1(c.third))};
        EXPECT_EQ(job.writtenFileList(), expected) << c.target;
        // A4 at 50 dots per inch.
        const QSize a4(413, 585);
        for (const QString &page : expected) {
            const QByteArray bytes = tarvo::test::readFile(page);
            // EMF pages are checked by their header bytes: the record type 1 at the start and the
            // " EMF" signature at byte 40, as the EMF format defines them.
            if (QByteArray(c.target) == "PICTURE_EMF") {
                ASSERT_GT(bytes.size(), 100);
                EXPECT_EQ(bytes.mid(40, 4), QByteArray(" EMF"));
                EXPECT_EQ(bytes.mid(0, 4), QByteArray("\x01\x00\x00\x00", 4));
            } else {
                EXPECT_EQ(QImage(page).size(), a4) << page.toStdString();
            }
        }
    }
}

// pdfinfo must show the job's title as the document title. The extracted text must show "<&>"
// unescaped and the variable replaced by "(all)".
TEST(ReportExportTest, PdfIsTitledAndItsTextExtractable)
{
    TempDir dir;
    ReportJob job;
    ASSERT_EQ(exportIssues(job, dir, QStringLiteral("PDF"), QStringLiteral("issues.pdf")), 0);
    const QString pdf = dir.file(QStringLiteral("issues.pdf"));
    EXPECT_EQ(tarvo::test::pdfPages(pdf), 3);
    const QString info = QString::fromUtf8(tarvo::test::runTool(QStringLiteral("pdfinfo"), {pdf}));
    EXPECT_TRUE(info.contains(QStringLiteral("Issue list"))) << info.toStdString();
    const QString text = tarvo::test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Umlaut äöü")));
    EXPECT_TRUE(text.contains(QStringLiteral("Issues <&> (all)")));
}

// A file under folders that do not exist makes the job return PrinterError and report no written
// file.
TEST(ReportExportTest, AnUnwritableTargetIsReportedNotSucceeded)
{
    TempDir dir;
    ReportJob job;
    EXPECT_EQ(exportIssues(job, dir, QStringLiteral("RTF"), QStringLiteral("no/such/folder/x.rtf")),
              ResultCode::PrinterError);
    EXPECT_TRUE(job.writtenFiles().isEmpty());
}

// The logo is named by a plain file name beside the layout. The second picture's variable is never
// defined, so the first picture is the one each target is checked for.
TEST(ReportExportTest, PicturesGoIntoEveryTextTargetAsJpeg)
{
    TempDir dir;
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(dir.file(QStringLiteral("logo.png"))));
    const QString layout = dir.file(QStringLiteral("card.rpt"));
    tarvo::test::writeFile(
        layout, "[File Card description]\n[Object:Logo]\nKind=Picture\nRect=10,10,40,20\n"
                "Text=logo.png\n[Object:Missing]\nKind=Picture\nRect=10,40,40,20\nText={Nothing}\n");
    const struct {
        const char *target;
        const char *file;
        const char *expected;
    } cases[] = {{"HTML", "card.html", "<img src=\"card_picture1.jpg\">"},
                 {"MHTML", "card.mht", "Content-ID: <picture1@report>"},
                 {"RTF", "card.rtf", "{\\pict\\jpegblip\\picw20\\pich10"}};
    for (const auto &c : cases) {
        ReportJob job;
        ASSERT_EQ(codeOf(job.printStart(layout, ProjectType::FileCard)), 0);
        job.setTarget(QString::fromLatin1(c.target));
        // Here Export.File is a full path and Export.Path is not set.
        job.setParameter(QStringLiteral("Export.File"), dir.file(QString::fromLatin1(c.file)));
        ASSERT_EQ(codeOf(job.print()), 0);
        ASSERT_EQ(codeOf(job.printEnd()), 0);
        const QByteArray written = tarvo::test::readFile(dir.file(QString::fromLatin1(c.file)));
        EXPECT_TRUE(written.contains(c.expected)) << c.target << "\n" << written.left(600).toStdString();
    }
    // The HTML export writes the picture as a separate JPEG named after the HTML file, keeping its
    // 20 × 10 size.
    EXPECT_EQ(QImage(dir.file(QStringLiteral("card_picture1.jpg"))).size(), QSize(20, 10));
    // In MHTML the part is quoted-printable, so the '=' of src= is written as =3D.
    EXPECT_TRUE(tarvo::test::readFile(dir.file(QStringLiteral("card.mht")))
                    .contains("src=3D\"cid:picture1@report\""));
}
