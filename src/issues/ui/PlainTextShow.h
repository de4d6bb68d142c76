#pragma once

#include <QString>

class QPlainTextEdit;

namespace tarvo::issues::ui {

// Shows a text in a memo field as QPlainTextEdit::setPlainText does (the cursor and the view at
// its start, nothing to undo, the document unmodified), laying it out once: setPlainText lays the
// text out a second time as it selects it all to set the insertion format. A text the field
// already shows is not set again.
void showPlainText(QPlainTextEdit *edit, const QString &text);

} // namespace tarvo::issues::ui
