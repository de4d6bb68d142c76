#pragma once

#include "common/Stopwatch.h"

#include <QTimer>

#include <algorithm>

namespace tarvo::bench {

// The longest stretch the window's thread spent without taking its events during a move: a
// timer due every millisecond notes the time since it last ran.
class EventGaps final {
  public:
    EventGaps()
    {
        m_tick.setInterval(1);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const double now = m_clock.micros() / 1000.0;
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_tick.start();
    }
    void restart()
    {
        m_last = m_clock.micros() / 1000.0;
        m_longest = 0;
    }
    // The longest gap since the restart, the one still open now included.
    double longest()
    {
        m_longest = std::max(m_longest, m_clock.micros() / 1000.0 - m_last);
        return m_longest;
    }

  private:
    Stopwatch m_clock;
    QTimer m_tick;
    double m_last = 0, m_longest = 0;
};

} // namespace tarvo::bench
