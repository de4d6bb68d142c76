/*
 * setTotal restarts the count, while step and steps advance it; the callback hears only a whole
 * percentage that differs from the last one told.
 */
#include "core/conversions/CorrectionProgress.h"

namespace tarvo::core {

void CorrectionProgress::setTotal(qint64 total)
{
    m_total = total;
    m_counter = 0;
}

void CorrectionProgress::step()
{
    ++m_counter;
    if (m_total <= 0)
        return;
    // With a total of 3, counters 1, 2 and 3 give 33, 66 and 100.
    const int percent = int(m_counter * 100 / m_total);
    if (percent == m_percent)
        return;
    m_percent = percent;
    if (m_callback)
        m_callback(percent);
}

void CorrectionProgress::steps(qint64 n)
{
    for (qint64 i = 0; i < n && m_counter < m_total; ++i)
        step();
}

} // namespace tarvo::core
