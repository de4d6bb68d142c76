#pragma once

#include "listext/TagQueue.h"
#include "platform/runtime/Result.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QProgressBar;
class QProgressDialog;
class QWidget;

namespace tarvo {
class Worker;
class WorkerStop;
} // namespace tarvo

namespace tarvo::data {
class Dictionary;
class Session;
} // namespace tarvo::data

namespace tarvo::listext::ui {

// The export of a list's tagged rows to a file, run on a worker of its own while the window
// answers: a progress window modal to the list's window says how far it is, and its Cancel stops
// it. The file is written under a name of its own beside the one the user chose and takes its
// place only once whole, so that a cancelled or failed export leaves that file as it was. Nothing
// here waits for the worker but the end of the export's owner, within the worker's bound.
class TagExport final : public QObject {
  public:
    // Before each row, how many were handled; false stops the export.
    using Progress = std::function<bool(qint64 handled)>;
    // Writes the rows of the tags through the session, which is the task's own, made on its
    // thread; the number written.
    using Writer = std::function<Result<int>(data::Session &session, const std::vector<TagQueue::Tag> &tags,
                                             QIODevice &out, const Progress &progress)>;
    using IdWriter = std::function<Result<int>(data::Session &session, const std::vector<qint64> &ids,
                                               QIODevice &out, const Progress &progress)>;
    // A writer of a list tagged by the ID alone, from the writer of the IDs.
    static Writer byIds(IdWriter ids);
    // `written`: the number written, or why the file was not written; `cancelled`: the user stopped
    // the export and the file is as it was.
    using Done = std::function<void(const Result<int> &written, bool cancelled)>;

    explicit TagExport(QWidget *window);
    // An export under way stops, leaving its file as it was; its answer never comes.
    ~TagExport() override;

    // Writes the rows of the tags into the file. The task holds the tags, the path and the writer
    // (which holds values only) and makes its session of `dictionary`, the program's, which
    // outlives every window and every worker's task; it touches no window and no window's session.
    void start(const data::Dictionary &dictionary, int context, Writer writer,
               std::vector<TagQueue::Tag> tags, const QString &path, Done done);
    bool running() const { return m_request != 0; }
    // The export under way stops; its answer still comes, as cancelled.
    void cancel();
    // Stops the export under way; its answer never comes (the window closes).
    void end();

    // Hears each row's progress on the worker, with the number of rows: tests hold the export
    // there.
    static void setWatcher(std::function<void(qint64 handled, qint64 total)> watcher);

  private:
    struct Outcome;
    void ended(const Outcome &outcome, quint64 request);
    void closeDialog();

    QPointer<QWidget> m_window;
    std::unique_ptr<Worker> m_worker; // made as the first export starts
    std::shared_ptr<WorkerStop> m_stop;
    QPointer<QProgressDialog> m_dialog;
    QProgressBar *m_bar = nullptr;
    Done m_done;
    quint64 m_request = 0; // the export whose answer is awaited; 0: none
    quint64 m_lastRequest = 0;
};

} // namespace tarvo::listext::ui
