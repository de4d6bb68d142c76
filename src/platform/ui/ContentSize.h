#pragma once

class QWidget;

namespace tarvo::ui {

// A window of its own whose contents gain nothing from more height (no list, no text area, no
// sheet of tabs) keeps the size they need, as they change, and at least `minimumWidth`. Resizable,
// it would only take empty room, and the window manager draws its resize handle under it: the
// strip of a few pixels along the bottom of a dialog. Every window base sizes its windows here, and
// so does a progress box, once its text is set.
void keepContentSize(QWidget *window, int minimumWidth = 0);

} // namespace tarvo::ui
