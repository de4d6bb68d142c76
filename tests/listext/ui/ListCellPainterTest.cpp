#include "listext/ui/ListCellPainter.h"

#include "listext/MemoryRowSource.h"
#include "listext/ui/BrowseListModel.h"
#include "listext/ui/XploreClass.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <iterator>

using namespace tarvo::listext;
using namespace tarvo::listext::ui;

namespace {

const QStringList Fields{QStringLiteral("BUG:ID"), QStringLiteral("BUG:Category"),
                         QStringLiteral("BUG:Status"), QStringLiteral("BUG:Description"),
                         QStringLiteral("BUG:Version")};

ColumnDefinitions paintedColumns()
{
    ColumnDefinitions out;
    auto add = [&](const char *field, const char *header, const char *picture, int width, char justification,
                   bool icon) {
        ColumnDefinition d =
            ColumnDefinition::of(QLatin1String(field), QLatin1String(header), QLatin1String(picture), width);
        d.justification = QLatin1Char(justification);
        d.icon = icon;
        out.push_back(d);
    };
    add("TagField", "", "@s1", 16, 'L', true);
    add("BUG:Category", "Cat", "@n3", 24, 'R', true);
    add("BUG:ID", "ID", "@n_7", 50, 'R', false);
    add("BUG:Status", "Status", "@s20", 70, 'L', false);
    add("BUG:Description", "Description", "@s250", 150, 'L', false);
    add("BUG:Version", "Version", "@s20", 60, 'C', false);
    return out;
}

QIcon square(const QColor &colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(colour);
    painter.drawEllipse(1, 1, 13, 13);
    return QIcon(pixmap);
}

std::vector<QVariantList> paintedRows()
{
    const char *descriptions[] = {
        "Printer fails",
        "The report of the open issues prints every page twice when the printer is shared",
        "Drucker fällt aus, wenn die Übersicht größer als eine Seite ist",
        "Ошибка печати",
        "",
        "A  text with   spaces",
        // Scripts whose letters join or stack: drawn as the text layout shapes them.
        "\u0646\u0635 \u0639\u0631\u0628\u064a \u0645\u062a\u0635\u0644",
        "Caf\u0065\u0301 \u0928\u092e\u0938\u094d\u0924\u0947",
    };
    std::vector<QVariantList> rows;
    for (int id = 1; id <= 40; ++id)
        rows.push_back(
            {id * 7919 % 100000, id % 4, id % 3 ? QStringLiteral("Open") : QStringLiteral("Reopened"),
             QString::fromUtf8(descriptions[id % std::size(descriptions)]), QStringLiteral("2.%1").arg(id)});
    return rows;
}

// A list as the windows build it (the extension bound to a table view), painted once by the
// style's own item delegate and once by the list's painter.
class PaintedList {
  public:
    PaintedList()
    {
        view.resize(420, 330);
        xplore.model()->setPageSize(100);
        EXPECT_TRUE(xplore.model()->reload().ok());
    }

    void decorate()
    {
        BrowseListModel &model = *xplore.model();
        model.setRowDecorator([&model, this](const SourceRow &row) {
            RowLook look;
            const int id = model.fieldValue(row, QStringLiteral("BUG:ID")).toInt();
            const int category = model.fieldValue(row, QStringLiteral("BUG:Category")).toInt();
            look.values[QStringLiteral("TagField")] = id % 2 ? QStringLiteral("*") : QString();
            if (id % 2)
                look.icons[QStringLiteral("TagField")] = m_tag;
            if (category)
                look.icons[QStringLiteral("BUG:Category")] = m_categories[category % 3];
            if (category == 1)
                look.colors = {0x0000C0, 0xC0FFFF, 0xFFFFFF, 0x0000C0};
            look.bold = category == 2;
            return look;
        });
        model.redecorate();
    }

    // The list as painted into a pixmap (as grab() paints it), or into an image, as into a window's
    // backing store.
    QImage paint(bool intoImage)
    {
        if (!intoImage)
            return view.grab().toImage();
        QImage image(view.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        view.render(&image);
        return image;
    }

    // The style's delegate in the table's own grid paints `theirs`, then the list's painter is back.
    QImage paintByStyle(bool intoImage)
    {
        auto *style = new QStyledItemDelegate(&view);
        QAbstractItemDelegate *painter = view.itemDelegate();
        view.setItemDelegate(style);
        view.setShowGrid(true);
        const QImage theirs = paint(intoImage);
        view.setShowGrid(false);
        view.setItemDelegate(painter);
        delete style;
        return theirs;
    }

    // Both images with the list's first rows shown; what differs is left to the test.
    std::pair<QImage, QImage> paintBoth(bool intoImage = false)
    {
        view.show();
        const QImage ours = paint(intoImage);
        return {ours, paintByStyle(intoImage)};
    }

    MemoryRowSource source{Fields, paintedRows()};
    QTableView view;
    XploreClass xplore{&view, source, paintedColumns(), 0x0E1FFEF7};

  private:
    QIcon m_tag = square(Qt::darkGreen);
    QIcon m_categories[3] = {square(Qt::red), square(Qt::blue), square(Qt::darkYellow)};
};

struct PaintCase {
    const char *name;
    std::function<void(PaintedList &)> prepare;
};

class ListCellPainterLooks : public ::testing::TestWithParam<PaintCase> {};

// The pixels that differ between two images of the same size, and the first of them; saved for a
// look when any differ.
int differing(const QImage &ours, const QImage &theirs, const QString &name, QPoint *first)
{
    int n = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x)
            if (ours.pixel(x, y) != theirs.pixel(x, y) && n++ == 0)
                *first = QPoint(x, y);
    if (n > 0 || qEnvironmentVariableIsSet("TARVO_KEEP_PAINTED")) {
        const QString base = QStringLiteral("/tmp/ListCellPainter-%1").arg(name);
        ours.save(base + QStringLiteral("-ours.png"));
        theirs.save(base + QStringLiteral("-style.png"));
    }
    return n;
}

// The list looks the same as the style's delegate paints it: texts, their alignment and ellipsis,
// colours, bold rows, icons, selection and the disabled look, pixel for pixel, into a pixmap and into
// an image, there also when painted a second time.
TEST_P(ListCellPainterLooks, AsTheStylePaintsIt)
{
    PaintedList list;
    ASSERT_TRUE(qobject_cast<ListCellPainter *>(list.view.itemDelegate()));
    GetParam().prepare(list);
    const QString name = QLatin1String(GetParam().name);
    const auto [ours, theirs] = list.paintBoth();
    ASSERT_EQ(ours.size(), theirs.size());
    QPoint first(-1, -1);
    EXPECT_EQ(differing(ours, theirs, name, &first), 0) << "first at " << first.x() << "," << first.y();

    const auto [inImage, theirsInImage] = list.paintBoth(true);
    EXPECT_EQ(differing(inImage, theirsInImage, name + QStringLiteral("-image"), &first), 0)
        << "first at " << first.x() << "," << first.y();
    const QImage again = list.paint(true);
    EXPECT_EQ(differing(again, theirsInImage, name + QStringLiteral("-again"), &first), 0)
        << "first at " << first.x() << "," << first.y();
}

const PaintCase PaintCases[] = {
    {"plain", [](PaintedList &) {}},
    {"decorated", [](PaintedList &l) { l.decorate(); }},
    {"selected",
     [](PaintedList &l) {
         l.decorate();
         l.view.selectRow(1);
         l.view.selectRow(2);
     }},
    {"current",
     [](PaintedList &l) {
         // The focus frame on the current cell, in an active window.
         l.decorate();
         l.view.show();
         l.view.activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(&l.view));
         l.view.setFocus();
         l.view.setCurrentIndex(l.xplore.model()->index(3, 3));
         ASSERT_TRUE(l.view.hasFocus());
     }},
    {"columnColours",
     [](PaintedList &l) {
         l.decorate();
         l.xplore.model()->setColumnColors(QStringLiteral("BUG:Status"), 0x008000, 0xF0F0F0, -1, -1);
     }},
    {"narrow",
     [](PaintedList &l) {
         QHeaderView *header = l.view.horizontalHeader();
         header->resizeSection(2, 22);
         header->resizeSection(3, 30);
         header->resizeSection(4, 60);
     }},
    {"tight",
     [](PaintedList &l) {
         l.decorate();
         QHeaderView *header = l.view.horizontalHeader();
         const int widths[] = {9, 13, 37, 19, 97, 41};
         for (int c = 0; c < 6; ++c)
             header->resizeSection(c, widths[c]);
     }},
    {"notElided",
     [](PaintedList &l) {
         l.view.setTextElideMode(Qt::ElideNone);
         l.view.horizontalHeader()->resizeSection(4, 60);
     }},
    {"styledFont",
     [](PaintedList &l) {
         l.decorate();
         QFont font = l.view.font();
         font.setItalic(true);
         font.setUnderline(true);
         l.xplore.setListFont(font);
     }},
    {"largeFont",
     [](PaintedList &l) {
         l.decorate();
         QFont font = l.view.font();
         font.setPointSize(15);
         l.xplore.setListFont(font);
         l.view.verticalHeader()->setDefaultSectionSize(XploreClass::rowHeightFor(font));
     }},
    {"short",
     [](PaintedList &l) {
         l.decorate();
         auto rows = paintedRows();
         rows.resize(3);
         l.source.setRows(rows);
         ASSERT_TRUE(l.xplore.model()->reload().ok());
     }},
    {"disabled",
     [](PaintedList &l) {
         l.decorate();
         l.view.selectRow(0);
         l.view.setEnabled(false);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, ListCellPainterLooks, ::testing::ValuesIn(PaintCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// A list painted again and again into an image while its rows, selection, colours and columns
// change: no cell shows anything of what it showed before.
TEST(ListCellPainter, PaintedAgainAfterChanges)
{
    PaintedList list;
    list.decorate();
    list.view.show();
    QHeaderView *header = list.view.horizontalHeader();
    const std::pair<const char *, std::function<void()>> steps[] = {
        {"first", [] {}},
        {"again", [] {}},
        {"selected", [&] { list.view.selectRow(2); }},
        {"selectionMoved", [&] { list.view.selectRow(5); }},
        {"colours",
         [&] {
             list.xplore.model()->setColumnColors(QStringLiteral("BUG:Status"), 0x008000, 0xF0F0F0, -1, -1);
         }},
        {"scrolled",
         [&] { list.view.scrollTo(list.xplore.model()->index(20, 0), QAbstractItemView::PositionAtTop); }},
        {"back", [&] { list.view.scrollToTop(); }},
        {"narrower", [&] { header->resizeSection(4, 90); }},
        {"inactive",
         [&] {
             list.view.clearSelection();
             list.view.setEnabled(false);
         }},
    };
    for (const auto &[name, step] : steps) {
        step();
        const QImage ours = list.paint(true);
        const QImage theirs = list.paintByStyle(true);
        QPoint first(-1, -1);
        EXPECT_EQ(differing(ours, theirs, QStringLiteral("changed-%1").arg(QLatin1String(name)), &first), 0)
            << name << ": first at " << first.x() << "," << first.y();
    }
}

// Texts cut at every width of their column end where the style's ellipsis ends them, at either
// alignment.
TEST(ListCellPainter, ElidedAtEveryWidth)
{
    PaintedList list;
    list.view.show();
    QHeaderView *header = list.view.horizontalHeader();
    int failures = 0;
    for (int width = 4; width <= 160 && failures < 3; width += 3) {
        header->resizeSection(4, width);
        header->resizeSection(2, width / 4 + 4);
        const auto [ours, theirs] = list.paintBoth(true);
        QPoint first(-1, -1);
        const int n = differing(ours, theirs, QStringLiteral("width-%1").arg(width), &first);
        failures += n > 0;
        EXPECT_EQ(n, 0) << "width " << width << ": first at " << first.x() << "," << first.y();
    }
}

} // namespace
