#include "issues/ui/PlainTextShow.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace tarvo::issues::ui {

void showPlainText(QPlainTextEdit *edit, const QString &text)
{
    if (edit->toPlainText() != text) {
        // The document's own setPlainText empties its undo stacks as it replaces the text; the
        // cursor it leaves after the text goes back to the start, and the view with it.
        QTextDocument *document = edit->document();
        document->setPlainText(text);
        edit->setTextCursor(QTextCursor(document));
    }
    edit->document()->setModified(false);
}

} // namespace tarvo::issues::ui
