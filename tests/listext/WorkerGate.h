#pragma once

#include "listext/ListLoader.h"
#include "support/Eventually.h"

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <memory>

namespace tarvo::test {

// Holds the list loaders' workers where they start a read of one kind, until the test lets them
// go: the list stands in that state meanwhile.
class WorkerGate final {
  public:
    explicit WorkerGate(listext::Loading held)
    {
        auto state = m_state;
        state->held = held;
        listext::ListLoader::setWatcher([state](listext::Loading what) {
            if (what != state->held.load())
                return;
            state->waiting = true;
            const QDeadlineTimer deadline(30000);
            while (!state->open && !deadline.hasExpired())
                QThread::msleep(1);
            state->waiting = false;
        });
    }
    ~WorkerGate()
    {
        open();
        listext::ListLoader::setWatcher({});
    }
    WorkerGate(const WorkerGate &) = delete;
    WorkerGate &operator=(const WorkerGate &) = delete;
    bool reached() const
    {
        return eventually([this] { return m_state->waiting.load(); });
    }
    void open() { m_state->open = true; }

  private:
    struct State {
        std::atomic<listext::Loading> held{listext::Loading::Idle};
        std::atomic<bool> waiting{false};
        std::atomic<bool> open{false};
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace tarvo::test
