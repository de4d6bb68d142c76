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

} // namespace tarvo::core::ui
