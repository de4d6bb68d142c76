#include "report/ui/ReportDesigner.h"

#include "../ReportTestSupport.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Translator.h"
#include "report/LayoutFile.h"
#include "report/ReportJob.h"
#include "report/ui/DesignerItem.h"
#include "report/ui/DesignerProperties.h"
#include "report/ui/DesignerVariables.h"
#include "report/ui/DesignerView.h"
#include "report/ui/ReportPreviewWindow.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "support/TestFolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvo::report::ui {
using tarvo::test::codeOf;
using tarvo::test::fitOf;
namespace {

// A mouse event on the page as the user's hand makes it.
void mouse(QWidget *viewport, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    const QPointF local(at);
    QMouseEvent event(type, local, viewport->mapToGlobal(local), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

class ReportDesignerTest : public ::testing::Test {
  protected:
    void TearDown() override
    {
        for (int number : registry.numbers())
            registry.post(number, Events::CloseWindow);
        test::drainEvents();
    }

    // A toolbar button or menu entry of the designer, pressed.
    static void press(ReportDesigner *designer, const char *action)
    {
        QAction *found = designer->window()->findChild<QAction *>(QLatin1String(action));
        ASSERT_TRUE(found) << action;
        found->trigger();
    }
    // A click on the page at a point of the page (millimetres), as the user's hand makes it.
    static void clickPage(ReportDesigner *designer, QPointF at)
    {
        QWidget *viewport = designer->view()->viewport();
        const QPoint there = designer->view()->mapFromScene(at);
        mouse(viewport, QEvent::MouseButtonPress, there, Qt::LeftButton);
        mouse(viewport, QEvent::MouseButtonRelease, there, Qt::NoButton);
    }
    // A tool of the toolbar pressed and the page clicked where its object goes.
    static void place(ReportDesigner *designer, const char *tool, QPointF at)
    {
        press(designer, tool);
        clickPage(designer, at);
    }
    // A line of the property form, typed into.
    static void type(ReportDesigner *designer, const char *edit, const QString &text)
    {
        auto *line = designer->properties()->findChild<QLineEdit *>(QLatin1String(edit));
        ASSERT_TRUE(line) << edit;
        line->setText(text);
        Q_EMIT line->textEdited(text);
    }

    QPointer<ReportDesigner> openDesigner(const QString &file, ProjectType type)
    {
        QPointer<ReportDesigner> designer;
        auto started = registry.start([&](Context &c) {
            designer = new ReportDesigner(c, file, type,
                                          {QStringLiteral("Issues.ID"), QStringLiteral("Issues.Title")});
            if (!designer->open())
                designer->deleteLater();
        });
        EXPECT_TRUE(started.ok());
        test::drainEvents();
        return designer;
    }

    test::TempDir m_dir;
    test::ScriptedMessages m_messages;
    ContextRegistry registry;
};

TEST_F(ReportDesignerTest, ANewListWithTextTableAndPictureIsSavedReopenedEqualAndPrinted)
{
    const QString file = m_dir.file(QStringLiteral("issues.rpt"));
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(m_dir.file(QStringLiteral("logo.png"))));

    QPointer<ReportDesigner> designer = openDesigner(file, ProjectType::List);
    ASSERT_TRUE(designer);
    EXPECT_TRUE(designer->layout().objects.empty());

    // A text, typed into its properties.
    const int title = designer->addObject(ObjectKind::Text);
    designer->properties()->textEdit()->setPlainText(QStringLiteral("Issue list"));
    EXPECT_EQ(designer->layout().objects[size_t(title)].text, QStringLiteral("Issue list"));

    // The main table, with a column per name double-clicked in the list of names.
    const int table = designer->addObject(ObjectKind::Table);
    EXPECT_TRUE(designer->layout().objects[size_t(table)].name.isEmpty())
        << "the first table is the main one";
    LayoutObject columns = designer->layout().objects[size_t(table)];
    designer->names()->setCurrentRow(0);
    Q_EMIT designer->names()->itemDoubleClicked(designer->names()->item(0));
    Q_EMIT designer->names()->itemDoubleClicked(designer->names()->item(1));
    columns = designer->layout().objects[size_t(table)];
    EXPECT_EQ(columns.cells, (QStringList{"{Issues.ID}", "{Issues.Title}"}));
    EXPECT_EQ(columns.header, (QStringList{"ID", "Title"}));
    EXPECT_EQ(columns.widths, (QList<double>{90, 90}));
    designer->properties()->cellsEdit()->setText(QStringLiteral("Row {Issues.ID}|{Issues.Title}"));
    Q_EMIT designer->properties()->cellsEdit()->textEdited(designer->properties()->cellsEdit()->text());
    designer->placeObject(table, QRectF(15.4, 40.6, 180, 200));
    EXPECT_EQ(designer->layout().objects[size_t(table)].rect, QRectF(15, 41, 180, 200)) << "on the 1 mm grid";

    // A picture from the layout's folder, dragged on the page by the mouse.
    const int picture = designer->addObject(ObjectKind::Picture, QStringLiteral("logo.png"));
    designer->window()->show();
    QGraphicsView *view = designer->view();
    DesignerItem *item = designer->item(picture);
    const QRectF before = designer->layout().objects[size_t(picture)].rect;
    const QPoint from = view->mapFromScene(item->mapToScene(item->rect().center()));
    // About 10.3 mm across and 5.3 mm down at the page's zoom.
    const double scale = designer->view()->pixelsPerMm();
    const QPoint to = from + QPoint(qRound(10.3 * scale), qRound(5.3 * scale));
    mouse(view->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(view->viewport(), QEvent::MouseMove, from + QPoint(5, 5), Qt::LeftButton);
    mouse(view->viewport(), QEvent::MouseMove, to, Qt::LeftButton);
    mouse(view->viewport(), QEvent::MouseButtonRelease, to, Qt::NoButton);
    const QRectF after = designer->layout().objects[size_t(picture)].rect;
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.topLeft(), before.topLeft() + QPointF(10, 5));

    ASSERT_TRUE(designer->save());
    EXPECT_FALSE(designer->isModified());
    const ReportLayout saved = designer->layout();
    ASSERT_TRUE(designer->close());
    test::drainEvents();

    auto read = LayoutFile::read(file, ProjectType::List);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, saved);
    QPointer<ReportDesigner> again = openDesigner(file, ProjectType::List);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->layout(), saved) << "re-opened as it was saved";

    // The preview of page 1 shows each name for its contents, in the preview window; its file goes
    // when the window closes.
    again->window()->findChild<QAction *>(QStringLiteral("Preview"))->trigger();
    ReportPreviewWindow *shown = again->window()->findChild<ReportPreviewWindow *>();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->pageCount(), 1);
    const QString previewFile = again->previewFile();
    EXPECT_TRUE(test::pdfText(previewFile).contains(QStringLiteral("Issues.Title")));
    shown->reject();
    test::drainEvents();
    EXPECT_FALSE(again->window()->findChild<ReportPreviewWindow *>());
    EXPECT_FALSE(QFile::exists(previewFile));

    ReportJob job;
    ASSERT_EQ(codeOf(job.printStart(file, ProjectType::List)), 0);
    job.setTarget(Target::Pdf);
    const QString pdf = m_dir.file(QStringLiteral("issues.pdf"));
    job.setParameter(QStringLiteral("Export.File"), pdf);
    for (int id = 1; id <= 3; ++id) {
        job.defineField(QStringLiteral("Issues.ID"), QString::number(id));
        job.defineField(QStringLiteral("Issues.Title"), QStringLiteral("Title %1").arg(id));
        if (id == 1) {
            ASSERT_EQ(codeOf(job.print()), 0);
        }
        ASSERT_EQ(fitOf(job.printFields()), Fit::Placed);
    }
    ASSERT_EQ(fitOf(job.printFieldsEnd()), Fit::Placed);
    ASSERT_EQ(codeOf(job.printEnd()), 0);
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Issue list"))) << text.toStdString();
    EXPECT_EQ(test::linesStartingWith(text, QStringLiteral("Row")).size(), 3) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Title 3")));
    EXPECT_EQ(test::pdfPages(pdf), 1);
}

TEST_F(ReportDesignerTest, ALayoutOfAnotherKindIsNotOpenedAndUnsavedChangesAreAskedFor)
{
    const QString file = m_dir.file(QStringLiteral("card.rpt"));
    ReportLayout card;
    card.type = ProjectType::FileCard;
    LayoutObject text;
    text.name = QStringLiteral("Title");
    text.rect = QRectF(10, 10, 50, 8);
    text.text = QStringLiteral("Card");
    card.objects.push_back(text);
    ASSERT_TRUE(LayoutFile::write(file, card).ok());

    EXPECT_FALSE(openDesigner(file, ProjectType::List));
    EXPECT_EQ(m_messages.texts().size(), 1);

    QPointer<ReportDesigner> designer = openDesigner(file, ProjectType::FileCard);
    ASSERT_TRUE(designer);
    designer->addObject(ObjectKind::Line);
    m_messages.answer(Button::Cancel);
    EXPECT_FALSE(designer->close()) << "Cancel keeps the designer open";
    m_messages.answer(Button::No);
    EXPECT_TRUE(designer->close());
    auto read = LayoutFile::read(file);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, card) << "No leaves the file as it was";
}

TEST_F(ReportDesignerTest, UserVariablesAreAddedRenamedAndDeletedAndPrintWhereTheLayoutNamesThem)
{
    const QString file = m_dir.file(QStringLiteral("card.rpt"));
    QPointer<ReportDesigner> designer = openDesigner(file, ProjectType::FileCard);
    ASSERT_TRUE(designer);
    designer->addObject(ObjectKind::Text, QStringLiteral("Shown by {@Department}"));
    DesignerVariables *variables = designer->variables();
    QTableWidget *table = variables->table();
    const int first = variables->addVariable();
    const int second = variables->addVariable();
    EXPECT_EQ(table->item(first, 0)->text(), QStringLiteral("@Variable1"));
    EXPECT_EQ(table->item(second, 0)->text(), QStringLiteral("@Variable2"));

    // A name the job and the file cannot take, or one the layout has already, goes back.
    for (const char *refused : {"Department", "@Dep artment", "@variable2", ""}) {
        m_messages.clear();
        table->item(first, 0)->setText(QString::fromLatin1(refused));
        EXPECT_EQ(table->item(first, 0)->text(), QStringLiteral("@Variable1")) << refused;
        EXPECT_EQ(m_messages.texts().size(), 1) << refused;
    }
    table->item(first, 0)->setText(QStringLiteral(" @Department "));
    table->item(first, 1)->setText(QStringLiteral("Sales"));
    EXPECT_EQ(table->item(first, 0)->text(), QStringLiteral("@Department"));

    // The Delete key removes the highlighted variable, not the page's selected object.
    designer->window()->show();
    table->setFocus();
    table->setCurrentCell(second, 0);
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(designer->layout().objects.size(), 1u);
    const std::vector<std::pair<QString, QString>> expected{
        {QStringLiteral("@Department"), QStringLiteral("Sales")}};
    EXPECT_EQ(designer->layout().userVariables, expected);
    EXPECT_TRUE(designer->isModified());

    ASSERT_TRUE(designer->save());
    const ReportLayout saved = designer->layout();
    ASSERT_TRUE(designer->close());
    test::drainEvents();
    EXPECT_TRUE(test::readFile(file).contains("UserVariable.@Department=Sales\n"));
    QPointer<ReportDesigner> again = openDesigner(file, ProjectType::FileCard);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->layout(), saved);
    EXPECT_EQ(again->variables()->variables(), expected);

    ReportJob job;
    ASSERT_EQ(codeOf(job.printStart(file, ProjectType::FileCard)), 0);
    job.setTarget(Target::Pdf);
    const QString pdf = m_dir.file(QStringLiteral("card.pdf"));
    job.setParameter(QStringLiteral("Export.File"), pdf);
    ASSERT_EQ(codeOf(job.print()), 0);
    ASSERT_EQ(codeOf(job.printEnd()), 0);
    EXPECT_TRUE(test::pdfText(pdf).contains(QStringLiteral("Shown by Sales")));
}

} // namespace
} // namespace tarvo::report::ui

namespace tarvo::report::ui {
namespace {

// Every kind of object the designer adds, as a user adds and fills it, comes out of every target
// where the designer shows it.
TEST_F(ReportDesignerTest, EveryObjectKindAddedInTheDesignerPrintsToEachTarget)
{
    const QString file = m_dir.file(QStringLiteral("all.rpt"));
    QImage logo(60, 40, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(m_dir.file(QStringLiteral("logo.png"))));

    QPointer<ReportDesigner> designer = openDesigner(file, ProjectType::List);
    ASSERT_TRUE(designer);
    designer->window()->show();
    press(designer, "ZoomFitPage");
    test::drainEvents();
    place(designer, "NewText", {20, 20});
    designer->properties()->textEdit()->setPlainText(QStringLiteral("Heading text"));
    designer->names()->setCurrentRow(1);
    place(designer, "NewField", {20, 32});
    place(designer, "NewTable", {20, 45});
    const int table = designer->selected();
    type(designer, "Header", QStringLiteral("Number|Title"));
    type(designer, "Cells", QStringLiteral("Row {Issues.ID}|{Issues.Title}"));
    place(designer, "NewPicture", {20, 112});
    const int picture = designer->selected();
    designer->properties()->textEdit()->setPlainText(QStringLiteral("logo.png"));
    place(designer, "NewHtml", {70, 112});
    designer->properties()->textEdit()->setPlainText(QStringLiteral("<i>Html words</i>"));
    place(designer, "NewLine", {20, 146});
    const int line = designer->selected();
    place(designer, "NewRect", {20, 150});
    const int box = designer->selected();
    place(designer, "NewText", {20, 175});
    designer->properties()->textEdit()->setPlainText(QStringLiteral("Team {@Team}"));
    const int variable = designer->variables()->addVariable();
    designer->variables()->table()->item(variable, 0)->setText(QStringLiteral("@Team"));
    designer->variables()->table()->item(variable, 1)->setText(QStringLiteral("Crew"));

    const std::vector<LayoutObject> &objects = designer->layout().objects;
    ASSERT_EQ(objects.size(), 8u);
    for (size_t a = 0; a < objects.size(); ++a)
        for (size_t b = a + 1; b < objects.size(); ++b)
            EXPECT_FALSE(objects[a].rect.intersects(objects[b].rect)) << a << " lies on " << b;

    // Two columns typed, the width left as the designer gave it: said before anything is written,
    // with the table selected, in the user's language.
    Translator::instance().addTable();
    EXPECT_FALSE(designer->save());
    Translator::instance().clear();
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts()[0].contains(
        QStringLiteral("Die Tabelle hat 2 Spalten, aber Spaltenbreiten für 1")))
        << m_messages.texts()[0].toStdString();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(designer->selected(), table);
    m_messages.clear();
    EXPECT_FALSE(designer->check());
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(
        m_messages.texts()[0].contains(QStringLiteral("The table has 2 columns, but column widths for 1")));
    type(designer, "Columnwidths", QStringLiteral("40|100,5"));
    m_messages.clear();
    ASSERT_TRUE(designer->save()) << m_messages.texts().join('\n').toStdString();
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join('\n').toStdString();
    EXPECT_EQ(designer->layout().objects[size_t(table)].widths, (QList<double>{40, 100.5}));
    const ReportLayout saved = designer->layout();
    ASSERT_TRUE(designer->close());
    test::drainEvents();
    QPointer<ReportDesigner> again = openDesigner(file, ProjectType::List);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->layout(), saved);

    // The preview shows every name for its contents.
    press(again, "Preview");
    const QString preview = test::pdfText(again->previewFile());
    for (const char *shown :
         {"Heading text", "Issues.Title", "Number", "Title", "Row Issues.ID", "Html words", "Team Crew"})
        EXPECT_TRUE(preview.contains(QLatin1String(shown))) << shown << "\n" << preview.toStdString();
    ASSERT_TRUE(again->close());
    test::drainEvents();

    auto print = [&](const QString &target, const QString &name) {
        ReportJob job;
        EXPECT_EQ(test::codeOf(job.printStart(file, ProjectType::List)), 0);
        job.setTarget(target);
        job.setParameter(QStringLiteral("Export.File"), m_dir.file(name));
        job.setParameter(QStringLiteral("Export.Quiet"), QStringLiteral("1"));
        job.setParameter(QStringLiteral("Resolution"), QStringLiteral("100"));
        for (int id = 1; id <= 2; ++id) {
            for (const auto &[key, value] :
                 {std::pair{QStringLiteral("Issues.ID"), QString::number(id)},
                  std::pair{QStringLiteral("Issues.Title"), QStringLiteral("Title %1").arg(id)}}) {
                job.defineField(key, value);
                job.defineVariable(key, value);
            }
            if (id == 1) {
                EXPECT_EQ(test::codeOf(job.print()), 0);
            }
            EXPECT_EQ(test::fitOf(job.printFields()), Fit::Placed);
        }
        EXPECT_EQ(test::codeOf(job.printEnd()), 0);
        return m_dir.file(name);
    };
    const QString pdf = test::pdfText(print(Target::Pdf, QStringLiteral("all.pdf")));
    for (const char *shown :
         {"Heading text", "Title 1", "Number", "Row 1", "Row 2", "Title 2", "Html words", "Team Crew"})
        EXPECT_TRUE(pdf.contains(QLatin1String(shown))) << shown << "\n" << pdf.toStdString();

    const QString html = QString::fromUtf8(test::readFile(print(Target::Html, QStringLiteral("all.html"))));
    for (const char *shown : {"<p>Heading text</p>", "<p>Title 1</p>", "<th>Number</th><th>Title</th>",
                              "<td>Row 2</td><td>Title 2</td>", "<img src=", "<i>Html words</i>", "<hr>",
                              "border:0.3mm solid", "<p>Team Crew</p>"})
        EXPECT_TRUE(html.contains(QLatin1String(shown))) << shown << "\n" << html.toStdString();

    const QByteArray rtf = test::readFile(print(Target::Rtf, QStringLiteral("all.rtf")));
    for (const char *shown : {"Heading text", "Title 1", "\\b Number\\b0", " Row 2\\cell", "Html words",
                              "jpegblip", "\\brdrb\\brdrs", "\\clbrdrt\\brdrs", "Team Crew"})
        EXPECT_TRUE(rtf.contains(shown)) << shown;

    // On the page's picture: the picture in red, the line and the rectangle's edges in black.
    const QImage page(print(Target::Bmp, QStringLiteral("all.bmp")));
    ASSERT_FALSE(page.isNull());
    const double dots = 100 / 25.4;
    auto at = [&](QPointF mm) { return page.pixelColor((mm * dots).toPoint()); };
    const LayoutObject &shownPicture = saved.objects[size_t(picture)];
    EXPECT_GT(at(shownPicture.rect.center()).red(), 200);
    EXPECT_LT(at(shownPicture.rect.center()).green(), 60);
    auto darkAlong = [&](QPointF from, QPointF to) {
        int dark = 0;
        const int steps = int(to.x() - from.x()) - 2;
        for (int i = 1; i <= steps; ++i) {
            const QPointF p = from + (to - from) * (double(i) / (steps + 1));
            bool found = false;
            for (double dy : {-0.5, -0.25, 0.0, 0.25, 0.5})
                found = found || at(p + QPointF(0, dy)).lightness() < 160;
            dark += found ? 1 : 0;
        }
        return dark >= steps - 1;
    };
    const QRectF lineRect = saved.objects[size_t(line)].rect;
    EXPECT_TRUE(darkAlong(lineRect.topLeft(), lineRect.bottomRight()));
    const QRectF boxRect = saved.objects[size_t(box)].rect;
    EXPECT_TRUE(darkAlong(boxRect.topLeft(), boxRect.topRight()));
    EXPECT_TRUE(darkAlong(boxRect.bottomLeft(), boxRect.bottomRight()));
    EXPECT_GT(at(boxRect.center()).lightness(), 200) << "a rectangle is not filled";
}

TEST_F(ReportDesignerTest, NamesThatNoFieldHasAreNamedWhenTheLayoutIsSavedOrChecked)
{
    const QString file = m_dir.file(QStringLiteral("names.rpt"));
    QPointer<ReportDesigner> designer = openDesigner(file, ProjectType::FileCard);
    ASSERT_TRUE(designer);
    designer->addObject(ObjectKind::Text, QStringLiteral("{Issues.Title} {Issues.Titel} {LL.Page}"));
    designer->addObject(ObjectKind::Text, QStringLiteral("{issues.id} {Nothing} {Issues.Titel}"));
    EXPECT_EQ(designer->unknownNames(), (QStringList{"Issues.Titel", "Nothing"}));
    // A second table is a named one, which prints the main table's rows: nothing to say of it.
    designer->addObject(ObjectKind::Table);
    designer->addObject(ObjectKind::Table);
    ASSERT_TRUE(designer->save()) << "the layout is whole; the names print empty";
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts()[0].contains(QStringLiteral("{Issues.Titel}, {Nothing}")))
        << m_messages.texts()[0].toStdString();
    EXPECT_FALSE(m_messages.texts()[0].contains(QStringLiteral("table")))
        << m_messages.texts()[0].toStdString();
    m_messages.clear();
    EXPECT_FALSE(designer->check());
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts()[0].contains(QStringLiteral("{Issues.Titel}, {Nothing}")));
}

TEST_F(ReportDesignerTest, ObjectsATurnOfThePageLeavesOffItAreNamedOnSavingAndChecking)
{
    const QString file = m_dir.file(QStringLiteral("turned.rpt"));
    test::writeFile(file, "[List description]\nPage=A4,Landscape\n"
                          "[Object:Left]\nKind=Text\nRect=20,20,100,10\nText=Left\n"
                          "[Object:Wide]\nKind=Text\nRect=150,20,100,10\nText=Wide\n"
                          "[Object:Right]\nKind=Text\nRect=220,20,50,10\nText=Right\n");
    QPointer<ReportDesigner> designer = openDesigner(file, ProjectType::List);
    ASSERT_TRUE(designer);
    EXPECT_TRUE(designer->check()) << m_messages.texts().join('\n').toStdString();
    m_messages.clear();
    designer->properties()->findChild<QCheckBox *>(QStringLiteral("Landscape"))->setChecked(false);
    test::drainEvents();
    Translator::instance().addTable();
    const bool saved = designer->save();
    Translator::instance().clear();
    ASSERT_TRUE(saved) << "the file keeps them; the user is told";
    EXPECT_FALSE(LayoutFile::read(file, ProjectType::List).value().page.landscape);
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(m_messages.texts()[0].toStdString(), "Das Objekt Wide liegt teilweise außerhalb der Seite.\n"
                                                   "Das Objekt Right liegt außerhalb der Seite.");
    m_messages.clear();
    EXPECT_FALSE(designer->check());
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(m_messages.texts()[0].toStdString(), "The object Wide lies partly outside the page.\n"
                                                   "The object Right lies outside the page.");
}

TEST_F(ReportDesignerTest, ALandscapePageIsZoomedAndScrolledAndNewObjectsLandFreeInView)
{
    QPointer<ReportDesigner> designer =
        openDesigner(m_dir.file(QStringLiteral("wide.rpt")), ProjectType::List);
    ASSERT_TRUE(designer);
    designer->window()->resize(1200, 700);
    designer->window()->show();
    designer->properties()->findChild<QCheckBox *>(QStringLiteral("Landscape"))->setChecked(true);
    test::drainEvents();
    DesignerView *view = designer->view();
    const QRectF sheet(0, 0, 297, 210);

    press(designer, "ZoomFitPage");
    test::drainEvents();
    EXPECT_TRUE(view->visibleRect().contains(sheet)) << "the whole page in view";

    press(designer, "ZoomFitWidth");
    test::drainEvents();
    EXPECT_LE(view->visibleRect().left(), 0);
    EXPECT_GE(view->visibleRect().right(), 297);
    EXPECT_LT(view->visibleRect().width(), 297 + 30) << "no more than the page's width";

    press(designer, "ZoomActual");
    test::drainEvents();
    EXPECT_NEAR(view->pixelsPerMm(), view->screen()->logicalDotsPerInchX() / 25.4, 1e-6);
    QScrollBar *across = view->horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0) << "the page is wider than the view and can be scrolled";
    across->setValue(across->maximum());
    test::drainEvents();
    EXPECT_GE(view->visibleRect().right(), 297) << "its right edge can be reached";

    // New objects go where the user looks, each on a place of its own.
    const QRectF inView = view->visibleRect();
    for (int i = 0; i < 6; ++i) {
        const int added = designer->addObject(ObjectKind::Rect);
        const QRectF rect = designer->layout().objects[size_t(added)].rect;
        EXPECT_TRUE(inView.contains(rect)) << i;
    }
    press(designer, "ZoomFitPage");
    for (int i = 0; i < 40; ++i)
        designer->addObject(i % 2 ? ObjectKind::Text : ObjectKind::Table);
    const std::vector<LayoutObject> &objects = designer->layout().objects;
    for (size_t a = 0; a < objects.size(); ++a)
        for (size_t b = a + 1; b < objects.size(); ++b)
            EXPECT_FALSE(objects[a].rect.intersects(objects[b].rect)) << a << " lies on " << b;
    m_messages.answer(Button::No);
}

// Column widths as users type them are kept through a change of the selection; what is no width
// is named as the user leaves the object, and only then dropped.
TEST_F(ReportDesignerTest, TypedColumnWidthsAreKeptOrNamedBeforeTheyAreDropped)
{
    QPointer<ReportDesigner> designer =
        openDesigner(m_dir.file(QStringLiteral("widths.rpt")), ProjectType::List);
    ASSERT_TRUE(designer);
    const int table = designer->addObject(ObjectKind::Table);
    const int other = designer->addObject(ObjectKind::Text);
    struct Case {
        const char *typed;
        QList<double> kept;
        const char *named; // in the message, or nullptr for none
    };
    const Case cases[] = {
        {"40;110", {40, 110}, nullptr},     {"40|110", {40, 110}, nullptr},
        {"12,5; 30 ", {12.5, 30}, nullptr}, {"40;abc;0", {40}, "\"abc\", \"0\""},
        {"40;1 10", {40}, "\"1 10\""},
    };
    for (const Case &c : cases) {
        m_messages.clear();
        designer->select(table);
        type(designer, "Cells", QStringLiteral("{Issues.ID}|{Issues.Title}"));
        type(designer, "Columnwidths", QString::fromLatin1(c.typed));
        designer->select(other);
        designer->select(table);
        EXPECT_EQ(designer->layout().objects[size_t(table)].widths, c.kept) << c.typed;
        const QStringList said = m_messages.texts();
        if (c.named) {
            ASSERT_EQ(said.size(), 1) << c.typed;
            EXPECT_TRUE(said.front().contains(QLatin1String(c.named))) << said.front().toStdString();
        } else {
            EXPECT_TRUE(said.isEmpty()) << said.join('\n').toStdString();
        }
    }
    designer->select(table);
    type(designer, "Columnwidths", QStringLiteral("40;110"));
    m_messages.clear();
    EXPECT_TRUE(designer->check()) << m_messages.texts().join('\n').toStdString();
    m_messages.answer(Button::No);
}

// On a page with no room left a new object lies over the others, on the page and in view, where
// the user takes it with the mouse; the next one does not hide it.
TEST_F(ReportDesignerTest, ANewObjectOnAFullPageLandsInViewToBeDragged)
{
    QPointer<ReportDesigner> designer =
        openDesigner(m_dir.file(QStringLiteral("full.rpt")), ProjectType::List);
    ASSERT_TRUE(designer);
    designer->window()->resize(1200, 800);
    designer->window()->show();
    test::drainEvents();
    for (const char *zoom : {"ZoomFitPage", "ZoomActual"}) {
        press(designer, zoom);
        test::drainEvents();
        designer->placeObject(designer->addObject(ObjectKind::Rect), designer->layout().printableArea());
        const QRectF inView = designer->view()->visibleRect();
        QRectF before;
        for (int i = 0; i < 2; ++i) {
            const QRectF rect =
                designer->layout().objects[size_t(designer->addObject(ObjectKind::Text))].rect;
            EXPECT_TRUE(inView.contains(rect)) << zoom << " " << i;
            EXPECT_TRUE(designer->layout().printableArea().contains(rect)) << zoom << " " << i;
            EXPECT_NE(rect.topLeft(), before.topLeft()) << zoom;
            before = rect;
        }
    }
    m_messages.answer(Button::No);
}

// A new object goes where the user clicks on the page after pressing its tool, not at the page's
// corner over what is there; Escape gives the tool up, and the tool pressed twice (the keyboard's
// way) puts the object at a free place.
TEST_F(ReportDesignerTest, ANewTextGoesWhereThePageIsClicked)
{
    QPointer<ReportDesigner> designer =
        openDesigner(m_dir.file(QStringLiteral("placed.rpt")), ProjectType::List);
    ASSERT_TRUE(designer);
    designer->window()->show();
    press(designer, "ZoomFitPage");
    test::drainEvents();
    const int title = designer->addObject(ObjectKind::Text, QStringLiteral("Issue List"));
    const QRectF titleRect = designer->layout().objects[size_t(title)].rect;

    place(designer, "NewText", {60, 120});
    ASSERT_EQ(designer->layout().objects.size(), 2u);
    const QRectF added = designer->layout().objects.back().rect;
    EXPECT_EQ(added.topLeft(), QPointF(60, 120));
    EXPECT_FALSE(added.intersects(titleRect));
    EXPECT_EQ(designer->selected(), 1);
    EXPECT_FALSE(designer->window()->findChild<QAction *>(QStringLiteral("NewText"))->isChecked());

    // Near the page's edge it stays on the printable area.
    const QRectF area = designer->layout().printableArea();
    place(designer, "NewText", {area.right() - 2, area.bottom() - 1});
    ASSERT_EQ(designer->layout().objects.size(), 3u);
    EXPECT_TRUE(area.contains(designer->layout().objects.back().rect));

    // Escape gives up: the next click adds nothing.
    press(designer, "NewRect");
    QTest::keyClick(designer->view(), Qt::Key_Escape);
    clickPage(designer, {100, 200});
    EXPECT_EQ(designer->layout().objects.size(), 3u);

    press(designer, "NewText");
    press(designer, "NewText");
    ASSERT_EQ(designer->layout().objects.size(), 4u);
    for (size_t i = 0; i + 1 < designer->layout().objects.size(); ++i)
        EXPECT_FALSE(designer->layout().objects.back().rect.intersects(designer->layout().objects[i].rect))
            << i;
    m_messages.answer(Button::No);
}

} // namespace
} // namespace tarvo::report::ui
