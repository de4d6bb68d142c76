#pragma once

// Included by the widget test main only, once per test program.
//
// QtGui converts and scales a large image in parallel on Qt's global thread pool: each part is a
// task made on the painting thread, run and freed on a pooled thread, which writes the image's
// rows that the painting thread reads after a semaphore of Qt's; the pool's queue is kept under
// Qt's own lock. None of that code is built with the thread sanitizer, its functions have no
// exported names a suppression could match, and the sanitizer sees neither Qt's locks nor its
// semaphore: every such hand-over looks like a race. The program runs nothing of its own on that
// pool (scripts/check-threads keeps QThreadPool and QtConcurrent out of src/). So under the
// sanitizer the pool's threads are made at the start, kept to the end, and what they read and
// write is not checked while the tests run; every other thread is checked as before.
#if defined(__SANITIZE_THREAD__)

#include <QThreadPool>

#include <atomic>
#include <thread>

extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();

class PooledThreadsUnchecked final {
  public:
    PooledThreadsUnchecked()
    {
        QThreadPool::globalInstance()->setExpiryTimeout(-1);
        onEachPooledThread([] { __tsan_ignore_thread_begin(); });
    }
    // The sanitizer stops a program whose thread ends unchecked; the pool's threads end after main.
    ~PooledThreadsUnchecked()
    {
        onEachPooledThread([] { __tsan_ignore_thread_end(); });
    }
    PooledThreadsUnchecked(const PooledThreadsUnchecked &) = delete;
    PooledThreadsUnchecked &operator=(const PooledThreadsUnchecked &) = delete;

  private:
    // Runs `call` once on each of the pool's threads: every task holds its thread until all have
    // begun, so that each takes a thread of its own. The tasks carry nothing and meet only through
    // atomics; what a thread does after them comes after all that this thread did to start them.
    static void onEachPooledThread(void (*call)())
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        s_call = call;
        s_threads = pool->maxThreadCount();
        s_begun = 0;
        s_ended = 0;
        s_go = false;
        for (int i = 0; i < s_threads.load(); ++i)
            pool->start([] {
                s_call.load()();
                ++s_begun;
                while (!s_go.load() || s_begun.load() < s_threads.load())
                    std::this_thread::yield();
                ++s_ended;
            });
        s_go = true;
        while (s_ended.load() < s_threads.load())
            std::this_thread::yield();
    }

    static inline std::atomic<void (*)()> s_call{nullptr};
    static inline std::atomic<int> s_threads{0}, s_begun{0}, s_ended{0};
    static inline std::atomic<bool> s_go{false};
};

#endif
