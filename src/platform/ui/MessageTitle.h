#pragma once

#include <QString>

namespace tarvo::ui {

class WindowManager;

// The title of a message a window shows: the window's caption as the user reads it, or the
// product's name while it has none; never the procedure's name.
QString messageTitle(const WindowManager &manager);

} // namespace tarvo::ui
