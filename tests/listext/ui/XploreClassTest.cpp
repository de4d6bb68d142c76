/*
 * Tests of XploreClass, the list controller over a QTableView, run against a MemoryRowSource of
 * 250 generated issue rows paged 50 at a time. Each test starts from a list that has already been
 * reloaded once, with its popup built, a ModelCheck watching the model and its layout store
 * pointed at a User.ini in a temporary config home. The tests drive the list through header
 * clicks, cell preparation followed by takeEvent, and the properties, colour and graph-option
 * windows. They then check the model, the row source's filter, saved layouts and exported or
 * printed output. ScriptedMessages collects any messages and beeps the code raises, so tests can
 * assert on them without dialogs appearing.
 */
#include "listext/ui/XploreClass.h"

#include "listext/MemoryRowSource.h"
#include "listext/ui/BrowseListModel.h"
#include "listext/ui/ColumnColorsWindow.h"
#include "listext/ui/GraphOptionsWindow.h"
#include "listext/ui/GraphWindow.h"
#include "listext/ui/ListPrinter.h"
#include "listext/ui/ListPropertiesWindow.h"
#include "listext/ui/ListsIdle.h"
#include "listext/ui/ModelCheck.h"
#include "platform/runtime/Translator.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPdfWriter>
#include <QProcess>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarvo::listext;
using namespace tarvo::listext::ui;

namespace {

// Four columns with different abilities. ID can be sorted, graphed and totalled, and is
// right-justified. Status can be sorted and graphed. Description can do neither, so clicking its
// header does not sort and its graph item is disabled. Note is not shown, so the model has three
// columns, but its field can still be added back from the properties window.
ColumnDefinitions xploreColumns()
{
    ColumnDefinition id;
    id.field = QStringLiteral("BUG:ID");
    id.header = id.description = QStringLiteral("ID");
    id.picture = QStringLiteral("@n_7");
    id.width = 40;
    id.justification = QLatin1Char('R');
    id.sortable = id.graph = id.total = true;
    ColumnDefinition status;
    status.field = QStringLiteral("BUG:Status");
    status.header = status.description = QStringLiteral("Status");
    status.picture = QStringLiteral("@s20");
    status.width = 80;
    status.sortable = status.graph = true;
    ColumnDefinition desc;
    desc.field = QStringLiteral("BUG:Description");
    desc.header = desc.description = QStringLiteral("Description");
    desc.picture = QStringLiteral("@s250");
    desc.width = 200;
    ColumnDefinition hidden;
    hidden.field = QStringLiteral("BUG:Note");
    hidden.header = hidden.description = QStringLiteral("Note");
    hidden.picture = QStringLiteral("@s20");
    hidden.shown = false;
    return {id, status, desc, hidden};
}

// Row i holds i, statuses[i % 3], "Issue i" and an empty note. For example, IDs 1, 2 and 3 get
// "closed", "<>odd*" and "open", so model row 1 (ID 2) carries the status made of characters a
// filter or HTML page must keep literal.
std::vector<QVariantList> issueRows(int n)
{
    std::vector<QVariantList> rows;
    const QStringList statuses{QStringLiteral("open"), QStringLiteral("closed"), QStringLiteral("<>odd*")};
    for (int i = 1; i <= n; ++i)
        rows.push_back({i, statuses.at(i % 3), QStringLiteral("Issue %1").arg(i), QString()});
    return rows;
}

class XploreClassTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Pointing the config home at the temporary directory means anything stored there is
        // written under the test's own folder.
        dir.useAsConfigHome();
        source.setRows(issueRows(250));
        view.resize(600, 300);
        view.setWindowTitle(QStringLiteral("Issues"));
        xplore = std::make_unique<XploreClass>(&view, source, xploreColumns(), 0x2E1FFEF7);
        // Each restoring test uses the same section and key, so it reads back exactly what the
        // list before it saved.
        xplore->setLayoutStore(ini, QStringLiteral("BrowseBugs"), QStringLiteral("?Browse:1"));
        // Set before the reload, so the first read holds 50 of the 250 rows.
        xplore->model()->setPageSize(50);
        xplore->buildPopup();
        // Attached before the reload so that the reload's model signals are checked too.
        check = std::make_unique<tarvo::listext::test::ModelCheck>(xplore->model());
        ASSERT_TRUE(xplore->model()->reload().ok());
    }

    tarvo::test::TempDir dir;
    tarvo::test::ScriptedMessages messages;
    // Members are built in declaration order, so dir exists before ini asks it for a path. Because
    // they are destroyed in reverse order, check and xplore go before view and source.
    tarvo::IniFile ini{dir.file(QStringLiteral("User.ini"))};
    MemoryRowSource source{{QStringLiteral("BUG:ID"), QStringLiteral("BUG:Status"),
                            QStringLiteral("BUG:Description"), QStringLiteral("BUG:Note")}};
    QTableView view;
    std::unique_ptr<XploreClass> xplore;
    std::unique_ptr<tarvo::listext::test::ModelCheck> check;
};

TEST_F(XploreClassTest, PagesRowsAsTheListScrolls)
{
    BrowseListModel *model = xplore->model();
    const int pagesBefore = source.pagesRead();
    ASSERT_TRUE(model->reload().ok());
    EXPECT_EQ(model->rowCount(), 250);
    EXPECT_EQ(model->heldCount(), 50);
    EXPECT_EQ(model->columnCount(), 3); // the hidden column is not shown
    // The reload reads just the first page.
    EXPECT_EQ(source.pagesRead() - pagesBefore, 1);
    // Reading on holds the pages next to the ones held, a page at a time.
    EXPECT_EQ(tarvo::test::shownData(*model, 120, 2).toString(), QStringLiteral("Issue 121"));
    // Row 120 lies on the third page (rows 100–149); pages are read one at a time next to the ones
    // held, so rows 50–99 and then 100–149 are read, two reads on top of the first.
    EXPECT_EQ(source.pagesRead() - pagesBefore, 3);
    EXPECT_EQ(tarvo::test::shownData(*model, 0, 2).toString(), QStringLiteral("Issue 1"));
}

TEST_F(XploreClassTest, HeaderClicksSortNumbersAsNumbersAndCarryTokens)
{
    BrowseListModel *model = xplore->model();
    // The first click sorts ascending and puts ">" before the caption; the second click reverses
    // it to "<", which puts ID 250 first.
    xplore->headerClicked(0);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral(">ID"));
    xplore->headerClicked(0);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("<ID"));
    EXPECT_EQ(model->rawValue(0, QStringLiteral("BUG:ID")).toInt(), 250);
    EXPECT_EQ(model->rawValue(1, QStringLiteral("BUG:ID")).toInt(), 249);

    xplore->headerClicked(2); // not sortable: nothing, and no message without the flag
    EXPECT_TRUE(messages.texts().isEmpty());
    // Only with this flag does clicking a header that cannot sort report the column's header and
    // field.
    xplore->setReorderMessage(true);
    xplore->headerClicked(2);
    EXPECT_EQ(messages.texts().value(0),
              QStringLiteral("Data cannot be ordered on column: Description(BUG:Description)"));
}

TEST_F(XploreClassTest, CellFiltersCompareTheValueLiterally)
{
    BrowseListModel *model = xplore->model();
    // Row 1 holds ID 2, and 2 % 3 picks "<>odd*".
    const int row = 1; // status "<>odd*" (2 % 3)
    ASSERT_EQ(model->rawValue(row, QStringLiteral("BUG:Status")).toString(), QStringLiteral("<>odd*"));
    xplore->prepareCell(model->index(row, 1));
    EXPECT_EQ(xplore->popupItem(QStringLiteral("ADDF1"))->text(), QStringLiteral("Status = <>odd*"));
    EXPECT_TRUE(xplore->popupItem(QStringLiteral("ADDF1"))->isEnabled());
    QString applied;
    QObject::connect(xplore.get(), &XploreClass::filterApplied, [&](const QString &e) { applied = e; });
    xplore->takeEvent(XploreEvent::FilterEqual);
    // Both sides are upper-cased so the comparison ignores case, and the value is quoted, so <, >
    // and * stay literal characters rather than operators or wildcards.
    EXPECT_EQ(source.filter(), QStringLiteral("(UPPER(BUG:STATUS) = '<>ODD*')"));
    EXPECT_EQ(applied, source.filter());

    xplore->prepareCell(model->index(0, 0));
    xplore->takeEvent(XploreEvent::FilterGreater);
    // The new filter goes in front of the existing one and is joined to it with AND. A number is
    // compared unquoted and is not upper-cased.
    EXPECT_EQ(source.filter(), QStringLiteral("(BUG:ID > 1) AND (UPPER(BUG:STATUS) = '<>ODD*')"));
    xplore->takeEvent(XploreEvent::VoidFilters);
    EXPECT_EQ(source.filter(), QString());
}

// The popup waits for the right button's release, so that a drag with it can start first; a
// popup asked for from the keyboard shows at once.
TEST_F(XploreClassTest, PopupShowsOnTheRightButtonsRelease)
{
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QWidget *viewport = view.viewport();
    const QPoint cell = view.visualRect(xplore->model()->index(2, 1)).center();
    QTest::mousePress(viewport, Qt::RightButton, {}, cell);
    // The desktop asks for the popup as the button goes down.
    QContextMenuEvent onPress(QContextMenuEvent::Mouse, cell, viewport->mapToGlobal(cell));
    QCoreApplication::sendEvent(viewport, &onPress);
    QCoreApplication::processEvents();
    EXPECT_FALSE(xplore->popup()->isVisible());
    QTest::mouseRelease(viewport, Qt::RightButton, {}, cell);
    QCoreApplication::processEvents();
    EXPECT_TRUE(xplore->popup()->isVisible());
    // The popup's filter item names the cell under the pointer: row 2 is ID 3, whose status is
    // "open".
    EXPECT_EQ(xplore->popupItem(QStringLiteral("ADDF1"))->text(), QStringLiteral("Status = open"));
    xplore->popup()->hide();

    QContextMenuEvent key(QContextMenuEvent::Keyboard, cell, viewport->mapToGlobal(cell));
    // A keyboard request shows the popup at once, without waiting for events.
    QCoreApplication::sendEvent(viewport, &key);
    EXPECT_TRUE(xplore->popup()->isVisible());
    xplore->popup()->hide();
}

// Every cell's text is drawn without shaping where its script does not need it (most of what a
// list's repaint cost), in the design's font and in one the user chose.
TEST_F(XploreClassTest, CellTextsAreNotShapedInAnyFont)
{
    EXPECT_TRUE(view.font().styleStrategy() & QFont::PreferNoShaping);
    ListAppearance chosen = xplore->appearance();
    chosen.fontName = QStringLiteral("Serif");
    chosen.fontSize = 14;
    xplore->applyAppearance(chosen);
    EXPECT_EQ(view.font().pointSize(), 14);
    EXPECT_TRUE(view.font().styleStrategy() & QFont::PreferNoShaping);
    xplore->setListFont(QFont(QStringLiteral("Monospace"), 10));
    EXPECT_TRUE(view.font().styleStrategy() & QFont::PreferNoShaping);
}

TEST_F(XploreClassTest, LayoutAndSortComeBackByFieldName)
{
    QHeaderView *h = view.horizontalHeader();
    // Sections are moved and resized by logical index: Description moves to the front, and logical
    // section 0, still ID, gets width 123.
    h->moveSection(2, 0); // Description first
    h->resizeSection(0, 123);
    xplore->headerClicked(1); // sort by Status
    xplore->setColumnHeader(QStringLiteral("BUG:ID"), QStringLiteral("Number"));
    ASSERT_TRUE(xplore->saveLayout().ok());

    QTableView again;
    MemoryRowSource other(source.fields(), issueRows(5));
    XploreClass restored(&again, other, xploreColumns(), 0x2E1FFEF7);
    restored.setLayoutStore(ini, QStringLiteral("BrowseBugs"), QStringLiteral("?Browse:1"));
    restored.restoreLayout();
    restored.restoreSort();
    // States come back in visual order and are matched by field name, even though the restored
    // list has only 5 rows.
    const ColumnStates states = restored.columnStates();
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0].field, QStringLiteral("BUG:Description"));
    EXPECT_EQ(states[1].field, QStringLiteral("BUG:ID"));
    EXPECT_EQ(states[1].width, 123);
    EXPECT_EQ(states[1].header, QStringLiteral("Number"));
    EXPECT_EQ(restored.model()->headerText(QStringLiteral("BUG:Status")), QStringLiteral(">Status"));
    EXPECT_EQ(restored.sort().columns().front().field, QStringLiteral("BUG:Status"));
}

// A column declared narrower than its caption opens wide enough to show it; the design keeps the
// declared width, so that layouts stored under it still apply, and a width the user stored wins.
TEST_F(XploreClassTest, ColumnsOpenAtLeastAsWideAsTheirCaptions)
{
    ColumnDefinitions columns = xploreColumns();
    columns[1].header = QStringLiteral("A rather long caption");
    // At width 30 the column is narrower than its caption, so the list must widen it when it
    // opens.
    columns[1].width = 30;
    QTableView fresh;
    MemoryRowSource rows(source.fields(), issueRows(5));
    XploreClass list(&fresh, rows, columns, 0x2E1FFEF7);
    list.setLayoutStore(ini, QStringLiteral("BrowseBugs"), QStringLiteral("?Browse:1"));
    QHeaderView *h = fresh.horizontalHeader();
    const int caption = h->fontMetrics().horizontalAdvance(columns[1].header);
    EXPECT_GE(h->sectionSize(1), caption);
    EXPECT_EQ(h->sectionSize(0), 40) << "wide enough already";
    ASSERT_TRUE(ListFormat::parse(list.designFormat()).ok());
    // The design format keeps the declared 30, not the widened width.
    EXPECT_EQ(ListFormat::parse(list.designFormat()).value().at(1).width, 30);

    h->resizeSection(1, 36);
    ASSERT_TRUE(list.saveLayout().ok());
    QTableView again;
    XploreClass restored(&again, rows, columns, 0x2E1FFEF7);
    restored.setLayoutStore(ini, QStringLiteral("BrowseBugs"), QStringLiteral("?Browse:1"));
    restored.restoreLayout();
    EXPECT_EQ(again.horizontalHeader()->sectionSize(1), 36);
    // Resetting discards the stored 36 and widens the column again to fit its caption.
    restored.resetLayout();
    EXPECT_GE(again.horizontalHeader()->sectionSize(1), caption);
}

// A layout stored in an English session holds the width of the English caption; the German
// session that restores it shows the longer German caption whole ("Kategorie", not "ategorie").
TEST_F(XploreClassTest, ALayoutStoredInTheOtherLanguageShowsTheCaptionWhole)
{
    ColumnDefinitions columns = xploreColumns();
    columns[1].header = QStringLiteral("Category");
    // Width 10 is narrower than either caption, so the stored width cannot hold the German one.
    columns[1].width = 10;
    MemoryRowSource rows(source.fields(), issueRows(5));
    {
        QTableView english;
        XploreClass list(&english, rows, columns, 0x2E1FFEF7);
        list.setLayoutStore(ini, QStringLiteral("BrowseBugs"), QStringLiteral("?Browse:1"));
        ASSERT_TRUE(list.saveLayout().ok());
    }
    // Loads the German translations; the matching clear at the end keeps later tests in English.
    tarvo::Translator::instance().addTable();
    QTableView german;
    XploreClass restored(&german, rows, columns, 0x2E1FFEF7);
    restored.setLayoutStore(ini, QStringLiteral("BrowseBugs"), QStringLiteral("?Browse:1"));
    restored.restoreLayout();
    QHeaderView *h = german.horizontalHeader();
    EXPECT_EQ(restored.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Kategorie"));
    EXPECT_GE(h->sectionSize(1), h->sectionSizeHint(1));
    tarvo::Translator::instance().clear();
}

// A sort's mark joins the caption of its column ("(2) >Gemeldet" in a German list): a column that
// showed its caption whole widens with it, one the user made narrower stays as narrow.
TEST_F(XploreClassTest, ASortsMarkKeepsAWholeCaptionWhole)
{
    xplore->setAllowMultiSortOrders(true);
    QHeaderView *h = view.horizontalHeader();
    // Column 0 starts exactly as wide as its caption, while column 1 starts 10 pixels narrower
    // than its caption.
    h->resizeSection(0, h->sectionSizeHint(0));
    const int narrowed = h->sectionSizeHint(1) - 10;
    h->resizeSection(1, narrowed);
    xplore->headerClicked(0);
    xplore->headerClicked(1);
    // With multiple sort orders allowed, each mark carries its place in the sort.
    EXPECT_EQ(xplore->model()->headerText(QStringLiteral("BUG:ID")), QStringLiteral("(1) >ID"));
    EXPECT_EQ(xplore->model()->headerText(QStringLiteral("BUG:Status")), QStringLiteral("(2) >Status"));
    EXPECT_GE(h->sectionSize(0), h->sectionSizeHint(0));
    EXPECT_EQ(h->sectionSize(1), narrowed);
}

TEST_F(XploreClassTest, ExportsEveryRowOfTheViewWithTheSortToken)
{
    xplore->headerClicked(0);
    const QString csv = dir.file(QStringLiteral("out.csv"));
    const QString html = dir.file(QStringLiteral("out.html"));
    xplore->setAsciiFileName(csv);
    xplore->setHtmlFileName(html);
    QStringList opened;
    // Records the paths instead of opening the files, so the test launches nothing.
    xplore->setFileOpener([&](const QString &p) {
        opened << p;
        return true;
    });
    xplore->takeEvent(XploreEvent::ExportAscii);
    xplore->takeEvent(XploreEvent::ExportHtml);
    EXPECT_EQ(opened, (QStringList{csv, html}));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A header line plus one line for each of the 250 rows, although only 50 are held; lines are
    // split on CRLF.
    ASSERT_EQ(lines.size(), 251);
    EXPECT_EQ(lines.at(0), QStringLiteral(">ID;Status;Description"));
    // After the replace, the expected line is 2;<>odd*;Issue 2, so the status is written without
    // quotes.
    EXPECT_EQ(lines.at(2), QStringLiteral("2;\"<>odd*\";Issue 2")
                               .replace(QStringLiteral("\"<>odd*\""), QStringLiteral("<>odd*")));
    QFile page(html);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // In the HTML page, < and > are escaped.
    EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains(QStringLiteral("<TD>&lt;&gt;odd*</TD>")));
}

TEST_F(XploreClassTest, GraphCountsTheWholeView)
{
    xplore->prepareCell(xplore->model()->index(0, 1));
    EXPECT_EQ(xplore->popupItem(QStringLiteral("GBR"))->text(), QStringLiteral("Graph on Status"));
    QWidget *window = xplore->graph();
    ASSERT_NE(window, nullptr);
    auto *graph = qobject_cast<GraphWindow *>(window);
    ASSERT_NE(graph, nullptr);
    // All 250 records are counted over the 3 statuses, not just the 50 rows held.
    EXPECT_EQ(graph->data().records(), 250);
    ASSERT_EQ(graph->data().categories().size(), 3u);
    EXPECT_EQ(graph->heading(), QStringLiteral("250 Categories of Field: Status"));
    graph->grab(); // draws the chart
    graph->close();

    // Description is not marked for graphs, so the graph item is disabled.
    xplore->prepareCell(xplore->model()->index(0, 2)); // a column not marked for graphs
    EXPECT_FALSE(xplore->popupItem(QStringLiteral("GBR"))->isEnabled());
}

TEST_F(XploreClassTest, APrintedListSpeaksTheUsersLanguage)
{
    tarvo::test::TempDir dir;
    const QString file = dir.file(QStringLiteral("list.pdf"));
    tarvo::Translator::instance().addTable();
    {
        QPdfWriter writer(file);
        ListPrinter all(*xplore, XploreClass::PrintMode::View);
        EXPECT_TRUE(all.render(writer).ok());
    }
    // Translations are cleared before the assertions, so a failing check cannot leave German on
    // for later tests.
    tarvo::Translator::instance().clear();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const char *word : {"Datum:", "Uhrzeit:", "250 Datensätze"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(word))) << word << "\n" << printed.toStdString();
    // The English word must not appear anywhere in the output.
    EXPECT_FALSE(printed.contains(QStringLiteral("Records")));
}

TEST_F(XploreClassTest, PrintsAllRecordsOrTheLoadedPage)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    ListPrinter all(*xplore, XploreClass::PrintMode::View);
    auto printed = all.render(writer);
    ASSERT_TRUE(printed.ok());
    // View mode prints every row of the view, not only the page that is held.
    EXPECT_EQ(printed.value(), 250);

    QBuffer second;
    second.open(QIODevice::WriteOnly);
    QPdfWriter pageWriter(&second);
    // The page is the rows the list shows.
    view.show();
    // The rows on screen, counted from the row at the top of the viewport to the row at its last
    // pixel.
    const int shown = view.rowAt(view.viewport()->height() - 1) - view.rowAt(0) + 1;
    ASSERT_GT(shown, 1);
    ListPrinter shownPage(*xplore, XploreClass::PrintMode::Page);
    EXPECT_EQ(shownPage.render(pageWriter).value(), shown);
    EXPECT_LT(shown, xplore->model()->rowCount());
    EXPECT_EQ(ListPrinter::fontSizeFor(10, 2, 500), 14);
    EXPECT_EQ(ListPrinter::fontSizeFor(1000, 20, 500), 4);
}

TEST_F(XploreClassTest, PropertiesAndColoursChangeTheListAtOnce)
{
    ListPropertiesWindow props(*xplore);
    props.visibleList()->setCurrentRow(2);
    // Row 2 of the visible list is Description, so ID and Status remain.
    props.removeSelected();
    EXPECT_EQ(xplore->model()->shownColumns(),
              (QStringList{QStringLiteral("BUG:ID"), QStringLiteral("BUG:Status")}));
    props.visibleList()->setCurrentRow(0);
    props.removeSelected();
    props.visibleList()->setCurrentRow(0);
    // Status is the only column left, so this removal is refused.
    props.removeSelected(); // the last column stays
    EXPECT_EQ(xplore->model()->shownColumns(), QStringList{QStringLiteral("BUG:Status")});
    // The Note field is found by the field name stored in each item's UserRole.
    for (int i = 0; i < props.availableList()->count(); ++i)
        if (props.availableList()->item(i)->data(Qt::UserRole) == QStringLiteral("BUG:Note"))
            props.availableList()->setCurrentRow(i);
    props.addSelected();
    EXPECT_EQ(xplore->model()->shownColumns().last(), QStringLiteral("BUG:Note"));
    // An added column opens at 10 pixels, or at the header's minimum section size if that is
    // larger.
    EXPECT_EQ(xplore->columnStates().back().width,
              std::max(10, view.horizontalHeader()->minimumSectionSize()));

    ColumnColorsWindow colours(*xplore, QStringLiteral("BUG:Status"));
    colours.dropList(0)->setCurrentText(QStringLiteral("White"));
    Q_EMIT colours.dropList(0)->textActivated(QStringLiteral("White"));
    Q_EMIT colours.dropList(2)->textActivated(QStringLiteral("Navy"));
    // The stored format gains an E entry carrying the colours picked in the drop lists.
    EXPECT_TRUE(ListFormat::build(xplore->columnStates()).contains(QStringLiteral("E(8388608,16777215,,)")));
    colours.reset();
    // After a reset all four colours go back to -1.
    EXPECT_EQ(xplore->model()->columnColors(QStringLiteral("BUG:Status")),
              (std::array<int, 4>{-1, -1, -1, -1}));
}

TEST(XploreMask, NotesListHasNoOutputMenu)
{
    tarvo::test::ScriptedMessages messages;
    MemoryRowSource source({QStringLiteral("BUG:ID"), QStringLiteral("BUG:Status"),
                            QStringLiteral("BUG:Description"), QStringLiteral("BUG:Note")});
    QTableView view;
    // Built with a different flag value from the other tests: the popup has no graph item but
    // still has its properties item.
    XploreClass xplore(&view, source, xploreColumns(), 0x0E1FFEF7);
    xplore.buildPopup();
    EXPECT_EQ(xplore.popupItem(QStringLiteral("GBR")), nullptr);
    EXPECT_NE(xplore.popupItem(QStringLiteral("PRP")), nullptr);
    // With no rows there is no cell value, so the filter item is disabled and its text stops after
    // "ID = ".
    EXPECT_FALSE(xplore.popupItem(QStringLiteral("ADDF1"))->isEnabled()); // an empty list
    EXPECT_EQ(xplore.popupItem(QStringLiteral("ADDF1"))->text(), QStringLiteral("ID = "));
}

} // namespace

namespace {

TEST_F(XploreClassTest, MovesColumnsOnePlaceAndTellsOwnersOfTheirOwnSort)
{
    xplore->setCurrentColumn(0);
    xplore->takeEvent(XploreEvent::MoveColumnLeft); // the first column cannot go further left
    // Moving the first column left beeps once and leaves the order as it was.
    EXPECT_EQ(messages.beeps().size(), 1u);
    xplore->takeEvent(XploreEvent::MoveColumnRight);
    EXPECT_EQ(xplore->columnStates().at(1).field, QStringLiteral("BUG:ID"));

    xplore->setOwnSortOrders(true);
    int changes = 0;
    QObject::connect(xplore.get(), &XploreClass::sortChanged, [&]() { ++changes; });
    // The source is given an empty order, so its rows stay in ID order unless the list sorts them
    // itself.
    ASSERT_TRUE(source.setOrder({}).ok());
    xplore->headerClicked(0);
    // With its own sort orders, a header click records a one-column sort and emits sortChanged
    // once, but the rows keep the source's order.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(xplore->sort().columns().size(), 1u);
    EXPECT_EQ(xplore->model()->rawValue(0, QStringLiteral("BUG:ID")).toInt(),
              1); // the list's own order stays
    EXPECT_FALSE(xplore->takeEvent(1100));
}

TEST(GraphOptionsWindow, StoresTheColourOrderOnlyWithOk)
{
    tarvo::test::TempDir dir;
    tarvo::IniFile ini(dir.file(QStringLiteral("User.ini")));
    {
        GraphOptionsWindow window(ini);
        // Row 15 moved up 15 times reaches the top of the list.
        window.colourList()->setCurrentRow(15); // Black
        for (int i = 0; i < 15; ++i)
            window.moveUp();
        // Each window's scope ends before the ini is read, so whatever it stores on closing is
        // already written.
        window.reject(); // closing without OK keeps the order as loaded, and stores size 8
    }
    EXPECT_EQ(GraphOptions::readForGraph(ini).colours.first(), QStringLiteral("Maroon"));
    EXPECT_EQ(GraphOptions::readForGraph(ini).fontSize, 8);
    {
        GraphOptionsWindow window(ini);
        window.colourList()->setCurrentRow(15);
        for (int i = 0; i < 15; ++i)
            window.moveUp();
        // Only an order that is taken and then confirmed with OK is stored, so Black now comes
        // first.
        window.takeOrder();
        window.accept();
    }
    EXPECT_EQ(GraphOptions::readForGraph(ini).colours.first(), QStringLiteral("Black"));
}

} // namespace
