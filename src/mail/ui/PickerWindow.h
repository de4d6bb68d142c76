#pragma once

#include "platform/ui/FormFrame.h"
#include "platform/ui/WindowManager.h"

#include <QString>

class QBoxLayout;
class QPushButton;
class QTreeWidget;

namespace tarvo::mail::ui {

// The base of the mail windows that pick one entry of a list for the caller (a recipient, a
// field): the row of Select and Close, Select only while the current row can be chosen (also by
// a double-click or Enter), Escape as Close, and the chosen text handed back, empty when the user
// left without one.
class PickerWindow : public tarvo::ui::WindowManager {
    Q_OBJECT

  public:
    PickerWindow(Context &context, QString procedureName);

    bool open() override;
    void takeAccepted(const QString &controlName) override;
    // What was chosen; empty after Close.
    QString result() const { return m_result; }

  protected:
    // Sets the window with its list and adds the row under the list; call once the list is filled.
    void setPickerWindow(QWidget *window, QBoxLayout *layout, QTreeWidget *list);
    // The text the current row gives the caller; empty when it cannot be chosen (a heading).
    virtual QString chosen() const = 0;

  private:
    void finish(const QString &result);
    void follow();

    QTreeWidget *m_list = nullptr;
    QPushButton *m_select = nullptr;
    QString m_result;
    tarvo::ui::FormFrame m_frame;
};

} // namespace tarvo::mail::ui
