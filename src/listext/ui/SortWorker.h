#pragma once

#include "listext/RowSource.h"

#include <functional>

class QWidget;

namespace tarvo::listext::ui {

// A header sort that no index serves, over a long list, sorts on a thread of its own while the
// window stays responsive: a progress window says that the list is being sorted, and its Cancel
// stops the sort (the list keeps its order).
class SortWorker final {
  public:
    // The error code of run() when the user cancelled.
    static constexpr int Cancelled = 4;

    // Runs the job; the sorted row ids, or an error (Cancelled after a Cancel).
    static Result<std::vector<qint64>> run(QWidget *parent, const RowSource::SortJob &job);

    // Lists of at least this many rows sort on the worker (tests lower it).
    static qint64 longListRows();
    static void setLongListRows(qint64 rows);
    // Tests follow the sort through this: called on the worker as the job starts.
    static void setWatcher(std::function<void()> watcher);
};

} // namespace tarvo::listext::ui
