/*
 * Times paint work on the GUI thread by overriding the application's notify: the wall time of
 * every widget's UpdateRequest and Paint events, counted only at the outermost level through a
 * depth counter, and apart from it the thread CPU time of Paint events on the viewport of the
 * scroll area named by watch. painted and paintedBy read the two totals in milliseconds, and reset
 * zeroes both but keeps the watched name. All state sits in file-level variables, one set per
 * process.
 */
#include "PaintClock.h"

#include "common/Stopwatch.h"

#include <QAbstractScrollArea>
#include <QEvent>

#include <ctime>

namespace tarvo::bench {

namespace {
double paintClockSpent = 0;
int paintClockDepth = 0;
QString paintClockWatched;
double paintClockWatchedSpent = 0;

double threadMillis()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Seconds and nanoseconds to milliseconds: 1 s and 500,000,000 ns give 1500.
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}
} // namespace

bool PaintClock::notify(QObject *receiver, QEvent *event)
{
    const QEvent::Type type = event->type();
    const auto *view = type == QEvent::Paint && !paintClockWatched.isEmpty()
                           ? qobject_cast<const QAbstractScrollArea *>(receiver->parent())
                           : nullptr;
    // The watched viewport's Paint is matched by its parent view's objectName, not the viewport's.
    if (view && view->viewport() == receiver && view->objectName() == paintClockWatched) {
        const double from = threadMillis();
        // Thread CPU time is taken even for a nested Paint, while the wall time joins
        // paintClockSpent only when nothing outer is already timing it.
        const bool done = paintClockDepth > 0 ? QApplication::notify(receiver, event) : [&] {
            ++paintClockDepth;
            Stopwatch clock;
            const bool d = QApplication::notify(receiver, event);
            paintClockSpent += clock.micros() / 1000.0;
            --paintClockDepth;
            return d;
        }();
        paintClockWatchedSpent += threadMillis() - from;
        return done;
    }
    // Nested events pass untimed, so a Paint delivered inside an UpdateRequest is counted once.
    if ((type != QEvent::UpdateRequest && type != QEvent::Paint) || paintClockDepth > 0 ||
        !receiver->isWidgetType())
        return QApplication::notify(receiver, event);
    ++paintClockDepth;
    Stopwatch clock;
    const bool done = QApplication::notify(receiver, event);
    paintClockSpent += clock.micros() / 1000.0;
    --paintClockDepth;
    return done;
}

double PaintClock::painted()
{
    return paintClockSpent;
}

double PaintClock::paintedBy()
{
    return paintClockWatchedSpent;
}

void PaintClock::watch(const QString &viewName)
{
    paintClockWatched = viewName;
}

void PaintClock::reset()
{
    paintClockSpent = 0;
    paintClockWatchedSpent = 0;
}

} // namespace tarvo::bench
