#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace tarvo::test {

// Counts the times a widget was switched on or off: what a move that should leave it alone would
// otherwise repaint.
class EnabledChanges final : public QObject {
  public:
    explicit EnabledChanges(QWidget *watched) { watched->installEventFilter(this); }
    int count = 0;

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::EnabledChange ? 1 : 0;
        return false;
    }
};

} // namespace tarvo::test
