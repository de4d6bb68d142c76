#include "ReportDesignerFixture.h"

namespace tarvo::report::ui {
namespace {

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
