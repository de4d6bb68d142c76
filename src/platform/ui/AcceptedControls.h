#pragma once

#include <QString>

#include <cstddef>

namespace tarvo::ui {

// One row of a window's table of its own controls: the control's name (UTF-8, as the system
// spells it) and what pressing it runs.
template <class Window> struct AcceptedControl final {
    const char *name;
    void (*action)(Window &window);
};

// Runs the action of the named control from the window's table (names compare without regard to
// case, as rights keys do); false when the table has no row for it, so the window hands the name
// on to its base.
template <class Window, std::size_t N>
bool runAccepted(Window &window, const AcceptedControl<Window> (&table)[N], const QString &controlName)
{
    for (const AcceptedControl<Window> &row : table)
        if (controlName.compare(QString::fromUtf8(row.name), Qt::CaseInsensitive) == 0) {
            row.action(window);
            return true;
        }
    return false;
}

} // namespace tarvo::ui
