// The list's text search on a worker of the loader's: the window stays free, the progress comes as
// it goes, and a stop ends the statement under way; what was found until then stays found.
#include "listext/ListLoader.h"

#include <algorithm>

namespace tarvo::listext {

namespace {

std::function<void(qint64)> &searchWatcher()
{
    static std::function<void(qint64)> w;
    return w;
}

// What a search brings back: what it found, and whether it was stopped before its end.
struct Searched {
    Result<std::vector<TagQueue::Tag>> found = std::vector<TagQueue::Tag>{};
    bool stopped = false;
};

} // namespace

void ListLoader::setSearchWatcher(std::function<void(qint64 read)> watcher)
{
    searchWatcher() = std::move(watcher);
}

void ListLoader::search(Search run, qint64 total)
{
    // A search under way is of no use now: it stops, and its answer is dropped.
    cancelSearch();
    const quint64 round = ++m_searchRound;
    if (!m_searcher)
        m_searcher = std::make_unique<Worker>(QStringLiteral("ListSearch"));
    raise(Loading::Searching);
    const Worker::Reporter report = m_searcher->reporter(this);
    m_searchStop = m_searcher->run(
        this,
        [this, run = std::move(run), report, total, watch = searchWatcher()](WorkerStop &stop) {
            int shown = -1;
            const auto progress = [&](qint64 read) {
                if (watch)
                    watch(read);
                const int percent = total > 0 ? int(std::clamp<qint64>(read * 100 / total, 0, 100)) : 0;
                if (percent != shown) {
                    shown = percent;
                    report([this, percent] { Q_EMIT searchProgress(percent); });
                }
                return !stop.requested();
            };
            Searched out;
            out.found = run(stop, progress);
            out.stopped = stop.requested();
            return out;
        },
        [this, round](Searched out) {
            if (round != m_searchRound)
                return;
            m_searchStop.reset();
            lower(Loading::Searching);
            Q_EMIT searched(out.found, out.stopped);
        });
}

void ListLoader::cancelSearch()
{
    // The search ends with what it found; its answer still comes.
    if (m_searchStop)
        m_searchStop->request();
}

void ListLoader::endSearch()
{
    ++m_searchRound;
    cancelSearch();
    m_searchStop.reset();
    if (m_searcher)
        m_searcher->finish();
    lower(Loading::Searching);
}

} // namespace tarvo::listext
