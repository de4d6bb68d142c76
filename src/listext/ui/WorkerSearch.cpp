/*
 * Runs a search on a worker QThread while a window-modal progress dialog and a nested event loop
 * keep the window answering. The worker stores its count of records read in an atomic, and a 100
 * ms timer turns that count into the bar's percent. Cancel sets an atomic flag that the search's
 * progress callback returns negated, so the search stops between parts. The loop quits when the
 * thread finishes, and the result the worker filled in is returned only after wait.
 */
#include "listext/ui/WorkerSearch.h"

#include "listext/ui/ProgressPacer.h"
#include "platform/data/Store.h"
#include "platform/runtime/Translator.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace tarvo::listext::ui {

namespace {

std::function<void(qint64)> &watcher()
{
    static std::function<void(qint64)> w;
    return w;
}

// How often the progress window takes the worker's count.
constexpr int kRefreshMs = 100;

} // namespace

void WorkerSearch::setWatcher(std::function<void(qint64 read)> w)
{
    watcher() = std::move(w);
}

Result<std::vector<TagQueue::Tag>> WorkerSearch::run(QWidget *parent, qint64 total, data::Store &store,
                                                     const Search &search)
{
    const QString why = translated("Texts of fewer than three characters are not in the search index: every "
                                   "record is read, which takes longer.");
    QProgressDialog progress(why, translated("&Cancel"), 0, 100, parent);
    progress.setObjectName(QStringLiteral("SFLWINDOW"));
    progress.setWindowTitle(translated("Searching..."));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setValue(0);

    std::atomic<qint64> read{0};
    std::atomic<bool> cancelled{false};
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&cancelled] { cancelled = true; });
    // Starts as an empty success; the worker overwrites it with the search's result.
    Result<std::vector<TagQueue::Tag>> found = std::vector<TagQueue::Tag>{};
    // Copied as the search starts, so a later setWatcher does not reach a search under way.
    const std::function<void(qint64)> watch = watcher();
    std::unique_ptr<QThread> worker(QThread::create([&] {
        found = search([&](qint64 n) {
            read = n;
            if (watch)
                watch(n);
            return !cancelled;
        });
        // Runs on the worker, so the connection the search used on that thread is released there.
        store.releaseConnection();
    }));

    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    const ProgressPacer pacer(total);
    QTimer refresh;
    refresh.setInterval(kRefreshMs);
    QObject::connect(&refresh, &QTimer::timeout, &progress, [&] {
        // After Cancel the bar stays where it stood.
        if (!cancelled)
            progress.setValue(pacer.percent(read));
    });
    worker->start();
    refresh.start();
    loop.exec();
    // Ensures the thread has ended before `found` is read and the locals the worker uses go away.
    worker->wait();
    refresh.stop();
    progress.reset();
    return found;
}

} // namespace tarvo::listext::ui
