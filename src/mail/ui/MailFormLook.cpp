/*
 * Turns the category and outcome numbers of the mail windows into icons, and routes a picked field
 * name to the mail text or to the subject line. The envelope icons are painted from code at first
 * need and then kept for the rest of the program.
 */
#include "mail/ui/MailFormLook.h"

#include "core/ui/MailFieldPicks.h"
#include "mail/ui/MailTextArea.h"
#include "platform/runtime/Text.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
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

QIcon MailFormLook::outcomeIcon(int status)
{
    const bool sent = status == 1 || status == 3;
    // Statuses 1 and 3 count as sent; anything that is not one of 1 to 4 returns here, before any
    // painting.
    if (!sent && status != 2 && status != 4)
        return {};
    // The painter and the three icons are function statics: they are built once, by the first call
    // that gets past the check above, and reused by every later call.
    static const auto envelope = [](const QColor &colour) {
        QPixmap pixmap(14, 14);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colour, 1.5));
        painter.setBrush(colour.lighter(190));
        painter.drawRect(QRectF(1.5, 3.5, 11, 8));
        // The flap runs from the rectangle's top corners (x 1.5 and 12.5) down to its middle at
        // (7, 8).
        painter.drawPolyline(QPolygonF({QPointF(1.5, 3.5), QPointF(7, 8), QPointF(12.5, 3.5)}));
        return QIcon(pixmap);
    };
    static const QIcon went = envelope(QColor(0, 128, 0));
    static const QIcon failed = envelope(QColor(200, 0, 0));
    static const QIcon uncertain = envelope(QColor(230, 150, 0));
    // For example, status 2 is neither sent nor 4, so it gets the red icon.
    return sent ? went : status == 4 ? uncertain : failed;
}

void MailFormLook::insertPicked(MailTextArea *text, QLineEdit *subject, int subjectLength, bool intoText,
                                const QString &picked)
{
    // The pick goes through Text::clip first, and only a non-empty result is inserted.
    const QString chosen = Text::clip(picked);
    if (chosen.isEmpty())
        return;
    if (intoText) {
        // The text area takes focus back after the insert; the subject path below does not move
        // focus.
        text->insertAtCursor(chosen);
        text->setFocus();
        return;
    }
    core::ui::MailFieldPicks::insertAtCursor(subject, chosen, subjectLength);
}

} // namespace tarvo::mail::ui
