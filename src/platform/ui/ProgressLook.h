#pragma once

#include <QPalette>

namespace tarvo::ui {

// How every progress bar of the program looks. The style writes a bar's text ("50%") in the
// selection's text colour over its fill and in the window's text colour beside it; with the
// desktop's strong selection colour the part over the fill was lost. The bars fill with a light
// shade of the selection colour instead and write all their text in the text colour, readable
// wherever the fill ends.
class ProgressLook final {
  public:
    // The palette of a progress bar made from the application's palette.
    static QPalette palette(const QPalette &application);
    // Gives every progress bar made from now on (those of progress dialogs too) that palette;
    // called once when the application starts.
    static void install();
};

} // namespace tarvo::ui
