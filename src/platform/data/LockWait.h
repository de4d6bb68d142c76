#pragma once

#include <QtGlobal>

namespace tarvo::data {

// How long a statement waits for a lock that another connection or program holds on the store
// before it gives up with a busy error. One rule for every connection, the window's and the
// workers' alike, so that every path answers a held store after the same short wait:
// - A lock that nobody lets go of is waited for StillMilliseconds. A window under a store that
//   another program holds then answers with the cause within a moment instead of freezing.
// - A store that changes hands meanwhile is waited for on, up to BusyMilliseconds in all. The
//   server queues the waiters for a lock, so there copies writing at once get it in turn; SQLite
//   gives its write lock to whichever waiter looks first, so one copy among several writing at
//   once on a loaded machine may miss its turn many times over while every other one commits.
class LockWait final {
  public:
    static constexpr int StillMilliseconds = 1000;
    static constexpr int BusyMilliseconds = 15000;

    // Whether a statement that has waited `waited` ms, the last `still` of them without the store
    // changing, waits on.
    static constexpr bool waitsOn(qint64 waited, qint64 still)
    {
        return still < StillMilliseconds && waited < BusyMilliseconds;
    }
};

} // namespace tarvo::data
