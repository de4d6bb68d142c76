#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

class QWidget;

namespace tarvo::mail::ui {

// What the rule and mass e-mail windows share of their look: the icons of the issue categories,
// and a menu of choices.
class MailFormLook final {
  public:
    // The icon of a category (1 bug, 2 feature, 3 support, 4 to-do); none for all (99).
    static QIcon categoryIcon(int category);
    // Offers the names in a menu under the button; the one chosen, or empty.
    static QString pickFromMenu(QWidget *button, const QStringList &names);
};

} // namespace tarvo::mail::ui
