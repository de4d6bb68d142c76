#pragma once

#include "platform/runtime/Worker.h"

#include <memory>
#include <optional>

namespace tarvo::data {

class Connection;

// While it lives, a stop of the worker's task stops the statement that runs on the connection:
// SQLite at its next step, a server through a cancel request sent from a thread of its own, so
// that the thread that stops the task never waits for the server. Its end waits for a cancel
// request still on its way, so that none reaches a later statement on the connection.
class StatementStop final {
  public:
    StatementStop(WorkerStop &stop, Connection &connection);
    ~StatementStop();
    StatementStop(const StatementStop &) = delete;
    StatementStop &operator=(const StatementStop &) = delete;

    // Whether the stop came while it lived (a statement that failed then was stopped, not broken).
    bool stopped() const;

    struct State;

  private:
    std::shared_ptr<State> m_state;
    std::optional<WorkerStop::Interruptible> m_guard;
};

} // namespace tarvo::data
