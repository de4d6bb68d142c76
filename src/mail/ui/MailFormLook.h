#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

namespace tarvo::mail::ui {

// What the mail forms and lists share of their look: the icons of the issue categories, the
// priority words and their colours.
class MailFormLook final {
  public:
    // The icon of a category (1 bug, 2 feature, 3 support, 4 to-do); none for all (99).
    static QIcon categoryIcon(int category);
    // "Low", "Normal", "High", as translated.
    static QStringList priorities();
    // The colour of a priority word (00BBGGRR): grey for "Low", red for "High", -1 otherwise.
    static int priorityColour(const QString &priority);
    // The priority box takes the colour of the word it shows.
    static void colourPriority(QComboBox *box);
    // Offers the names in a menu under the button; the one chosen, or empty.
    static QString pickFromMenu(QWidget *button, const QStringList &names);
};

} // namespace tarvo::mail::ui
