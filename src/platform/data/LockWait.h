#pragma once

namespace tarvo::data {

// How long a statement waits for a lock that another connection or program holds on the store
// before it gives up with a busy error: SQLite's busy timeout and PostgreSQL's lock_timeout of
// every connection, the window's and the workers' alike. Short, so that a window under a held
// store answers at once with the cause instead of freezing, and the same on every path.
class LockWait final {
  public:
    static constexpr int DefaultMilliseconds = 400;

    static int milliseconds();
    // For the connections opened from now on; a test shortens it to keep its waits brief.
    static void setMilliseconds(int ms);
};

} // namespace tarvo::data
