#pragma once

#include "platform/data/CountJob.h"
#include "platform/runtime/Result.h"

#include <QObject>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QThread;

namespace tarvo::listext::ui {

// Runs counts of a list one after the other on a thread of its own and hands each answer back on
// the thread that started it, when its events are processed. The thread and its connection of
// the store counted in stay for the next count (a count on a server then needs no new
// connection); the connection closes when the worker ends or a count of another store comes. A
// count still waiting when a newer one starts is dropped: its answer never comes; one under way
// is cancelled where its store allows, so that the newer one need not wait for it. A worker
// destroyed while a count runs cancels it likewise, waits for it and drops its answer.
class CountWorker final : public QObject {
  public:
    using Job = data::CountJob;
    using Done = std::function<void(const Result<qint64> &)>;

    explicit CountWorker(QObject *parent = nullptr);
    ~CountWorker() override;

    void start(Job job, Done done);

  private:
    struct Pending {
        Job job;
        Done done;
    };

    // The thread's loop: the newest pending count, one at a time, until the worker ends.
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Pending> m_pending;
    std::function<void()> m_cancelRunning; // the cancel of the count under way
    bool m_ending = false;
    std::unique_ptr<QThread> m_thread; // started by the first count
};

} // namespace tarvo::listext::ui
