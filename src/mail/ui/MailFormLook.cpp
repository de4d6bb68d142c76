#include "mail/ui/MailFormLook.h"

#include "platform/runtime/Translator.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QStyle>

namespace tarvo::mail::ui {

QIcon MailFormLook::categoryIcon(int category)
{
    const QStyle *style = QApplication::style();
    switch (category) {
    case 1:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case 2:
        return style->standardIcon(QStyle::SP_FileDialogNewFolder);
    case 3:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case 4:
        return style->standardIcon(QStyle::SP_DialogApplyButton);
    default:
        return {};
    }
}

QStringList MailFormLook::priorities()
{
    return {translated("Low"), translated("Normal"), translated("High")};
}

int MailFormLook::priorityColour(const QString &priority)
{
    if (priority.trimmed() == translated(QStringLiteral("Low")))
        return 12632256;
    if (priority.trimmed() == translated(QStringLiteral("High")))
        return 255;
    return -1;
}

void MailFormLook::colourPriority(QComboBox *box)
{
    const int colour = priorityColour(box->currentText());
    QPalette palette = QApplication::palette(box);
    if (colour >= 0) {
        const QColor c(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        palette.setColor(QPalette::ButtonText, c);
        palette.setColor(QPalette::Text, c);
    }
    box->setPalette(palette);
}

QString MailFormLook::pickFromMenu(QWidget *button, const QStringList &names)
{
    QMenu menu(button);
    for (const QString &name : names)
        menu.addAction(name);
    const QAction *chosen = menu.exec(button->mapToGlobal(QPoint(0, button->height())));
    return chosen ? chosen->text() : QString();
}

} // namespace tarvo::mail::ui
