/*
 * Opens the issue browse window once, as a user held to a given program limit, and lets search run
 * a text search in it and read back what its list shows. Every step that changes the window is
 * followed by settleWindow, so queued work finishes before anything is read. Window keeps the
 * temporary configuration directory, the context registry and the position store alive for as long
 * as the WindowSearch lives. The destructor posts a close event and settles.
 */
#include "WindowSearch.h"

#include "common/BenchFolder.h"
#include "issues/ui/BrowseBugs.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/BrowseListModel.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/ui/MemoryWindowPositionStore.h"
#include "platform/ui/WindowManager.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWidget>

#include <stdexcept>

namespace tarvo::bench {

namespace {

// Lets the window do everything it queued: posted events, timers due now, the deferred deletes.
void settleWindow()
{
    // A fixed eight rounds, not a wait for idle. Work that one round queues is handled by the
    // next.
    for (int i = 0; i < 8; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

struct WindowSearch::Window {
    QTemporaryDir config;
    ContextRegistry registry;
    tarvo::ui::MemoryWindowPositionStore positions;
    issues::ui::BrowseBugs *browse = nullptr;
};

WindowSearch::WindowSearch(BenchFolder &folder, const QString &programLimit)
    : m_window(std::make_unique<Window>())
{
    Window &w = *m_window;
    // Settings written under XDG_CONFIG_HOME land in the temporary directory.
    qputenv("XDG_CONFIG_HOME", w.config.path().toUtf8());
    issues::ui::BrowseBugsUser user;
    user.mak = QStringLiteral("ABC");
    user.secP = programLimit;
    user.userIniPath = w.config.filePath(QStringLiteral("User.ini"));
    user.programIniPath = w.config.filePath(QStringLiteral("Tarvo.INI"));
    // Saved and installed before the window opens, so it opens at 1400 by 900. The store is handed
    // over by pointer, so it must live as long as the window.
    w.positions.save(QStringLiteral("BrowseBugs"), tarvo::ui::WindowPosition{QRect(0, 0, 1400, 900), false});
    tarvo::ui::WindowManager::setDefaultPositionStore(&w.positions);
    if (!w.registry.start([&](Context &c) {
            w.browse = new issues::ui::BrowseBugs(c, folder.session(), user);
            w.browse->open();
        }))
        throw std::runtime_error("the window did not start");
    settleWindow();
    // A successful start with browse still null after settling means the open lambda never ran.
    if (!w.browse)
        throw std::runtime_error("the window did not open");
    w.browse->frame()->resize(1400, 900);
    w.browse->frame()->show();
    settleWindow();
    // The "Programs" row: no program selected; every category and the fixed issues shown.
    QTreeView *tree = w.browse->programTreeView();
    tree->setCurrentIndex(tree->model()->index(0, 0));
    w.browse->selectCategory(5);
    w.browse->setShowFixed(true);
    settleWindow();
}

WindowSearch::~WindowSearch()
{
    // Close is posted only if the window was created.
    if (m_window->browse) {
        m_window->registry.post(m_window->browse->context().number(), Events::CloseWindow);
        settleWindow();
    }
}

WindowSearch::Shown WindowSearch::search(const QString &text, bool ignoreCase)
{
    issues::ui::BrowseBugs &browse = *m_window->browse;
    browse.searchText(text, ignoreCase);
    settleWindow();
    Shown shown;
    const listext::ui::BrowseListModel &model = browse.issueList().model();
    shown.count = model.rowCount();
    // Read here where the window holds fewer rows than compared: a check after the search.
    for (int row = 0; row < model.rowCount() && row < 100; ++row) {
        const listext::SourceRow *read = model.loader().row(row);
        // A row the loader has not read yet is recorded as 0, so a gap shows up as a mismatch
        // against ours instead of being skipped.
        shown.page.push_back(read ? model.fieldValue(*read, QStringLiteral("BUG:ID")).toLongLong() : 0);
    }
    return shown;
}

} // namespace tarvo::bench
