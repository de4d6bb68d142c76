#include "PaintClock.h"

#include "common/Stopwatch.h"

#include <QEvent>

namespace tarvo::bench {

namespace {
double paintClockSpent = 0;
int paintClockDepth = 0;
} // namespace

bool PaintClock::notify(QObject *receiver, QEvent *event)
{
    const QEvent::Type type = event->type();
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

void PaintClock::reset()
{
    paintClockSpent = 0;
}

} // namespace tarvo::bench
