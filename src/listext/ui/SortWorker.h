#pragma once

#include "listext/RowSource.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QEventLoop;
class QWidget;

namespace tarvo::listext::ui {

// A header sort that no index serves runs on a thread of its own while the window stays
// responsive. The thread first reads the ids of the list's first page in the new order (the
// database keeps the best rows as it reads them, without sorting the whole list), under a
// progress window shown once that takes longer than a moment, whose Cancel stops the read (the
// list keeps its order). It then goes on, in the background, to read the ids of every row in that
// order, which the list pages through once they are in. One thread serves the sorts of every list
// of the program, one after the other, and keeps its connection of the store open between them:
// a new connection to a server reads the file's catalogue and statistics again before its first
// sort, which costs more than the sort. A sort started while another list's ids of every row are
// still being read stops that read (that list then reads them itself when it moves on). A list
// read anew or moved before the ids of every row are in has them read there alone (readAll), and
// may wait for them under the same progress window (wait).
class SortWorker final : public QObject {
  public:
    // The error code of sort() when the user cancelled.
    static constexpr int Cancelled = 4;
    using Whole = std::function<void(Result<std::vector<qint64>> ids)>;

    explicit SortWorker(QObject *parent = nullptr);
    // Stops a read under way and waits until the thread has let go of it.
    ~SortWorker() override;

    // The ids of the job's first `pageRows` rows, or an error (Cancelled after a Cancel). The ids
    // of every row follow to `whole` on this thread when its events are processed, unless the
    // first page was the whole list, or stop() or another sort came first.
    Result<std::vector<qint64>> sort(QWidget *parent, RowSource::SortJob job, int pageRows, Whole whole);
    // Reads the ids of every row of the job alone, in the background: they come to `whole` as
    // after sort().
    void readAll(RowSource::SortJob job, Whole whole);
    // Waits, the window's events taken, until the ids of every row of the last sort or readAll()
    // came to its `whole` (at once when none are to come), under the progress window of a sort;
    // false after its Cancel, which stops the read. stop() ends the wait.
    bool wait(QWidget *parent);
    // Stops the background read of every row: its ids never come.
    void stop();
    // Whether the ids of every row of the last sort are still to come.
    bool pending() const { return m_current != nullptr; }

    // Lists of at least this many rows sort on the worker (tests change it).
    static qint64 longListRows();
    static void setLongListRows(qint64 rows);
    // Tests follow the sort through this: called on the worker as the job starts.
    static void setWatcher(std::function<void()> watcher);

  private:
    struct FirstPage;
    struct Run {
        RowSource::SortJob job;
        Whole whole;
        std::atomic<bool> stopped{false};
        // The ids of every row, when they came before sort() returned: the caller has yet to
        // set the order they are of.
        std::optional<Result<std::vector<qint64>>> early;
        // sort() waits for the run's first page (a read made meanwhile may wait for another run).
        bool firstAwaited = false;
        std::mutex mutex;
        std::condition_variable ended;
        bool finished = false; // the thread is done with the run
    };
    // Makes the run of the job the one awaited, after stopping the one before and another
    // list's read of every row.
    std::shared_ptr<Run> begin(RowSource::SortJob job, Whole whole);
    // Hands the run to the thread: its first page (into `first`, unless null), then the ids of
    // every row.
    void post(const std::shared_ptr<Run> &run, int pageRows, const std::shared_ptr<FirstPage> &first);
    // What the thread does with a run: the first page, then the ids of every row.
    void work(const std::shared_ptr<Run> &run, int pageRows, const std::function<void()> &watch,
              const std::shared_ptr<FirstPage> &first);
    // Hands the ids of every row to the run's `whole`, while it is still the sort awaited.
    void deliver(const std::shared_ptr<Run> &run, Result<std::vector<qint64>> ids);

    std::shared_ptr<Run> m_current;           // the sort whose ids of every row are still to come
    QEventLoop *m_waiting = nullptr;          // within wait()
    std::vector<std::shared_ptr<Run>> m_runs; // those the thread may not be done with
};

} // namespace tarvo::listext::ui
