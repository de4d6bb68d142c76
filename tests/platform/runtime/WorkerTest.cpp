#include "platform/runtime/Worker.h"

#include "support/Eventually.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <vector>

using namespace tarvo;
using tarvo::test::eventually;

namespace {

// A task that holds the worker until the test lets it go (or a stop comes).
struct Gate {
    std::atomic<bool> entered{false};
    std::atomic<bool> open{false};
    std::atomic<bool> interrupted{false};

    void pass(WorkerStop &stop)
    {
        const auto interruptible = stop.interruptWith([this] { interrupted = true; });
        entered = true;
        while (!open && !stop.requested())
            QThread::msleep(1);
    }
};

} // namespace

// Tasks run one after another on the worker's own thread; their results come back on the thread
// that made it, in the order posted.
TEST(Worker, RunsTasksInOrderOffTheCallersThreadAndHandsTheResultsBack)
{
    Worker worker(QStringLiteral("Test"));
    QObject receiver;
    std::vector<int> results;
    std::atomic<bool> elsewhere{true};
    QThread *caller = QThread::currentThread();
    for (int i = 0; i < 5; ++i)
        worker.run(
            &receiver,
            [i, caller, &elsewhere](WorkerStop &) {
                elsewhere = elsewhere && QThread::currentThread() != caller && Worker::onWorker();
                return i;
            },
            [&results, caller](int r) {
                EXPECT_EQ(QThread::currentThread(), caller);
                results.push_back(r);
            });
    EXPECT_FALSE(Worker::onWorker());
    ASSERT_TRUE(eventually([&] { return results.size() == 5; }));
    EXPECT_EQ(results, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(elsewhere);
}

// cancel() stops the running task through the interrupt it left, drops the tasks not begun, and
// no result of either comes back; a receiver gone takes no result either. A stop of one task stops
// that task alone.
TEST(Worker, CancelStopsTheRunningTaskDropsTheRestAndTheirResults)
{
    Worker worker(QStringLiteral("Test"));
    QObject receiver;
    Gate gate;
    std::atomic<int> ran{0};
    int results = 0;
    worker.run(
        &receiver,
        [&](WorkerStop &stop) {
            gate.pass(stop);
            return 1;
        },
        [&](int) { ++results; });
    worker.run(
        &receiver,
        [&](WorkerStop &) {
            ++ran;
            return 2;
        },
        [&](int) { ++results; });
    ASSERT_TRUE(eventually([&] { return gate.entered.load(); }));
    worker.cancel();
    EXPECT_TRUE(gate.interrupted);
    worker.finish();
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(results, 0);

    // Posted after the cancel: it runs and answers.
    worker.run(
        &receiver, [](WorkerStop &) { return 3; }, [&](int r) { results += r; });
    ASSERT_TRUE(eventually([&] { return results == 3; }));

    // One task stopped alone: it still comes back, having seen the stop; the next runs as posted.
    Gate second;
    bool stopped = false;
    auto stop = worker.run(
        &receiver,
        [&](WorkerStop &s) {
            second.pass(s);
            return s.requested();
        },
        [&](bool r) { stopped = r; });
    ASSERT_TRUE(eventually([&] { return second.entered.load(); }));
    stop->request();
    EXPECT_TRUE(second.interrupted);
    ASSERT_TRUE(eventually([&] { return stopped; }));

    // The receiver went before the answer.
    auto gone = std::make_unique<QObject>();
    std::atomic<bool> done{false};
    worker.run(
        gone.get(),
        [&](WorkerStop &) {
            done = true;
            return 4;
        },
        [&](int r) { results += r; });
    gone.reset();
    ASSERT_TRUE(eventually([&] { return done.load(); }));
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(results, 3);
}

// A process started on the thread that cancels (QProcess starts it as vfork does) leaves that
// thread's hand-overs with the worker as they were: cancel() reads the running task under the
// worker's lock while the task's end clears it under the same lock. Under the thread sanitizer
// the start once left the starting thread's locks unseen, and each cancel after it was reported.
TEST(Worker, CancelAfterAProcessStartedOnTheCallersThreadIsOrdered)
{
    QProcess process;
    process.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    Worker worker(QStringLiteral("Test"));
    for (int round = 0; round < 3; ++round) {
        Gate gate;
        worker.post([&gate](WorkerStop &stop) { gate.pass(stop); });
        ASSERT_TRUE(eventually([&] { return gate.entered.load(); }));
        worker.cancel();
        EXPECT_TRUE(gate.interrupted);
        worker.finish();
    }
}

// What a task opens on the worker's thread is closed there when the worker ends, once per key, the
// last opened first; finish() waits for every task posted.
TEST(Worker, ClosesWhatItsTasksOpenedOnItsOwnThreadWhenItEnds)
{
    std::mutex mutex;
    std::vector<int> closed;
    QThread *workerThread = nullptr;
    QThread *closedOn = nullptr;
    EXPECT_FALSE(Worker::atEnd(1, [] {}));
    {
        Worker worker(QStringLiteral("Test"));
        std::atomic<int> written{0};
        for (int key : {1, 2, 1}) {
            worker.post([&, key](WorkerStop &) {
                QThread::msleep(5);
                ++written;
                workerThread = QThread::currentThread();
                EXPECT_TRUE(Worker::atEnd(quintptr(key), [&, key] {
                    std::lock_guard lock(mutex);
                    closed.push_back(key);
                    closedOn = QThread::currentThread();
                }));
            });
        }
        worker.finish();
        EXPECT_EQ(written, 3);
        std::lock_guard lock(mutex);
        EXPECT_TRUE(closed.empty());
    }
    EXPECT_EQ(closed, (std::vector<int>{2, 1}));
    EXPECT_EQ(closedOn, workerThread);
}

// A finish with a deadline gives up on a task that does not end, without stopping it or the
// tasks behind it; once they ran it answers at once.
TEST(Worker, FinishWithADeadlineGivesUpOnATaskThatHangs)
{
    Worker worker(QStringLiteral("Test"));
    Gate gate;
    std::atomic<bool> after{false};
    worker.post([&](WorkerStop &stop) { gate.pass(stop); });
    worker.post([&](WorkerStop &) { after = true; });
    ASSERT_TRUE(eventually([&] { return gate.entered.load(); }));
    EXPECT_FALSE(worker.finish(QDeadlineTimer(20)));
    EXPECT_FALSE(gate.interrupted);
    EXPECT_FALSE(after);
    gate.open = true;
    EXPECT_TRUE(worker.finish(QDeadlineTimer(QDeadlineTimer::Forever)));
    EXPECT_TRUE(after);
}

// The end asks the running task to stop and waits for it a bounded time only: a task that does not
// heed its stop is left to end by itself, with the thread and what it shares, which go when it ends
// (its end hooks run then, on it); its result never comes back.
TEST(Worker, EndLeavesATaskThatIgnoresItsStopToEndByItself)
{
    struct State {
        std::atomic<bool> entered{false};
        std::atomic<bool> open{false};
        std::atomic<bool> interrupted{false};
        std::atomic<bool> closed{false};
    };
    auto state = std::make_shared<State>();
    auto worker = std::make_unique<Worker>(QStringLiteral("Test"));
    worker->setEndWait(100);
    QPointer<QThread> thread = worker->thread();
    QObject receiver;
    bool answered = false;
    worker->run(
        &receiver,
        [state](WorkerStop &stop) {
            EXPECT_TRUE(Worker::atEnd(1, [state] { state->closed = true; }));
            const auto interruptible = stop.interruptWith([state] { state->interrupted = true; });
            state->entered = true;
            while (!state->open)
                QThread::msleep(1);
            return 1;
        },
        [&](int) { answered = true; });
    ASSERT_TRUE(eventually([&] { return state->entered.load(); }));

    QElapsedTimer ending;
    ending.start();
    worker.reset();
    EXPECT_GE(ending.elapsed(), 100);
    EXPECT_LT(ending.elapsed(), 5000);
    EXPECT_TRUE(state->interrupted);
    EXPECT_FALSE(state->closed);
    ASSERT_FALSE(thread.isNull());

    state->open = true;
    ASSERT_TRUE(eventually([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return thread.isNull();
    }));
    EXPECT_TRUE(state->closed);
    EXPECT_FALSE(answered);
}

// The program's end stops every task still running, on a worker that lives and on one left to end
// by itself, and waits until they have ended and the thread left has closed what it opened; no
// longer than its deadline while one does not end.
TEST(Worker, TheEndOfAllStopsEveryTaskAndWaitsForThoseLeftToEnd)
{
    Worker living(QStringLiteral("Living"));
    Gate heeds;
    living.post([&](WorkerStop &stop) { heeds.pass(stop); });

    struct State {
        std::atomic<bool> entered{false};
        std::atomic<bool> open{false};
        std::atomic<bool> closed{false};
    };
    auto state = std::make_shared<State>();
    auto left = std::make_unique<Worker>(QStringLiteral("Left"));
    left->setEndWait(20);
    QPointer<QThread> leftThread = left->thread();
    left->post([state](WorkerStop &) {
        EXPECT_TRUE(Worker::atEnd(1, [state] { state->closed = true; }));
        state->entered = true;
        while (!state->open)
            QThread::msleep(1);
    });
    ASSERT_TRUE(eventually([&] { return heeds.entered && state->entered; }));
    left.reset();

    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(Worker::endAll(QDeadlineTimer(100)));
    EXPECT_GE(waited.elapsed(), 100);
    EXPECT_TRUE(heeds.interrupted) << "the living worker's task was not asked to stop";
    EXPECT_FALSE(state->closed);

    state->open = true;
    EXPECT_TRUE(Worker::endAll(QDeadlineTimer(5000)));
    EXPECT_TRUE(state->closed) << "the end returned before the thread left had closed its own";
    // The thread left goes once this thread takes its hand-over.
    EXPECT_TRUE(eventually([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return leftThread.isNull();
    }));
}
