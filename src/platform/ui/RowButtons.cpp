/*
 * Keeps the buttons enabled only while the usable flag is on and the selection model has a valid
 * current index. The check runs again when the current index changes and when the model resets,
 * gains or loses rows, or changes its layout.
 */
#include "platform/ui/RowButtons.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace tarvo::ui {

RowButtons::RowButtons(QAbstractItemView *view, std::initializer_list<QAbstractButton *> buttons)
    : QObject(view), m_selection(view->selectionModel()), m_buttons(buttons.begin(), buttons.end())
{
    if (m_selection)
        connect(m_selection, &QItemSelectionModel::currentChanged, this, &RowButtons::update);
    if (QAbstractItemModel *model = view->model()) {
        // A list filled again or emptied may keep no current row without saying so.
        connect(model, &QAbstractItemModel::modelReset, this, &RowButtons::update);
        connect(model, &QAbstractItemModel::rowsInserted, this, &RowButtons::update);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &RowButtons::update);
        connect(model, &QAbstractItemModel::layoutChanged, this, &RowButtons::update);
    }
    update();
}

void RowButtons::setUsable(bool usable)
{
    m_usable = usable;
    update();
}

void RowButtons::update()
{
    const bool row = m_selection && m_selection->currentIndex().isValid();
    // Buttons already destroyed are skipped through their QPointer.
    for (const QPointer<QAbstractButton> &button : m_buttons)
        if (button)
            button->setEnabled(m_usable && row);
}

} // namespace tarvo::ui
