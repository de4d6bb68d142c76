#pragma once

#include "listext/TagQueue.h"
#include "platform/query/TextSearch.h"
#include "platform/runtime/Result.h"

#include <functional>
#include <vector>

class QWidget;

namespace tarvo::data {
class Store;
}

namespace tarvo::listext::ui {

// A text search that reads every record runs on a thread of its own while the window stays
// responsive: the progress window says how far it is and why it takes longer, and its Cancel stops
// the search between two parts of the file; what was found until then is kept.
class WorkerSearch final {
  public:
    // The search, run on the worker with the progress it is to call.
    using Search =
        std::function<Result<std::vector<TagQueue::Tag>>(const query::TextSearch::Progress &progress)>;

    // Runs the search over a list of `total` rows; the worker's connection to the store is closed
    // when it ends.
    static Result<std::vector<TagQueue::Tag>> run(QWidget *parent, qint64 total, data::Store &store,
                                                  const Search &search);

    // Tests follow the search on its thread through this: called with the number read after each
    // part, before the search asks whether to go on.
    static void setWatcher(std::function<void(qint64 read)> watcher);
};

} // namespace tarvo::listext::ui
