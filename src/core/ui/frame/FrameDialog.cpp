/*
 * Creates dialogs parented to the window that holds the frame's MDI area when there is one, and
 * enlarges windows to at least their size hint.
 */
#include "core/ui/frame/FrameDialog.h"

#include "core/ui/frame/FrameMdi.h"

#include <QDialog>
#include <QMdiArea>

namespace tarvo::core::ui {

QDialog *frameDialog(Qt::WindowFlags flags)
{
    QMdiArea *area = FrameMdi::area();
    return new QDialog(area ? area->window() : nullptr, flags);
}

void fitContents(QWidget *window)
{
    if (window)
        window->resize(window->size().expandedTo(window->sizeHint()));
}

} // namespace tarvo::core::ui
