#pragma once

#include <QtCore/qnamespace.h>

class QDialog;

namespace tarvo::core::ui {

// A top-level window of the frame (a dialog or a tool window): it stays in front of the frame
// and goes with it; without a running frame it stands alone.
QDialog *frameDialog(Qt::WindowFlags flags = Qt::Dialog);

} // namespace tarvo::core::ui
