/*
 * Finds the words that name a control on screen, as plain text. A label whose buddy is the control
 * comes first, then a button's own text. After that the walk goes up from the control through its
 * parents, asking each parent's layout for a label beside the current widget, or taking a group
 * box's title when that widget is the group's only child widget. Every text found goes through
 * plainPrompt, which drops Alt-key marks, extra spaces and trailing colons or periods.
 */
#include "platform/ui/ControlPrompt.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>

namespace tarvo::ui {

namespace {

// Recurses into nested layouts, so a control inside an inner layout counts as held by the outer
// item that holds that layout.
bool holds(const QLayoutItem *item, const QWidget *control)
{
    if (!item)
        return false;
    if (item->widget() == control)
        return true;
    if (const QLayout *layout = const_cast<QLayoutItem *>(item)->layout())
        for (int i = 0; i < layout->count(); ++i)
            if (holds(layout->itemAt(i), control))
                return true;
    return false;
}

// Empty when the item is missing or holds no QLabel; a prompt is only ever a label's text.
QString labelText(const QLayoutItem *item)
{
    const auto *label =
        item ? qobject_cast<const QLabel *>(const_cast<QLayoutItem *>(item)->widget()) : nullptr;
    return label ? plainPrompt(label->text()) : QString();
}

QString fromFormLayout(const QFormLayout *form, const QWidget *control)
{
    // A spanning row has no label item, so a control there gets an empty text.
    for (int row = 0; row < form->rowCount(); ++row)
        if (holds(form->itemAt(row, QFormLayout::FieldRole), control) ||
            holds(form->itemAt(row, QFormLayout::SpanningRole), control))
            return labelText(form->itemAt(row, QFormLayout::LabelRole));
    return {};
}

// The nearest label to the left of the control's cell in its row.
QString fromGridLayout(QGridLayout *grid, const QWidget *control)
{
    for (int i = 0; i < grid->count(); ++i) {
        if (!holds(grid->itemAt(i), control))
            continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        // Only the nearest filled cell to the left counts. In a row of label, spin box, control,
        // that cell is the spin box, so the result is empty rather than the label.
        for (int c = column - 1; c >= 0; --c)
            if (QLayoutItem *left = grid->itemAtPosition(row, c); left && left->widget())
                return labelText(left);
        return {};
    }
    return {};
}

// The label just before the control in a row of controls.
QString fromBoxLayout(const QBoxLayout *box, const QWidget *control)
{
    // Starts at 1 because the first item has nothing before it.
    for (int i = 1; i < box->count(); ++i)
        if (holds(box->itemAt(i), control))
            return labelText(box->itemAt(i - 1));
    return {};
}

QString fromLayouts(QLayout *layout, const QWidget *control)
{
    if (!layout)
        return {};
    QString text;
    if (auto *form = qobject_cast<QFormLayout *>(layout))
        text = fromFormLayout(form, control);
    else if (auto *grid = qobject_cast<QGridLayout *>(layout))
        text = fromGridLayout(grid, control);
    else if (auto *box = qobject_cast<QBoxLayout *>(layout))
        text = fromBoxLayout(box, control);
    // When this layout names nothing, its nested layouts are searched in order, and the first text
    // found wins.
    if (!text.isEmpty())
        return text;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout *inner = layout->itemAt(i)->layout())
            if (text = fromLayouts(inner, control); !text.isEmpty())
                return text;
    return {};
}

} // namespace

QString plainPrompt(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "&x" keeps only x and "&&" keeps one ampersand; a lone '&' at the end stays. For
        // example, "&Name:" becomes "Name".
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text.at(i);
    }
    plain = plain.simplified();
    // Strips every trailing colon or period, so "Total..." becomes "Total".
    while (plain.endsWith(QLatin1Char(':')) || plain.endsWith(QLatin1Char('.')))
        plain.chop(1);
    return plain.trimmed();
}

QString controlPrompt(const QWidget *control)
{
    if (!control)
        return {};
    // A buddy anywhere in the window takes precedence over the button's text and any layout
    // position.
    if (const QWidget *window = control->window())
        for (const QLabel *label : window->findChildren<QLabel *>())
            if (label->buddy() == control)
                return plainPrompt(label->text());
    if (const auto *button = qobject_cast<const QAbstractButton *>(control);
        button && !button->text().isEmpty())
        return plainPrompt(button->text());
    // Each step looks for w in its parent's layout, so a control wrapped in a container widget
    // takes the prompt set beside that container.
    for (const QWidget *w = control; w; w = w->parentWidget()) {
        if (const QString text = fromLayouts(w->parentWidget() ? w->parentWidget()->layout() : nullptr, w);
            !text.isEmpty())
            return text;
        if (const auto *group = qobject_cast<const QGroupBox *>(w->parentWidget());
            group && !group->title().isEmpty() &&
            group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size() == 1)
            return plainPrompt(group->title());
        // Stops at the window, so the prompt never comes from a layout outside it.
        if (w->isWindow())
            break;
    }
    return {};
}

} // namespace tarvo::ui
