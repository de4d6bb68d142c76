/*
 * Tests how graph bars and their labels are coloured, and how the graph window is titled, placed
 * and copied. The text-contrast helpers are checked against every bar colour the options name and
 * against a fixed ratio scale. A fixture builds one graph window from a scratch ini file and an
 * in-memory row source and inspects its chart pixels, its title and the clipboard. A last test
 * checks the window's default place on the primary screen.
 */
#include "listext/ui/GraphWindow.h"

#include "listext/ColourNames.h"
#include "listext/MemoryRowSource.h"
#include "listext/ui/ColourValue.h"
#include "listext/ui/TextContrast.h"
#include "platform/runtime/IniFile.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::listext;
using namespace tarvo::listext::ui;

namespace {

// The labels on the bars stay readable in every colour the graph options offer, whatever the
// user's font colour.
class BarColours : public testing::TestWithParam<const char *> {};

TEST_P(BarColours, LabelsStandOutFromTheBar)
{
    // The name resolves to a stored colour value first, and a name without one fails the test
    // before any colour is drawn.
    const std::optional<int> value = ColourNames::value(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(value);
    const QColor bar = colourOf(*value);
    // Each of four font colours is tried, so a bar passes only if the chosen text colour reaches a
    // ratio of 4.5 against it for all of them.
    for (const QColor font : {QColor(Qt::black), QColor(Qt::white), QColor(Qt::darkBlue), QColor(Qt::gray)})
        EXPECT_GE(contrastRatio(bar, readableTextColour(bar, font)), 4.5) << font.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Options, BarColours,
                         testing::Values("Maroon", "Olive", "Navy", "Silver", "Purple", "Green", "Teal",
                                         "Gray", "Black", "Red", "Blue", "Yellow", "White"));

TEST(TextContrast, KeepsTheUsersColourWhereItIsReadable)
{
    EXPECT_EQ(readableTextColour(Qt::white, Qt::darkBlue), QColor(Qt::darkBlue));
    // On a navy bar a black font is not kept and white is chosen instead; on white, dark blue is
    // kept as given.
    EXPECT_EQ(readableTextColour(QColor(0, 0, 128), Qt::black), QColor(Qt::white));
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
}

// A graph of two values over navy bars in the default black font.
class NavyGraph : public testing::Test {
  protected:
    void SetUp() override
    {
        auto ini = std::make_unique<IniFile>(m_dir.file(QStringLiteral("User.ini")));
        // The keys are padded to two digits, so i = 1 writes "Col01" and i = 8 writes "Col08", and
        // every one of them is set to navy.
        for (int i = 1; i <= 8; ++i)
            ASSERT_TRUE(ini->setValue(QStringLiteral("XplorePreferences"),
                                      QStringLiteral("Col%1").arg(i, 2, 10, QLatin1Char('0')),
                                      QStringLiteral("Navy")));
        // Two rows share one status and one row has another, so counting gives a bar of 2 and a
        // bar of 1.
        MemoryRowSource source({QStringLiteral("F")}, {{QStringLiteral("Waiting for customer")},
                                                       {QStringLiteral("Waiting for customer")},
                                                       {QStringLiteral("Closed")}});
        auto rows =
            tableRows(source, {{QStringLiteral("F"), QStringLiteral("Status"), QStringLiteral("@s30")}});
        auto data = GraphData::count(*rows, 0, ColumnKind::Text, QStringLiteral("Status"));
        ASSERT_TRUE(data.ok());
        m_window = std::make_unique<GraphWindow>(std::move(*data), QStringLiteral("Status"), QString(),
                                                 std::move(ini));
        // Closing the window must not delete it, because m_window still owns it and deletes it at
        // the end of the test.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->resize(900, 600);
    }

    tarvo::test::TempDir m_dir;
    // Collects the messages the window shows, so a test can compare their texts.
    tarvo::test::ScriptedMessages m_messages;
    std::unique_ptr<GraphWindow> m_window;
};

TEST_F(NavyGraph, TheValueOnTheTallBarIsWrittenInALightColour)
{
    m_window->show();
    QWidget *chart = m_window->findChild<QWidget *>(QStringLiteral("Chart"));
    ASSERT_NE(chart, nullptr);
    const QImage image = chart->grab().toImage();
    const GraphBarLayout l = graphBarLayout(chart->width(), 2);
    // The box starts 32 pixels from the top and reaches down to the bar's base, which is 50 pixels
    // above the chart's bottom edge.
    const int base = chart->height() - 50;
    // The tall bar of "Waiting for customer" is the second; its label runs up from its base.
    const QRect bar(l.firstX + l.barWidth + l.gap, 30 + 2, l.barWidth, base - 30);
    int light = 0;
    // The right and bottom edges are left out, so only pixels inside the bar are counted.
    for (int y = bar.top(); y < bar.bottom(); ++y)
        for (int x = bar.left(); x < bar.right(); ++x)
            if (QColor(image.pixel(x, y)).lightness() > 160)
                ++light;
    // A light pixel has a lightness above 160, and more than 50 of them must fall inside the navy
    // bar.
    EXPECT_GT(light, 50) << "the label on the navy bar is not drawn in a light colour";
}

TEST_F(NavyGraph, OpensWithItsOwnTitleAndOutputSaysWhereThePictureWent)
{
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Graph on Status"));
    m_window->show();
    QGuiApplication::clipboard()->clear();
    m_window->copyToClipboard();
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
    EXPECT_EQ(m_messages.texts(),
              QStringList{QStringLiteral("The picture of the graph is on the clipboard.")});
}

TEST(GraphWindowPlace, MostOfTheScreenCentredOnIt)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    // The window should cover at least 800 by 560 pixels, or all of the available area when the
    // screen is smaller, and sit centred within 2 pixels.
    const QRect placed = GraphWindow::normalGeometry(screen);
    EXPECT_TRUE(available.contains(placed));
    EXPECT_GE(placed.width(), std::min(800, available.width()));
    EXPECT_GE(placed.height(), std::min(560, available.height()));
    EXPECT_LE((placed.center() - available.center()).manhattanLength(), 2);
}

} // namespace
