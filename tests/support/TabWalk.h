#pragma once

// Tab through a window as a user does, page by page: every control that can take the keys is
// reached, one after the other in the order they are read (a row from the left, the rows from the
// top, a group's controls together), and the keys never leave the window.

#include "support/TestFolder.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace tarvo::test {

namespace tabwalk {

// What names a control in a fault: its object name, else its class and text.
inline QString nameOf(const QWidget *w)
{
    if (!w)
        return QStringLiteral("nothing");
    if (!w->objectName().isEmpty())
        return w->objectName();
    QString text;
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text();
    return QString::fromLatin1(w->metaObject()->className()) + u'"' + text + u'"';
}

// A control that keeps the keys among its parts (a choice's entry, a list's cells).
inline bool insideWholeControl(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p) ||
            (qobject_cast<const QAbstractScrollArea *>(p) && !qobject_cast<const QScrollArea *>(p)))
            return true;
    return false;
}

// A choice of one among radio buttons is one stop of Tab, at the button chosen: the arrows move
// within it.
inline bool unchosenRadio(const QWidget *w)
{
    const auto *radio = qobject_cast<const QRadioButton *>(w);
    if (!radio || radio->isChecked() || !radio->autoExclusive() || !radio->parentWidget())
        return false;
    for (const QRadioButton *other :
         radio->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
        if (other != radio && other->autoExclusive() && other->isChecked())
            return true;
    return false;
}

// The controls a user can put the keys in right now.
inline std::vector<QWidget *> reachable(QWidget *window)
{
    std::vector<QWidget *> controls;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            !insideWholeControl(w, window) && !unchosenRadio(w))
            controls.push_back(w);
    return controls;
}

// Where a comes before b as one reads: within their nearest common container, b neither stands
// wholly above a, nor on a's row left of it, nor wholly left of it within its height (a field of
// the column beside a tall group or list is read with its column, not after the group).
inline bool readBefore(const QWidget *a, const QWidget *b, const QWidget *window)
{
    const QWidget *common = a->parentWidget();
    while (common && common != window && !common->isAncestorOf(b))
        common = common->parentWidget();
    if (!common || qobject_cast<const QStackedWidget *>(common))
        return true;
    const auto childOf = [common](const QWidget *w) {
        while (w->parentWidget() != common)
            w = w->parentWidget();
        return w;
    };
    const QRect ra = childOf(a)->geometry(), rb = childOf(b)->geometry();
    if (rb.bottom() < ra.top())
        return false;
    if (rb.right() < ra.left() && rb.top() <= ra.bottom() && ra.top() <= rb.bottom())
        return false;
    const bool sameRow = rb.top() < ra.top() + ra.height() / 2 && ra.top() < rb.top() + rb.height() / 2;
    return !sameRow || rb.left() >= ra.left();
}

// One round of Tab from the first control; the faults found.
inline QStringList walkOnce(QWidget *window, const QString &where)
{
    QStringList faults;
    const std::vector<QWidget *> expected = reachable(window);
    if (expected.empty())
        return faults;
    QWidget *start = window->focusWidget();
    if (!start || std::find(expected.begin(), expected.end(), start) == expected.end()) {
        start = expected.front();
        start->setFocus(Qt::OtherFocusReason);
    }
    std::vector<QWidget *> reached{start};
    for (size_t i = 0; i < 2 * expected.size() + 2; ++i) {
        QTest::keyClick(reached.back(), Qt::Key_Tab);
        QWidget *now = window->window()->focusWidget();
        if (!now || !window->isAncestorOf(now)) {
            faults << where + QStringLiteral("Tab after ") + nameOf(reached.back()) +
                          QStringLiteral(" leaves the window for ") + nameOf(now);
            break;
        }
        if (now == start)
            break;
        reached.push_back(now);
    }
    // One round read from where it starts anew: from the round's one step back to the top. A round
    // out of order has no such place.
    QStringList best;
    for (size_t first = 0; first < reached.size(); ++first) {
        QStringList steps;
        for (size_t i = 1; i < reached.size(); ++i) {
            const QWidget *a = reached[(first + i - 1) % reached.size()];
            const QWidget *b = reached[(first + i) % reached.size()];
            if (!readBefore(a, b, window))
                steps << where + nameOf(b) + QStringLiteral(" is reached after ") + nameOf(a) +
                             QStringLiteral(" but stands before it");
        }
        if (first == 0 || steps.size() < best.size())
            best = steps;
    }
    faults << best;
    for (QWidget *w : expected)
        if (std::find(reached.begin(), reached.end(), w) == reached.end())
            faults << where + nameOf(w) + QStringLiteral(" is never reached");
    return faults;
}

} // namespace tabwalk

// Walks the window as it shows, then every page of each of its tab sheets.
inline QStringList tabWalkFaults(QWidget *window)
{
    // The keys go to the active window, as the window manager makes the one just opened.
    window->window()->activateWindow();
    drainEvents();
    QStringList faults = tabwalk::walkOnce(window, QString());
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            // The pages that hold the sheet, then the page of the sheet.
            for (QWidget *p = tabs; p && p != window; p = p->parentWidget())
                if (auto *stack = qobject_cast<QStackedWidget *>(p->parentWidget()))
                    if (auto *outer = qobject_cast<QTabWidget *>(stack->parentWidget()))
                        outer->setCurrentWidget(p);
            if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i))
                continue;
            tabs->setCurrentIndex(i);
            drainEvents();
            faults << tabwalk::walkOnce(window,
                                        tabs->objectName() + u'/' + tabs->tabText(i) + QStringLiteral(": "));
        }
    }
    faults.removeDuplicates();
    return faults;
}

} // namespace tarvo::test
