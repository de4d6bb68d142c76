/*
 * Builds the shared behaviour of a list picker on top of the window manager. setPickerWindow wires
 * the list, the Select and Close row and the keys, and open puts the focus on the list. Each
 * change of the current row asks the subclass's chosen() whether Select may be pressed. Select, a
 * double-click and Enter all go through takeAccepted, and finish stores the text, sets the
 * response from whether it is empty and closes.
 */
#include "mail/ui/PickerWindow.h"

#include "platform/ui/AcceptedControls.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTreeWidget>

namespace tarvo::mail::ui {

PickerWindow::PickerWindow(Context &context, QString procedureName)
    : WindowManager(context, std::move(procedureName))
{
}

void PickerWindow::setPickerWindow(QWidget *window, QBoxLayout *layout, QTreeWidget *list)
{
    // Stays null until setPickerWindow runs, which is why open() checks it before giving it the
    // focus.
    m_list = list;
    const tarvo::ui::FormFrame::Buttons row =
        tarvo::ui::FormFrame::makeButtons(window, tarvo::ui::FormFrame::Help::None, layout,
                                          {QStringLiteral("&Select"), QStringLiteral("&Close"), QString(),
                                           QStringLiteral("Select"), QStringLiteral("Close")});
    m_select = row.ok;
    // Enter clicks Select, so it obeys the button's enabled state; Escape finishes with empty
    // text, which counts as Cancelled.
    m_frame.watchKeys(
        window, [this] { m_select->click(); }, [this] { finish(QString()); });
    setWindow(window);
    acceptOn(row.ok);
    acceptOn(row.cancel);
    connect(list, &QTreeWidget::currentItemChanged, this, &PickerWindow::follow);
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] {
        // A double-click on a row that cannot be chosen does nothing, just like a disabled Select.
        if (m_select->isEnabled())
            takeAccepted(QStringLiteral("Select"));
    });
}

bool PickerWindow::open()
{
    if (!WindowManager::open())
        return false;
    // The keyboard moves through the list at once; Enter chooses.
    follow();
    if (m_list)
        m_list->setFocus();
    return true;
}

void PickerWindow::follow()
{
    if (m_select)
        m_select->setEnabled(!chosen().isEmpty());
}

void PickerWindow::takeAccepted(const QString &controlName)
{
    static const tarvo::ui::AcceptedControl<PickerWindow> controls[] = {
        {"Select",
         [](PickerWindow &w) {
             // Select on a row without chosen text leaves the window open.
             if (const QString entry = w.chosen(); !entry.isEmpty())
                 w.finish(entry);
         }},
        {"Close", [](PickerWindow &w) { w.finish(QString()); }},
    };
    // Names missing from the table fall through to the base handler.
    if (!tarvo::ui::runAccepted(*this, controls, controlName))
        WindowManager::takeAccepted(controlName);
}

void PickerWindow::finish(const QString &result)
{
    m_result = result;
    // The response comes only from the text: empty is Cancelled, anything else Completed.
    setResponse(result.isEmpty() ? Response::Cancelled : Response::Completed);
    close();
}

} // namespace tarvo::mail::ui
