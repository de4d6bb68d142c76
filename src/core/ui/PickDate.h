#pragma once

#include <QtGlobal>

#include <functional>

class QAbstractButton;
class QString;
class QWidget;

namespace tarvo::ui {
class UpdateForm;
}

namespace tarvo::core::ui {

// Opens the calendar below the date field control of window, window-modal, and hands the
// result to done: the picked day number, or date (which may be 0) when the user closed the
// calendar without picking. date 0 opens on today. The keys go to the calendar while it is open,
// and back to the date field when it closes.
void PickDate(qint32 date, QWidget *window, QWidget *control, std::function<void(qint32)> done);

// The same, waiting for the user's choice.
qint32 PickDate(qint32 date, QWidget *window, QWidget *control);

// The calendar of a form's date field: takes the form's controls into its record and opens the
// calendar on the field's date below its control; the picked day goes into the field as the
// user's entry. In view mode, or while the field is read-only, it does nothing.
void PickDate(tarvo::ui::UpdateForm &form, const QString &fieldName);

// Makes button the calendar of the form's date field (declared before), usable while the field
// can be edited.
void PickDateOnPress(tarvo::ui::UpdateForm &form, QAbstractButton *button, const QString &fieldName);

} // namespace tarvo::core::ui
