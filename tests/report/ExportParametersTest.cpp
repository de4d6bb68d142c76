/*
 * Checks how export parameters shape the files a report job writes, and when an existing file gets
 * replaced. The parameters covered are picture colour depth, JPEG quality, resolution and PDF font
 * mode. exportCard writes a picture and a one-card layout to a temporary folder and runs a
 * ReportJob through printStart, its parameters, print and printEnd. Its output is checked with the
 * pdfimages and pdffonts tools, BMP headers and file sizes. The replacement tests print a List
 * layout with a question callback from setReplaceExisting, snapshot the folder before, during and
 * after the question, and expect ScriptedMessages to record no request.
 */
#include "ReportTestSupport.h"
#include "report/ReportExport.h"
#include "report/ReportJob.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

using namespace tarvo::report;
using tarvo::test::codeOf;
using tarvo::test::fitOf;
using tarvo::test::TempDir;

namespace {

// One line of `pdfimages -list`: the columns that show how a picture is kept.
struct PdfImage {
    // Third column of a row, the kind of image; the mask case expects "mask" here for the
    // picture's second image.
    QString type;
    QString color;
    int bpc = 0;
    QString encoding;
    // Horizontal resolution as the tool reports it; a non-numeric column turns into 0 through
    // toInt.
    int ppi = 0;
};

// Runs pdfimages -list on the file and returns one entry per listed image, in the tool's order,
// which puts a picture before its mask.
std::vector<PdfImage> pdfImages(const QString &pdf)
{
    std::vector<PdfImage> images;
    const QStringList lines =
        QString::fromUtf8(tarvo::test::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // mid(2) drops the header row and its dashed underline. simplified() collapses runs of spaces
    // so a plain split on one space gives stable column indices.
    for (const QString &line : lines.mid(2)) {
        const QStringList c = line.simplified().split(QLatin1Char(' '));
        // Rows shorter than 14 columns are skipped, so an unexpected row shortens the result and
        // the size assertion fails instead of indexing out of range.
        if (c.size() >= 14)
            images.push_back({c[2], c[5], c[7].toInt(), c[8], c[12].toInt()});
    }
    return images;
}

// A colourful picture of many colours, its left quarter transparent.
QString writePicture(const TempDir &dir)
{
    // Each channel follows the position, so colours rarely repeat. For example, pixel (300, 10) is
    // red 44, green 10, blue (900 + 10) mod 256 = 142 and alpha 255, because only x below 200 is
    // transparent. That gives the 24-bit check far more than 256 colours to count.
    QImage picture(800, 400, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x % 256, y % 256, (x * 3 + y) % 256, x < 200 ? 0 : 255));
    // The layout names the picture by the bare name picture.png and is written to this same
    // folder.
    const QString file = dir.file(QStringLiteral("picture.png"));
    EXPECT_TRUE(picture.save(file));
    return file;
}

// A file card with the picture 100 mm wide and a line of text, exported quietly with those
// parameters; the job's result.
int exportCard(const TempDir &dir, const QString &target, const QString &file,
               const QHash<QString, QString> &parameters)
{
    // The picture is rewritten on every call; its path is fixed, so the returned name is not
    // needed.
    writePicture(dir);
    const QString layout = dir.file(QStringLiteral("card.rpt"));
    // The picture object is 100 wide, which makes 800 pixels load at about 203 dots per inch.
    // {Name} in the text object is filled by the variable defined below.
    tarvo::test::writeFile(layout, "[File Card description]\n"
                                   "[Object:Picture]\nKind=Picture\nRect=20,20,100,50\nText=picture.png\n"
                                   "[Object:Text]\nKind=Text\nRect=20,80,150,10\nText=Card of {Name}\n");
    ReportJob job;
    // Each stage returns early with its own nonzero code, so 0 means printStart, print and
    // printEnd all succeeded.
    if (int started = codeOf(job.printStart(layout, ProjectType::FileCard)); started != 0)
        return started;
    job.setTarget(target);
    job.setParameter(QStringLiteral("Export.File"), dir.file(file));
    // Quiet export replaces an existing file without asking, as the replacement table shows. That
    // lets callers reuse one folder across several exports to the same name.
    job.setParameter(QStringLiteral("Export.Quiet"), QStringLiteral("1"));
    // Caller parameters are applied after the two defaults.
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        job.setParameter(it.key(), it.value());
    // Defined before print so the PDF tests can find the text "Card of Anna".
    job.defineVariable(QStringLiteral("Name"), QStringLiteral("Anna"));
    if (int printed = codeOf(job.print()); printed != 0)
        return printed;
    return codeOf(job.printEnd());
}

} // namespace

// How the pictures of a PDF are kept, by colour depth, JPEG quality and resolution.
struct PdfPictureCase {
    const char *bits;
    const char *quality;
    const char *resolution;
    const char *color;
    int bpc;
    const char *encoding;
    bool mask; // the transparent quarter kept as a mask
    // Compared within 2, because 800 pixels over 100 mm is 800 / (100 / 25.4) = 203.2.
    int ppi;
};

class PdfPictures : public testing::TestWithParam<PdfPictureCase> {};

// The table reads as follows. Only 32 bits, or no values at all, keeps the transparent quarter as
// a second, mask image. Quality 100 stores the picture under the "image" encoding rather than
// JPEG. One bit gives 1-bit gray. Resolution 96 or 150 lowers the stored ppi, while 300 leaves it
// at the loaded 203.
TEST_P(PdfPictures, AreKeptAsTheParametersSay)
{
    const PdfPictureCase &c = GetParam();
    TempDir dir;
    ASSERT_EQ(exportCard(dir, QStringLiteral("PDF"), QStringLiteral("card.pdf"),
                         {{QStringLiteral("Picture.BitsPerPixel"), QString::fromLatin1(c.bits)},
                          {QStringLiteral("PDF.JPEGQuality"), QString::fromLatin1(c.quality)},
                          {QStringLiteral("Resolution"), QString::fromLatin1(c.resolution)}}),
              0);
    const QString pdf = dir.file(QStringLiteral("card.pdf"));
    const std::vector<PdfImage> images = pdfImages(pdf);
    // This assertion guarantees images[0] exists before its fields are read; with a mask, the mask
    // is expected second.
    ASSERT_EQ(images.size(), c.mask ? 2u : 1u);
    EXPECT_EQ(images[0].color.toStdString(), c.color);
    EXPECT_EQ(images[0].bpc, c.bpc);
    EXPECT_EQ(images[0].encoding.toStdString(), c.encoding);
    EXPECT_NEAR(images[0].ppi, c.ppi, 2);
    if (c.mask) {
        EXPECT_EQ(images[1].type, QStringLiteral("mask"));
    }
    // The text must survive whatever the picture settings were.
    EXPECT_TRUE(tarvo::test::pdfText(pdf).contains(QStringLiteral("Card of Anna")));
}

// The picture is 800 dots wide on 100 mm: 203 dots per inch as loaded.
INSTANTIATE_TEST_SUITE_P(Export, PdfPictures,
                         testing::Values(PdfPictureCase{"", "", "", "rgb", 8, "jpeg", true, 203},
                                         PdfPictureCase{"32", "85", "0", "rgb", 8, "jpeg", true, 203},
                                         PdfPictureCase{"24", "85", "", "rgb", 8, "jpeg", false, 203},
                                         PdfPictureCase{"24", "100", "", "rgb", 8, "image", false, 203},
                                         PdfPictureCase{"1", "85", "", "gray", 1, "image", false, 203},
                                         PdfPictureCase{"24", "85", "96", "rgb", 8, "jpeg", false, 96},
                                         PdfPictureCase{"24", "85", "150", "rgb", 8, "jpeg", false, 150},
                                         PdfPictureCase{"24", "85", "300", "rgb", 8, "jpeg", false, 203}));

TEST(ExportParametersTest, TwoHundredFiftySixColoursLeaveAtMostThatManyInThePicture)
{
    TempDir dir;
    // The folder is shared by both calls: the quiet export overwrites card.pdf, and pdfimages
    // overwrites the extracted files.
    auto coloursOf = [&dir](const char *bits) {
        EXPECT_EQ(exportCard(dir, QStringLiteral("PDF"), QStringLiteral("card.pdf"),
                             {{QStringLiteral("Picture.BitsPerPixel"), QString::fromLatin1(bits)},
                              {QStringLiteral("PDF.JPEGQuality"), QStringLiteral("100")}}),
                  0);
        const QString stem = dir.file(QStringLiteral("extracted"));
        tarvo::test::runTool(QStringLiteral("pdfimages"),
                             {QStringLiteral("-png"), dir.file(QStringLiteral("card.pdf")), stem});
        // The tool numbers extracted images from -000, so this is the first image, the picture
        // itself rather than any mask.
        const QImage extracted(stem + QStringLiteral("-000.png"));
        QSet<QRgb> colours;
        for (int y = 0; y < extracted.height(); ++y)
            for (int x = 0; x < extracted.width(); ++x)
                colours.insert(extracted.pixel(x, y));
        return colours.size();
    };
    // Over 256 at 24 bits proves the count can exceed the limit, so the 8-bit bound is not met
    // trivially.
    EXPECT_GT(coloursOf("24"), 256);
    EXPECT_LE(coloursOf("8"), 256);
}

TEST(ExportParametersTest, PicturePagesTakeTheColourDepthAndTheJpegQuality)
{
    TempDir dir;
    // A BMP keeps the depth in its header (Qt writes 32 bits as 24).
    const std::pair<const char *, int> depths[] = {{"1", 1}, {"8", 8}, {"24", 24}, {"32", 24}};
    for (const auto &[bits, expected] : depths) {
        // Resolution 50 keeps each page small; the folder is reused, and the quiet export
        // overwrites card.bmp each time.
        ASSERT_EQ(exportCard(dir, QStringLiteral("PICTURE_BMP"), QStringLiteral("card.bmp"),
                             {{QStringLiteral("Picture.BitsPerPixel"), QString::fromLatin1(bits)},
                              {QStringLiteral("Resolution"), QStringLiteral("50")}}),
                  0);
        const QByteArray bmp = tarvo::test::readFile(dir.file(QStringLiteral("card.bmp")));
        // Needs at least 30 bytes so the two header bytes read next exist.
        ASSERT_GT(bmp.size(), 30);
        // The 16-bit little-endian bit count sits at offset 28 of a BMP (14 bytes of file header
        // plus 14 into the info header). For example, bytes 0x18 then 0x00 give 24.
        const int bitCount = quint8(bmp[28]) | (quint8(bmp[29]) << 8);
        // An 8-bit page of few colours may be kept in 4 bits.
        if (expected == 8) {
            EXPECT_TRUE(bitCount == 8 || bitCount == 4) << bitCount;
        } else {
            EXPECT_EQ(bitCount, expected) << bits;
        }
    }
    qint64 sizes[2] = {0, 0};
    const char *qualities[] = {"10", "95"};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(exportCard(dir, QStringLiteral("PICTURE_JPEG"), QStringLiteral("card.jpg"),
                             {{QStringLiteral("Picture.JPEGQuality"), QString::fromLatin1(qualities[i])}}),
                  0);
        sizes[i] = QFileInfo(dir.file(QStringLiteral("card.jpg"))).size();
    }
    // Quality 10 must be under two thirds the size of quality 95. For example, 60 KB against 100
    // KB gives 180 < 200 and passes, while 70 KB gives 210 and fails.
    EXPECT_LT(sizes[0] * 3, sizes[1] * 2) << "a third smaller at least";
}

TEST(ExportParametersTest, EveryFontModeKeepsTheTextWithItsFontEmbedded)
{
    // Qt writes text only with the font's used glyphs embedded: the modes that would leave the
    // font out, or embed all of it, are written the same way.
    for (const char *mode : {"0", "1", "2", "3", "4", "5"}) {
        // A new folder per mode, so each check sees only that export's PDF.
        TempDir dir;
        ASSERT_EQ(exportCard(dir, QStringLiteral("PDF"), QStringLiteral("card.pdf"),
                             {{QStringLiteral("PDF.FontMode"), QString::fromLatin1(mode)}}),
                  0);
        const QString pdf = dir.file(QStringLiteral("card.pdf"));
        const QStringList fonts = QString::fromUtf8(tarvo::test::runTool(QStringLiteral("pdffonts"), {pdf}))
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                      .mid(2);
        ASSERT_EQ(fonts.size(), 1) << mode;
        // The spaces around yes keep it from matching inside a font name; the row must show yes in
        // one of its yes/no columns.
        EXPECT_TRUE(fonts[0].contains(QStringLiteral(" yes "))) << fonts[0].toStdString();
        EXPECT_TRUE(tarvo::test::pdfText(pdf).contains(QStringLiteral("Card of Anna"))) << mode;
    }
}

TEST(ExportParametersTest, AFileThatIsThereIsReplacedAsTheCallersPolicySaysUnlessTheExportIsQuiet)
{
    const struct {
        const char *quiet;
        ReplaceExisting policy;
        bool hasQuestion;
        bool answer;
        int result;
        bool replaced;
        // Each row gives the quiet flag, the policy, whether a question callback is set, its
        // answer, the expected result, whether the old file is replaced, and whether the question
        // is asked.
        bool asked;
    } cases[] = {
        {"0", ReplaceExisting::Never, true, true, ResultCode::Cancelled, false, false},
        {"0", ReplaceExisting::Ask, true, false, ResultCode::Cancelled, false, true},
        {"0", ReplaceExisting::Ask, true, true, 0, true, true},
        {"0", ReplaceExisting::Ask, false, true, ResultCode::Cancelled, false, false},
        {"0", ReplaceExisting::Always, true, false, 0, true, false},
        {"1", ReplaceExisting::Never, true, false, 0, true, false},
        {"1", ReplaceExisting::Ask, true, false, 0, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "quiet " << c.quiet << ", policy " << int(c.policy) << ", answer " << c.answer);
        TempDir dir;
        tarvo::test::ScriptedMessages messages;
        // Only card2.jpg exists beforehand, so the job's first file, card.jpg, tells whether any
        // page was written.
        tarvo::test::writeFile(dir.file(QStringLiteral("card2.jpg")), "old");
        // The second page's file is there: one of the files the export writes.
        const QString layout = dir.file(QStringLiteral("list.rpt"));
        tarvo::test::writeFile(layout, "[List description]\n[Table:]\nRect=10,10,100,10\nRowHeight=5\n"
                                       "Widths=100\nCells={Row}\n");
        ReportJob job;
        ASSERT_EQ(codeOf(job.printStart(layout, ProjectType::List)), 0);
        job.setTarget(QStringLiteral("PICTURE_JPEG"));
        job.setParameter(QStringLiteral("Export.File"), dir.file(QStringLiteral("card.jpg")));
        job.setParameter(QStringLiteral("Export.Quiet"), QString::fromLatin1(c.quiet));
        job.setParameter(QStringLiteral("Resolution"), QStringLiteral("30"));
        QStringList asked;
        // Left empty when hasQuestion is false; with the Ask policy and no callback, the table
        // expects Cancelled without any question.
        ReplaceQuestion question;
        if (c.hasQuestion) {
            // Captures asked and the case by reference; the job using it ends within the same loop
            // pass.
            question = [&](const QString &file) {
                asked.append(file);
                return c.answer;
            };
        }
        job.setReplaceExisting(c.policy, question);
        EXPECT_EQ(tarvo::test::printRows(job, QStringLiteral("Row"), {"1", "2", "3", "4"}), c.result);
        EXPECT_EQ(tarvo::test::readFile(dir.file(QStringLiteral("card2.jpg"))) != "old", c.replaced);
        // A cancelled export leaves even the first page unwritten, and a replacing one writes it
        // too.
        EXPECT_EQ(QFile::exists(dir.file(QStringLiteral("card.jpg"))), c.replaced) << "all pages or none";
        // The question names only the file that exists, never card.jpg, and comes at most once.
        EXPECT_EQ(asked, c.asked ? QStringList{dir.file(QStringLiteral("card2.jpg"))} : QStringList());
        // The callback alone decides; the engine raises no message of its own.
        EXPECT_TRUE(messages.requests().empty()) << "the engine asks the user nothing itself";
    }
}

// Without setReplaceExisting and without Export.Quiet, an existing export file is kept and the
// print is cancelled.
TEST(ExportParametersTest, AJobThatIsGivenNoPolicyKeepsAFileThatIsThere)
{
    TempDir dir;
    tarvo::test::ScriptedMessages messages;
    const QString pdf = dir.file(QStringLiteral("kept.pdf"));
    tarvo::test::writeFile(pdf, "old");
    const QString layout = dir.file(QStringLiteral("list.rpt"));
    tarvo::test::writeFile(layout, "[List description]\n[Table:]\nRect=10,10,100,10\nRowHeight=5\n"
                                   "Widths=100\nCells={Row}\n");
    ReportJob job;
    ASSERT_EQ(codeOf(job.printStart(layout, ProjectType::List)), 0);
    // The target is given here through the enum rather than a name string.
    job.setTarget(Target::Pdf);
    job.setParameter(QStringLiteral("Export.File"), pdf);
    EXPECT_EQ(tarvo::test::printRows(job, QStringLiteral("Row"), {"1"}), ResultCode::Cancelled);
    EXPECT_EQ(tarvo::test::readFile(pdf), "old");
    EXPECT_TRUE(messages.requests().empty());
}

namespace {

// What the folder holds: every name, hidden ones too, with a digest of its bytes, a line each.
std::string listing(const TempDir &dir)
{
    QStringList entries;
    // Hidden and system entries are included so any temporary the export leaves, or creates early,
    // changes the listing.
    for (const QString &name :
         QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        entries.append(name + QLatin1Char(' ') +
                       QString::fromLatin1(QCryptographicHash::hash(tarvo::test::readFile(dir.file(name)),
                                                                    QCryptographicHash::Md5)
                                               .toHex()));
    }
    // Joined into one string, so a single comparison catches any added, removed or changed entry.
    return entries.join(QLatin1Char('\n')).toStdString();
}

} // namespace

// The question about a file that is there comes before anything of the export is made in the
// folder, and only for a file the export writes: no leaves the folder as it was. The pages before a
// later page's file that is there wait elsewhere until that page comes.
TEST(ExportParametersTest, TheQuestionComesBeforeTheExportMakesAnythingInTheFolder)
{
    const struct {
        const char *target;
        const char *allInOne;
        // The name given to Export.File; page files are derived from it.
        const char *file;  // the export's
        const char *there; // the file that is there
        // List4.jpg is not expected to be asked about: six rows at resolution 30 make three pages,
        // so no fourth page file is written.
        bool asked;        // three pages are printed
    } cases[] = {
        {"PDF", "0", "list.pdf", "list.pdf", true},
        {"RTF", "0", "list.rtf", "list.rtf", true},
        {"HTML", "1", "list.html", "list.html", true},
        {"MHTML", "0", "list.mht", "list.mht", true},
        {"PICTURE_JPEG", "0", "list.jpg", "list.jpg", true},
        {"PICTURE_BMP", "0", "list.bmp", "list3.bmp", true},
        {"HTML", "0", "list.html", "list2.html", true},
        {"PICTURE_JPEG", "0", "list.jpg", "list4.jpg", false},
    };
    for (const auto &c : cases) {
        for (const bool answer : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.target << " over " << c.there << ", answer " << answer);
            TempDir dir;
            tarvo::test::ScriptedMessages messages;
            const QString layout = dir.file(QStringLiteral("list.rpt"));
            tarvo::test::writeFile(layout, "[List description]\n[Table:]\nRect=10,10,100,10\nRowHeight=5\n"
                                           "Widths=100\nCells={Row}\n");
            // The pre-existing file; as the table shows, it is either the export file itself or a
            // later page's file such as list3.bmp or list2.html.
            const QString there = dir.file(QString::fromLatin1(c.there));
            tarvo::test::writeFile(there, "old");
            const std::string before = listing(dir);
            ReportJob job;
            ASSERT_EQ(codeOf(job.printStart(layout, ProjectType::List)), 0);
            job.setTarget(QString::fromLatin1(c.target));
            job.setParameter(QStringLiteral("Export.File"), dir.file(QString::fromLatin1(c.file)));
            job.setParameter(QStringLiteral("Export.AllInOneFile"), QString::fromLatin1(c.allInOne));
            job.setParameter(QStringLiteral("Resolution"), QStringLiteral("30"));
            QStringList asked;
            std::string whileAsked;
            job.setReplaceExisting(ReplaceExisting::Ask, [&](const QString &file) {
                asked.append(file);
                // A snapshot taken inside the callback proves nothing of the export exists in the
                // folder while the answer is pending.
                whileAsked = listing(dir);
                return answer;
            });
            const int result =
                tarvo::test::printRows(job, QStringLiteral("Row"), {"1", "2", "3", "4", "5", "6"});
            const std::string after = listing(dir);
            // The untouched list4.jpg must neither be asked about nor changed, and the export
            // succeeds.
            if (!c.asked) {
                EXPECT_EQ(result, 0);
                EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char(' ')).toStdString();
                EXPECT_EQ(tarvo::test::readFile(there), "old");
                continue;
            }
            EXPECT_EQ(asked.join(QLatin1Char(' ')).toStdString(), there.toStdString()) << "asked once";
            EXPECT_EQ(whileAsked, before) << "nothing is made in the folder before the answer";
            if (!answer) {
                EXPECT_EQ(result, ResultCode::Cancelled);
                // Refusing leaves the folder identical, names and digests alike, with no partial
                // pages or temporaries.
                EXPECT_EQ(after, before);
            } else {
                EXPECT_EQ(result, 0);
                EXPECT_NE(tarvo::test::readFile(there), "old");
                // After a replacing export, no entry whose name contains ".tarvo-export-" remains
                // in the folder.
                EXPECT_EQ(after.find(".tarvo-export-"), std::string::npos) << after;
            }
        }
    }
}

// Asked before the print, about whichever file of the export is there (here a later page's): the
// answer holds for the whole export, so that nothing is asked while the pages go out.
TEST(ExportParametersTest, AQuestionAskedBeforeThePrintHoldsForEveryPage)
{
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer ? "replace" : "keep");
        TempDir dir;
        tarvo::test::ScriptedMessages messages;
        const QString layout = dir.file(QStringLiteral("list.rpt"));
        tarvo::test::writeFile(layout, "[List description]\n[Table:]\nRect=10,10,100,10\nRowHeight=5\n"
                                       "Widths=100\nCells={Row}\n");
        const QString there = dir.file(QStringLiteral("list3.bmp"));
        tarvo::test::writeFile(there, "old");
        const std::string before = listing(dir);
        ReportJob job;
        ASSERT_EQ(codeOf(job.printStart(layout, ProjectType::List)), 0);
        job.setTarget(QStringLiteral("PICTURE_BMP"));
        job.setParameter(QStringLiteral("Export.File"), dir.file(QStringLiteral("list.bmp")));
        job.setParameter(QStringLiteral("Resolution"), QStringLiteral("30"));
        QStringList asked;
        job.setReplaceExisting(ReplaceExisting::Ask, [&](const QString &file) {
            asked.append(file);
            return answer;
        });
        // AskReplace puts the question before any print and returns 0 for yes or Cancelled for no.
        // It finds list3.bmp even though only list.bmp is named.
        EXPECT_EQ(codeOf(job.askReplace()), answer ? 0 : ResultCode::Cancelled);
        EXPECT_EQ(asked, QStringList{there});
        // Only the question has run so far, so the folder must still match the earlier snapshot.
        EXPECT_EQ(listing(dir), before) << "nothing is made in the folder before the answer";
        if (!answer)
            continue;
        EXPECT_EQ(tarvo::test::printRows(job, QStringLiteral("Row"), {"1", "2", "3", "4", "5", "6"}), 0);
        // The earlier yes covers every page, so printing adds no second question.
        EXPECT_EQ(asked.size(), 1) << "nothing more is asked while the pages go out";
        EXPECT_NE(tarvo::test::readFile(there), "old");
    }
}
