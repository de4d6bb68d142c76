#pragma once

#include "issues/ui/BrowseBugs.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/ui/MemoryWindowPositionStore.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace tarvo::bench {

class BenchFolder;
struct Move;

// The issue browse window as the bench drives it: opened as a new user would, the user's clicks
// and keys, and the waits until the window has done what a move asked of it.
class BrowseDriver final {
  public:
    // `limit`: the programs the user may see; `configDir`: where the user's choices are kept.
    BrowseDriver(BenchFolder &folder, const QString &limit, const QString &configDir);
    BrowseDriver(const BrowseDriver &) = delete;
    BrowseDriver &operator=(const BrowseDriver &) = delete;

    // The open window; null before the open and after the close.
    issues::ui::BrowseBugs *browse() const { return m_browse; }
    // Opens the window as a new user would, at the size it is measured at; throws unless it
    // opened on `program`.
    void open(qint64 program);
    void close();

    // Lets the window do everything it queued: posted events, timers due now, the deferred deletes.
    void settle();
    // The milliseconds spent in settle() since the last reset.
    double settled() const { return m_settled; }
    void resetSettled() { m_settled = 0; }

    void headerClick(const char *field);
    void ctrlEnd();
    // Severity is not among the list's first columns: the user shows it for its header click and
    // hides it again after.
    void showSeverity(bool on);
    // Every issue: the filter and the sort of the moves before (Reported by, Status) voided, no
    // program, tab "all", the fixed issues shown, no tags.
    void showAll();
    // Before the search: every issue shown (the search reads them all), and its hits show newest
    // first; then the user opens the search's question and types.
    void readySearch();
    // Where the window's contexts run, as the program's registry.
    ContextRegistry &registry() { return m_registry; }

    // The waits sleep until the next event (the millisecond tick at the latest), so that the
    // window thread's time is its own work, not the wait's.
    // The ids of every row of a list sorted on the worker are in.
    void waitForSort();
    // The rows a worker reads for the list are shown: the first page of a new order or of a read
    // anew (first), or also the rows asked for while every row's id was still on its way. The
    // user waits for them; the window's thread stays free meanwhile.
    void waitForRows(bool first);
    // The search's hits are all in: tagged, and the list shows only them.
    void waitForSearch();
    // No page the view asked for is on its way.
    void waitForShown();
    // The list's count is in; at once without a window.
    void waitForCount();
    // The visible rows of the list that show no issue (an empty ID or ID 0).
    int blankRows() const;

    // The IDs of the rows the move shows, as the raw side's page holds them; for a jump, the first
    // row on screen is where the raw side's page begins.
    std::vector<qint64> shownIds(Move &m) const;
    // The pixels the window painted, as they stand in its backing store once the move is settled,
    // saved in `dir` as the move's `number`.
    void grab(const QString &dir, int number) const;

  private:
    BenchFolder &m_folder;
    issues::ui::BrowseBugsUser m_user;
    ContextRegistry m_registry;
    tarvo::ui::MemoryWindowPositionStore m_positions;
    issues::ui::BrowseBugs *m_browse = nullptr;
    double m_settled = 0;
};

} // namespace tarvo::bench
