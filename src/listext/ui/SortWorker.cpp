#include "listext/ui/SortWorker.h"

#include "platform/runtime/Translator.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>

#include <atomic>
#include <memory>

namespace tarvo::listext::ui {

namespace {

// A shorter list sorts on the window's thread: a sort of all its row ids costs more than the
// first page's top-N sort (on PostgreSQL with the case-blind collation several times more), which
// takes 0.1-0.4 s for 16 000-28 000 rows under load and 0.5-0.9 s for 180 000.
std::atomic<qint64> g_longListRows{100000};

std::function<void()> &sortWatcher()
{
    static std::function<void()> w;
    return w;
}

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

Result<std::vector<qint64>> SortWorker::run(QWidget *parent, const RowSource::SortJob &job)
{
    QProgressDialog progress(translated("Sorting the list..."), translated("&Cancel"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("SORTWINDOW"));
    progress.setWindowTitle(translated("Sorting..."));
    progress.setWindowModality(Qt::WindowModal);
    // A sort done within this long shows no window.
    progress.setMinimumDuration(300);
    progress.setValue(0);

    std::atomic<bool> cancelled{false};
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] {
        cancelled = true;
        if (job.cancel)
            job.cancel();
    });
    Result<std::vector<qint64>> ids = std::vector<qint64>{};
    const std::function<void()> watch = sortWatcher();
    std::unique_ptr<QThread> worker(QThread::create([&] {
        if (watch)
            watch();
        ids = job.run();
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    progress.reset();
    if (cancelled)
        return makeError(Cancelled, QStringLiteral("The sort was cancelled."));
    return ids;
}

} // namespace tarvo::listext::ui
