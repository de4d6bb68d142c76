#pragma once

#include <QIcon>
#include <QString>

class QLineEdit;

namespace tarvo::mail::ui {

class MailTextArea;

// What the rule and mass e-mail windows share of their look and their field picking: the icons of
// the issue categories and of a mail's outcome, and putting a picked field in place.
class MailFormLook final {
  public:
    // The icon of a category (1 bug, 2 feature, 3 support, 4 to-do); none for all (99).
    static QIcon categoryIcon(int category);
    // The outcome of a logged mail (1 sent, 2 failed, 3 forwarded, 4 uncertain): a green envelope
    // for a mail that went out, a red one for a failed mail, an amber one for a mail whose sending
    // was interrupted (it may have gone out); none otherwise.
    static QIcon outcomeIcon(int status);
    // Puts a picked field name into the text at its cursor or into the subject at its cursor; a
    // subject that would outgrow its length is refused, never cut; nothing for an empty pick.
    static void insertPicked(MailTextArea *text, QLineEdit *subject, int subjectLength, bool intoText,
                             const QString &picked);
};

} // namespace tarvo::mail::ui
