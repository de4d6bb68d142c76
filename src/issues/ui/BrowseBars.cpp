/*
 * Restores splitter bar positions from a section of the program's INI file, places them again on
 * every resize and writes a bar's new position back when save is called. restore must run first:
 * it fills the key list and position map that place and save look up, and installs this object as
 * event filter on each splitter.
 */
#include "issues/ui/BrowseBars.h"

#include <QEvent>

namespace tarvo::issues::ui {

BrowseBars::BrowseBars(IniFile programIni, QString section, std::function<void(const Error &)> report)
    : m_programIni(std::move(programIni)), m_section(std::move(section)), m_report(std::move(report))
{
}

void BrowseBars::restore(const std::vector<Bar> &bars)
{
    m_keys.clear();
    m_positions.clear();
    for (const Bar &bar : bars) {
        m_keys.emplace_back(bar.key, bar.splitter);
        // The stored value, or the fallback, is read as an integer; text that is not a number
        // gives 0, which leaves the bar where the layout puts it.
        m_positions[bar.splitter] =
            m_programIni.value(m_section, QLatin1String(bar.key), QLatin1String(bar.fallback)).toInt();
    }
    for (const Bar &bar : bars) {
        // The panes before the bars keep their size when the window grows: the lists take the rest.
        bar.splitter->setStretchFactor(0, 0);
        bar.splitter->setStretchFactor(1, 1);
        bar.splitter->installEventFilter(this);
        place(bar.splitter);
    }
}

void BrowseBars::place(QSplitter *splitter)
{
    // A bar at 0 stays where the layout puts it.
    const auto it = m_positions.find(splitter);
    if (it == m_positions.end() || it->second <= 0)
        return;
    const int total = splitter->orientation() == Qt::Vertical ? splitter->height() : splitter->width();
    // A 600-pixel-wide splitter with its bar at 200 and a 5-pixel handle gets sizes 200 and 395; a
    // bar that does not fit the current size is not moved.
    const int rest = total - it->second - splitter->handleWidth();
    if (rest > 0)
        splitter->setSizes({it->second, rest});
}

void BrowseBars::save(QSplitter *splitter)
{
    for (const auto &[key, bar] : m_keys) {
        if (bar != splitter || splitter->count() < 2)
            continue;
        // The first pane's size is the bar's place; place uses it on the next resize.
        const int position = splitter->sizes().front();
        m_positions[splitter] = position;
        if (auto r = m_programIni.setValue(m_section, QLatin1String(key), QString::number(position)); !r)
            m_report(r.error());
    }
}

bool BrowseBars::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        if (auto *splitter = qobject_cast<QSplitter *>(watched))
            place(splitter);
    // Events are never consumed, so the splitter still handles its own resize.
    return QObject::eventFilter(watched, event);
}

} // namespace tarvo::issues::ui
