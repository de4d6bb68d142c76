/*
 * Tests the report preview window and the report printer against a real report job. A helper
 * writes a one-column table layout, feeds six rows through a preview job and returns the path of
 * the preview PDF. The window test opens that PDF and then moves between pages, zooms and triggers
 * the Print action. The printer tests check the missing-printer result and its message, and check
 * that printing the job's document to a PDF-format printer yields three pages, as counted by
 * pdfinfo.
 */
#include "report/ui/ReportPreviewWindow.h"

#include "../ReportTestSupport.h"
#include "report/ReportJob.h"
#include "report/ui/ReportPrinter.h"
#include "support/TempDir.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tarvo::report;
using tarvo::test::codeOf;
using tarvo::test::fitOf;

namespace {

// A three-page preview of a small list.
QString previewOf(ReportJob &job, const tarvo::test::TempDir &dir)
{
    const QString layout = dir.file(QStringLiteral("rows.rpt"));
    QFile file(layout);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The table is 10 high and each row is 5 high, so two rows fit on a page and six rows fill
    // three pages.
    file.write("[List description]\n[Table:]\nRect=15,30,180,10\nRowHeight=5\nWidths=100\nCells={Row}\n");
    file.close();
    EXPECT_EQ(codeOf(job.printStart(layout, ProjectType::List)), 0);
    job.setTarget(Target::Preview);
    for (int i = 1; i <= 6; ++i) {
        job.defineField(QStringLiteral("Row"), QStringLiteral("Row %1").arg(i));
        // When the page is full, print() closes that page and the same row is printed again. It
        // must then be Placed on the new page, so no row is lost or printed twice.
        if (fitOf(job.printFields()) == Fit::PageFull) {
            EXPECT_EQ(codeOf(job.print()), 0);
            EXPECT_EQ(fitOf(job.printFields()), Fit::Placed);
        }
    }
    EXPECT_EQ(codeOf(job.printEnd()), 0);
    return job.previewFile();
}

} // namespace

TEST(ReportPreviewWindowTest, ShowsThePagesAndMovesAndZooms)
{
    tarvo::test::TempDir dir;
    ReportJob job;
    const QString pdf = previewOf(job, dir);
    ASSERT_TRUE(QFile::exists(pdf));
    int printed = 0;
    ui::ReportPreviewWindow window(pdf, QStringLiteral("Rows"), [&] { ++printed; });
    EXPECT_EQ(window.pageCount(), 3);
    EXPECT_EQ(window.currentPage(), 0);
    // Pages are counted from zero, so page 2 is the third and last of the three.
    window.goToPage(2);
    EXPECT_EQ(window.currentPage(), 2);
    window.goToPage(3); // past the end: stays
    EXPECT_EQ(window.currentPage(), 2);
    window.zoomBy(2);
    EXPECT_GT(window.zoom(), 1.5);
    // The Print action is found by its object name. Triggering it must call the callback given to
    // the window exactly once.
    window.findChild<QAction *>(QStringLiteral("Print"))->trigger();
    EXPECT_EQ(printed, 1);
    // The preview PDF belongs to the job, and deletePreviewFiles must remove it.
    job.deletePreviewFiles();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(ReportPreviewWindowTest, WithoutAPrinterThePrinterTargetSaysSo)
{
    // The check only means something on a machine with no printer at all.
    if (ui::ReportPrinter::hasPrinter()) {
        GTEST_SKIP() << "this machine has a printer";
    }
    ReportDocument document;
    document.pageSize = QSizeF(210, 297);
    document.pages.resize(1);
    // A single A4-sized page is enough of a document. The result must be NoPrinter, and its
    // message ends in the code -11.
    EXPECT_EQ(ui::ReportPrinter::print(document, QStringLiteral("x"), nullptr, false), ResultCode::NoPrinter);
    EXPECT_EQ(resultMessage(ResultCode::NoPrinter, {}, false).toStdString(),
              "Unable to print because no printer is installed on your system. (-11)");
}

TEST(ReportPreviewWindowTest, ThePrinterAsSetUpBeforeThePrintTakesThePages)
{
    tarvo::test::TempDir dir;
    ReportJob job;
    const QString pdf = previewOf(job, dir);
    ReportDocument document = job.document();
    // The printer is set up to write a PDF file before print is called, so the pages go to that
    // file.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.file(QStringLiteral("printed.pdf")));
    EXPECT_EQ(ui::ReportPrinter::print(document, QStringLiteral("Rows"), printer), ResultCode::Ok);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {printer.outputFileName()});
    // pdfinfo must be on the path. The test waits at most 30 seconds for it.
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))));
    job.deletePreviewFiles();
}
