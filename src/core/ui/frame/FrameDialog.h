#pragma once

#include <QtCore/qnamespace.h>

class QDialog;
class QWidget;

namespace tarvo::core::ui {

// A top-level window of the frame (a dialog or a tool window): it stays in front of the frame
// and goes with it; without a running frame it stands alone.
QDialog *frameDialog(Qt::WindowFlags flags = Qt::Dialog);
// Grows a window whose stored place is too small for its texts (another language's).
void fitContents(QWidget *window);

} // namespace tarvo::core::ui
