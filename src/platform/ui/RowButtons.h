#pragma once

#include <QObject>
#include <QPointer>

#include <initializer_list>
#include <vector>

class QAbstractButton;
class QAbstractItemView;
class QItemSelectionModel;

namespace tarvo::ui {

// The buttons of a list that act on its current row (Change, Delete): enabled only while the list
// has a current row, and while the window lets them be used at all. For lists that are not on the
// list-window base or a form's list (whose buttons follow their rows already).
class RowButtons final : public QObject {
    Q_OBJECT

  public:
    // Kept by the view; the view's model is set first.
    RowButtons(QAbstractItemView *view, std::initializer_list<QAbstractButton *> buttons);

    // False disables the buttons whatever the row (a window that locks its controls).
    void setUsable(bool usable);
    // Enables or disables the buttons for the row the list is on now.
    void update();

  private:
    // The view's current row, asked of its selection model: the view itself may be half destroyed
    // when its model, going with it, says that its rows went.
    QPointer<QItemSelectionModel> m_selection;
    std::vector<QPointer<QAbstractButton>> m_buttons;
    bool m_usable = true;
};

} // namespace tarvo::ui
