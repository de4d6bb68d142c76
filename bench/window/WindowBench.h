#pragma once

#include <QString>

namespace tarvo::bench {

// The issue browse window itself, offscreen on a generated folder: each move of the user (open,
// program and tab switches, fixed issues hidden and shown, header sorts, jumps and the last row) timed until
// the window has done its work, with the statements it ran, against the best raw query for the
// same rows, whose IDs are compared with the window's. As the program runs it: this process joins
// the folder's running copies (its peer directory's heartbeat on the same store, the refresh
// notices to the window) and another copy runs beside it (OtherCopy), writing on cue.
class WindowBench final {
  public:
    struct Options {
        QString folder;
        int repetitions = 7;
        // After the timed runs, one more run that shows both sides' query plans of each move.
        bool plans = false;
        // A folder where the window's painted pixels are saved after each move of the last run, to
        // compare two builds' drawing; empty: none saved.
        QString grab;
        // Only the moves whose label holds this text, and the open, which every run starts with;
        // empty: every move.
        QString only;
        // Without the peer directory and the other copy: the window alone on its store.
        bool alone = false;
        // The PostgreSQL server's log, where the statements of the bench's process are counted;
        // empty: server.log beside the server's data folder.
        QString serverLog;
    };
    explicit WindowBench(Options options) : m_options(std::move(options)) {}
    int run();

  private:
    Options m_options;
};

} // namespace tarvo::bench
