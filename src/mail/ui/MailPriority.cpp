/*
 * Builds the priority drop list with each word drawn in its own colour, and recolours the list's
 * text to match the current choice.
 */
#include "mail/ui/MailPriority.h"

#include "mail/MailPriorityWords.h"

#include <QColor>
#include <QComboBox>
#include <QPalette>

namespace tarvo::mail::ui {

namespace {

// The number holds red in its lowest byte, then green, then blue: 0x0000FF gives (255, 0, 0) and
// 0xFF0000 gives (0, 0, 255).
QColor colourFromRgbNumber(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace

QComboBox *MailPriority::comboBox(const QString &objectName)
{
    auto *combo = new QComboBox;
    combo->setObjectName(objectName);
    const QStringList words = MailPriorityWords::words();
    for (int i = 0; i < words.size(); ++i) {
        combo->addItem(words.at(i));
        const int colour = MailPriorityWords::colourOf(words.at(i));
        // A word with a negative colour is drawn as 0, which is black.
        combo->setItemData(i, colourFromRgbNumber(colour < 0 ? 0 : colour), Qt::ForegroundRole);
    }
    return combo;
}

void MailPriority::colour(QComboBox *combo)
{
    const int colour = MailPriorityWords::colourOf(combo->currentText());
    QPalette palette = combo->palette();
    // Both Text and ButtonText are set, so the chosen word shows in its colour whether the style
    // draws it as field text or as button text.
    palette.setColor(QPalette::Text, colourFromRgbNumber(colour < 0 ? 0 : colour));
    palette.setColor(QPalette::ButtonText, colourFromRgbNumber(colour < 0 ? 0 : colour));
    combo->setPalette(palette);
}

} // namespace tarvo::mail::ui
