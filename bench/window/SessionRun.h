#pragma once

#include "EventGaps.h"

#include <chrono>
#include <string>
#include <vector>

namespace tarvo::bench {

class BrowseDriver;
class OtherCopy;
class ProcessStatements;
class RunningCopy;

// The issue list as the program runs it: its peer directory on, the other copy writing its
// bookkeeping between the user's moves, and once one real change to an issue on screen. The list
// shows every issue (no program, tab "all", fixed shown), sorted by a header click, then the user
// moves two seconds apart: a row click, PageDown, PageDown, Ctrl+End, PageUp, the wheel, Ctrl+Home,
// Down. Each move: the longest the window's thread went without taking its events until the next
// move, the visible rows still blank (or showing ID 0) 200 ms after it, and the reads of every id
// of the list (on the window's thread or elsewhere) until the next move. Then the other copy
// changes the first issue on screen: until the window shows the change, its rows are looked at
// every 10 ms for a blank one.
class SessionRun final {
  public:
    SessionRun(BrowseDriver &window, RunningCopy &node, OtherCopy &copy, ProcessStatements &statements);
    // One run in the order of the field's header click.
    void run(const char *field);
    void print() const;

  private:
    using Clock = std::chrono::steady_clock;
    struct Step {
        std::vector<double> held;
        std::vector<int> blank, idReads, idReadsOnWindow, onWindow;
    };
    struct Order {
        std::string field;
        Step click;                 // the header click, until its two seconds are over
        std::vector<double> sorted; // from the click until every id of the order is in
        std::vector<Step> moves;
        std::vector<int> bookkeepingIdReads; // of every id, in the whole run of moves
        Step change; // from the other copy's commit until the change shows and a second more
        std::vector<double> noticeIn, shownIn; // from the commit: the notice posted, the change shown
        int notShown = 0;                      // changes not shown within 30 s
    };
    Order &order(const std::string &field);
    // Takes the window's events until `until`.
    void pumpUntil(Clock::time_point until);
    // The step's figures from `begun` on: its held thread and statements until now.
    void close(Step &step, int blank);

    BrowseDriver &m_window;
    RunningCopy &m_node;
    OtherCopy &m_copy;
    ProcessStatements &m_statements;
    EventGaps m_gaps;
    std::vector<Order> m_orders;
    int m_changes = 0;
};

} // namespace tarvo::bench
