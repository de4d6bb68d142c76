/*
 * Tests how the issue list filters and sorts. Covered are saved queries and the dialog that makes
 * the first one, column filters from the cell popup and how they are kept in User.ini for each
 * data folder, status filters by sort number and the status popup, which row stays current, and
 * header sorts. Most tests open the list, choose category 5 and the "Alpha" program in the tree,
 * then compare shownIds() with expectedIds(), which runs the given WHERE clause against the Bugs
 * table directly. Messages the window shows are collected in messages, and many tests end by
 * requiring that none were shown.
 */
#include "issues/ui/BrowseBugsWindow.h"
#include "issues/ui/VoidFilters.h"
#include "listext/ViewRowSource.h"
#include "listext/ui/NewQueryDialog.h"
#include "listext/ui/TagTools.h"
#include "listext/ui/XploreClass.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Session.h"
#include "platform/query/SavedQueries.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/IniFile.h"
#include "support/TestFolder.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <set>

using namespace tarvo;
using tarvo::issues::ui::BrowseBugs;
using tarvo::test::BrowseBugsWindow;

namespace {

// A saved query narrows the list within the selection until it is voided; one that no longer
// fits the issue file is refused and leaves the list as it was.
TEST_P(BrowseBugsWindow, SavedQueryNarrowsTheListUntilVoided)
{
    openBrowse();
    ASSERT_TRUE(browse);
    browse->selectCategory(5);
    ASSERT_TRUE(browse->selectTreeRow(issues->programId(QStringLiteral("Alpha"))));
    // The list for Alpha before any query, the baseline that voiding must return to.
    const QVariantList alpha = shownIds();
    // Saves the query under the session's data folder and the BROWSEBUGS key. The names of the
    // Bugs file are passed with the query being saved.
    query::SavedQueries queries(issues->session().dictionary().dataFolder(), QStringLiteral("BROWSEBUGS"));
    listext::ViewRowSource names(issues->file(QStringLiteral("Bugs")), QStringLiteral("BUG:KeyID"));
    ASSERT_TRUE(
        queries.save({QStringLiteral("High ones"), QStringLiteral("BUG:Priority = 'High'")}, names.names())
            .ok());
    const QString base = browse->frame()->windowTitle();
    auto applied = browse->applyQuery(QStringLiteral("High ones"));
    ASSERT_TRUE(applied.ok()) << applied.error().message.toStdString();
    // The query narrows inside the tree selection, so the expected clause combines the program
    // with the saved filter.
    EXPECT_EQ(shownIds(), expectedIds(QStringLiteral("\"PrgID\"=1 AND \"Priority\"='High'")));
    EXPECT_EQ(browse->frame()->windowTitle(), base + QStringLiteral(" \u00B7 Query: High ones"));
    EXPECT_TRUE(browse->frame()->findChild<QPushButton *>(QStringLiteral("?RESET"))->isEnabled());
    // An unknown query fails, and the next check shows the rows it left are still those of the
    // previous query.
    EXPECT_FALSE(browse->applyQuery(QStringLiteral("No such query")).ok());
    EXPECT_EQ(shownIds(), expectedIds(QStringLiteral("\"PrgID\"=1 AND \"Priority\"='High'")));
    // ?RESET is posted as the button's event, and drainEvents lets the window handle it before the
    // checks.
    registry.post(browse->context().number(), Events::Accepted, QStringLiteral("?RESET"));
    tarvo::test::drainEvents();
    EXPECT_EQ(shownIds(), alpha);
    EXPECT_TRUE(browse->queryFilter().isEmpty());
    EXPECT_EQ(browse->frame()->windowTitle(), base);
    EXPECT_FALSE(browse->frame()->findChild<QPushButton *>(QStringLiteral("?RESET"))->isEnabled());
}

// The query button of a folder without saved queries lets the user make one: its example compares
// with a value the list shows; a filter with a typo is refused with everything typed kept and the
// cursor where the unknown name stands; once mended the query is kept for the folder and narrows
// the list at once.
TEST_P(BrowseBugsWindow, TheFirstQueryIsMadeFromTheQueryButton)
{
    openBrowse();
    ASSERT_TRUE(browse);
    browse->selectCategory(5);
    ASSERT_TRUE(browse->selectTreeRow(issues->programId(QStringLiteral("Alpha"))));
    const QString status =
        browse->issueList().currentValue(QStringLiteral("BUG:Status")).toString().trimmed();
    ASSERT_FALSE(status.isEmpty());
    QStringList faults;
    bool asked = false;
    // The post at 566 opens a modal dialog and blocks in its loop. A 1 ms timer therefore plays
    // the user and acts once the dialog is the active modal widget.
    QTimer user;
    user.setInterval(1);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto *dialog = dynamic_cast<listext::ui::NewQueryDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped first, so the handler runs only once even though it spins event loops through
        // its key clicks.
        user.stop();
        asked = true;
        const QStringList prompts = [&] {
            QStringList texts;
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                texts << label->text();
            return texts;
        }();
        // The example in the prompt uses the Status of the current row, read before the dialog
        // opened.
        if (!prompts.contains(QStringLiteral("Filter (for example BUG:Status = '%1'):").arg(status)))
            faults << QStringLiteral("prompts: ") + prompts.join(u'|');
        dialog->descriptionField()->setText(QStringLiteral("High ones"));
        dialog->filterField()->setText(QStringLiteral("BUG:Prio = 'High'"));
        dialog->filterField()->setFocus();
        // Return with the unknown name BUG:Prio must be refused. The dialog must stay open with
        // both fields kept and the cursor at 0, which is where BUG:Prio starts.
        QTest::keyClick(dialog->filterField(), Qt::Key_Return);
        if (messages.texts() !=
            QStringList{QStringLiteral("The filter names BUG:Prio, which this list does not have.")})
            faults << QStringLiteral("said: ") + messages.texts().join(u'|');
        if (!dialog->isVisible() || dialog->descriptionField()->text() != QStringLiteral("High ones") ||
            dialog->filterField()->text() != QStringLiteral("BUG:Prio = 'High'"))
            faults << QStringLiteral("what was typed is gone");
        if (dialog->focusWidget() != dialog->filterField() || dialog->filterField()->cursorPosition() != 0)
            faults << QStringLiteral("the cursor is not at the unknown name");
        // Cleared so the final check at 575 sees only what the accepted query leads to.
        messages.clear();
        dialog->filterField()->setText(QStringLiteral("BUG:Priority = 'High'"));
        // With a valid filter, Return accepts the dialog and ends its modal loop, so the post at
        // 566 returns.
        QTest::keyClick(dialog->filterField(), Qt::Key_Return);
    });
    user.start();
    registry.post(browse->context().number(), Events::Accepted, QStringLiteral("?QUERY"));
    tarvo::test::drainEvents();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_EQ(shownIds(), expectedIds(QStringLiteral("\"PrgID\"=1 AND \"Priority\"='High'")));
    const query::SavedQueries queries(issues->session().dictionary().dataFolder(),
                                      QStringLiteral("BROWSEBUGS"));
    // Exactly one query is kept for the folder, the one typed in the dialog.
    ASSERT_EQ(queries.list().size(), 1U);
    EXPECT_EQ(queries.list().front().description, QStringLiteral("High ones"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

// A filter from the popup shows "Filter active!" and "Void Filters..." without moving or resizing
// the list (which would lay it out and paint it again); the filters come back with the next
// session; voiding one of two keeps the mark, voiding the last removes it.
TEST_P(BrowseBugsWindow, ColumnFiltersAreMarkedKeptAndVoided)
{
    user.secP.clear();
    openBrowse();
    ASSERT_TRUE(browse);
    browse->selectCategory(5);
    browse->setShowFixed(true);
    ASSERT_TRUE(browse->selectTreeRow(issues->programId(QStringLiteral("Alpha"))));
    auto &xplore = browse->issueList().xplore();
    auto &model = browse->issueList().model();
    auto *voidButton = browse->window()->findChild<QPushButton *>(QStringLiteral("?VOIDFILTER"));
    ASSERT_TRUE(voidButton);
    EXPECT_TRUE(browse->filterActiveText().isEmpty());
    EXPECT_FALSE(voidButton->isVisibleTo(browse->window()));
    QTableView *view = browse->issueList().view();
    // Records the view's rectangle in window coordinates and the window's minimum size hint.
    // Comparing these before and after filtering shows the filter did not move or resize the list.
    const auto placeOfList = [&] {
        return std::pair{QRect(view->mapTo(browse->window(), QPoint(0, 0)), view->size()),
                         browse->window()->minimumSizeHint()};
    };
    const auto unfiltered = placeOfList();

    // Makes the cell current, prepares the popup for it and triggers an ADDF item. The item's
    // number is the event's offset from FilterEqual plus one, so FilterEqual gives ADDF1.
    const auto filterCell = [&](const char *field, int event) {
        const QModelIndex cell = model.index(0, model.columnOf(QLatin1String(field)));
        browse->issueList().view()->setCurrentIndex(cell);
        xplore.prepareCell(cell);
        xplore.popupItem(QStringLiteral("ADDF%1").arg(event - listext::ui::XploreEvent::FilterEqual + 1))
            ->trigger();
    };
    // Values of the first row, which the two equality filters then keep.
    const QString status = tarvo::test::heldValue(model, 0, QStringLiteral("BUG:Status")).toString();
    const QString reporter = tarvo::test::heldValue(model, 0, QStringLiteral("BUG:ReportedDate")).toString();
    filterCell("BUG:Status", listext::ui::XploreEvent::FilterEqual);
    filterCell("BUG:ReportedDate", listext::ui::XploreEvent::FilterEqual);
    // Both filters are ANDed with the program selection.
    const QString both = QStringLiteral("\"PrgID\"=%1 AND \"Status\"='%2' AND \"ReportedDate\"=%3")
                             .arg(issues->programId(QStringLiteral("Alpha")))
                             .arg(status, reporter);
    EXPECT_EQ(shownIds(), expectedIds(both));
    EXPECT_EQ(browse->filterActiveText(), QStringLiteral("Filter active!"));
    EXPECT_TRUE(voidButton->isVisibleTo(browse->window()));
    // Pending layout events run before the place is compared, so a late relayout would still be
    // caught.
    tarvo::test::drainEvents();
    EXPECT_EQ(placeOfList(), unfiltered);

    // Closing and reopening shows that both filters come back with the next session.
    closeBrowse();
    openBrowse();
    ASSERT_TRUE(browse);
    ASSERT_TRUE(browse->selectTreeRow(issues->programId(QStringLiteral("Alpha"))));
    voidButton = browse->window()->findChild<QPushButton *>(QStringLiteral("?VOIDFILTER"));
    EXPECT_EQ(shownIds(), expectedIds(both));
    EXPECT_EQ(browse->filterActiveText(), QStringLiteral("Filter active!"));

    // The window lists both; voiding one keeps the mark.
    std::vector<issues::ActiveFilter> listed;
    // Stands in for the void dialog. It records the listed filters and returns the first field,
    // BUG:STATUS, as the one to void.
    issues::ui::VoidFilters::setAsker([&listed](QWidget *, std::vector<issues::ActiveFilter> &filters) {
        listed = filters;
        return filters.front().field;
    });
    browse->takeAccepted(QStringLiteral("?VOIDFILTER"));
    ASSERT_EQ(listed.size(), 2U);
    EXPECT_EQ(listed[0].field, QStringLiteral("BUG:STATUS"));
    EXPECT_EQ(listed[0].value, status.trimmed());
    EXPECT_EQ(shownIds(), expectedIds(QStringLiteral("\"PrgID\"=%1 AND \"ReportedDate\"=%2")
                                          .arg(issues->programId(QStringLiteral("Alpha")))
                                          .arg(reporter)));
    EXPECT_EQ(browse->filterActiveText(), QStringLiteral("Filter active!"));
    // Voiding the rest removes the mark and hides the button, and leaves the program selection
    // alone.
    browse->voidColumnFilters(issues::ui::VoidFilters::VoidAll);
    issues::ui::VoidFilters::setAsker({});
    EXPECT_TRUE(browse->filterActiveText().isEmpty());
    EXPECT_FALSE(voidButton->isVisibleTo(browse->window()));
    EXPECT_EQ(shownIds(),
              expectedIds(QStringLiteral("\"PrgID\"=%1").arg(issues->programId(QStringLiteral("Alpha")))));
    closeBrowse();
    // With no filter left, the Last Sort entry in User.ini is empty after the close.
    EXPECT_TRUE(
        IniFile(user.userIniPath).value(QStringLiteral("BrowseBugs"), QStringLiteral("Last Sort")).isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

// The column filters are the user's in one data folder: User.ini is the same in every folder, so
// filters set in another folder are not applied here.
TEST_P(BrowseBugsWindow, ColumnFiltersStayInTheirDataFolder)
{
    openBrowse();
    ASSERT_TRUE(browse);
    closeBrowse();
    IniFile ini(user.userIniPath);
    // The folder recorded by the first open, which is this session's data folder.
    const QString here = ini.value(QStringLiteral("BrowseBugs"), QStringLiteral("Last Sort Folder"));
    ASSERT_FALSE(here.isEmpty());
    // A stored filter on BUG:STATUS, written straight into the ini in the form that section uses.
    const QString filter = QStringLiteral("BUG:STATUS") + QChar(0xB0) + QStringLiteral("L:") + QChar(0xB0) +
                           QStringLiteral("H:") + QChar(0xB0) + QStringLiteral("E:Open") + QChar(0xA6);
    // The same filter is tried twice. Under another folder's name it must not apply; under this
    // folder's name it must.
    for (const auto &[folder, active] :
         {std::pair{dir.file(QStringLiteral("elsewhere")), false}, std::pair{here, true}}) {
        SCOPED_TRACE(folder.toStdString());
        ASSERT_TRUE(ini.setValue(QStringLiteral("BrowseBugs"), QStringLiteral("Last Sort"), filter).ok());
        ASSERT_TRUE(
            ini.setValue(QStringLiteral("BrowseBugs"), QStringLiteral("Last Sort Folder"), folder).ok());
        openBrowse();
        ASSERT_TRUE(browse);
        EXPECT_EQ(browse->filterActiveText(), active ? QStringLiteral("Filter active!") : QString());
        closeBrowse();
    }
}

// "Less than" and "greater than" on the status column compare the statuses' sort numbers; on the
// popup the statuses of the program can be set on the issue, all but the one it has.
TEST_P(BrowseBugsWindow, StatusFiltersByOrderAndChangesFromThePopup)
{
    // Spreads StatusSort over 0 to 3 by ID. For example, ID 15 gives 15/7 = 2, and 2 % 4 = 2.
    issues->column(QStringLiteral("UPDATE \"Bugs\" SET \"StatusSort\" = (\"ID\" / 7) % 4"));
    data::FileManager &statuses = issues->file(QStringLiteral("Status"));
    // Status rows with the sort numbers 1 to 3. The set-status popup and the update at 740 read
    // from them.
    const std::pair<int, const char *> rows[] = {{1, "New"}, {2, "Open"}, {3, "Fixed"}};
    for (const auto &[sort, text] : rows) {
        data::Record r = statuses.newRecord();
        r.setValue(QStringLiteral("PrgID"), 0);
        r.setValue(QStringLiteral("SORT"), sort);
        r.setValue(QStringLiteral("STATUS"), QLatin1String(text));
        ASSERT_TRUE(statuses.insert(r).ok());
    }
    openBrowse();
    ASSERT_TRUE(browse);
    browse->selectCategory(5);
    browse->setShowFixed(true);
    ASSERT_TRUE(browse->selectTreeRow(issues->programId(QStringLiteral("Alpha"))));
    auto &model = browse->issueList().model();
    auto &xplore = browse->issueList().xplore();
    // A row whose status sorts in the middle.
    const qint64 alphaId = issues->programId(QStringLiteral("Alpha"));
    // The highest Alpha issue with sort number 2, so a less-than filter from its cell keeps sort
    // numbers 0 and 1.
    const qint64 middle =
        issues
            ->column(
                QStringLiteral("SELECT MAX(\"ID\") FROM \"Bugs\" WHERE \"PrgID\"=%1 AND \"StatusSort\"=2")
                    .arg(alphaId))
            .value(0)
            .toLongLong();
    ASSERT_GT(middle, 0);
    const int row = int(shownIds().indexOf(QVariant(middle)));
    ASSERT_GE(row, 0);
    const QModelIndex cell = model.index(row, model.columnOf(QStringLiteral("BUG:Status")));
    browse->issueList().view()->setCurrentIndex(cell);
    xplore.prepareCell(cell);
    // ADDF2 is the item after ADDF1. From this cell it keeps the rows whose StatusSort is below
    // the cell's 2.
    xplore.popupItem(QStringLiteral("ADDF2"))->trigger();
    const qint64 alpha = issues->programId(QStringLiteral("Alpha"));
    EXPECT_EQ(shownIds(), expectedIds(QStringLiteral("\"PrgID\"=%1 AND \"StatusSort\"<2").arg(alpha)));
    EXPECT_EQ(browse->filterActiveText(), QStringLiteral("Filter active!"));
    // Voided so the popup part below works on the full list.
    browse->voidColumnFilters(issues::ui::VoidFilters::VoidAll);

    // The popup lists the statuses last to first; the issue's own is disabled.
    browse->issueList().view()->setCurrentIndex(model.index(0, 0));
    const qint64 id = tarvo::test::heldValue(model, 0, QStringLiteral("BUG:ID")).toLongLong();
    // Sets the first row to Open and reloads, so the popup knows the row's own status and disables
    // Open.
    issues->column(QStringLiteral("UPDATE \"Bugs\" SET \"Status\"='Open' WHERE \"ID\"=%1").arg(id));
    ASSERT_TRUE(browse->issueList().reload().ok());
    browse->issueList().view()->setCurrentIndex(model.index(0, 0));
    browse->buildStatusPopup();
    QAction *setStatus = xplore.popupItem(QStringLiteral("SetStatus"));
    ASSERT_TRUE(setStatus && setStatus->menu());
    QStringList items;
    for (QAction *a : setStatus->menu()->actions())
        items << a->objectName() + QLatin1Char(':') + a->text() +
                     (a->isEnabled() ? QString() : QStringLiteral("!"));
    // The program's statuses, an empty entry, then the general ones: the popup shows them reversed.
    EXPECT_TRUE(items.startsWith(QStringLiteral("20000:Fixed")))
        << items.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("20001:Open!"))) << items.join(QLatin1Char(' ')).toStdString();
    // Choosing Fixed writes both the text and the sort number 3 of the Status row inserted above.
    setStatus->menu()->findChild<QAction *>(QStringLiteral("20000"))->trigger();
    EXPECT_EQ(issues->column(QStringLiteral("SELECT \"Status\" FROM \"Bugs\" WHERE \"ID\"=%1").arg(id)),
              QVariantList{QStringLiteral("Fixed")});
    EXPECT_EQ(issues->column(QStringLiteral("SELECT \"StatusSort\" FROM \"Bugs\" WHERE \"ID\"=%1").arg(id))
                  .value(0)
                  .toInt(),
              3);
    // Recorded like the same change typed in the form.
    EXPECT_EQ(issues->column(QStringLiteral("SELECT \"FIELD\", \"Contents_Old\", \"Contents_New\" FROM "
                                            "\"History\" WHERE \"ID\"=%1 AND \"FIELD\"='BUG:Status'")
                                 .arg(id)),
              QVariantList{QStringLiteral("BUG:Status")});
    EXPECT_EQ(
        issues->column(QStringLiteral("SELECT \"Contents_Old\" || '>' || \"Contents_New\" FROM \"History\" "
                                      "WHERE \"ID\"=%1 AND \"FIELD\"='BUG:Status'")
                           .arg(id)),
        QVariantList{QStringLiteral("Open>Fixed")});
    // Rebuilt, the popup holds one "Set Status" part only.
    browse->buildStatusPopup();
    EXPECT_EQ(xplore.popup()->findChildren<QAction *>(QStringLiteral("SetStatus")).size(), 1);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

// A column filter and its voiding read the list anew with the issue the user was on still current;
// a sort with its first row current.
TEST_P(BrowseBugsWindow, FiltersKeepTheCurrentIssue)
{
    openBrowse();
    ASSERT_TRUE(browse);
    browse->selectCategory(5);
    browse->setShowFixed(true);
    listext::ui::BrowseList &list = browse->issueList();
    auto &model = list.model();
    // Row 3 is not the first row, so keeping the current issue can be told apart from resetting to
    // the first row.
    list.goToRow(3);
    const qint64 chosen = list.currentKey();
    const QModelIndex cell = model.index(3, model.columnOf(QStringLiteral("BUG:Status")));
    list.view()->setCurrentIndex(cell);
    list.xplore().prepareCell(cell);
    list.xplore().popupItem(QStringLiteral("ADDF1"))->trigger();
    tarvo::test::drainEvents();
    // Fewer rows than the whole Bugs table proves the filter took effect, while the chosen issue
    // stays current.
    ASSERT_LT(model.rowCount(), int(expectedIds(QStringLiteral("1=1")).size()));
    EXPECT_EQ(list.currentKey(), chosen);
    browse->voidColumnFilters(issues::ui::VoidFilters::VoidAll);
    tarvo::test::drainEvents();
    EXPECT_EQ(list.currentKey(), chosen);
    // A header sort leaves its first row current.
    list.xplore().headerClicked(model.columnOf(QStringLiteral("BUG:Description")));
    tarvo::test::drainEvents();
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_EQ(browse->detailPanel()->shownId(), list.currentKey());
}

// The priority's icon column orders the rows as the priority list does.
TEST_P(BrowseBugsWindow, ThePriorityIconsHeaderOrdersByThePriorityList)
{
    openBrowse();
    ASSERT_TRUE(browse);
    browse->selectCategory(5);
    browse->setShowFixed(true);
    auto &list = browse->issueList();
    // Clicks the icon column's header. The check at 802 requires that the click shows no message.
    list.xplore().headerClicked(list.model().columnOf(QStringLiteral("PriorityIcon")));
    tarvo::test::drainEvents();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(list.xplore().sort().isEmpty());
    auto &model = list.model();
    ASSERT_GT(model.rowCount(), 2);
    std::set<qint64> sorts;
    qint64 previous = -1;
    // Each row's priority sort number must be no smaller than the one before it.
    for (int row = 0; row < model.rowCount(); ++row) {
        const qint64 sort =
            tarvo::test::heldValue(model, row, QStringLiteral("BUG:PrioritySort")).toLongLong();
        EXPECT_LE(previous, sort) << "row " << row;
        previous = sort;
        sorts.insert(sort);
    }
    // More than one distinct value, so the order check above is not passed by a list of equal
    // numbers.
    EXPECT_GT(sorts.size(), 1U) << "the fixture has issues of several priorities";
}

// The rows stay in the order the header shows: through a change of tab and after a restart.
TEST_P(BrowseBugsWindow, TheHeaderSortOrdersTheRowsThroughReloadsAndRestarts)
{
    // Checks the first 20 rows at most, compared in upper case so that case does not affect the
    // order.
    const auto sortedByDescription = [this](const char *when) {
        SCOPED_TRACE(when);
        auto &model = browse->issueList().model();
        ASSERT_GT(model.rowCount(), 2);
        QString previous;
        for (int row = 0; row < std::min(model.rowCount(), 20); ++row) {
            const QString text =
                tarvo::test::heldValue(model, row, QStringLiteral("BUG:Description")).toString().toUpper();
            EXPECT_LE(previous.compare(text), 0)
                << previous.toStdString() << " before " << text.toStdString();
            previous = text;
        }
    };
    openBrowse();
    ASSERT_TRUE(browse);
    ASSERT_TRUE(browse->selectTreeRow(issues->programId(QStringLiteral("Alpha"))));
    auto &list = browse->issueList();
    list.xplore().headerClicked(list.model().columnOf(QStringLiteral("BUG:Description")));
    tarvo::test::drainEvents();
    sortedByDescription("after the click");
    // A change of tab reads the list anew and must keep the sort.
    browse->selectCategory(5);
    tarvo::test::drainEvents();
    sortedByDescription("after a change of tab");
    // After closing and reopening, the header sort must be restored and the rows must follow it.
    closeBrowse();
    openBrowse();
    ASSERT_TRUE(browse);
    ASSERT_TRUE(browse->selectTreeRow(issues->programId(QStringLiteral("Alpha"))));
    tarvo::test::drainEvents();
    ASSERT_FALSE(browse->issueList().xplore().sort().isEmpty()) << "the header shows the sort again";
    sortedByDescription("after a restart");
}

} // namespace
