#pragma once

#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace tarvo::core::ui {

// What every form with mail fields (notification rules, templates, mass e-mails, report
// definitions) does with its pickers: the small buttons beside the fields, an address from the
// address book added to a recipient field, and a field name put at the cursor of a subject or a
// text. Nothing is ever cut to fit: what does not fit is refused with a message and the field stays
// as it was, since a cut address gets no mail and a cut text loses what the user wrote.
class MailFieldPicks final {
  public:
    // A small button beside a field that Enter never presses; its caption is translated.
    static QPushButton *button(const char *caption, const char *name, QWidget *parent);
    // A recipient field with the entry added: the entry alone when the field is empty, else the
    // field, a comma and the entry; the field unchanged for an empty entry.
    static QString appended(const QString &field, const QString &entry);
    // Adds a chosen address to the field. Addresses that would not fit its capacity are refused
    // with a message, the advice (if any) on its second line. True when the address went in.
    static bool appendAddress(QLineEdit *field, const QString &chosen, int capacity, const QString &advice);
    // Puts a picked name (trailing blanks removed) at the cursor, which then stands after it, and
    // gives the control the focus. True when it went in; false for an empty pick or, after a
    // message, one that would not fit the capacity.
    static bool insertAtCursor(QLineEdit *line, const QString &picked, int capacity);
    static bool insertAtCursor(QPlainTextEdit *text, const QString &picked, int capacity);
};

} // namespace tarvo::core::ui
