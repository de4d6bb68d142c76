#pragma once

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QThread;

namespace tarvo {

// What a task running on a Worker asks to learn whether it is to stop, and where it leaves the way
// to interrupt what it waits for (a statement in the database, a socket).
class WorkerStop final {
  public:
    bool requested() const { return m_requested.load(std::memory_order_acquire); }
    // From any thread: the task is to stop; the interrupt it left runs at once, on the calling
    // thread (an interrupt must not block: one that needs a round trip hands it on).
    void request();

    // While the guard lives, request() calls `interrupt`. Its end waits for an interrupt under way,
    // so that no interrupt reaches what the task does after it.
    class [[nodiscard]] Interruptible final {
      public:
        explicit Interruptible(WorkerStop *stop) : m_stop(stop) {}
        Interruptible(Interruptible &&other) noexcept : m_stop(std::exchange(other.m_stop, nullptr)) {}
        Interruptible(const Interruptible &) = delete;
        Interruptible &operator=(const Interruptible &) = delete;
        Interruptible &operator=(Interruptible &&) = delete;
        ~Interruptible();

      private:
        WorkerStop *m_stop;
    };
    // Runs `interrupt` at once when a stop came before.
    Interruptible interruptWith(std::function<void()> interrupt);

  private:
    std::atomic<bool> m_requested{false};
    std::mutex m_mutex;
    std::function<void()> m_interrupt;
};

// The one way the program runs work off the window's thread: a thread of its own that runs the
// tasks posted to it one after another, in the order posted, and hands each result back to an
// object on its own thread through that thread's events; nothing ever waits for it there but a
// close that must not lose what its tasks write (finish). Objects that serve sockets or timers live
// on its thread (moveToThread(thread())). What a task opens on the thread that is the thread's own
// (a store's connection) is closed there when the worker ends (atEnd), by the worker itself.
class Worker final {
  public:
    // What the worker's owner and its thread share: the round that cancel() ends, the stop of the
    // task that runs, and (on the thread only) what is to be closed at its end.
    struct Shared {
        std::atomic<quint64> round{0};
        std::atomic<int> pending{0};
        std::mutex mutex;
        std::shared_ptr<WorkerStop> running;
        std::vector<std::pair<quintptr, std::function<void()>>> endHooks;
        // Under the mutex: the thread has ended; the worker went before it and left it to end.
        bool ended = false;
        bool detached = false;
    };

    explicit Worker(const QString &name);
    // Cancels what is posted and running, then ends the thread; the end hooks run on it. A task
    // that does not end within the end wait after its stop is left to end by itself: the thread
    // and what it shares with the worker then go when it ends, and the end is logged.
    ~Worker();
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;

    // Runs the task after those posted before it; nothing comes back. Its stop: request() stops
    // this task alone (it still runs, and sees the stop, when it had not begun).
    std::shared_ptr<WorkerStop> post(std::function<void(WorkerStop &stop)> task);
    // Runs the task, then hands its result to `done` on the thread that made the worker, when it
    // next takes its events, unless `receiver` (an object of that thread) is gone by then or
    // cancel() came before.
    template <typename Task, typename Done>
    std::shared_ptr<WorkerStop> run(QObject *receiver, Task task, Done done)
    {
        using R = std::invoke_result_t<Task &, WorkerStop &>;
        const quint64 round = m_shared->round.load();
        auto answer = std::make_shared<Done>(std::move(done));
        return post([shared = m_shared, relay = m_relay, alive = QPointer<QObject>(receiver), round,
                     task = std::make_optional(std::move(task)), answer](WorkerStop &stop) mutable {
            auto result = std::make_shared<R>((*task)(stop));
            // What the task holds (copies of the owner's strings and lists, which share their
            // blocks with the owner's) is let go before the result is handed over, and so before
            // anything the owner does once it has it; the owner's last reference then goes after
            // the task's in a way the thread sanitizer sees, not only by Qt's uninstrumented count.
            task.reset();
            deliver(relay, [shared, alive = std::move(alive), round, result = std::move(result),
                            answer = std::move(answer)] {
                if (alive && shared->round.load() == round)
                    (*answer)(std::move(*result));
            });
        });
    }
    // What a task hands to the thread that made the worker besides its result (its progress): made
    // there before the task is posted, called on the worker; each call reaches that thread as run()
    // hands a result, under the same conditions.
    class Reporter final {
      public:
        void operator()(std::function<void()> call) const;

      private:
        friend class Worker;
        std::shared_ptr<Shared> m_shared;
        QObject *m_relay = nullptr;
        QPointer<QObject> m_alive;
        quint64 m_round = 0;
    };
    Reporter reporter(QObject *receiver) const;
    // Tasks not yet begun never run and the running one is asked to stop (WorkerStop); no result
    // of a task posted before comes back.
    void cancel();
    // Waits until every task posted so far has run: for a close that must not lose their writes.
    void finish();
    // As finish(), but no longer than until the deadline: whether every task had run by then. For
    // a program's end, which must not hang on a peer that does not answer.
    bool finish(QDeadlineTimer deadline);
    // On the thread that made the worker: runs now the results and reports handed back so far, in
    // the order they came, instead of at that thread's next turn (a close that waited with finish).
    void takeAnswers();
    // Whether a task runs or waits.
    bool busy() const { return m_shared->pending.load() > 0; }
    QThread *thread() const;
    // How long the end waits for the running task after its stop (setEndWait: for tests).
    static constexpr int DefaultEndWaitMs = 3000;
    void setEndWait(int milliseconds) { m_endWaitMs = milliseconds; }

    // For the program's end, before the stores that tasks read go: asks every task still running
    // on any worker to stop, those left to end by themselves included, and waits until none runs
    // and every thread left to end has ended (its end hooks run), no longer than the deadline.
    // Whether all had by then.
    static bool endAll(QDeadlineTimer deadline);

    // On a worker's thread: `cleanup` runs on it when the worker ends, once per key (the first
    // registration of a key counts). Elsewhere nothing is registered: false.
    static bool atEnd(quintptr key, std::function<void()> cleanup);
    // Whether the calling thread is a worker's.
    static bool onWorker();

  private:
    // Runs `call` on the thread of `target` when it next takes its events; nothing runs when the
    // target is gone by then. The hand-over is one the thread sanitizer sees, unlike Qt's own
    // queue, which it cannot look into.
    static void deliver(QObject *target, std::function<void()> call);

    std::shared_ptr<Shared> m_shared;
    int m_endWaitMs = DefaultEndWaitMs;
    QThread *m_thread = nullptr;
    QObject *m_context = nullptr; // lives on the thread; the tasks are its posted events
    QObject *m_relay = nullptr;   // lives on the thread that made the worker; results are its events
};

} // namespace tarvo
