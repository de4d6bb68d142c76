#pragma once

#include <QString>

class QComboBox;

namespace tarvo::mail::ui {

// The drop list of the priority words, its text drawn in the colour of the chosen word.
class MailPriority final {
  public:
    static QComboBox *comboBox(const QString &objectName);
    static void colour(QComboBox *combo);
};

} // namespace tarvo::mail::ui
