/*
 * Implements the shared picker helpers of the mail forms. Both insert paths and appendAddress
 * build the text the field would hold, check it against the capacity first, and only then change
 * the field, so a refusal leaves it as it was. refuse beeps, shows the message and returns the
 * focus to the field.
 */
#include "core/ui/MailFieldPicks.h"

#include "core/helpers/MailTextLimit.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace tarvo::core::ui {

namespace {

void refuse(const QString &message, QWidget *control)
{
    Messages::beep(MessageIcon::Exclamation);
    Messages::show(message, QStringLiteral("Tarvo"), MessageIcon::Exclamation);
    control->setFocus();
}

} // namespace

QPushButton *MailFieldPicks::button(const char *caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(translated(caption), parent);
    button->setObjectName(QLatin1String(name));
    // Without auto-default a focused button does not become the dialog's default, so Enter goes to
    // the form's default button instead.
    button->setAutoDefault(false);
    return button;
}

QString MailFieldPicks::appended(const QString &field, const QString &entry)
{
    if (entry.isEmpty())
        return field;
    // Example: field "a@x  " and entry "b@y" give "a@x,b@y"; a field of blanks alone gives just
    // "b@y".
    const QString clipped = Text::clip(field);
    return clipped.isEmpty() ? entry : clipped + QLatin1Char(',') + entry;
}

bool MailFieldPicks::appendAddress(QLineEdit *field, const QString &chosen, int capacity,
                                   const QString &advice)
{
    const QString entry = Text::clip(chosen);
    if (entry.isEmpty())
        return false;
    const QString joined = appended(Text::clip(field->text()), entry);
    // Capacity counts characters of the joined text, commas included.
    if (joined.size() > capacity) {
        const QString message = translated("The addresses do not fit into the field.");
        // The bar separates the message from the advice shown on its second line.
        refuse(advice.isEmpty() ? message : message + QLatin1Char('|') + advice, field);
        return false;
    }
    field->setText(joined);
    return true;
}

bool MailFieldPicks::insertAtCursor(QLineEdit *line, const QString &picked, int capacity)
{
    const QString name = Text::clip(picked);
    if (name.isEmpty())
        return false;
    // A selection is replaced: the text is cut before its start and resumed after its length.
    // Example: "Dear ," with the cursor at 5 and name "NAME" gives "Dear NAME," with the cursor at
    // 9.
    const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    const QString joined = line->text().left(at) + name + line->text().mid(at + line->selectedText().size());
    // An empty refusal from MailTextLimit means the text fits.
    if (const QString refusal = MailTextLimit::refusal(joined.size(), capacity); !refusal.isEmpty()) {
        refuse(refusal, line);
        return false;
    }
    line->setText(joined);
    line->setCursorPosition(at + int(name.size()));
    line->setFocus();
    return true;
}

bool MailFieldPicks::insertAtCursor(QPlainTextEdit *text, const QString &picked, int capacity)
{
    const QString name = Text::clip(picked);
    if (name.isEmpty())
        return false;
    // Length after the edit: the current length, minus the selected text that gets replaced, plus
    // the name.
    const qsizetype after =
        text->toPlainText().size() - text->textCursor().selectedText().size() + name.size();
    if (const QString refusal = MailTextLimit::refusal(after, capacity); !refusal.isEmpty()) {
        refuse(refusal, text);
        return false;
    }
    QTextCursor cursor = text->textCursor();
    cursor.insertText(name);
    // The edited cursor is a copy; setting it back leaves the control's cursor after the inserted
    // name.
    text->setTextCursor(cursor);
    text->setFocus();
    return true;
}

} // namespace tarvo::core::ui
