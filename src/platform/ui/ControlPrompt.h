#pragma once

#include <QString>

class QWidget;

namespace tarvo::ui {

// The words by which the user knows a control: the label that names it (its buddy, its row of a
// form layout, the label before it in a grid or a row of controls), a check box's own text, or
// the title of the group it alone fills; "&" marks and the closing ":" left out. Empty when
// nothing on the window names the control. Read as the window shows it, so in the user's language.
QString controlPrompt(const QWidget *control);

// A prompt or caption as a message names it: "&Release date:" becomes "Release date".
QString plainPrompt(const QString &text);

} // namespace tarvo::ui
