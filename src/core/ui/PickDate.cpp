#include "core/ui/PickDate.h"

#include "core/ui/CalendarDialog.h"

#include <QPointer>

namespace tarvo::core::ui {

void PickDate(qint32 date, QWidget *window, QWidget *control, std::function<void(qint32)> done)
{
    auto *calendar = new CalendarDialog(date, window);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setWindowModality(Qt::WindowModal);
    calendar->placeBelow(control);
    // Back in the form the keys go to the date field, where Enter is the form's OK, not the
    // calendar button's press again.
    QObject::connect(calendar, &QDialog::finished, calendar,
                     [calendar, field = QPointer<QWidget>(control), done = std::move(done)](int) {
                         if (field)
                             field->setFocus(Qt::PopupFocusReason);
                         if (done)
                             done(calendar->pickedDate());
                     });
    calendar->open();
}

qint32 PickDate(qint32 date, QWidget *window, QWidget *control)
{
    CalendarDialog calendar(date, window);
    calendar.placeBelow(control);
    calendar.exec();
    if (control)
        control->setFocus(Qt::PopupFocusReason);
    return calendar.pickedDate();
}

} // namespace tarvo::core::ui
