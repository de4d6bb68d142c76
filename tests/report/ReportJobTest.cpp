/*
 * Drives ReportJob through whole prints and checks what comes out. The prints cover list rows
 * flowing over pages, an empty list, labels filling their grid, a named table on a file card, two
 * extra tables beside the main one, a row taller than its table, two jobs running at once, layouts
 * the start refuses, questions about used names, and note rows that grow until their wrapped text
 * fits. The layouts are kept as text and written into a TempDir before printStart. Results are
 * read from the PDF's text, from the written files, or from the job's document of pages.
 */
#include "report/ReportJob.h"

#include "ReportTestSupport.h"
#include "report/LayoutFile.h"
#include "report/PageRenderer.h"
#include "support/TempDir.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tarvo::report;
using tarvo::test::codeOf;
using tarvo::test::fitOf;
using tarvo::test::TempDir;

namespace {

// 12 rows of 5 mm fit the main table.
const QByteArray rowList =
    "[List description]\n"
    "Page=A4,Portrait\n"
    "[Object:Title]\nKind=Text\nRect=15,15,180,10\nFont=DejaVu Sans,14,bold\n"
    "Text=Rows of {LL.QueryDescription}\nAppear=first\n"
    "[Object:Pages]\nKind=Text\nRect=15,280,180,6\nText=Page {@Page}\n"
    "[Object:End]\nKind=Text\nRect=15,100,180,6\nText=End of list\nAppear=last\n"
    "[Table:]\nRect=15,30,180,60\nRowHeight=5\nWidths=60,60\nCells={Row}|{Row} again\n";

// A grid of 3 columns and 8 rows gives 24 labels a page. The margins are 7 mm left and 13 mm top,
// each label is 63.5 × 33.9 mm, and there are 2.5 mm between columns and none between rows; the
// label test's position check confirms this order.
const QByteArray labels = "[Label description]\n"
                          "Page=A4,Portrait\nMargins=7,13,7,13\n"
                          "Labels=3,8,63.5,33.9,2.5,0\n"
                          "[Object:Name]\nKind=Text\nRect=2,2,59,8\nText={Customer.Lastname}\n";

// The table's rect of 15 mm with 5 mm rows holds three rows per card.
const QByteArray card =
    "[File Card description]\n"
    "Page=A5,Portrait\n"
    "[Object:Head]\nKind=Text\nRect=10,10,120,10\nText=Issue {Bugs.ID}: {Bugs.Description}\n"
    "[Table::Attachments]\nRect=10,40,120,15\nRowHeight=5\nWidths=120\n"
    "Cells={Attachments.Description}\n";

// Two-digit numbers ("Row 01" … "Row 50") keep one row's text from being a prefix of another's,
// such as "Row 1" of "Row 10", so counts in the extracted text find each row once.
QStringList numberedRows(int count)
{
    QStringList rows;
    for (int i = 1; i <= count; ++i) {
        rows.append(QStringLiteral("Row %1").arg(i, 2, 10, QLatin1Char('0')));
    }
    return rows;
}

QString layoutFile(const TempDir &dir, const char *name, const QByteArray &contents)
{
    const QString path = dir.file(QString::fromLatin1(name));
    tarvo::test::writeFile(path, contents);
    return path;
}

} // namespace

// The main table is 60 mm tall with 5 mm rows, so it holds 12 rows a page; 50 rows give pages of
// 12, 12, 12, 12 and 2, which is five pages.
TEST(ReportJobTest, ListRowsFlowOverPagesEachOnceInOrder)
{
    TempDir dir;
    ReportJob job;
    ASSERT_EQ(codeOf(job.printStart(layoutFile(dir, "rows.rpt", rowList), ProjectType::List)), 0);
    job.setTarget(Target::Pdf);
    job.setParameter(QStringLiteral("Export.File"), dir.file(QStringLiteral("rows.pdf")));
    job.defineVariable(QStringLiteral("LL.QueryDescription"), QStringLiteral("the test"));
    ASSERT_EQ(tarvo::test::printRows(job, QStringLiteral("Row"), numberedRows(50)), 0);

    const QString pdf = dir.file(QStringLiteral("rows.pdf"));
    EXPECT_EQ(job.writtenFiles(), pdf);
    EXPECT_EQ(tarvo::test::pdfPages(pdf), 5);
    const QString text = tarvo::test::pdfText(pdf);
    QStringList expected;
    // The PDF text spreads the two cells with varying blanks, so both sides are compared with
    // their whitespace simplified.
    for (const QString &row : numberedRows(50)) {
        expected.append(row + QStringLiteral("                ") + row + QStringLiteral(" again"));
    }
    QStringList found = tarvo::test::linesStartingWith(text, QStringLiteral("Row "));
    for (QString &line : found) {
        line = line.simplified();
    }
    QStringList simplified;
    for (const QString &line : expected) {
        simplified.append(line.simplified());
    }
    EXPECT_EQ(found, simplified);
    // The title on the first page only, the end text on the last only, the page number on each.
    EXPECT_EQ(tarvo::test::linesStartingWith(text, QStringLiteral("Rows of the test")).size(), 1);
    EXPECT_EQ(tarvo::test::linesStartingWith(text, QStringLiteral("End of list")).size(), 1);
    EXPECT_EQ(tarvo::test::linesStartingWith(text, QStringLiteral("Page ")),
              (QStringList{QStringLiteral("Page 1"), QStringLiteral("Page 2"), QStringLiteral("Page 3"),
                           QStringLiteral("Page 4"), QStringLiteral("Page 5")}));
}

// With no rows at all, the list still prints one page with the title, the header, the last-page
// text and the page number, each once.
TEST(ReportJobTest, AListWithoutRowsShowsItsTextsAndTheHeadingsOnOnePage)
{
    TempDir dir;
    QByteArray headed = rowList;
    headed.replace("RowHeight=5\n", "RowHeight=5\nHeader=Number|Repeated\n");
    ReportJob job;
    ASSERT_EQ(codeOf(job.printStart(layoutFile(dir, "empty.rpt", headed), ProjectType::List)), 0);
    job.setTarget(Target::Pdf);
    const QString pdf = dir.file(QStringLiteral("empty.pdf"));
    job.setParameter(QStringLiteral("Export.File"), pdf);
    job.defineVariable(QStringLiteral("LL.QueryDescription"), QStringLiteral("nothing"));
    ASSERT_EQ(tarvo::test::printRows(job, QStringLiteral("Row"), {}), 0);

    EXPECT_EQ(tarvo::test::pdfPages(pdf), 1);
    const QString text = tarvo::test::pdfText(pdf);
    for (const char *shown : {"Rows of nothing", "Number", "Repeated", "End of list", "Page"}) {
        EXPECT_EQ(text.count(QString::fromLatin1(shown)), 1) << shown;
    }
    EXPECT_TRUE(tarvo::test::linesStartingWith(text, QStringLiteral("Row ")).isEmpty());
}

TEST(ReportJobTest, LabelsFillTheirGridAndStartTheNextPage)
{
    TempDir dir;
    ReportJob job;
    ASSERT_EQ(codeOf(job.printStart(layoutFile(dir, "labels.rpt", labels), ProjectType::Label)), 0);
    job.setTarget(Target::Pdf);
    job.setParameter(QStringLiteral("Export.File"), dir.file(QStringLiteral("labels.pdf")));
    // Each print places one label. Label 24 fills the first page, and label 25 starts the second
    // page and sends the first one out.
    for (int i = 1; i <= 30; ++i) {
        job.defineVariable(QStringLiteral("Customer.Lastname"),
                           QStringLiteral("Customer %1").arg(i, 2, 10, QLatin1Char('0')));
        ASSERT_EQ(codeOf(job.print()), 0);
        // The PDF holds only the page being filled; the first goes out as the second begins.
        ASSERT_EQ(job.document().pages.size(), 1u);
        // The fifth label (index 4) is in row 1, column 1 counting from 0: x = 7 + 63.5 + 2.5 + 2
        // = 75 and y = 13 + 33.9 + 2 = 48.9, where the trailing 2 is the object's own offset in
        // its label.
        if (i == 24) {
            EXPECT_EQ(job.document().pages[0].items.size(), 24u);
            // The 5th label: second column of the second row.
            EXPECT_EQ(job.document().pages[0].items[4].rect.topLeft(),
                      QPointF(7 + 63.5 + 2.5 + 2, 13 + 33.9 + 2));
        }
    }
    // 30 − 24 = 6 labels remain on the second page.
    EXPECT_EQ(job.document().pages[0].items.size(), 6u);
    ASSERT_EQ(codeOf(job.printEnd()), 0);
    EXPECT_EQ(job.pageCount(), 2);
    EXPECT_EQ(tarvo::test::pdfPages(dir.file(QStringLiteral("labels.pdf"))), 2);
}

TEST(ReportJobTest, ANamedTableTakesTheRowsThatFit)
{
    TempDir dir;
    ReportJob job;
    ASSERT_EQ(codeOf(job.printStart(layoutFile(dir, "card.rpt", card), ProjectType::FileCard)), 0);
    job.setTarget(Target::Printer);
    // A table name the layout does not have is refused with NoTable.
    EXPECT_EQ(codeOf(job.enableObject(QStringLiteral(":Notes"), true)), ResultCode::NoTable);
    job.defineVariable(QStringLiteral("Bugs.ID"), QStringLiteral("7"));
    // The card's page must be started before its table is enabled and rows are sent to it.
    ASSERT_EQ(codeOf(job.print()), 0);
    ASSERT_EQ(codeOf(job.enableObject(QStringLiteral(":Attachments"), true)), 0);
    int printed = 0;
    // remainingRows stops the loop after 3 of the 5 allowed rows, because 15 mm holds three rows
    // of 5 mm.
    for (int i = 1; i <= 5 && job.remainingRows(QStringLiteral(":Attachments")) > 0; ++i) {
        job.defineField(QStringLiteral("Attachments.Description"), QStringLiteral("Attachment %1").arg(i));
        ASSERT_EQ(fitOf(job.printFields()), Fit::Placed);
        ++printed;
    }
    EXPECT_EQ(printed, 3);
    EXPECT_EQ(fitOf(job.printFields()), Fit::PageFull);
    // The next card starts with an empty table.
    ASSERT_EQ(codeOf(job.print()), 0);
    // After print starts the next card, the table has room for three rows again.
    EXPECT_EQ(job.remainingRows(QStringLiteral(":Attachments")), 3);
    ASSERT_EQ(codeOf(job.printEnd()), 0);
    EXPECT_EQ(job.document().pageCount(), 2u);
}

// A second table that the print leaves alone shows the main table's rows beside it, and the page
// breaks when either is full; a table the print enables and disables itself takes only the rows
// sent while it is enabled.
TEST(ReportJobTest, ASecondTableGetsTheMainRowsUnlessThePrintTakesItOver)
{
    // The main table (40 mm) holds 8 rows a page, Second (20 mm) holds 4, and Own is disabled
    // before any row. Ten rows therefore break on Second: pages of 4, 4 and 2, so every row shows
    // once on the left and once on the right, and Own never shows.
    TempDir dir;
    ReportJob job;
    ASSERT_EQ(codeOf(job.printStart(layoutFile(dir, "two.rpt",
                                               "[List description]\n"
                                               "[Table:]\nRect=15,30,85,40\nRowHeight=5\nWidths=85\n"
                                               "Cells=Left {Row}\n"
                                               "[Table::Second]\nRect=110,30,85,20\nRowHeight=5\nWidths=85\n"
                                               "Cells=Right {Row}\n"
                                               "[Table::Own]\nRect=15,80,85,20\nRowHeight=5\nWidths=85\n"
                                               "Cells=Own {Row}\n"),
                                    ProjectType::List)),
              0);
    job.setTarget(Target::Pdf);
    job.setParameter(QStringLiteral("Export.File"), dir.file(QStringLiteral("two.pdf")));
    ASSERT_EQ(codeOf(job.enableObject(QStringLiteral(":Own"), false)), 0);
    ASSERT_EQ(tarvo::test::printRows(job, QStringLiteral("Row"), numberedRows(10)), 0);

    const QString pdf = dir.file(QStringLiteral("two.pdf"));
    EXPECT_EQ(tarvo::test::pdfPages(pdf), 3) << "the second table holds four rows a page";
    const QString text = tarvo::test::pdfText(pdf);
    for (const QString &row : numberedRows(10)) {
        EXPECT_EQ(text.count(QStringLiteral("Left ") + row), 1) << row.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("Right ") + row), 1) << row.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("Own"))) << text.toStdString();
}

// The table is 4 mm tall but its row is 10 mm. Each page still takes one row, clipped, so three
// rows end on three pages instead of getting PageFull forever.
TEST(ReportJobTest, ARowTallerThanItsTableIsDrawnClippedSoTheLoopEnds)
{
    TempDir dir;
    ReportJob job;
    ASSERT_EQ(
        codeOf(job.printStart(layoutFile(dir, "tall.rpt",
                                         "[List description]\n[Table:]\nRect=15,30,180,4\nRowHeight=10\n"
                                         "Widths=100\nCells={Row}\n"),
                              ProjectType::List)),
        0);
    job.setTarget(Target::Printer);
    ASSERT_EQ(tarvo::test::printRows(job, QStringLiteral("Row"), numberedRows(3)), 0);
    EXPECT_EQ(job.document().pageCount(), 3u);
}

// Two jobs are interleaved row by row on the same layout, and each file must hold only its own
// rows. Every row makes two cells that begin with the row's text, so 20 rows give 40 cells.
TEST(ReportJobTest, TwoJobsAtOnceKeepTheirOwnState)
{
    TempDir dir;
    const QString layout = layoutFile(dir, "rows.rpt", rowList);
    ReportJob first;
    ReportJob second;
    ASSERT_EQ(codeOf(first.printStart(layout, ProjectType::List)), 0);
    ASSERT_EQ(codeOf(second.printStart(layout, ProjectType::List)), 0);
    first.setTarget(Target::Html);
    second.setTarget(Target::Html);
    first.setParameter(QStringLiteral("Export.File"), dir.file(QStringLiteral("first.html")));
    second.setParameter(QStringLiteral("Export.File"), dir.file(QStringLiteral("second.html")));
    first.setParameter(QStringLiteral("Export.AllInOneFile"), QStringLiteral("1"));
    second.setParameter(QStringLiteral("Export.AllInOneFile"), QStringLiteral("1"));
    for (int i = 0; i < 20; ++i) {
        first.defineField(QStringLiteral("Row"), QStringLiteral("first %1").arg(i));
        second.defineField(QStringLiteral("Row"), QStringLiteral("second %1").arg(i));
        for (ReportJob *job : {&first, &second}) {
            // A PageFull row is placed after print starts the next page; it must never be refused
            // twice.
            if (fitOf(job->printFields()) == Fit::PageFull) {
                ASSERT_EQ(codeOf(job->print()), 0);
                ASSERT_EQ(fitOf(job->printFields()), Fit::Placed);
            }
        }
    }
    ASSERT_EQ(codeOf(first.printEnd()), 0);
    ASSERT_EQ(codeOf(second.printEnd()), 0);
    const QByteArray a = tarvo::test::readFile(dir.file(QStringLiteral("first.html")));
    const QByteArray b = tarvo::test::readFile(dir.file(QStringLiteral("second.html")));
    EXPECT_EQ(a.count("<td>first "), 40);
    EXPECT_FALSE(a.contains("second"));
    EXPECT_EQ(b.count("<td>second "), 40);
    EXPECT_FALSE(b.contains("first"));
}

// The cases are a file card read as a list, a rect with only two numbers, and a layout without
// objects. After a refused start, print answers NotPrinting.
TEST(ReportJobTest, StartRefusesLayoutsItCannotPrint)
{
    TempDir dir;
    const struct {
        const char *name;
        QByteArray contents;
        ProjectType type;
        int result;
    } cases[] = {
        {"card-as-list.rpt", card, ProjectType::List, ResultCode::BadLayout},
        {"damaged.rpt", "[List description]\n[Object:X]\nRect=1,2\n", ProjectType::List,
         ResultCode::BadLayout},
        {"empty.rpt", "[List description]\n", ProjectType::List, ResultCode::NoObjects},
    };
    for (const auto &c : cases) {
        ReportJob job;
        EXPECT_EQ(codeOf(job.printStart(layoutFile(dir, c.name, c.contents), c.type)), c.result) << c.name;
        EXPECT_EQ(codeOf(job.print()), ResultCode::NotPrinting) << c.name;
    }
    ReportJob job;
    EXPECT_EQ(codeOf(job.printStart(dir.file(QStringLiteral("missing.rpt")), ProjectType::List)),
              ResultCode::LayoutMissing);
}

// Name lookups ignore case. Bugs.ID in the card is a variable, not a field. In designer mode every
// name counts as used, and a new printStart answers from the new layout only.
TEST(ReportJobTest, UsedNamesFollowTheLayoutExceptInTheDesigner)
{
    TempDir dir;
    ReportJob job;
    ASSERT_EQ(codeOf(job.printStart(layoutFile(dir, "card.rpt", card), ProjectType::FileCard)), 0);
    EXPECT_TRUE(job.isVariableUsed(QStringLiteral("bugs.description")));
    EXPECT_FALSE(job.isVariableUsed(QStringLiteral("Bugs.Status")));
    EXPECT_TRUE(job.isFieldUsed(QStringLiteral("Attachments.Description")));
    EXPECT_FALSE(job.isFieldUsed(QStringLiteral("Bugs.ID")));
    job.setDesignerMode(true);
    EXPECT_TRUE(job.isVariableUsed(QStringLiteral("Bugs.Status")));
    EXPECT_TRUE(job.isFieldUsed(QStringLiteral("Anything")));
    // The next layout answers for itself, not with what the one before was asked.
    job.setDesignerMode(false);
    ASSERT_EQ(codeOf(job.printStart(layoutFile(dir, "labels.rpt", labels), ProjectType::Label)), 0);
    EXPECT_FALSE(job.isVariableUsed(QStringLiteral("bugs.description")));
    EXPECT_TRUE(job.isVariableUsed(QStringLiteral("Customer.Lastname")));
    EXPECT_FALSE(job.isFieldUsed(QStringLiteral("Attachments.Description")));
}

namespace {

// The dark dots of the image inside the rectangle (dots).
int inkIn(const QImage &image, const QRect &area)
{
    // Counts the dots darker than mid grey inside the area, cut to the image's bounds.
    int ink = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return ink;
}

} // namespace

// Notes of a file card, of 36 and 80 words and one typed as three lines: each row is as high as its
// note wrapped at the column's width, and every line of it is drawn whole, at any resolution.
TEST(ReportJobTest, AFileCardsRowGrowsUntilEveryLineOfItsNoteShows)
{
    // The Notes table is 70 mm tall with 5 mm rows and a 140 mm note column. The 36-word,
    // three-line and 80-word notes must each make their row taller, and the short note last must
    // still fit and keep 5 mm.
    TempDir dir;
    ReportJob job;
    ASSERT_EQ(codeOf(job.printStart(layoutFile(dir, "notes.rpt",
                                               "[File Card description]\nPage=A4,Portrait\n"
                                               "[Table::Notes]\nRect=15,213,180,70\nFont=DejaVu Sans,9\n"
                                               "RowHeight=5\nHeader=Date|By|Note\nWidths=25,15,140\n"
                                               "Cells={Notes.CreatedDate}|{Notes.CreatedBy}|{Notes.Note}\n"),
                                    ProjectType::FileCard)),
              0);
    job.setTarget(Target::Printer);
    ASSERT_EQ(codeOf(job.print()), 0);
    ASSERT_EQ(codeOf(job.enableObject(QStringLiteral(":Notes"), true)), 0);
    QStringList words;
    for (int i = 1; i <= 80; ++i) {
        words << QStringLiteral("word%1").arg(i);
    }
    // The last row is the short one: the others grew and still left it room.
    const QStringList notes = {words.mid(0, 36).join(QLatin1Char(' ')),
                               QStringLiteral("First line\nSecond line\nThird line"),
                               words.join(QLatin1Char(' ')), QStringLiteral("Short")};
    for (const QString &note : notes) {
        job.defineField(QStringLiteral("Notes.CreatedDate"), QStringLiteral("01.02.2026"));
        job.defineField(QStringLiteral("Notes.CreatedBy"), QStringLiteral("AB"));
        job.defineField(QStringLiteral("Notes.Note"), note);
        ASSERT_EQ(fitOf(job.printFields()), Fit::Placed);
    }
    // The printer's page as it comes back from the spool.
    ASSERT_EQ(codeOf(job.printEnd()), 0);
    ReportPage card;
    // The callback runs for each spooled page and keeps overwriting card, so card ends as the last
    // page; returning true goes on to the next page.
    ASSERT_TRUE(job.document().forEachPage([&card](const ReportPage &page) {
        card = page;
        return true;
    }));
    std::vector<PageItem> cells;
    for (const PageItem &item : card.items) {
        // Keeps only the note column's cells with a non-negative row.
        if (item.kind == PageItem::Kind::Cell && item.row >= 0 && item.column == 2) {
            cells.push_back(item);
        }
    }
    ASSERT_EQ(cells.size(), notes.size());
    for (std::size_t i = 1; i < cells.size(); ++i) {
        EXPECT_GE(cells[i].rect.top(), cells[i - 1].rect.bottom() - 1e-9) << "rows never overlap";
    }
    EXPECT_NEAR(cells[3].rect.height(), 5, 1e-9) << "a short note keeps the row height";

    // Every row is checked at three resolutions; at 300 dpi one millimetre is 300 / 25.4 ≈ 11.8
    // dots.
    for (const int dpi : {96, 150, 300}) {
        const QImage page = PageRenderer::pageImage(card, job.document().pageSize, dpi);
        const double dotsPerMm = dpi / 25.4;
        for (const PageItem &cell : cells) {
            // The note drawn alone, wrapped at the cell's width with no bottom: every line of it.
            const QRectF box(cell.rect.x() * dotsPerMm, cell.rect.y() * dotsPerMm,
                             cell.rect.width() * dotsPerMm, cell.rect.height() * dotsPerMm);
            const double pad = cellPadding(cell.rect.width()) * dotsPerMm;
            QImage alone(page.size(), QImage::Format_RGB32);
            alone.fill(Qt::white);
            QPainter painter(&alone);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setFont(pageFont(cell.font));
            QRectF drawn;
            // The note is drawn alone with the cell's font and padding but an almost unbounded
            // height, so drawn gives the height the full wrapped text needs.
            painter.drawText(QRectF(box.x() + pad, box.y(), box.width() - 2 * pad, 1e5),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, cell.text, &drawn);
            painter.end();
            // The text's bottom may pass the cell by at most half a dot.
            EXPECT_LE(drawn.bottom(), box.bottom() + 0.5)
                << dpi << " dpi: the row holds every line of " << cell.text.toStdString();
            // The reference ink is counted over the drawn text and the cell together, so lines
            // that spill out of the cell still count toward the whole.
            const QRect below = drawn.toAlignedRect().united(box.toAlignedRect());
            const int whole = inkIn(alone, below);
            // The page must show at least 98% of that ink inside the cell, which allows for small
            // antialiasing differences; a line cut off at the bottom would fall short of it.
            EXPECT_GE(inkIn(page, box.toAlignedRect()), whole * 98 / 100)
                << dpi << " dpi: the card shows every line of " << cell.text.toStdString();
        }
    }
}
