#pragma once

#include "platform/data/CountJob.h"
#include "platform/runtime/Result.h"

#include <QObject>

#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThread;

namespace tarvo::listext::ui {

// Runs counts of a list on a thread of its own and hands each answer back on the thread that
// started it, when its events are processed. The thread and its connection of the store counted
// in stay for the next count (a count on a server then needs no new connection); the connection
// closes when the worker ends or a count of another store comes. A newer count cancels the one
// under way where its store allows, and starts at once on a second thread (with its connection)
// instead of waiting until the server has stopped the other. While both threads are busy a newer
// count waits, and a count still waiting when a newer one starts is dropped: its answer never
// comes. A worker destroyed while counts run cancels them likewise, waits for them and drops
// their answers. Where the job can guess and `guessed` is given, the guess is made first, on the
// same thread and connection, and handed back before the count; a newer count started meanwhile
// drops the count of the older one.
class CountWorker final : public QObject {
  public:
    using Job = data::CountJob;
    using Done = std::function<void(const Result<qint64> &)>;

    explicit CountWorker(QObject *parent = nullptr);
    ~CountWorker() override;

    void start(Job job, Done done, Done guessed = {});

  private:
    static constexpr size_t Lanes = 2;
    struct Pending {
        Job job;
        Done done;
        Done guessed;
    };

    // A thread's loop: the newest pending count, one at a time, until the worker ends.
    void work(size_t lane);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Pending> m_pending;
    std::array<std::function<void()>, Lanes> m_cancelRunning; // per thread, the cancel of its count
    std::array<bool, Lanes> m_busy{};                         // per thread, whether it runs a count
    bool m_ending = false;
    std::vector<std::unique_ptr<QThread>> m_threads; // started as counts need them
};

} // namespace tarvo::listext::ui
