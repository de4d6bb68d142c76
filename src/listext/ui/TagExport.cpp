/*
 * Runs the export of tagged rows on a worker of its own. start() ends any earlier export, opens
 * the progress window, and hands the worker a task that writes through a session it makes itself
 * into a target file. The task reports percents back to the bar through the worker's reporter.
 * Each export gets a request number, and ended() passes the outcome to `done` only while that
 * number is still m_request. So end(), which zeroes it, silences the answer, while cancel() only
 * asks the task to stop and the answer still comes, as cancelled.
 */
#include "listext/ui/TagExport.h"

#include "listext/ui/TagSearch.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Session.h"
#include "platform/data/StatementStop.h"
#include "platform/runtime/Translator.h"
#include "platform/runtime/Worker.h"
#include "report/ExportFile.h"

#include <QProgressBar>
#include <QProgressDialog>

#include <algorithm>
#include <utility>

namespace tarvo::listext::ui {

namespace {

// One watcher for every export; the task copies it as it starts, so a later setWatcher() leaves a
// running export's watcher as it was.
std::function<void(qint64, qint64)> &watcher()
{
    static std::function<void(qint64, qint64)> w;
    return w;
}

} // namespace

struct TagExport::Outcome {
    Result<int> written = 0;
    bool cancelled = false;
};

// Only each tag's id reaches the id writer; a tag's further values are dropped.
TagExport::Writer TagExport::byIds(IdWriter ids)
{
    return [ids = std::move(ids)](data::Session &session, const std::vector<TagQueue::Tag> &tags,
                                  QIODevice &out, const Progress &progress) {
        std::vector<qint64> of;
        of.reserve(tags.size());
        for (const TagQueue::Tag &tag : tags)
            of.push_back(tag.id);
        return ids(session, of, out, progress);
    };
}

TagExport::TagExport(QWidget *window) : m_window(window) {}

TagExport::~TagExport()
{
    end();
}

void TagExport::setWatcher(std::function<void(qint64 handled, qint64 total)> watcher)
{
    ::tarvo::listext::ui::watcher() = std::move(watcher);
}

void TagExport::start(const data::Dictionary &dictionary, int context, Writer writer,
                      std::vector<TagQueue::Tag> tags, const QString &path, Done done)
{
    end();
    if (!m_worker)
        m_worker = std::make_unique<Worker>(QStringLiteral("TagExport"));
    m_done = std::move(done);
    // Numbers start at 1 and only grow, so 0 never names an export, and an answer of a replaced
    // export carries a number that no longer matches.
    const quint64 request = ++m_lastRequest;
    m_request = request;
    const auto total = qint64(tags.size());

    auto *dialog = jobProgress(m_window, translated("Writing the tagged records..."), translated("Export"),
                               QStringLiteral("ExportProgress"), 500, m_bar);
    connect(dialog, &QProgressDialog::canceled, this, &TagExport::cancel);
    m_dialog = dialog;

    const Worker::Reporter report = m_worker->reporter(this);
    // A report can arrive after this object is gone or another export began: the guarded pointer
    // and the request number keep it from touching either.
    const QPointer<TagExport> self(this);
    m_stop = m_worker->run(
        this,
        [dictionary = &dictionary, context, writer = std::move(writer), tags = std::move(tags), path, total,
         report, self, request, watch = watcher()](WorkerStop &stop) -> Outcome {
            // The file is written beside the chosen one and put in its place only when whole:
            // dropped unfinished, the target below removes what it wrote.
            report::ExportFile::removeLeftNames(path);
            report::ExportTarget target(path);
            if (auto opened = target.open(); !opened)
                return {opened.error(), false};
            const std::unique_ptr<data::Session> session = dictionary->createSession(context, nullptr);
            auto conn = session->connection();
            if (!conn)
                return {conn.error(), false};
            // Ties the stop to the statements on the task's own connection for as long as the
            // write runs.
            const data::StatementStop stops(stop, **conn);
            int shown = -1;
            const auto progress = [&](qint64 handled) {
                if (watch)
                    watch(handled, total);
                // For example, 250 of 1000 handled gives 25. A report goes out only when the
                // percent changes, so there are at most 101 of them; with no tags the bar stays at
                // 0.
                const int percent = total > 0 ? int(std::clamp<qint64>(handled * 100 / total, 0, 100)) : 0;
                if (percent != shown) {
                    shown = percent;
                    report([self, percent, request] {
                        if (self && self->m_request == request && self->m_bar)
                            self->m_bar->setValue(percent);
                    });
                }
                return !stop.requested();
            };
            Result<int> written = writer(*session, tags, target.device(), progress);
            // Checked before the writer's result: a stopped export answers cancelled, even if the
            // writer failed, and its target is never committed.
            if (stop.requested())
                return {0, true};
            if (!written)
                return {written.error(), false};
            // The chosen file is replaced only here, after the whole write succeeded.
            if (auto committed = target.commit(); !committed)
                return {committed.error(), false};
            return {written, false};
        },
        [this, request](const Outcome &outcome) { ended(outcome, request); });
}

void TagExport::cancel()
{
    if (m_stop)
        m_stop->request();
}

// `done` and the request are cleared before the stop is asked, so the answer that still comes back
// is dropped in ended().
void TagExport::end()
{
    m_done = nullptr;
    m_request = 0;
    cancel();
    m_stop.reset();
    closeDialog();
}

void TagExport::closeDialog()
{
    // Hidden at once: the message that follows must not open over it.
    if (m_dialog) {
        m_dialog->hide();
        m_dialog->deleteLater();
    }
    m_dialog = nullptr;
    m_bar = nullptr;
}

void TagExport::ended(const Outcome &outcome, quint64 request)
{
    // Answers of an ended or replaced export are ignored.
    if (request == 0 || request != m_request)
        return;
    m_request = 0;
    m_stop.reset();
    closeDialog();
    if (const Done done = std::exchange(m_done, nullptr))
        done(outcome.written, outcome.cancelled);
}

} // namespace tarvo::listext::ui
