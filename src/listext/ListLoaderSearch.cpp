// The list's text search on a worker of the loader's: the window stays free, the progress comes as
// it goes, and a stop ends the statement under way; what was found until then stays found.
#include "listext/ListLoader.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace tarvo::listext {

namespace {

std::function<void(qint64, qint64)> &searchWatcher()
{
    static std::function<void(qint64, qint64)> w;
    return w;
}

// Workers of searches that a close or a newer search stopped but did not see end: each is deleted
// once its task is done (its thread then ends at once), on the thread that made it; the program's
// end waits for the rest, whose statements were stopped.
class Retired final : public QObject {
  public:
    static void take(std::unique_ptr<Worker> worker)
    {
        static QPointer<Retired> retired;
        if (!retired) {
            retired = new Retired;
            if (QCoreApplication::instance())
                qAddPostRoutine([] { delete retired.data(); });
        }
        retired->m_workers.push_back(std::move(worker));
        if (!retired->m_timer.isActive())
            retired->m_timer.start();
    }

  private:
    Retired()
    {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            std::erase_if(m_workers, [](const std::unique_ptr<Worker> &w) { return !w->busy(); });
            if (m_workers.empty())
                m_timer.stop();
        });
    }
    std::vector<std::unique_ptr<Worker>> m_workers;
    QTimer m_timer;
};

// What a search brings back: what it found, and whether it was stopped before its end.
struct Searched {
    Result<std::vector<TagQueue::Tag>> found = std::vector<TagQueue::Tag>{};
    bool stopped = false;
};

} // namespace

void ListLoader::retire(std::unique_ptr<Worker> worker)
{
    Retired::take(std::move(worker));
}

void ListLoader::setSearchWatcher(std::function<void(qint64 read, qint64 total)> watcher)
{
    searchWatcher() = std::move(watcher);
}

void ListLoader::readySearch()
{
    // A store that plans a read at once has nothing to warm; a search under way warmed it.
    std::function<void()> ready = m_source.readyJob();
    if (!ready || m_searchRequest != 0)
        return;
    if (!m_searcher)
        m_searcher = std::make_unique<Worker>(QStringLiteral("ListSearch"));
    m_searcher->post([ready](WorkerStop &) { ready(); });
    readyReader(std::move(ready));
}

void ListLoader::readyReader(std::function<void()> ready)
{
    // A list that reads its ids on a worker reads those of the rows found (only they are shown)
    // right after the search: its worker's thread, new here, opens its connection meanwhile.
    if (!m_workerReads || m_reader)
        return;
    if (!ready)
        ready = m_source.readyJob();
    if (ready)
        reader().post([ready = std::move(ready)](WorkerStop &) { ready(); });
}

quint64 ListLoader::search(Search run, qint64 total)
{
    // A search under way is of no use now: it stops, and its answer is dropped. Its worker may
    // wait a while yet for the server to end its statement: it is handed on, and this search
    // runs on a worker of its own.
    if (m_searchStop) {
        cancelSearch();
        m_searchStop.reset();
        if (m_searcher && m_searcher->busy()) {
            m_searcher->cancel();
            retire(std::move(m_searcher));
        }
    }
    const quint64 request = newRequest();
    m_searchRequest = request;
    if (!m_searcher)
        m_searcher = std::make_unique<Worker>(QStringLiteral("ListSearch"));
    raise(Loading::Searching);
    readyReader();
    const Worker::Reporter report = m_searcher->reporter(this);
    // The task holds what it reads: the search's own values, the reporter and the watcher; the
    // loader is reached only through what the worker hands back to its thread.
    m_searchStop = m_searcher->run(
        this,
        [run = std::move(run), report, total, watch = searchWatcher(), self = QPointer<ListLoader>(this),
         request](WorkerStop &stop) {
            int shown = -1;
            const auto progress = [&](qint64 read) {
                if (watch)
                    watch(read, total);
                const int percent = total > 0 ? int(std::clamp<qint64>(read * 100 / total, 0, 100)) : 0;
                if (percent != shown) {
                    shown = percent;
                    report([self, percent, request] {
                        if (self && self->m_searchRequest == request)
                            Q_EMIT self->searchProgress(percent);
                    });
                }
                return !stop.requested();
            };
            Searched out;
            out.found = run(stop, progress);
            // Sorted here, each once, as the tag queue holds them: the window's thread then takes
            // them as they are (hundreds of thousands for a common word).
            if (out.found) {
                std::vector<TagQueue::Tag> &tags = out.found.value();
                std::sort(tags.begin(), tags.end());
                tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
            }
            out.stopped = stop.requested();
            return out;
        },
        [this, request](Searched out) {
            if (request != m_searchRequest)
                return;
            m_searchRequest = 0;
            m_searchStop.reset();
            lower(Loading::Searching);
            Q_EMIT searched(out.found, out.stopped, request);
        });
    return request;
}

void ListLoader::cancelSearch()
{
    // The search ends with what it found; its answer still comes.
    if (m_searchStop)
        m_searchStop->request();
}

bool ListLoader::endSearch(int withinMs)
{
    // No answer is awaited any more: the one still to come is dropped.
    m_searchRequest = 0;
    cancelSearch();
    m_searchStop.reset();
    lower(Loading::Searching);
    if (!m_searcher)
        return true;
    // A stopped statement ends within a fraction of the wait; one that does not (a server that
    // no longer answers) keeps its worker, which is handed on rather than waited for here.
    if (m_searcher->finish(QDeadlineTimer(withinMs)))
        return true;
    qWarning("A stopped list search did not end within %d ms: its worker ends by itself", withinMs);
    retire(std::move(m_searcher));
    return false;
}

} // namespace tarvo::listext
