#include "mail/ui/MailFormLook.h"

#include <QApplication>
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

QString MailFormLook::pickFromMenu(QWidget *button, const QStringList &names)
{
    QMenu menu(button);
    for (const QString &name : names)
        menu.addAction(name);
    const QAction *chosen = menu.exec(button->mapToGlobal(QPoint(0, button->height())));
    return chosen ? chosen->text() : QString();
}

} // namespace tarvo::mail::ui
