#pragma once

#include "platform/runtime/Worker.h"

#include <memory>
#include <optional>

namespace tarvo::data {

class Connection;
struct StatementStopState;

// While it lives, a stop of the worker's task stops the statement that runs on the connection:
// SQLite at its next step (and those begun after the stop), a server through a cancel request
// sent from a thread of its own (again while the statement runs on), so that the thread that
// stops the task never waits for the server. Its end waits for a cancel request still on its way,
// so that none reaches a later statement on the connection.
class StatementStop final {
  public:
    StatementStop(WorkerStop &stop, Connection &connection);
    ~StatementStop();
    StatementStop(const StatementStop &) = delete;
    StatementStop &operator=(const StatementStop &) = delete;

    // Whether the stop came while it lived (a statement that failed then was stopped, not broken).
    bool stopped() const;

    // The stop that covers the calling thread's connection now, null where none does: a task that
    // starts readers on connections of their own (side by side) has them covered by it too.
    static StatementStop *current();

    // While it lives, the stop stops the statement on that connection as well (a reader's own, on
    // another thread): at once when it came before. Its end waits as the stop's own end does.
    class [[nodiscard]] Cover final {
      public:
        Cover(Cover &&other) noexcept = default;
        Cover(const Cover &) = delete;
        Cover &operator=(const Cover &) = delete;
        Cover &operator=(Cover &&) = delete;
        ~Cover();

      private:
        friend class StatementStop;
        Cover(std::shared_ptr<StatementStopState> state, quint64 id) : m_state(std::move(state)), m_id(id) {}
        std::shared_ptr<StatementStopState> m_state;
        quint64 m_id = 0;
    };
    // From any thread.
    Cover cover(Connection &connection);

  private:
    std::shared_ptr<StatementStopState> m_state;
    std::optional<WorkerStop::Interruptible> m_guard;
    quint64 m_ownId = 0;
    StatementStop *m_previous = nullptr;
};

} // namespace tarvo::data
