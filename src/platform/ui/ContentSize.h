#pragma once

class QWidget;

namespace tarvo::ui {

// A window of its own whose contents gain nothing from more height (no list, no text area; a sheet
// of tabs only by what its pages hold) keeps the size they need, as they change, and at least
// `minimumWidth`, the width it asked for itself and room for its whole caption. Resizable, it would
// only take empty room, and the window manager draws its resize handle under it: the strip of a
// few pixels along the bottom of a dialog. A window that gains keeps that width as its least.
// Every window base sizes its windows here, a dialog with the standard row of buttons as it is
// first shown (FormFrame::makeButtons), and a progress box once its text is set.
void keepContentSize(QWidget *window, int minimumWidth = 0);

// The width a window needs to show its caption whole beside the title bar's buttons.
int captionRoom(const QWidget *window);

} // namespace tarvo::ui
