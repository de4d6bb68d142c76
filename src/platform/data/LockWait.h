#pragma once

namespace tarvo::data {

// How long a statement waits for a lock that another connection or program holds on the store
// before it gives up with a busy error: SQLite's busy timeout and PostgreSQL's lock_timeout of
// every connection, the window's and the workers' alike, so that every path answers a held store
// after the same bounded wait. Long enough that copies writing at once on a loaded machine wait
// for each other's short transactions rather than refuse a user's write.
class LockWait final {
  public:
    static constexpr int DefaultMilliseconds = 15000;

    static int milliseconds() { return DefaultMilliseconds; }
};

} // namespace tarvo::data
