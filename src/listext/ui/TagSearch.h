#pragma once

#include "listext/ListLoader.h"
#include "listext/TagQueue.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QProgressBar;
class QProgressDialog;
class QWidget;

namespace tarvo::listext::ui {

// The progress window of a long job on a worker, modal to `window`, with a Cancel and a bar of
// percents set directly (`bar`): the dialog's own value would take the window's events at each
// change. It shows after `shownAfterMs`.
QProgressDialog *jobProgress(QWidget *window, const QString &text, const QString &title, const QString &name,
                             int shownAfterMs, QProgressBar *&bar);

// A search for the rows to tag, run on the list's loader: a progress window modal to the list's
// window says how far it is, and its Cancel stops the search and closes the window at once; what
// was found until then comes to `done` as if the search had ended. Nothing here waits for the
// worker.
class TagSearch final : public QObject {
  public:
    using Done = std::function<void(const Result<std::vector<TagQueue::Tag>> &found, bool stopped)>;

    TagSearch(ListLoader &loader, QWidget *window);
    // A search still under way is stopped and waited for (end()).
    ~TagSearch() override;

    // Runs the search over a list of `total` rows. `why`: the progress window's text; it shows at
    // once with `whyShown`, else after half a second.
    void start(ListLoader::Search run, qint64 total, const QString &why, bool whyShown, Done done);
    bool running() const { return m_request != 0; }
    // Stops the search under way and waits for it, within the loader's bound; its answer never
    // comes (the window closes).
    void end();

  private:
    void cancelled();
    void closeDialog();
    void ended(const Result<std::vector<TagQueue::Tag>> &found, bool stopped, quint64 request);

    QPointer<ListLoader> m_loader;
    QPointer<QWidget> m_window;
    QPointer<QProgressDialog> m_dialog;
    QProgressBar *m_bar = nullptr;
    Done m_done;
    quint64 m_request = 0; // the loader's id of the search whose answer is awaited; 0: none
};

} // namespace tarvo::listext::ui
