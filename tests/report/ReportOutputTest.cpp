#include "ReportTestSupport.h"
#include "platform/runtime/Translator.h"
#include "report/PageRenderer.h"
#include "report/ReportJob.h"
#include "support/TempDir.h"
#include "support/WithoutFileOverride.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tarvo::report;
using tarvo::test::codeOf;
using tarvo::test::fitOf;
using tarvo::test::TempDir;

namespace {

// 12 rows a page.
const QByteArray pagedRows = "[List description]\n"
                             "[Object:Title]\nKind=Text\nRect=15,15,180,10\nText=Rows\nAppear=every\n"
                             "[Table:]\nRect=15,30,180,60\nRowHeight=5\nWidths=100\nCells={Row}\n";

const char *const kFileTargets[] = {"PDF",         "FILE", "PICTURE_JPEG", "PICTURE_BMP",
                                    "PICTURE_EMF", "HTML", "MHTML",        "RTF"};

QStringList rowTexts(int count)
{
    QStringList texts;
    for (int i = 1; i <= count; ++i) {
        texts.append(QStringLiteral("Row %1").arg(i));
    }
    return texts;
}

// Prints the rows of rowTexts(n), taking each full page; the most pages the job held at once.
std::size_t printRowsPaged(ReportJob &job, int n)
{
    std::size_t most = 0;
    for (const QString &row : rowTexts(n)) {
        job.defineField(QStringLiteral("Row"), row);
        if (fitOf(job.printFields()) == Fit::PageFull) {
            EXPECT_EQ(codeOf(job.print()), 0);
            EXPECT_EQ(fitOf(job.printFields()), Fit::Placed);
        }
        most = std::max(most, job.document().pages.size());
    }
    return most;
}

// A quiet export of those rows to the file; the job's error, or none.
// `meanwhile` runs once the export has begun its second page.
tarvo::Error exportTo(const TempDir &dir, const QString &target, const QString &file, int count = 3,
                      const std::function<void()> &meanwhile = {})
{
    const QString layout = dir.file(QStringLiteral("rows.rpt"));
    tarvo::test::writeFile(layout, pagedRows);
    ReportJob job;
    EXPECT_EQ(codeOf(job.printStart(layout, ProjectType::List)), 0);
    job.setTarget(target);
    job.setParameter(QStringLiteral("Export.File"), file);
    job.setParameter(QStringLiteral("Export.Quiet"), QStringLiteral("1"));
    job.setParameter(QStringLiteral("Resolution"), QStringLiteral("30"));
    // A PDF finds out with the first page, the other targets at the end.
    if (auto printed = job.print(); !printed.ok()) {
        return printed.error();
    }
    for (const QString &row : rowTexts(count)) {
        job.defineField(QStringLiteral("Row"), row);
        auto placed = job.printFields();
        if (placed.ok() && placed.value() == Fit::PageFull) {
            auto printed = job.print();
            if (!printed.ok()) {
                return printed.error();
            }
            if (meanwhile && job.pageCount() == 2) {
                meanwhile();
            }
            placed = job.printFields();
        }
        if (!placed.ok()) {
            return placed.error();
        }
    }
    auto ended = job.printEnd();
    return ended.ok() ? tarvo::Error{} : ended.error();
}

} // namespace

// A folder the user may not write in, and a "folder" that is a plain file: every target says
// which file it could not write and why, with the printer error's code for those who compare it.
TEST(ReportOutputTest, AnExportThatCannotBeWrittenNamesTheFileAndWhy)
{
    TempDir dir;
    const QString closed = dir.file(QStringLiteral("closed"));
    ASSERT_TRUE(QDir().mkpath(closed));
    ASSERT_TRUE(QFile::setPermissions(closed, QFile::ReadOwner | QFile::ExeOwner));
    tarvo::test::writeFile(dir.file(QStringLiteral("plain.txt")), "not a folder");
    const struct {
        QString folder;
        QString why;
    } cases[] = {
        {closed, QStringLiteral("You have no permission to write in the folder %1.").arg(closed)},
        {dir.file(QStringLiteral("plain.txt")),
         QStringLiteral("%1 is a file, not a folder.").arg(dir.file(QStringLiteral("plain.txt")))},
        {dir.file(QStringLiteral("plain.txt/deeper")),
         QStringLiteral("%1 is a file, not a folder.").arg(dir.file(QStringLiteral("plain.txt")))},
    };
    tarvo::test::runWithoutFileOverride([&] {
        for (const auto &c : cases) {
            for (const char *target : kFileTargets) {
                const QString file = c.folder + QStringLiteral("/report.out");
                const tarvo::Error error = exportTo(dir, QString::fromLatin1(target), file);
                EXPECT_EQ(error.code, ResultCode::PrinterError) << target;
                EXPECT_EQ(error.message.toStdString(),
                          QString(QStringLiteral("The report cannot be written to %1. ").arg(file) + c.why +
                                  QStringLiteral(" (-12)"))
                              .toStdString())
                    << target;
            }
        }
    });
    EXPECT_EQ(QDir(closed).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The folder is moved away while the export writes into it, and another may be made in its place:
// the export says why it failed, the moved folder holds what it held, nothing of the export's, and
// the new one holds nothing.
TEST(ReportOutputTest, AnExportWhoseFolderIsMovedAwayLeavesNothingInIt)
{
    TempDir dir;
    const auto entries = [](const QString &folder) {
        return QDir(folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .join(QLatin1Char(' '))
            .toStdString();
    };
    for (const bool another : {false, true}) {
        for (const char *target : kFileTargets) {
            SCOPED_TRACE(testing::Message() << target << (another ? ", another folder in its place" : ""));
            const QString folder = dir.file(QStringLiteral("out"));
            const QString moved =
                dir.file(QStringLiteral("moved-%1-%2").arg(QLatin1String(target)).arg(another));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString file = folder + QStringLiteral("/report.out");
            tarvo::test::writeFile(file, "the old file");
            const tarvo::Error error = exportTo(dir, QString::fromLatin1(target), file, 36, [&] {
                ASSERT_TRUE(QDir().rename(folder, moved));
                if (another) {
                    ASSERT_TRUE(QDir().mkpath(folder));
                }
            });
            EXPECT_EQ(error.code, ResultCode::PrinterError);
            if (!another) {
                EXPECT_TRUE(
                    error.message.contains(QStringLiteral("The folder %1 does not exist.").arg(folder)))
                    << error.message.toStdString();
            }
            EXPECT_EQ(entries(moved), "report.out");
            EXPECT_EQ(tarvo::test::readFile(moved + QStringLiteral("/report.out")),
                      QByteArray("the old file"));
            EXPECT_EQ(entries(folder), "");
            QDir(folder).removeRecursively();
        }
    }
}

// What the export wrote is gone before it takes its place (another program removed it): the
// error names that file, the step and the system's reason, and the old file stays.
TEST(ReportOutputTest, AnExportWhoseWrittenFileIsGoneSaysSo)
{
    TempDir dir;
    for (const char *target : {"PDF", "FILE", "HTML", "MHTML", "RTF"}) {
        SCOPED_TRACE(target);
        const QString file = dir.file(QStringLiteral("report.out"));
        tarvo::test::writeFile(file, "the old file");
        const tarvo::Error error = exportTo(dir, QString::fromLatin1(target), file, 36, [&] {
            for (const QString &name :
                 QDir(dir.path())
                     .entryList({QStringLiteral(".tarvo-export-*")}, QDir::Files | QDir::Hidden)) {
                ASSERT_TRUE(QFile::remove(dir.file(name)));
            }
        });
        EXPECT_EQ(error.code, ResultCode::PrinterError);
        const QRegularExpression why(
            QStringLiteral("^The report cannot be written to %1\\. %2/\\.tarvo-export-\\S+ "
                           "cannot be renamed to %1: No such file or directory\\. \\(-12\\)$")
                .arg(QRegularExpression::escape(file), QRegularExpression::escape(dir.path())));
        EXPECT_TRUE(why.match(error.message).hasMatch()) << error.message.toStdString();
        EXPECT_EQ(tarvo::test::readFile(file), QByteArray("the old file"));
    }
}

TEST(ReportOutputTest, TheReasonComesInTheUsersLanguage)
{
    TempDir dir;
    tarvo::test::writeFile(dir.file(QStringLiteral("plain.txt")), "not a folder");
    tarvo::Translator::instance().addTable();
    const tarvo::Error error = exportTo(dir, Target::Pdf, dir.file(QStringLiteral("plain.txt/report.pdf")));
    tarvo::Translator::instance().clear();
    EXPECT_EQ(
        error.message.toStdString(),
        QStringLiteral(
            "Der Bericht kann nicht nach %1 geschrieben werden. %2 ist eine Datei, kein Ordner. (-12)")
            .arg(dir.file(QStringLiteral("plain.txt/report.pdf")), dir.file(QStringLiteral("plain.txt")))
            .toStdString());
}

// The preview's PDF lies in a folder made for it, not under a name that another user of the
// machine could take first, that only its owner may enter, and that goes with the preview.
TEST(ReportOutputTest, ThePreviewLivesInAPrivateFolderOfItsOwn)
{
    TempDir dir;
    const QString guessable =
        QDir::tempPath() + QStringLiteral("/tarvo-preview-") + qEnvironmentVariable("USER");
    tarvo::test::writeFile(dir.file(QStringLiteral("rows.rpt")), pagedRows);
    ReportJob job;
    ASSERT_EQ(codeOf(job.printStart(dir.file(QStringLiteral("rows.rpt")), ProjectType::List)), 0);
    job.setTarget(Target::Preview);
    ASSERT_EQ(tarvo::test::printRows(job, QStringLiteral("Row"), rowTexts(30)), 0);
    const QString folder = QFileInfo(job.previewFile()).absolutePath();
    EXPECT_NE(folder, guessable);
    EXPECT_EQ(tarvo::test::pdfPages(job.previewFile()), 3);
    struct stat info {};
    ASSERT_EQ(::stat(folder.toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());
    job.deletePreviewFiles();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// A PDF takes each page as the next one starts: the job never holds more than the page it fills,
// and the file that was there stays as it was until the whole new one takes its place.
// The pictures, the printer and the preview take their pages as they are made too: the job holds
// the page it fills, the old files stay until the end, and every page comes out once, in order.
TEST(ReportOutputTest, PicturesPrinterAndPreviewHoldOnePageWhileThePrintGoesOn)
{
    TempDir dir;
    tarvo::test::writeFile(dir.file(QStringLiteral("rows.rpt")), pagedRows);
    const QString jpeg = dir.file(QStringLiteral("rows.jpg"));
    const QString page7 = dir.file(QStringLiteral("rows7.jpg"));
    for (const QString &target : {Target::Jpeg, Target::Printer, Target::Preview}) {
        tarvo::test::writeFile(jpeg, "the old file");
        tarvo::test::writeFile(page7, "the old seventh page");
        ReportJob job;
        ASSERT_EQ(codeOf(job.printStart(dir.file(QStringLiteral("rows.rpt")), ProjectType::List)), 0);
        job.setTarget(target);
        job.setParameter(QStringLiteral("Export.File"), jpeg);
        job.setParameter(QStringLiteral("Export.Quiet"), QStringLiteral("1"));
        job.setParameter(QStringLiteral("Resolution"), QStringLiteral("30"));
        std::size_t most = 0;
        for (const QString &row : rowTexts(240)) {
            job.defineField(QStringLiteral("Row"), row);
            if (fitOf(job.printFields()) == Fit::PageFull) {
                ASSERT_EQ(codeOf(job.print()), 0);
                ASSERT_EQ(fitOf(job.printFields()), Fit::Placed);
            }
            most = std::max(most, job.document().pages.size());
        }
        EXPECT_EQ(most, 1u) << target.toStdString();
        EXPECT_EQ(tarvo::test::readFile(page7), QByteArray("the old seventh page"));
        ASSERT_EQ(codeOf(job.printEnd()), 0) << target.toStdString();
        QString printed;
        if (target == Target::Jpeg) {
            ASSERT_EQ(job.writtenFileList().size(), 20);
            EXPECT_EQ(job.writtenFileList()[6], page7);
            for (const QString &file : job.writtenFileList()) {
                EXPECT_EQ(QImage(file).size(), QSize(248, 351)) << file.toStdString();
            }
            continue;
        }
        // What the printer gets, read back from the spool; the preview's PDF besides.
        EXPECT_TRUE(job.document().pages.empty());
        EXPECT_EQ(job.document().pageCount(), 20u);
        printed = dir.file(QStringLiteral("printed.pdf"));
        QPdfWriter writer(printed);
        writer.setPageSize(QPageSize(job.document().pageSize, QPageSize::Millimeter));
        ASSERT_TRUE(PageRenderer::paintDocument(writer, job.document()));
        for (const QString &pdf :
             target == Target::Preview ? QStringList{printed, job.previewFile()} : QStringList{printed}) {
            EXPECT_EQ(tarvo::test::pdfPages(pdf), 20);
            EXPECT_EQ(tarvo::test::linesStartingWith(tarvo::test::pdfText(pdf), QStringLiteral("Row ")),
                      rowTexts(240))
                << target.toStdString();
        }
        EXPECT_EQ(tarvo::test::readFile(jpeg), QByteArray("the old file")) << target.toStdString();
        job.deletePreviewFiles();
        QFile::remove(printed);
    }
    // Nothing else is left beside the files: no page under a name of its own.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 21);
}

TEST(ReportOutputTest, APdfTakesItsPagesAsTheyAreMadeAndReplacesTheOldFileAtTheEnd)
{
    TempDir dir;
    const QString pdf = dir.file(QStringLiteral("rows.pdf"));
    tarvo::test::writeFile(pdf, "the old file");
    tarvo::test::writeFile(dir.file(QStringLiteral("rows.rpt")), pagedRows);
    for (const QString &target : {Target::Pdf, Target::File}) {
        ReportJob job;
        ASSERT_EQ(codeOf(job.printStart(dir.file(QStringLiteral("rows.rpt")), ProjectType::List)), 0);
        job.setTarget(target);
        job.setParameter(QStringLiteral("Export.File"), pdf);
        job.setParameter(QStringLiteral("Export.Quiet"), QStringLiteral("1"));
        EXPECT_EQ(printRowsPaged(job, 600), 1u);
        EXPECT_EQ(job.pageCount(), 50);
        if (target == Target::Pdf) {
            EXPECT_EQ(tarvo::test::readFile(pdf), QByteArray("the old file"));
        }
        ASSERT_EQ(codeOf(job.printEnd()), 0);
        EXPECT_EQ(tarvo::test::pdfPages(pdf), 50);
        EXPECT_EQ(job.writtenFileList(), QStringList{pdf});
        const QString text = tarvo::test::pdfText(pdf);
        EXPECT_EQ(tarvo::test::linesStartingWith(text, QStringLiteral("Row ")), rowTexts(600));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("rows.pdf"), QStringLiteral("rows.rpt")}));
}

// HTML, MHTML and RTF take each page as the next one begins: the job holds one page, the old file
// stays until the print ends, and the file then holds every row in order.
TEST(ReportOutputTest, HtmlAndRtfTakeTheirPagesAsTheyAreMade)
{
    TempDir dir;
    tarvo::test::writeFile(dir.file(QStringLiteral("rows.rpt")), pagedRows);
    struct Case {
        QString target;
        const char *file;
        const char *allInOne;
        int files;
    };
    const Case cases[] = {{Target::Html, "rows.html", "1", 1},
                          {Target::Html, "paged.html", "0", 50},
                          {Target::Mhtml, "rows.mht", "1", 1},
                          {Target::Mhtml, "paged.mht", "0", 50},
                          {Target::Rtf, "rows.rtf", "1", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = dir.file(QString::fromLatin1(c.file));
        tarvo::test::writeFile(file, "the old file");
        ReportJob job;
        ASSERT_EQ(codeOf(job.printStart(dir.file(QStringLiteral("rows.rpt")), ProjectType::List)), 0);
        job.setTarget(c.target);
        job.setParameter(QStringLiteral("Export.File"), file);
        job.setParameter(QStringLiteral("Export.Quiet"), QStringLiteral("1"));
        job.setParameter(QStringLiteral("Export.AllInOneFile"), QString::fromLatin1(c.allInOne));
        EXPECT_EQ(printRowsPaged(job, 600), 1u);
        EXPECT_EQ(tarvo::test::readFile(file), QByteArray("the old file"));
        ASSERT_EQ(codeOf(job.printEnd()), 0);
        ASSERT_EQ(job.writtenFileList().size(), c.files);
        QByteArray all;
        for (const QString &written : job.writtenFileList()) {
            all += tarvo::test::readFile(written);
        }
        all.replace("=\r\n", ""); // the quoted-printable's soft line breaks
        qsizetype at = 0;
        for (const QString &row : rowTexts(600)) {
            at = all.indexOf(row.toUtf8(), at);
            ASSERT_GE(at, 0) << row.toStdString();
        }
    }
}
