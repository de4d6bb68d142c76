/*
 * Drives the report designer window through a context registry and checks what it writes, reopens
 * and prints. Each test opens a designer as the procedure of a new context. It edits the layout
 * through the designer's widgets and through mouse events on its page, saves, and compares the
 * file read back with the layout the designer held. Printing goes through ReportJob to a PDF whose
 * text is checked. Message boxes are answered from a script, so the designer's questions and
 * refusals can be counted and steered, and TearDown closes every context still open.
 */
#include "platform/report/ui/ReportDesigner.h"

#include "../ReportTestSupport.h"
#include "platform/report/LayoutFile.h"
#include "platform/report/ReportJob.h"
#include "platform/report/ui/DesignerItem.h"
#include "platform/report/ui/DesignerProperties.h"
#include "platform/report/ui/DesignerVariables.h"
#include "platform/report/ui/ReportPreviewWindow.h"
#include "platform/runtime/ContextRegistry.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "support/TestFolder.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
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
    // The event is built at the viewport's local point with the matching global point. The left
    // button is always the one that changed, while held gives the buttons still down. sendEvent
    // delivers it before mouse returns.
    const QPointF local(at);
    QMouseEvent event(type, local, viewport->mapToGlobal(local), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

class ReportDesignerTest : public ::testing::Test {
  protected:
    void TearDown() override
    {
        // Posting CloseWindow to every live number and then draining lets each designer close
        // through its own path before the registry goes.
        for (int number : registry.numbers())
            registry.post(number, Events::CloseWindow);
        test::drainEvents();
    }

    QPointer<ReportDesigner> openDesigner(const QString &file, ProjectType type)
    {
        // The pointer is filled inside the context's procedure, which runs only once events are
        // drained, not inside start.
        QPointer<ReportDesigner> designer;
        auto started = registry.start([&](Context &c) {
            // The two names fill the designer's list of names; the tests double-click them into
            // table columns, and the preview prints them by name.
            designer = new ReportDesigner(c, file, type,
                                          {QStringLiteral("Issues.ID"), QStringLiteral("Issues.Title")});
            // A designer that cannot open its file deletes itself later. After the drain the
            // QPointer is null, and callers see the refusal as a false pointer.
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

    // The file does not exist yet, so the designer opens with an empty layout.
    QPointer<ReportDesigner> designer = openDesigner(file, ProjectType::List);
    ASSERT_TRUE(designer);
    EXPECT_TRUE(designer->layout().objects.empty());

    // A text, typed into its properties.
    const int title = designer->addObject(ObjectKind::Text);
    // addObject returns the object's index into layout().objects, used below with size_t.
    designer->properties()->textEdit()->setPlainText(QStringLiteral("Issue list"));
    EXPECT_EQ(designer->layout().objects[size_t(title)].text, QStringLiteral("Issue list"));

    // The main table, with a column per name double-clicked in the list of names.
    const int table = designer->addObject(ObjectKind::Table);
    // An empty name marks the table as the main one.
    EXPECT_TRUE(designer->layout().objects[size_t(table)].name.isEmpty())
        << "the first table is the main one";
    LayoutObject columns = designer->layout().objects[size_t(table)];
    designer->names()->setCurrentRow(0);
    // The signals are emitted by hand because no real double-click happens. Each name adds a cell
    // holding the name in braces, a header of the part after the dot, and a width of 90.
    Q_EMIT designer->names()->itemDoubleClicked(designer->names()->item(0));
    Q_EMIT designer->names()->itemDoubleClicked(designer->names()->item(1));
    columns = designer->layout().objects[size_t(table)];
    EXPECT_EQ(columns.cells, (QStringList{"{Issues.ID}", "{Issues.Title}"}));
    EXPECT_EQ(columns.header, (QStringList{"ID", "Title"}));
    EXPECT_EQ(columns.widths, (QList<double>{90, 90}));
    designer->properties()->cellsEdit()->setText(QStringLiteral("Row {Issues.ID}|{Issues.Title}"));
    // QLineEdit::setText does not emit textEdited, so the signal is sent by hand for the designer
    // to take the new cells. The leading "Row" is what the PDF check later counts once per record.
    Q_EMIT designer->properties()->cellsEdit()->textEdited(designer->properties()->cellsEdit()->text());
    designer->placeObject(table, QRectF(15.4, 40.6, 180, 200));
    // Placing rounds each coordinate to whole millimetres: 15.4 gives 15 and 40.6 gives 41, while
    // the size stays 180 by 200.
    EXPECT_EQ(designer->layout().objects[size_t(table)].rect, QRectF(15, 41, 180, 200)) << "on the 1 mm grid";

    // A picture from the layout's folder, dragged on the page by the mouse.
    const int picture = designer->addObject(ObjectKind::Picture, QStringLiteral("logo.png"));
    // The window is shown so the view has real geometry for mapping scene points to viewport
    // pixels.
    designer->window()->show();
    QGraphicsView *view = designer->view();
    DesignerItem *item = designer->item(picture);
    const QRectF before = designer->layout().objects[size_t(picture)].rect;
    // The picture's centre is mapped from scene coordinates to viewport pixels, so the press lands
    // on the item.
    const QPoint from = view->mapFromScene(item->mapToScene(item->rect().center()));
    const QPoint to = from + QPoint(31, 16); // about 10.3 mm across and 5.3 mm down at 3 px/mm
    mouse(view->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(view->viewport(), QEvent::MouseMove, from + QPoint(5, 5), Qt::LeftButton);
    mouse(view->viewport(), QEvent::MouseMove, to, Qt::LeftButton);
    mouse(view->viewport(), QEvent::MouseButtonRelease, to, Qt::NoButton);
    const QRectF after = designer->layout().objects[size_t(picture)].rect;
    EXPECT_EQ(after.size(), before.size());
    // Snapped to the grid, the drag becomes exactly 10 mm across and 5 mm down, and moving never
    // changes the size.
    EXPECT_EQ(after.topLeft(), before.topLeft() + QPointF(10, 5));

    ASSERT_TRUE(designer->save());
    // Saving clears the modified flag, and the close that follows succeeds without any scripted
    // answer.
    EXPECT_FALSE(designer->isModified());
    const ReportLayout saved = designer->layout();
    ASSERT_TRUE(designer->close());
    // Drained so the closed designer's context ends before the same file is opened again.
    test::drainEvents();

    auto read = LayoutFile::read(file, ProjectType::List);
    ASSERT_TRUE(read.ok());
    // The file read back equals the layout held at save, so writing and reading keep every object
    // with its rect, cells and widths.
    EXPECT_EQ(*read, saved);
    QPointer<ReportDesigner> again = openDesigner(file, ProjectType::List);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->layout(), saved) << "re-opened as it was saved";

    // The preview of page 1 shows each name for its contents, in the preview window; its file goes
    // when the window closes.
    again->window()->findChild<QAction *>(QStringLiteral("Preview"))->trigger();
    // The preview window is a child of the designer's window and is found by type.
    ReportPreviewWindow *shown = again->window()->findChild<ReportPreviewWindow *>();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->pageCount(), 1);
    // The preview file's name is taken while the window is open, to check afterwards that closing
    // removed it.
    const QString previewFile = again->previewFile();
    EXPECT_TRUE(test::pdfText(previewFile).contains(QStringLiteral("Issues.Title")));
    shown->reject();
    test::drainEvents();
    EXPECT_FALSE(again->window()->findChild<ReportPreviewWindow *>());
    EXPECT_FALSE(QFile::exists(previewFile));

    ReportJob job;
    // codeOf and fitOf take the code and the fit out of each job result; here 0 and Fit::Placed
    // are what a run without trouble gives.
    ASSERT_EQ(codeOf(job.printStart(file, ProjectType::List)), 0);
    job.setTarget(Target::Pdf);
    const QString pdf = m_dir.file(QStringLiteral("issues.pdf"));
    job.setParameter(QStringLiteral("Export.File"), pdf);
    // Fields are defined for each record before it is placed. print() is called once, after the
    // first record's fields are set and before its printFields, and each printFields places one
    // row.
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
    // The three records each give one line starting with Row, from the cell text set above, and
    // everything fits on one page with the title.
    EXPECT_EQ(test::linesStartingWith(text, QStringLiteral("Row")).size(), 3) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Title 3")));
    EXPECT_EQ(test::pdfPages(pdf), 1);
}

TEST_F(ReportDesignerTest, ALayoutOfAnotherKindIsNotOpenedAndUnsavedChangesAreAskedFor)
{
    // A card layout with one named text is written directly, without the designer, so it can be
    // opened as the wrong kind.
    const QString file = m_dir.file(QStringLiteral("card.rpt"));
    ReportLayout card;
    card.type = ProjectType::FileCard;
    LayoutObject text;
    text.name = QStringLiteral("Title");
    text.rect = QRectF(10, 10, 50, 8);
    text.text = QStringLiteral("Card");
    card.objects.push_back(text);
    ASSERT_TRUE(LayoutFile::write(file, card).ok());

    // Opening a FileCard layout as a List is refused with exactly one message, and no designer is
    // left.
    EXPECT_FALSE(openDesigner(file, ProjectType::List));
    EXPECT_EQ(m_messages.texts().size(), 1);

    QPointer<ReportDesigner> designer = openDesigner(file, ProjectType::FileCard);
    ASSERT_TRUE(designer);
    // Adding a line marks the layout modified, so close asks whether to save.
    designer->addObject(ObjectKind::Line);
    // Scripted answers are taken in order: Cancel keeps the designer open, then No closes it
    // without writing.
    m_messages.answer(Button::Cancel);
    EXPECT_FALSE(designer->close()) << "Cancel keeps the designer open";
    m_messages.answer(Button::No);
    EXPECT_TRUE(designer->close());
    // Read with no kind given, the file still equals the card written above.
    auto read = LayoutFile::read(file);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, card) << "No leaves the file as it was";
}

TEST_F(ReportDesignerTest, UserVariablesAreAddedRenamedAndDeletedAndPrintWhereTheLayoutNamesThem)
{
    const QString file = m_dir.file(QStringLiteral("card.rpt"));
    QPointer<ReportDesigner> designer = openDesigner(file, ProjectType::FileCard);
    ASSERT_TRUE(designer);
    // The text names a user variable in braces; printing later puts the variable's value in its
    // place.
    designer->addObject(ObjectKind::Text, QStringLiteral("Shown by {@Department}"));
    DesignerVariables *variables = designer->variables();
    QTableWidget *table = variables->table();
    // addVariable returns the new row, and default names are numbered @Variable1, @Variable2 in
    // order of adding.
    const int first = variables->addVariable();
    const int second = variables->addVariable();
    EXPECT_EQ(table->item(first, 0)->text(), QStringLiteral("@Variable1"));
    EXPECT_EQ(table->item(second, 0)->text(), QStringLiteral("@Variable2"));

    // A name the job and the file cannot take, or one the layout has already, goes back.
    for (const char *refused : {"Department", "@Dep artment", "@variable2", ""}) {
        // The refused names are one without @, one with a space, one equal to @Variable2 except
        // for case, and an empty one. Each is put back to @Variable1 with exactly one message, so
        // the messages are cleared before each try.
        m_messages.clear();
        table->item(first, 0)->setText(QString::fromLatin1(refused));
        EXPECT_EQ(table->item(first, 0)->text(), QStringLiteral("@Variable1")) << refused;
        EXPECT_EQ(m_messages.texts().size(), 1) << refused;
    }
    // Spaces around an acceptable name are trimmed before it is taken; column 1 holds the value.
    table->item(first, 0)->setText(QStringLiteral(" @Department "));
    table->item(first, 1)->setText(QStringLiteral("Sales"));
    EXPECT_EQ(table->item(first, 0)->text(), QStringLiteral("@Department"));

    // The Delete key removes the highlighted variable, not the page's selected object.
    designer->window()->show();
    // With the focus on the table, Delete acts on the table's current row; the page still holds
    // its one text object afterwards.
    table->setFocus();
    table->setCurrentCell(second, 0);
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(designer->layout().objects.size(), 1u);
    const std::vector<std::pair<QString, QString>> expected{
        {QStringLiteral("@Department"), QStringLiteral("Sales")}};
    // Only @Department with Sales remains, and deleting a variable marks the layout modified.
    EXPECT_EQ(designer->layout().userVariables, expected);
    EXPECT_TRUE(designer->isModified());

    ASSERT_TRUE(designer->save());
    const ReportLayout saved = designer->layout();
    ASSERT_TRUE(designer->close());
    test::drainEvents();
    // The saved file holds the variable as a UserVariable line of name=value.
    EXPECT_TRUE(test::readFile(file).contains("UserVariable.@Department=Sales\n"));
    QPointer<ReportDesigner> again = openDesigner(file, ProjectType::FileCard);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->layout(), saved);
    // The reopened variables table lists the same pairs as the layout.
    EXPECT_EQ(again->variables()->variables(), expected);

    ReportJob job;
    ASSERT_EQ(codeOf(job.printStart(file, ProjectType::FileCard)), 0);
    job.setTarget(Target::Pdf);
    const QString pdf = m_dir.file(QStringLiteral("card.pdf"));
    job.setParameter(QStringLiteral("Export.File"), pdf);
    // No fields are defined: the card prints through print and printEnd alone, and the text shows
    // Sales in place of the variable.
    ASSERT_EQ(codeOf(job.print()), 0);
    ASSERT_EQ(codeOf(job.printEnd()), 0);
    EXPECT_TRUE(test::pdfText(pdf).contains(QStringLiteral("Shown by Sales")));
}

} // namespace
} // namespace tarvo::report::ui
