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
    static void reset();
};

} // namespace tarvo::bench
