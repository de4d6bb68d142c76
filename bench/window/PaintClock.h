#pragma once

#include <QApplication>

namespace tarvo::bench {

// The application of the window bench: it also sums the time Qt spends painting widgets (the
// update requests and paint events it delivers, the outermost of nested ones only), so that a
// move's own work can be told from its paint.
class PaintClock final : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;

    // Milliseconds painted since the last reset.
    static double painted();
    // Of it, the milliseconds of the window thread's own time (not counting time the machine gave
    // other processes) that paint events of the viewport of the item views named by watch() took.
    static double paintedBy();
    static void watch(const QString &viewName);
    static void reset();
};

} // namespace tarvo::bench
