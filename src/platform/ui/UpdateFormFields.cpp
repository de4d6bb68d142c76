// The form base's table of fields: binding them to controls, showing and taking the record,
// the fields' own checks, the view mode and the lists of the record's rows.
#include "platform/data/FileManager.h"
#include "platform/data/RecordLayout.h"
#include "platform/ui/FormList.h"
#include "platform/ui/UpdateForm.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

namespace tarvo::ui {

namespace {

QString rangeText(const std::pair<double, double> &range)
{
    return QString::number(range.first) + QStringLiteral(" .. ") + QString::number(range.second);
}

} // namespace

FormField &UpdateForm::field(const QString &name, QWidget *control)
{
    return field(name, control, {}, {});
}

FormField &UpdateForm::field(const QString &name, QWidget *control, FormField::Shows shows,
                             FormField::Takes takes)
{
    const int index = m_file ? m_file->layout().fieldIndex(name) : -1;
    if (index < 0) {
        rejectTable(MessageFieldNotInFile, name, QString());
        // A field the file does not know still returns a reference the caller can chain on: the
        // placeholder is kept in m_rejected, not m_fields, so no loop over the fields below ever
        // visits it.
        m_rejected.push_back(std::make_unique<FormField>(nullptr, -1, nullptr));
        return *m_rejected.back();
    }
    auto bound = std::make_unique<FormField>(m_file->layoutPtr(), index, control);
    // Custom accessors replace the field's own only when both are given; a shows without a takes,
    // or the reverse, is ignored.
    if (shows && takes)
        bound->accessors(std::move(shows), std::move(takes));
    // An unbindable field is reported but still added to m_fields after the rejection.
    if (!control || !bound->isBindable()) {
        rejectTable(MessageProgramError, bound->name(),
                    QStringLiteral("%1 cannot be shown in a %2")
                        .arg(bound->name(), control ? QString::fromLatin1(control->metaObject()->className())
                                                    : QStringLiteral("missing control")));
    }
    m_fields.push_back(std::move(bound));
    // The reference stays valid as m_fields grows, since the vector moves only the unique_ptr, not
    // the FormField it owns.
    return *m_fields.back();
}

void UpdateForm::focusFirstField()
{
    std::vector<QWidget *> controls;
    for (const auto &field : m_fields)
        controls.push_back(field->control());
    if (QWidget *first = FormFrame::firstFocusable(window(), controls))
        first->setFocus(Qt::OtherFocusReason);
}

void UpdateForm::watchControls()
{
    // Runs at most once per form; a view-only form watches nothing because nothing is taken from
    // it.
    if (m_watching || isViewOnly())
        return;
    m_watching = true;
    for (const auto &owned : m_fields) {
        const FormField *field = owned.get();
        // The raw field pointer in the callback stays valid because the form owns the field in
        // m_fields.
        if (QObject *watcher = field->watchAccepted(this, [this, field]() { accept(*field); }))
            m_focusWatchers.emplace_back(watcher);
    }
}

void UpdateForm::accept(const FormField &field)
{
    // m_showing is true while showRecord or enter push values into controls, so those pushes are
    // never taken back as user entries.
    if (m_showing || m_finishing || !isOpen() || !m_change)
        return;
    data::Record &buffer = record();
    const QVariant before = buffer.value(field.index());
    if (auto taken = field.take(buffer); !taken)
        return; // OK reports the entry that does not fit.
    // The change callback fires only on a real difference: retyping the value already in the
    // buffer reports nothing.
    if (buffer.value(field.index()) != before)
        m_change(field, before);
}

bool UpdateForm::enter(const QString &fieldName, const QVariant &value)
{
    const FormField *field = fieldNamed(fieldName);
    if (!field || !field->isValid() || isViewOnly() || !field->isEditable())
        return false;
    data::Record &buffer = record();
    const QVariant before = buffer.value(field->index());
    buffer.setValue(field->index(), value);
    // The value is shown under m_showing so the control's own change signal cannot re-enter accept
    // and report the change a second time.
    m_showing = true;
    field->show(buffer);
    m_showing = false;
    if (buffer.value(field->index()) != before && isOpen() && !m_finishing && m_change)
        m_change(*field, before);
    return true;
}

void UpdateForm::applyViewMode()
{
    for (const auto &field : m_fields)
        field->setEditable(false);
    for (const auto &list : m_lists)
        if (list)
            list->setUsable(false);
    // A viewed record offers nothing that changes data: only buttons marked to stay stay usable.
    if (QWidget *w = window()) {
        // findChildren searches the whole tree of the window, so buttons inside tabs and group
        // boxes are disabled as well.
        for (QAbstractButton *button : w->findChildren<QAbstractButton *>()) {
            // A tab bar's scroll buttons only move through the tabs.
            if (button != m_okButton && button != m_cancelButton &&
                !button->property(KeepInViewMode).toBool() &&
                !qobject_cast<QTabBar *>(button->parentWidget()))
                button->setEnabled(false);
        }
    }
    if (m_okButton)
        m_okButton->hide();
    if (m_cancelButton)
        m_cancelButton->setText(QStringLiteral("&Close"));
}

void UpdateForm::showRecord()
{
    const data::Record &buffer = record();
    // What the form shows is not the user's entry.
    m_showing = true;
    for (const auto &field : m_fields)
        field->show(buffer);
    m_showing = false;
}

bool UpdateForm::takeControls()
{
    data::Record &buffer = record();
    for (const auto &field : m_fields) {
        // Fields are taken in the order they were bound, stopping at the first that fails; later
        // fields stay untaken and the failing one gets the focus.
        if (auto taken = field->take(buffer); !taken) {
            report(FormField::InvalidEntry, taken.error(), field->promptText(), taken.error().message);
            selectControl(field->control());
            return false;
        }
    }
    return true;
}

void UpdateForm::selectControl(QWidget *control)
{
    if (!control)
        return;
    // Walks from the control up to the window: each ancestor that is a page of a QTabWidget (its
    // parent a QStackedWidget inside one) becomes the current tab, so nested tabs all switch to
    // show the control.
    for (QWidget *w = control; w && w != window(); w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
            tabs->setCurrentWidget(w);
    }
    control->setFocus(Qt::OtherFocusReason);
}

bool UpdateForm::checkFields()
{
    const data::Record &buffer = record();
    // Two passes: every required field is checked before any range, so a missing entry is reported
    // even when an earlier field is out of range.
    for (const auto &field : m_fields) {
        if (field->isRequired() && field->isEmptyIn(buffer)) {
            report(MessageRequired, makeError(0, QString()), field->promptText());
            selectControl(field->control());
            return false;
        }
    }
    for (const auto &field : m_fields) {
        if (!field->isInRange(buffer)) {
            report(MessageRange, makeError(0, QString()), field->promptText(),
                   rangeText(*field->rangeLimits()));
            selectControl(field->control());
            return false;
        }
    }
    return true;
}

data::Record UpdateForm::taken(bool *fits) const
{
    // The controls are taken into a copy of the file's buffer, so the form's record is left
    // unchanged.
    data::Record record = m_file->buffer();
    if (fits)
        *fits = true;
    for (const auto &field : m_fields)
        if (!field->take(record) && fits)
            *fits = false;
    return record;
}

void UpdateForm::markUntouched()
{
    if (!m_file || !isOpen())
        return;
    bool fits = true;
    data::Record record = taken(&fits);
    // An entry that does not fit is the user's, never the form's own.
    if (fits)
        m_untouched = std::move(record);
}

bool UpdateForm::hasEntries() const
{
    if (!m_file || isViewOnly())
        return false;
    if (m_entries && m_entries())
        return true;
    bool fits = true;
    const data::Record now = taken(&fits);
    if (!fits)
        return true; // An entry that does not fit was typed all the same.
    // The baseline is the record marked untouched when there is one, otherwise m_snapshot.
    return !now.sameValues(m_untouched.isValid() ? m_untouched : m_snapshot);
}

FormList &UpdateForm::list(FormList *list, int procedureNumber)
{
    m_lists.emplace_back(list);
    // The list is held through a QPointer so that one deleted before its procedure ends is not
    // reloaded.
    list->onRequest([this, list = QPointer<FormList>(list), procedureNumber](Request request) {
        if (isViewOnly() || m_finishing)
            return;
        // The list reloads once the procedure has ended, whatever response it left.
        run(procedureNumber, request, [list](int) {
            if (list)
                (void)list->reload();
        });
    });
    return *list;
}

void UpdateForm::reloadLists()
{
    for (const auto &list : m_lists)
        if (list && list->isLoaded())
            (void)list->reload();
}

} // namespace tarvo::ui
