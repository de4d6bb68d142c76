/*
 * Opens the calendar dialog for a date field in three ways: window-modal with a callback, blocking
 * with exec, or for a named field of an UpdateForm, which builds on the callback version and
 * writes the result back with enter. PickDateOnPress ties a button to the form version and makes
 * the button's enabled state follow the field through a FollowEditable filter on the field's
 * control.
 */
#include "core/ui/PickDate.h"

#include "core/ui/CalendarDialog.h"
#include "platform/ui/UpdateForm.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPointer>

#include <utility>

namespace tarvo::core::ui {

void PickDate(qint32 date, QWidget *window, QWidget *control, std::function<void(qint32)> done)
{
    auto *calendar = new CalendarDialog(date, window);
    // The dialog deletes itself on close; open() returns at once and the result arrives through
    // finished.
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setWindowModality(Qt::WindowModal);
    calendar->placeBelow(control);
    // Back in the form the keys go to the date field, where Enter is the form's OK, not the
    // calendar button's press again.
    QObject::connect(calendar, &QDialog::finished, calendar,
                     [calendar, field = QPointer<QWidget>(control), done = std::move(done)](int) {
                         // The field may be destroyed while the calendar is open; the QPointer is
                         // then null and the focus step is skipped.
                         if (field)
                             field->setFocus(Qt::PopupFocusReason);
                         if (done)
                             done(calendar->pickedDate());
                     });
    calendar->open();
}

qint32 PickDate(qint32 date, QWidget *window, QWidget *control)
{
    // On the stack and run with exec, so pickedDate is still readable after it returns.
    CalendarDialog calendar(date, window);
    calendar.placeBelow(control);
    calendar.exec();
    if (control)
        control->setFocus(Qt::PopupFocusReason);
    return calendar.pickedDate();
}

void PickDate(tarvo::ui::UpdateForm &form, const QString &fieldName)
{
    const tarvo::ui::FormField *field = form.fieldNamed(fieldName);
    // takeControls runs last, only after the other checks pass; a false result from it also stops
    // the calendar.
    if (!field || form.isViewOnly() || !field->isEditable() || !form.takeControls())
        return;
    // A null or empty field value converts to 0, which opens the calendar on today.
    const auto date = qint32(form.record().value(field->index()).toLongLong());
    PickDate(date, form.window(), field->control(),
             [form = QPointer<tarvo::ui::UpdateForm>(&form), fieldName](qint32 picked) {
                 // If the form is destroyed before the calendar closes, the pick is dropped.
                 if (form)
                     form->enter(fieldName, picked);
             });
}

namespace {

// Keeps a calendar button usable only while its date field can be edited.
class FollowEditable final : public QObject {
  public:
    FollowEditable(tarvo::ui::UpdateForm &form, QString fieldName, QAbstractButton *button)
        : QObject(button), m_form(&form), m_fieldName(std::move(fieldName)), m_button(button)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only changes of the control's read-only or enabled state update the button, from the
        // field's isEditable; with the form gone nothing changes.
        if (event->type() == QEvent::ReadOnlyChange || event->type() == QEvent::EnabledChange)
            if (const tarvo::ui::FormField *field = m_form ? m_form->fieldNamed(m_fieldName) : nullptr)
                m_button->setEnabled(field->isEditable());
        return QObject::eventFilter(watched, event);
    }

  private:
    QPointer<tarvo::ui::UpdateForm> m_form;
    QString m_fieldName;
    QAbstractButton *m_button;
};

} // namespace

void PickDateOnPress(tarvo::ui::UpdateForm &form, QAbstractButton *button, const QString &fieldName)
{
    // The filter is parented to the button and ends with it. A field not yet declared, or one
    // without a control, gets no filter, but the button is still connected.
    if (const tarvo::ui::FormField *field = form.fieldNamed(fieldName); field && field->control())
        field->control()->installEventFilter(new FollowEditable(form, fieldName, button));
    // The form is the connection's context, so the connection ends when the form is destroyed.
    QObject::connect(button, &QAbstractButton::clicked, &form,
                     [&form, fieldName]() { PickDate(form, fieldName); });
}

} // namespace tarvo::core::ui
