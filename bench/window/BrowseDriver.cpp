/*
 * Drives the issue browse window for benchmarks. It opens and closes the window for one user and
 * program limit, performs user moves (header clicks, Ctrl+End, toggling a column, resetting
 * filters, readying a search), waits on the list loader's states, and reads what the list shows.
 * Each move ends in settle, which pumps events and adds the time it took to m_settled. The waits
 * loop until a flag clears or a deadline passes, and return silently either way. open must come
 * before any call that uses m_browse; close sets it back to null.
 */
#include "BrowseDriver.h"

#include "Moves.h"
#include "common/BenchFolder.h"
#include "common/Stopwatch.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/BrowseListModel.h"
#include "listext/ui/XploreClass.h"
#include "platform/runtime/Events.h"
#include "platform/ui/WindowManager.h"

#include <QApplication>
#include <QBackingStore>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace tarvo::bench {

// The position is saved and installed once here, so every later open starts at 1400 by 900.
BrowseDriver::BrowseDriver(BenchFolder &folder, const QString &limit, const QString &configDir)
    : m_folder(folder)
{
    m_user.mak = QStringLiteral("ABC");
    m_user.secP = limit;
    m_user.userIniPath = QDir(configDir).filePath(QStringLiteral("User.ini"));
    m_user.programIniPath = QDir(configDir).filePath(QStringLiteral("Tarvo.INI"));
    // The window opens at the size it is measured at, as the program's frame gives it its size at
    // once: shown first at another size, it would be laid out and painted twice.
    m_positions.save(QStringLiteral("BrowseBugs"), tarvo::ui::WindowPosition{QRect(0, 0, 1400, 900), false});
    tarvo::ui::WindowManager::setDefaultPositionStore(&m_positions);
}

void BrowseDriver::open(qint64 program)
{
    // Every run opens as a new user would: no choices kept from the run before.
    QFile::remove(m_user.userIniPath);
    QFile::remove(m_user.programIniPath);
    // The window is built inside the registry's context; m_browse is checked only after settling.
    if (!m_registry.start([&](Context &c) {
            m_browse = new issues::ui::BrowseBugs(c, m_folder.session(), m_user);
            m_browse->open();
        }))
        throw std::runtime_error("the window did not start");
    settle();
    if (!m_browse)
        throw std::runtime_error("the window did not open");
    m_browse->frame()->resize(1400, 900);
    m_browse->frame()->show();
    settle();
    // The window must open on the expected program, or the run would measure another list.
    if (m_browse->filter().prgId != program)
        throw std::runtime_error("the window opened on another program");
}

void BrowseDriver::close()
{
    m_registry.post(m_browse->context().number(), Events::CloseWindow);
    settle();
    // The window is closed through the event, not deleted here; only the pointer is cleared.
    m_browse = nullptr;
}

void BrowseDriver::settle()
{
    Stopwatch clock;
    for (int i = 0; i < 8; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Accumulated in milliseconds across every settle.
    m_settled += clock.micros() / 1000.0;
}

void BrowseDriver::headerClick(const char *field)
{
    listext::ui::BrowseList &issues = m_browse->issueList();
    // Clicks the column the field occupies in the model, as a click on its header would.
    issues.xplore().headerClicked(issues.model().columnOf(QString::fromLatin1(field)));
    settle();
}

void BrowseDriver::ctrlEnd()
{
    QTableView *view = m_browse->issueList().view();
    // Only a press is sent, synchronously, to the table view.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(view, &press);
    settle();
}

void BrowseDriver::showSeverity(bool on)
{
    listext::ui::XploreClass &xplore = m_browse->issueList().xplore();
    const QString field = QStringLiteral("BUG:Severity");
    listext::ColumnStates columns = xplore.columnStates();
    const auto it = std::find_if(columns.begin(), columns.end(), [&](const listext::ColumnState &c) {
        return c.field.compare(field, Qt::CaseInsensitive) == 0;
    });
    // Nothing to do when the column is already as asked: shown and on, or absent and off.
    if (on == (it != columns.end()))
        return;
    if (on) {
        const listext::ColumnDefinition *d = m_browse->issueList().model().definition(field);
        listext::ColumnState c;
        c.field = d->field;
        c.header = d->header;
        c.picture = d->picture;
        // The column's other states come from its definition; its width is fixed at 70.
        c.width = 70;
        c.dataJustification = c.headerJustification = d->justification;
        columns.push_back(c);
    } else {
        columns.erase(it);
    }
    xplore.applyColumnStates(columns);
    settle();
}

void BrowseDriver::showAll()
{
    // Filters are voided and the status sort removed, then the window returns to all programs, the
    // same category, fixed issues shown and no tags.
    m_browse->issueList().xplore().takeEvent(listext::ui::XploreEvent::VoidFilters);
    m_browse->issueList().xplore().removeSort(QStringLiteral("BUG:Status"));
    QTreeView *tree = m_browse->programTreeView();
    tree->setCurrentIndex(tree->model()->index(0, 0));
    m_browse->selectCategory(5);
    m_browse->setShowFixed(true);
    m_browse->untagAll();
    settle();
}

void BrowseDriver::readySearch()
{
    showAll();
    // The user opens the search's question and types the word, as the window's search
    // button has it: its worker readies the search's connection meanwhile.
    m_browse->issueList().model().loader().readySearch();
    // Half a second of event loop stands for the user's typing while the worker readies the
    // connection.
    QEventLoop typing;
    QTimer::singleShot(500, &typing, &QEventLoop::quit);
    typing.exec();
}

void BrowseDriver::waitForSort()
{
    const auto &model = m_browse->issueList().model();
    const QDeadlineTimer deadline(60000);
    while ((model.sortPending() || model.rowsAwaited()) && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    settle();
}

void BrowseDriver::waitForRows(bool first)
{
    const auto &loader = m_browse->issueList().model().loader();
    // On the first page, waiting ends once sorting and placing are done; later waits also require
    // that no rows are awaited.
    const listext::LoadingStates shown =
        first ? listext::LoadingStates(listext::Loading::Sorting | listext::Loading::Placing)
              : listext::LoadingStates(listext::Loading::Sorting | listext::Loading::Placing |
                                       listext::Loading::RowsAwaited);
    const QDeadlineTimer deadline(60000);
    while ((loader.state() & shown) && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    settle();
}

void BrowseDriver::waitForSearch()
{
    const auto &loader = m_browse->issueList().model().loader();
    // The search gets twice the 60 second deadline used by the other waits.
    const QDeadlineTimer deadline(120000);
    while ((loader.state() & (listext::Loading::Searching | listext::Loading::Sorting)) &&
           !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    settle();
}

void BrowseDriver::waitForShown()
{
    const listext::ListLoader &loader = m_browse->issueList().model().loader();
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        // Settling comes first, so each check sees the loader after queued events have run; the
        // wait ends when the loader is not asking and awaits no rows.
        settle();
        if (!loader.asking() && !(loader.state() & listext::Loading::RowsAwaited))
            break;
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void BrowseDriver::waitForCount()
{
    // Safe to call with no window open, and it does not settle at the end.
    if (!m_browse)
        return;
    const auto &model = m_browse->issueList().model();
    const QDeadlineTimer deadline(60000);
    while (model.countPending() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

int BrowseDriver::blankRows() const
{
    const listext::ui::BrowseList &list = m_browse->issueList();
    const QTableView *view = list.view();
    const listext::ui::BrowseListModel &model = list.model();
    const int rows = model.rowCount();
    if (rows == 0)
        return 0;
    const int first = std::max(view->rowAt(0), 0);
    // When the rows end above the viewport's bottom, rowAt returns -1 and the last row is used:
    // with 10 rows in a taller view, rows 0 to 9 are checked.
    int last = view->rowAt(view->viewport()->height() - 1);
    if (last < 0)
        last = rows - 1;
    const int id = model.columnOf(QStringLiteral("BUG:ID"));
    int blank = 0;
    for (int r = first; r <= last; ++r) {
        const QString text = model.data(model.index(r, id)).toString().trimmed();
        // A visible row counts as blank when its ID cell is empty or 0, that is, not yet loaded.
        if (text.isEmpty() || text == QLatin1String("0"))
            ++blank;
    }
    return blank;
}

std::vector<qint64> BrowseDriver::shownIds(Move &m) const
{
    listext::ui::BrowseListModel &model = m_browse->issueList().model();
    const int rows = model.rowCount(), n = std::min(rows, 100);
    int from = 0;
    if (m.compared == Shown::OnScreen)
        m.offset = from = std::max(m_browse->issueList().view()->rowAt(0), 0);
    std::vector<qint64> ids;
    // Read here where the window holds fewer rows than compared: a check after the move.
    for (int i = 0; i < n && from + i < rows; ++i) {
        // Last reads backward: with 250 rows, the IDs are those of rows 249 down to 150.
        const int row = m.compared == Shown::Last ? rows - 1 - i : from + i;
        const listext::SourceRow *read = model.loader().row(row);
        ids.push_back(read ? model.fieldValue(*read, QStringLiteral("BUG:ID")).toLongLong() : 0);
    }
    return ids;
}

void BrowseDriver::grab(const QString &dir, int number) const
{
    QWidget *frame = m_browse ? m_browse->frame() : nullptr;
    QBackingStore *store = frame ? frame->backingStore() : nullptr;
    // Saves a picture only when the backing store paints into a QImage; otherwise nothing is
    // written. Number 7 is saved as 07.png.
    const auto *image = store ? dynamic_cast<const QImage *>(store->paintDevice()) : nullptr;
    if (!image)
        return;
    const QString name = QStringLiteral("%1.png").arg(number, 2, 10, QLatin1Char('0'));
    if (!image->save(QDir(dir).filePath(name)))
        std::fprintf(stderr, "tarvo-bench-window: %s not saved\n", qPrintable(name));
}

} // namespace tarvo::bench
