#pragma once

#include <QString>

namespace tarvo::bench {

// The issue browse window itself, offscreen on a generated folder: each move of the user (open,
// program and tab switches, fixed issues shown) timed until the window has done its work, with
// the statements it ran, against the raw SQLite count and first page of the same rows.
class WindowBench final {
  public:
    struct Options {
        QString folder;
        int repetitions = 7;
        // After the timed runs, one more run that shows both sides' query plans of each move.
        bool plans = false;
    };
    explicit WindowBench(Options options) : m_options(std::move(options)) {}
    int run();

  private:
    Options m_options;
};

} // namespace tarvo::bench
