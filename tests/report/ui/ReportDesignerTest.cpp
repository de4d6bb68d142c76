/*
 * Drives the report designer end to end as a user does, through the fixture's helpers: objects are
 * added, typed into, dragged and placed, the layout is saved, reopened and compared with what was
 * saved, then printed through a ReportJob to PDF, HTML, RTF or BMP and the output searched for
 * text or sampled for colour. Each test opens its designer with openDesigner, whose pointer is
 * null when opening fails, and answers the close question through the scripted messages.
 * Translator::instance().addTable() and clear() bracket the calls whose message is checked in
 * German; check() afterwards gives the English text. Messages are cleared before each call whose
 * message count is asserted, since every text said is collected.
 */
#include "ReportDesignerFixture.h"

namespace tarvo::report::ui {
namespace {

TEST_F(ReportDesignerTest, ANewListWithTextTableAndPictureIsSavedReopenedEqualAndPrinted)
{
    const QString file = m_dir.file(QStringLiteral("issues.rpt"));
    // A small picture of one colour, saved in the layout's folder so the Picture object can name
    // it by its bare file name "logo.png".
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(m_dir.file(QStringLiteral("logo.png"))));

    QPointer<ReportDesigner> designer = openDesigner(file, ProjectType::List);
    ASSERT_TRUE(designer);
    // Nothing has been written at this path yet, so the designer starts with no objects.
    EXPECT_TRUE(designer->layout().objects.empty());

    // A text, typed into its properties.
    const int title = designer->addObject(ObjectKind::Text);
    // setPlainText is enough for the object to follow; the line edits below also need textEdited
    // emitted by hand, because QLineEdit::setText does not emit it.
    designer->properties()->textEdit()->setPlainText(QStringLiteral("Issue list"));
    EXPECT_EQ(designer->layout().objects[size_t(title)].text, QStringLiteral("Issue list"));

    // The main table, with a column per name double-clicked in the list of names.
    const int table = designer->addObject(ObjectKind::Table);
    // A table with an empty name is the main table; only the first one added gets that.
    EXPECT_TRUE(designer->layout().objects[size_t(table)].name.isEmpty())
        << "the first table is the main one";
    LayoutObject columns = designer->layout().objects[size_t(table)];
    // Each double-click on a row of the names list appends a column: rows 0 and 1 give the braced
    // cells, the headers "ID" and "Title" and a width of 90 each.
    designer->names()->setCurrentRow(0);
    Q_EMIT designer->names()->itemDoubleClicked(designer->names()->item(0));
    Q_EMIT designer->names()->itemDoubleClicked(designer->names()->item(1));
    columns = designer->layout().objects[size_t(table)];
    EXPECT_EQ(columns.cells, (QStringList{"{Issues.ID}", "{Issues.Title}"}));
    EXPECT_EQ(columns.header, (QStringList{"ID", "Title"}));
    EXPECT_EQ(columns.widths, (QList<double>{90, 90}));
    designer->properties()->cellsEdit()->setText(QStringLiteral("Row {Issues.ID}|{Issues.Title}"));
    // The designer takes typed cells on textEdited, so the signal is sent as a keyboard would send
    // it.
    Q_EMIT designer->properties()->cellsEdit()->textEdited(designer->properties()->cellsEdit()->text());
    designer->placeObject(table, QRectF(15.4, 40.6, 180, 200));
    // Placement snaps to whole millimetres: 15.4 rounds to 15 and 40.6 to 41, while the 180 by 200
    // size is kept.
    EXPECT_EQ(designer->layout().objects[size_t(table)].rect, QRectF(15, 41, 180, 200)) << "on the 1 mm grid";

    // A picture from the layout's folder, dragged on the page by the mouse.
    const int picture = designer->addObject(ObjectKind::Picture, QStringLiteral("logo.png"));
    // Shown first, so the view has its real geometry and mapFromScene gives pixels where the mouse
    // events land.
    designer->window()->show();
    QGraphicsView *view = designer->view();
    DesignerItem *item = designer->item(picture);
    const QRectF before = designer->layout().objects[size_t(picture)].rect;
    // The picture's centre, mapped from item to scene to viewport, so the press falls on the
    // picture and not on the empty page.
    const QPoint from = view->mapFromScene(item->mapToScene(item->rect().center()));
    // About 10.3 mm across and 5.3 mm down at the page's zoom.
    const double scale = designer->view()->pixelsPerMm();
    // The extra 0.3 mm keeps pixel rounding from bringing the move under a whole millimetre; at 4
    // pixels per mm, for example, 10.3 mm is 41.2, rounded to 41 pixels, which snaps back to 10
    // mm.
    const QPoint to = from + QPoint(qRound(10.3 * scale), qRound(5.3 * scale));
    mouse(view->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    // A short first move before the long one, as a hand makes it, so the drag starts on the
    // picture before it travels.
    mouse(view->viewport(), QEvent::MouseMove, from + QPoint(5, 5), Qt::LeftButton);
    mouse(view->viewport(), QEvent::MouseMove, to, Qt::LeftButton);
    mouse(view->viewport(), QEvent::MouseButtonRelease, to, Qt::NoButton);
    const QRectF after = designer->layout().objects[size_t(picture)].rect;
    EXPECT_EQ(after.size(), before.size());
    // Only the position changes, by exactly the snapped 10 mm across and 5 mm down.
    EXPECT_EQ(after.topLeft(), before.topLeft() + QPointF(10, 5));

    ASSERT_TRUE(designer->save());
    EXPECT_FALSE(designer->isModified());
    // A copy taken before closing, since the designer and its layout go when the window closes.
    const ReportLayout saved = designer->layout();
    ASSERT_TRUE(designer->close());
    // Lets the close and deletion events run before the file is read and opened again.
    test::drainEvents();

    auto read = LayoutFile::read(file, ProjectType::List);
    ASSERT_TRUE(read.ok());
    // The file read straight from disk equals what the designer held, so nothing is lost or added
    // in writing.
    EXPECT_EQ(*read, saved);
    QPointer<ReportDesigner> again = openDesigner(file, ProjectType::List);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->layout(), saved) << "re-opened as it was saved";

    // The preview of page 1 shows each name for its contents, in the preview window; its file goes
    // when the window closes.
    again->window()->findChild<QAction *>(QStringLiteral("Preview"))->trigger();
    // The preview window is a child of the designer's window, which lets the test find it without
    // a handle.
    ReportPreviewWindow *shown = again->window()->findChild<ReportPreviewWindow *>();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->pageCount(), 1);
    // The path is kept before the window closes, because closing removes the file and the check
    // below needs its name.
    const QString previewFile = again->previewFile();
    // With no data the preview prints each name in place of its contents.
    EXPECT_TRUE(test::pdfText(previewFile).contains(QStringLiteral("Issues.Title")));
    shown->reject();
    test::drainEvents();
    EXPECT_FALSE(again->window()->findChild<ReportPreviewWindow *>());
    EXPECT_FALSE(QFile::exists(previewFile));

    ReportJob job;
    // The job prints from the layout just saved; each step's result is turned into a code, and 0
    // means it went through.
    ASSERT_EQ(codeOf(job.printStart(file, ProjectType::List)), 0);
    job.setTarget(Target::Pdf);
    const QString pdf = m_dir.file(QStringLiteral("issues.pdf"));
    job.setParameter(QStringLiteral("Export.File"), pdf);
    for (int id = 1; id <= 3; ++id) {
        job.defineField(QStringLiteral("Issues.ID"), QString::number(id));
        job.defineField(QStringLiteral("Issues.Title"), QStringLiteral("Title %1").arg(id));
        // print() is called once, after the first record's fields are defined and before that
        // record's printFields.
        if (id == 1) {
            ASSERT_EQ(codeOf(job.print()), 0);
        }
        // Every record must be placed; three records give three table rows, each line starting
        // with "Row".
        ASSERT_EQ(fitOf(job.printFields()), Fit::Placed);
    }
    // printFieldsEnd closes the table before printEnd writes the PDF, which must hold a single
    // page.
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
    // A file-card layout written to disk directly, not through the designer, to be opened as
    // another kind.
    ReportLayout card;
    card.type = ProjectType::FileCard;
    LayoutObject text;
    text.name = QStringLiteral("Title");
    text.rect = QRectF(10, 10, 50, 8);
    text.text = QStringLiteral("Card");
    card.objects.push_back(text);
    ASSERT_TRUE(LayoutFile::write(file, card).ok());

    // Opened as a list it is refused with one message, and openDesigner returns a null pointer
    // because the designer deletes itself.
    EXPECT_FALSE(openDesigner(file, ProjectType::List));
    EXPECT_EQ(m_messages.texts().size(), 1);

    QPointer<ReportDesigner> designer = openDesigner(file, ProjectType::FileCard);
    ASSERT_TRUE(designer);
    designer->addObject(ObjectKind::Line);
    // The answer is scripted before close asks about the unsaved line; Cancel keeps the designer
    // and the change.
    m_messages.answer(Button::Cancel);
    EXPECT_FALSE(designer->close()) << "Cancel keeps the designer open";
    m_messages.answer(Button::No);
    EXPECT_TRUE(designer->close());
    // The one-argument read is used, which reads the file back as a file card.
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
    // New variables are numbered in order: @Variable1, then @Variable2.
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
    // Spaces around a typed name are trimmed before it is taken.
    table->item(first, 0)->setText(QStringLiteral(" @Department "));
    table->item(first, 1)->setText(QStringLiteral("Sales"));
    EXPECT_EQ(table->item(first, 0)->text(), QStringLiteral("@Department"));

    // The Delete key removes the highlighted variable, not the page's selected object.
    designer->window()->show();
    // The variables table gets the focus, so the Delete key goes to it; the page still has its one
    // text object afterwards.
    table->setFocus();
    table->setCurrentCell(second, 0);
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(designer->layout().objects.size(), 1u);
    const std::vector<std::pair<QString, QString>> expected{
        {QStringLiteral("@Department"), QStringLiteral("Sales")}};
    // Variables are kept as name and value pairs in the layout, in table order.
    EXPECT_EQ(designer->layout().userVariables, expected);
    EXPECT_TRUE(designer->isModified());

    ASSERT_TRUE(designer->save());
    const ReportLayout saved = designer->layout();
    ASSERT_TRUE(designer->close());
    test::drainEvents();
    // Written to the file as one line of the form UserVariable.@Name=Value.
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
    // No fields are defined; print and printEnd alone put "Sales" in place of {@Department}.
    ASSERT_EQ(codeOf(job.print()), 0);
    ASSERT_EQ(codeOf(job.printEnd()), 0);
    EXPECT_TRUE(test::pdfText(pdf).contains(QStringLiteral("Shown by Sales")));
}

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
    // The whole page is in view, so every click point below, in millimetres, lies on the viewport.
    press(designer, "ZoomFitPage");
    test::drainEvents();
    place(designer, "NewText", {20, 20});
    designer->properties()->textEdit()->setPlainText(QStringLiteral("Heading text"));
    // Row 1 of the names list is current when the field tool is used, so the new field takes that
    // name.
    designer->names()->setCurrentRow(1);
    place(designer, "NewField", {20, 32});
    place(designer, "NewTable", {20, 45});
    // After a placement the new object is the selected one, which gives its index.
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
    // Eight objects at eight separate click points, none lying on another.
    ASSERT_EQ(objects.size(), 8u);
    for (size_t a = 0; a < objects.size(); ++a)
        for (size_t b = a + 1; b < objects.size(); ++b)
            EXPECT_FALSE(objects[a].rect.intersects(objects[b].rect)) << a << " lies on " << b;

    // Two columns typed, the width left as the designer gave it: said before anything is written,
    // with the table selected, in the user's language.
    Translator::instance().addTable();
    // Saving refuses the table with two columns and one width: the message comes in German while
    // the table is added, nothing is written and the table is selected for the user.
    EXPECT_FALSE(designer->save());
    Translator::instance().clear();
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts()[0].contains(
        QStringLiteral("Die Tabelle hat 2 Spalten, aber Spaltenbreiten für 1")))
        << m_messages.texts()[0].toStdString();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(designer->selected(), table);
    m_messages.clear();
    // check() names the same fault, now in English, and returns false.
    EXPECT_FALSE(designer->check());
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(
        m_messages.texts()[0].contains(QStringLiteral("The table has 2 columns, but column widths for 1")));
    // The bar separates widths and the comma is taken as a decimal point: "40|100,5" gives 40 and
    // 100.5.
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

    // Prints two records to the given target and returns the output path; each value is defined as
    // a field and as a variable, and Resolution sets 100 dots per inch for the picture target.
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

    // HTML shows text in paragraphs, the table header and rows as cells, the picture as an img,
    // the line as hr and the rectangle as a border.
    const QString html = QString::fromUtf8(test::readFile(print(Target::Html, QStringLiteral("all.html"))));
    for (const char *shown : {"<p>Heading text</p>", "<p>Title 1</p>", "<th>Number</th><th>Title</th>",
                              "<td>Row 2</td><td>Title 2</td>", "<img src=", "<i>Html words</i>", "<hr>",
                              "border:0.3mm solid", "<p>Team Crew</p>"})
        EXPECT_TRUE(html.contains(QLatin1String(shown))) << shown << "\n" << html.toStdString();

    // RTF shows bold header text, table cells, the picture as a JPEG and the line and box as cell
    // borders.
    const QByteArray rtf = test::readFile(print(Target::Rtf, QStringLiteral("all.rtf")));
    for (const char *shown : {"Heading text", "Title 1", "\\b Number\\b0", " Row 2\\cell", "Html words",
                              "jpegblip", "\\brdrb\\brdrs", "\\clbrdrt\\brdrs", "Team Crew"})
        EXPECT_TRUE(rtf.contains(shown)) << shown;

    // On the page's picture: the picture in red, the line and the rectangle's edges in black.
    const QImage page(print(Target::Bmp, QStringLiteral("all.bmp")));
    ASSERT_FALSE(page.isNull());
    // 100 dots per inch is about 3.94 dots per mm; a point at 20 mm lands near pixel 79 after
    // toPoint rounds it.
    const double dots = 100 / 25.4;
    auto at = [&](QPointF mm) { return page.pixelColor((mm * dots).toPoint()); };
    const LayoutObject &shownPicture = saved.objects[size_t(picture)];
    // The picture's centre must be strongly red with little green.
    EXPECT_GT(at(shownPicture.rect.center()).red(), 200);
    EXPECT_LT(at(shownPicture.rect.center()).green(), 60);
    // Samples points evenly between two ends and calls the stretch dark when at most one point
    // misses.
    auto darkAlong = [&](QPointF from, QPointF to) {
        int dark = 0;
        // One step per millimetre of width, less 2 so the ends are left out; a 40 mm edge gives 38
        // points spaced 40/39 mm apart and needs 37 of them dark.
        const int steps = int(to.x() - from.x()) - 2;
        for (int i = 1; i <= steps; ++i) {
            const QPointF p = from + (to - from) * (double(i) / (steps + 1));
            bool found = false;
            // Each point looks up to half a millimetre above and below, so a thin line a pixel off
            // still counts.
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
    // The centre of the rectangle stays light, because only its edges are drawn.
    EXPECT_GT(at(boxRect.center()).lightness(), 200) << "a rectangle is not filled";
}

TEST_F(ReportDesignerTest, NamesThatNoFieldHasAreNamedWhenTheLayoutIsSavedOrChecked)
{
    const QString file = m_dir.file(QStringLiteral("names.rpt"));
    QPointer<ReportDesigner> designer = openDesigner(file, ProjectType::FileCard);
    ASSERT_TRUE(designer);
    designer->addObject(ObjectKind::Text, QStringLiteral("{Issues.Title} {Issues.Titel} {LL.Page}"));
    designer->addObject(ObjectKind::Text, QStringLiteral("{issues.id} {Nothing} {Issues.Titel}"));
    // Each unknown name is listed once, in the order first met; {LL.Page} and the lower-case
    // {issues.id} are not listed.
    EXPECT_EQ(designer->unknownNames(), (QStringList{"Issues.Titel", "Nothing"}));
    // A second table is a named one, which prints the main table's rows: nothing to say of it.
    designer->addObject(ObjectKind::Table);
    designer->addObject(ObjectKind::Table);
    // Unknown names do not stop saving; they print empty and the user is told in one message.
    ASSERT_TRUE(designer->save()) << "the layout is whole; the names print empty";
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts()[0].contains(QStringLiteral("{Issues.Titel}, {Nothing}")))
        << m_messages.texts()[0].toStdString();
    // The second, named table gives no message of its own.
    EXPECT_FALSE(m_messages.texts()[0].contains(QStringLiteral("table")))
        << m_messages.texts()[0].toStdString();
    m_messages.clear();
    // check() reports the same names but returns false.
    EXPECT_FALSE(designer->check());
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts()[0].contains(QStringLiteral("{Issues.Titel}, {Nothing}")));
}

TEST_F(ReportDesignerTest, ObjectsATurnOfThePageLeavesOffItAreNamedOnSavingAndChecking)
{
    const QString file = m_dir.file(QStringLiteral("turned.rpt"));
    // Landscape A4 is 297 mm wide: Left spans 20 to 120, Wide 150 to 250 and Right 220 to 270.
    test::writeFile(file, "[List description]\nPage=A4,Landscape\n"
                          "[Object:Left]\nKind=Text\nRect=20,20,100,10\nText=Left\n"
                          "[Object:Wide]\nKind=Text\nRect=150,20,100,10\nText=Wide\n"
                          "[Object:Right]\nKind=Text\nRect=220,20,50,10\nText=Right\n");
    QPointer<ReportDesigner> designer = openDesigner(file, ProjectType::List);
    ASSERT_TRUE(designer);
    // In landscape every object lies on the page, so check passes.
    EXPECT_TRUE(designer->check()) << m_messages.texts().join('\n').toStdString();
    m_messages.clear();
    // Portrait is 210 mm wide: Left stays inside, Wide crosses the edge and Right starts beyond
    // it.
    designer->properties()->findChild<QCheckBox *>(QStringLiteral("Landscape"))->setChecked(false);
    test::drainEvents();
    Translator::instance().addTable();
    const bool saved = designer->save();
    Translator::instance().clear();
    // The save goes through and the file keeps the objects; the user is only warned.
    ASSERT_TRUE(saved) << "the file keeps them; the user is told";
    // The file is written in portrait.
    EXPECT_FALSE(LayoutFile::read(file, ProjectType::List).value().page.landscape);
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(m_messages.texts()[0].toStdString(), "Das Objekt Wide liegt teilweise außerhalb der Seite.\n"
                                                   "Das Objekt Right liegt außerhalb der Seite.");
    m_messages.clear();
    // check() names the same two objects in English and returns false.
    EXPECT_FALSE(designer->check());
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(m_messages.texts()[0].toStdString(), "The object Wide lies partly outside the page.\n"
                                                   "The object Right lies outside the page.");
}
} // namespace
} // namespace tarvo::report::ui
