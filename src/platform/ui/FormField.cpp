/*
 * Binds one record field to one Qt control. The constructor resolves the field and runs picture(),
 * which parses the declared picture and caps a line edit's length. show() writes a record's value
 * into the control, and take() reads it back, parsing text through the picture or as a plain
 * number. The rule setters only store state that isEmptyIn, isInRange and promptText read later.
 * Accessors set by accessors() replace the per-widget branches of show and take, and watchAccepted
 * hooks the moment an entry counts as accepted.
 */
#include "platform/ui/FormField.h"

#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/ControlPrompt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

#include <utility>

namespace tarvo::ui {

namespace {

// Runs an action when its text control loses the focus: where a memo's entry counts as accepted.
class FocusOutWatcher final : public QObject {
  public:
    FocusOutWatcher(QObject *parent, std::function<void()> action)
        : QObject(parent), m_action(std::move(action))
    {
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_action();
        // The event is never swallowed: the control still gets its own FocusOut after the action
        // has run.
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> m_action;
};

// Text types are stored by take() exactly as typed, and isEmptyIn judges them as clipped text
// rather than as numbers.
bool isTextType(data::FieldType type)
{
    return type == data::FieldType::String || type == data::FieldType::CString ||
           type == data::FieldType::Memo;
}

// Decides whether an entry with no usable picture is parsed as a double or as an integer in
// take().
bool isDecimalType(data::FieldType type)
{
    return type == data::FieldType::Real || type == data::FieldType::Decimal;
}

} // namespace

FormField::FormField(data::LayoutPtr layout, int index, QWidget *control)
    : m_layout(std::move(layout)), m_index(index), m_control(control)
{
    // An invalid field keeps no control, so show, take and setEditable return at once, isEditable
    // answers false and watchAccepted connects nothing.
    if (!isValid()) {
        m_control = nullptr;
        return;
    }
    // The declared picture goes through picture() so its width limit is applied at once; a later
    // picture() call replaces it and applies its width again.
    picture(m_layout->field(index).picture);
}

FormField &FormField::required(bool on)
{
    m_required = on;
    return *this;
}

FormField &FormField::range(double low, double high)
{
    m_range = std::make_pair(low, high);
    return *this;
}

FormField &FormField::picture(const QString &picture)
{
    m_pictureText = picture;
    m_picture = Picture::parse(picture);
    if (isValid())
        applyWidth();
    return *this;
}

FormField &FormField::accessors(Shows shows, Takes takes)
{
    m_shows = std::move(shows);
    m_takes = std::move(takes);
    return *this;
}

QString FormField::name() const
{
    return isValid() ? m_layout->fullFieldName(m_index) : QString();
}

FormField &FormField::prompt(const QString &prompt)
{
    m_prompt = prompt;
    return *this;
}

QString FormField::promptText() const
{
    // The label on the window wins over the prompt given to the form, which wins over the field's
    // declared name.
    if (const QString shown = controlPrompt(m_control); !shown.isEmpty())
        return shown;
    if (!m_prompt.isEmpty())
        return plainPrompt(translated(m_prompt));
    return isValid() ? m_layout->field(m_index).name : QString();
}

bool FormField::isBindable() const
{
    // Custom accessors make any control bindable; otherwise a button counts only when checkable,
    // since show and take treat it as 0 or 1.
    if (m_shows && m_takes)
        return true;
    const QWidget *c = m_control;
    if (const auto *button = qobject_cast<const QAbstractButton *>(c))
        return button->isCheckable();
    return qobject_cast<const QLineEdit *>(c) || qobject_cast<const QLabel *>(c) ||
           qobject_cast<const QPlainTextEdit *>(c) || qobject_cast<const QTextEdit *>(c) ||
           qobject_cast<const QComboBox *>(c) || qobject_cast<const QSpinBox *>(c) ||
           qobject_cast<const QDoubleSpinBox *>(c);
}

void FormField::applyWidth() const
{
    // The control takes no more characters than the field keeps, so nothing typed is cut off
    // unseen when the record is written.
    int width = 0;
    // Example: a string picture of width 10 gives maxLength 10; a date picture gives 0, so a
    // String field of size 30 falls back to 30, and other field types stay unlimited.
    if (m_picture.kind() == Picture::Kind::String || m_picture.kind() == Picture::Kind::Number)
        width = m_picture.width();
    const data::FieldDecl &field = m_layout->field(m_index);
    if (width <= 0 && field.type == data::FieldType::String)
        width = field.size;
    if (width <= 0)
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(m_control.data()))
        edit->setMaxLength(width);
    else if (auto *combo = qobject_cast<QComboBox *>(m_control.data()); combo && combo->lineEdit())
        combo->lineEdit()->setMaxLength(width);
}

QString FormField::display(const QVariant &value) const
{
    const data::FieldDecl &field = m_layout->field(m_index);
    // Stored text is shown as it is: a string picture could only cut what the field already cut.
    if (isTextType(field.type) || !m_picture.isValid() || m_picture.kind() == Picture::Kind::String)
        return value.toString();
    // A date or time of 0 is none, whatever the picture would make of it.
    const bool dateOrTime =
        m_picture.kind() == Picture::Kind::Date || m_picture.kind() == Picture::Kind::Time;
    if (dateOrTime && value.toLongLong() == 0)
        return QString();
    // Trimmed, so no leading or trailing spaces from the formatted value reach the control.
    return m_picture.format(value, PictureLocale::current()).trimmed();
}

void FormField::show(const data::Record &record) const
{
    QWidget *c = m_control;
    if (!c)
        return;
    const QVariant value = record.value(m_index);
    // Custom accessors win over every widget type; multi-line text controls get the raw string,
    // while line edits, labels and combos go through display().
    if (m_shows) {
        m_shows(c, value);
    } else if (auto *edit = qobject_cast<QLineEdit *>(c)) {
        edit->setText(display(value));
    } else if (auto *label = qobject_cast<QLabel *>(c)) {
        label->setText(display(value));
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(c)) {
        plain->setPlainText(value.toString());
    } else if (auto *rich = qobject_cast<QTextEdit *>(c)) {
        rich->setPlainText(value.toString());
    } else if (auto *combo = qobject_cast<QComboBox *>(c)) {
        const QString text = display(value);
        // An editable combo simply shows the text; a list-only combo must select a row, and an
        // empty value clears the selection.
        if (combo->isEditable()) {
            combo->setEditText(text);
        } else if (text.isEmpty()) {
            combo->setCurrentIndex(-1);
        } else {
            // A stored value the list does not offer (any more) is shown, not lost on writing.
            int row = combo->findText(text);
            if (row < 0) {
                // The added item stays in the combo's list for every later record shown in it.
                combo->addItem(text);
                row = combo->count() - 1;
            }
            combo->setCurrentIndex(row);
        }
    } else if (auto *spin = qobject_cast<QSpinBox *>(c)) {
        spin->setValue(int(value.toLongLong()));
    } else if (auto *real = qobject_cast<QDoubleSpinBox *>(c)) {
        real->setValue(value.toDouble());
    } else if (auto *check = qobject_cast<QAbstractButton *>(c)) {
        // Any nonzero value checks the button; take() writes it back as 1 or 0.
        check->setChecked(value.toLongLong() != 0);
    }
}

Result<void> FormField::take(data::Record &record) const
{
    const QWidget *c = m_control;
    if (!c)
        return {};
    const data::FieldDecl &field = m_layout->field(m_index);
    // Blank numeric text stores 0, other text goes through the picture or a plain parse, and an
    // invalid result becomes InvalidEntry carrying the text; e.g. "12a" in an integer field with
    // no picture fails toLongLong and is rejected.
    auto fromText = [&](const QString &text) -> Result<void> {
        if (isTextType(field.type)) {
            record.setValue(m_index, text);
            return {};
        }
        QVariant value;
        if (text.trimmed().isEmpty()) {
            value = 0;
        } else if (m_picture.isValid() && m_picture.kind() != Picture::Kind::String) {
            value = m_picture.deformat(text, PictureLocale::current());
        } else {
            bool ok = false;
            value = isDecimalType(field.type) ? QVariant(text.trimmed().toDouble(&ok))
                                              : QVariant(text.trimmed().toLongLong(&ok));
            if (!ok)
                value = QVariant();
        }
        if (!value.isValid())
            return makeError(InvalidEntry, text);
        record.setValue(m_index, value);
        return {};
    };
    if (m_takes) {
        // A custom reader's value is stored as it comes, with no error path.
        record.setValue(m_index, m_takes(c));
    } else if (auto *edit = qobject_cast<const QLineEdit *>(c)) {
        return fromText(edit->text());
    } else if (auto *plain = qobject_cast<const QPlainTextEdit *>(c)) {
        return fromText(plain->toPlainText());
    } else if (auto *rich = qobject_cast<const QTextEdit *>(c)) {
        return fromText(rich->toPlainText());
    } else if (auto *combo = qobject_cast<const QComboBox *>(c)) {
        // A combo's current text passes through the same parsing, so a list item must also fit a
        // numeric field's picture.
        return fromText(combo->currentText());
    } else if (auto *spin = qobject_cast<const QSpinBox *>(c)) {
        record.setValue(m_index, spin->value());
    } else if (auto *real = qobject_cast<const QDoubleSpinBox *>(c)) {
        record.setValue(m_index, real->value());
    } else if (auto *check = qobject_cast<const QAbstractButton *>(c); check && check->isCheckable()) {
        record.setValue(m_index, check->isChecked() ? 1 : 0);
    }
    return {};
}

bool FormField::isEmptyIn(const data::Record &record) const
{
    if (!isValid())
        return false;
    const QVariant value = record.value(m_index);
    if (isTextType(m_layout->field(m_index).type))
        return Text::clip(value.toString()).isEmpty();
    return value.toDouble() == 0;
}

bool FormField::isInRange(const data::Record &record) const
{
    // Without a range, or for an invalid field, every value passes. Both bounds are inclusive:
    // range(1, 10) accepts 1 and 10 but rejects 10.5.
    if (!m_range || !isValid())
        return true;
    const double value = record.value(m_index).toDouble();
    return value >= m_range->first && value <= m_range->second;
}

void FormField::setEditable(bool editable) const
{
    QWidget *c = m_control;
    if (!c)
        return;
    // Text and spin controls are made read-only rather than disabled, labels are left as they are,
    // and any other control is disabled.
    if (auto *edit = qobject_cast<QLineEdit *>(c))
        edit->setReadOnly(!editable);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(c))
        plain->setReadOnly(!editable);
    else if (auto *rich = qobject_cast<QTextEdit *>(c))
        rich->setReadOnly(!editable);
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(c))
        spin->setReadOnly(!editable);
    else if (!qobject_cast<QLabel *>(c))
        c->setEnabled(editable);
}

bool FormField::isEditable() const
{
    QWidget *c = m_control;
    // Disabled wins over everything; the rest mirrors setEditable, so a label is never editable.
    if (!c || !c->isEnabled())
        return false;
    if (auto *edit = qobject_cast<QLineEdit *>(c))
        return !edit->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(c))
        return !plain->isReadOnly();
    if (auto *rich = qobject_cast<QTextEdit *>(c))
        return !rich->isReadOnly();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(c))
        return !spin->isReadOnly();
    return !qobject_cast<QLabel *>(c);
}

QObject *FormField::watchAccepted(QObject *context, std::function<void()> accepted) const
{
    QWidget *c = m_control;
    if (auto *edit = qobject_cast<QLineEdit *>(c)) {
        // editingFinished is emitted both on Enter and when the line edit loses the focus.
        QObject::connect(edit, &QLineEdit::editingFinished, context, accepted);
    } else if (auto *combo = qobject_cast<QComboBox *>(c)) {
        // activated comes only from the user's choice, so setCurrentIndex in show() does not run
        // `accepted`. An editable combo also listens to its line edit, so one entry may run it
        // twice.
        QObject::connect(combo, &QComboBox::activated, context, accepted);
        if (combo->lineEdit())
            QObject::connect(combo->lineEdit(), &QLineEdit::editingFinished, context, accepted);
    } else if (qobject_cast<QPlainTextEdit *>(c) || qobject_cast<QTextEdit *>(c)) {
        // The watcher is a child of the control, not of `context`, so it outlives the context; it
        // is returned so its owner can remove it.
        auto *watcher = new FocusOutWatcher(c, std::move(accepted));
        c->installEventFilter(watcher);
        return watcher;
    } else if (auto *button = qobject_cast<QAbstractButton *>(c)) {
        // toggled is emitted by setChecked too, so show() runs `accepted` whenever it changes the
        // button's state.
        QObject::connect(button, &QAbstractButton::toggled, context, accepted);
    }
    return nullptr;
}

} // namespace tarvo::ui
