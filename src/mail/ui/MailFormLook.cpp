#include "mail/ui/MailFormLook.h"

#include "core/ui/MailFieldPicks.h"
#include "mail/ui/MailTextArea.h"
#include "platform/runtime/Text.h"

#include <QApplication>
#include <QLineEdit>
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

void MailFormLook::insertPicked(MailTextArea *text, QLineEdit *subject, int subjectLength, bool intoText,
                                const QString &picked)
{
    const QString chosen = Text::clip(picked);
    if (chosen.isEmpty())
        return;
    if (intoText) {
        text->insertAtCursor(chosen);
        text->setFocus();
        return;
    }
    core::ui::MailFieldPicks::insertAtCursor(subject, chosen, subjectLength);
}

} // namespace tarvo::mail::ui
