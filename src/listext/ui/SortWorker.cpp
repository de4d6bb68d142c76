#include "listext/ui/SortWorker.h"

#include "platform/data/Store.h"
#include "platform/runtime/Translator.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>

#include <algorithm>
#include <optional>

namespace tarvo::listext::ui {

namespace {

// A shorter list sorts its first page on the window's thread: the database reads such a list in
// a few milliseconds, less than the worker's thread and connection cost.
std::atomic<qint64> g_longListRows{1000};

std::function<void()> &sortWatcher()
{
    static std::function<void()> w;
    return w;
}

// The first page as the worker hands it over, and the loop that waits for it.
struct FirstPage {
    std::optional<Result<std::vector<qint64>>> ids;
    QPointer<QEventLoop> loop;
};

} // namespace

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
    for (const auto &t : m_threads)
        t->wait();
    // Ids posted but not yet taken go with this object's posted events.
}

void SortWorker::stop()
{
    if (const std::shared_ptr<Run> run = std::exchange(m_current, nullptr)) {
        run->stopped = true;
        run->job.cancel();
    }
    reap();
}

void SortWorker::reap()
{
    std::erase_if(m_threads, [](const std::unique_ptr<QThread> &t) { return t->isFinished(); });
}

void SortWorker::deliver(const std::shared_ptr<Run> &run, Result<std::vector<qint64>> ids)
{
    if (m_current != run || run->stopped)
        return;
    if (m_sorting) {
        run->early = std::move(ids);
        return;
    }
    m_current.reset();
    run->whole(std::move(ids));
}

Result<std::vector<qint64>> SortWorker::sort(QWidget *parent, RowSource::SortJob job, int pageRows,
                                             Whole whole)
{
    stop();
    auto run = std::make_shared<Run>();
    run->job = std::move(job);
    run->whole = std::move(whole);
    auto first = std::make_shared<FirstPage>();
    const std::function<void()> watch = sortWatcher();
    m_threads.emplace_back(QThread::create([this, run, first, watch, pageRows] {
        if (watch)
            watch();
        Result<std::vector<qint64>> page = run->job.run(pageRows);
        // A page that is not full is the whole list.
        const bool more = page && qint64(page->size()) >= pageRows;
        QMetaObject::invokeMethod(
            this,
            [first, page = std::move(page)] {
                first->ids = page;
                if (first->loop)
                    first->loop->quit();
            },
            Qt::QueuedConnection);
        if (more && !run->stopped) {
            Result<std::vector<qint64>> ids = run->job.run(-1);
            if (!run->stopped)
                QMetaObject::invokeMethod(
                    this, [this, run, ids = std::move(ids)]() mutable { deliver(run, std::move(ids)); },
                    Qt::QueuedConnection);
        }
        data::Store::releaseConnectionOf(run->job.store);
    }));
    m_current = run;
    m_sorting = true;

    QProgressDialog progress(translated("Sorting the list..."), translated("&Cancel"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("SORTWINDOW"));
    progress.setWindowTitle(translated("Sorting..."));
    progress.setWindowModality(Qt::WindowModal);
    // A sort done within this long shows no window.
    progress.setMinimumDuration(300);
    progress.setValue(0);
    bool cancelled = false;
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] {
        cancelled = true;
        run->stopped = true;
        run->job.cancel();
    });
    QEventLoop loop;
    first->loop = &loop;
    m_threads.back()->start();
    if (!first->ids)
        loop.exec();
    first->loop = nullptr;
    progress.reset();
    m_sorting = false;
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
