#include "listext/ui/SortWorker.h"

#include "platform/data/Store.h"
#include "platform/runtime/Translator.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>

#include <deque>

namespace tarvo::listext::ui {

namespace {

// A shorter list sorts its first page on the window's thread: the database reads such a list in
// a few milliseconds, less than handing it to the thread costs.
std::atomic<qint64> g_longListRows{1000};

std::function<void()> &sortWatcher()
{
    static std::function<void()> w;
    return w;
}

// The window a wait for the thread shows once it takes longer than a moment; its Cancel stops the wait.
struct SortProgress final : QProgressDialog {
    explicit SortProgress(QWidget *parent)
        : QProgressDialog(translated("Sorting the list..."), translated("&Cancel"), 0, 0, parent)
    {
        setObjectName(QStringLiteral("SORTWINDOW"));
        setWindowTitle(translated("Sorting..."));
        setWindowModality(Qt::WindowModal);
        // A sort done within this long shows no window.
        setMinimumDuration(300);
        setValue(0);
    }
};

// The one thread that runs the sorts, one after the other. It holds its connection of the last
// store it read from until a sort of another store comes or the program ends.
class SortThread final {
  public:
    struct Task {
        int store = 0;
        std::function<void()> work;
    };

    static SortThread &instance()
    {
        static SortThread *thread = [] {
            auto *t = new SortThread;
            // Ended with the application, before the stores it reads from are gone.
            qAddPostRoutine([] { SortThread::instance().end(); });
            return t;
        }();
        return *thread;
    }

    void post(Task task)
    {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(task));
        }
        m_wake.notify_one();
        if (!m_thread) {
            m_thread.reset(QThread::create([this] { loop(); }));
            m_thread->start();
        }
    }

  private:
    void end()
    {
        {
            std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_wake.notify_one();
        if (m_thread)
            m_thread->wait();
        m_thread.reset();
    }

    void loop()
    {
        int held = 0;
        for (;;) {
            Task next;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_ending || !m_queue.empty(); });
                if (m_queue.empty())
                    break;
                next = std::move(m_queue.front());
                m_queue.pop_front();
            }
            if (next.store != held) {
                if (held != 0)
                    data::Store::releaseConnectionOf(held);
                held = next.store;
            }
            next.work();
        }
        if (held != 0)
            data::Store::releaseConnectionOf(held);
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_queue;
    bool m_ending = false;
    std::unique_ptr<QThread> m_thread;
};

// The run whose ids of every row the thread reads now, and how to stop that read.
std::mutex g_backgroundMutex;
std::function<void()> g_stopBackground;

} // namespace

// The first page as the thread hands it over, and the loop that waits for it.
struct SortWorker::FirstPage {
    std::optional<Result<std::vector<qint64>>> ids;
    QPointer<QEventLoop> loop;
};

qint64 SortWorker::longListRows()
{
    return g_longListRows;
}

void SortWorker::setLongListRows(qint64 rows)
{
    g_longListRows = rows;
}

void SortWorker::setWatcher(std::function<void()> w)
{
    sortWatcher() = std::move(w);
}

SortWorker::SortWorker(QObject *parent) : QObject(parent) {}

SortWorker::~SortWorker()
{
    stop();
    if (!m_runs.empty()) {
        // A run of this list may wait behind another list's read of every row: that one stops.
        std::lock_guard lock(g_backgroundMutex);
        if (g_stopBackground)
            g_stopBackground();
    }
    for (const auto &run : m_runs) {
        run->stopped = true;
        run->job.cancel();
        std::unique_lock lock(run->mutex);
        run->ended.wait(lock, [&] { return run->finished; });
    }
    // Ids posted but not yet taken go with this object's posted events.
}

void SortWorker::stop()
{
    if (const std::shared_ptr<Run> run = std::exchange(m_current, nullptr)) {
        run->stopped = true;
        run->job.cancel();
    }
    if (m_waiting)
        m_waiting->quit();
    std::erase_if(m_runs, [](const std::shared_ptr<Run> &run) {
        std::lock_guard lock(run->mutex);
        return run->finished;
    });
}

void SortWorker::deliver(const std::shared_ptr<Run> &run, Result<std::vector<qint64>> ids)
{
    if (m_current != run || run->stopped)
        return;
    if (run->firstAwaited) {
        run->early = std::move(ids);
        return;
    }
    m_current.reset();
    run->whole(std::move(ids));
    if (m_waiting)
        m_waiting->quit();
}

void SortWorker::work(const std::shared_ptr<Run> &run, int pageRows, const std::function<void()> &watch,
                      const std::shared_ptr<FirstPage> &first)
{
    if (watch)
        watch();
    bool more = true;
    if (first) {
        Result<std::vector<qint64>> page = run->job.run(pageRows);
        // A page that is not full is the whole list.
        more = page && qint64(page->size()) >= pageRows;
        QMetaObject::invokeMethod(
            this,
            [first, page = std::move(page)] {
                first->ids = page;
                if (first->loop)
                    first->loop->quit();
            },
            Qt::QueuedConnection);
    }
    if (more && !run->stopped) {
        {
            std::lock_guard lock(g_backgroundMutex);
            g_stopBackground = [run] { run->job.cancel(); };
        }
        // Checked again: a stop before the read was told of it finds nothing to stop.
        Result<std::vector<qint64>> ids =
            run->stopped ? Result<std::vector<qint64>>(std::vector<qint64>{}) : run->job.run(-1);
        {
            std::lock_guard lock(g_backgroundMutex);
            g_stopBackground = nullptr;
        }
        // A read stopped for another list's sort still ends the wait for it, with its error.
        if (!run->stopped)
            QMetaObject::invokeMethod(
                this, [this, run, ids = std::move(ids)]() mutable { deliver(run, std::move(ids)); },
                Qt::QueuedConnection);
    }
}

std::shared_ptr<SortWorker::Run> SortWorker::begin(RowSource::SortJob job, Whole whole)
{
    stop();
    {
        // Another list's ids of every row wait: this list's are what the user waits for.
        std::lock_guard lock(g_backgroundMutex);
        if (g_stopBackground)
            g_stopBackground();
    }
    auto run = std::make_shared<Run>();
    run->job = std::move(job);
    run->whole = std::move(whole);
    m_current = run;
    m_runs.push_back(run);
    return run;
}

void SortWorker::post(const std::shared_ptr<Run> &run, int pageRows, const std::shared_ptr<FirstPage> &first)
{
    SortThread::instance().post({run->job.store, [this, run, first, watch = sortWatcher(), pageRows] {
                                     work(run, pageRows, watch, first);
                                     std::lock_guard lock(run->mutex);
                                     run->finished = true;
                                     run->ended.notify_all();
                                 }});
}

void SortWorker::readAll(RowSource::SortJob job, Whole whole)
{
    post(begin(std::move(job), std::move(whole)), -1, nullptr);
}

bool SortWorker::wait(QWidget *parent)
{
    if (!pending())
        return true;
    SortProgress progress(parent);
    bool cancelled = false;
    QEventLoop loop;
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] {
        cancelled = true;
        loop.quit();
    });
    m_waiting = &loop;
    loop.exec();
    m_waiting = nullptr;
    progress.reset();
    if (cancelled)
        stop();
    return !cancelled;
}

Result<std::vector<qint64>> SortWorker::sort(QWidget *parent, RowSource::SortJob job, int pageRows,
                                             Whole whole)
{
    auto first = std::make_shared<FirstPage>();
    const std::shared_ptr<Run> run = begin(std::move(job), std::move(whole));
    run->firstAwaited = true;

    SortProgress progress(parent);
    bool cancelled = false;
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] {
        cancelled = true;
        run->stopped = true;
        run->job.cancel();
    });
    QEventLoop loop;
    first->loop = &loop;
    post(run, pageRows, first);
    if (!first->ids)
        loop.exec();
    first->loop = nullptr;
    progress.reset();
    run->firstAwaited = false;
    if (cancelled || !*first->ids) {
        if (m_current == run)
            m_current.reset();
        if (cancelled)
            return makeError(Cancelled, QStringLiteral("The sort was cancelled."));
    } else if (run->early) {
        // Handed over once the caller has set the order, when the events are next processed.
        QMetaObject::invokeMethod(
            this,
            [this, run] {
                if (run->early)
                    deliver(run, *std::exchange(run->early, std::nullopt));
            },
            Qt::QueuedConnection);
    }
    return std::move(*first->ids);
}

} // namespace tarvo::listext::ui
