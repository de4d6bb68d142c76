/*
 * Gives a message the title of the manager's window, or the product name when that window is
 * missing or its title is blank.
 */
#include "platform/ui/MessageTitle.h"

#include "platform/runtime/ProgramInfo.h"
#include "platform/ui/WindowManager.h"

namespace tarvo::ui {

QString messageTitle(const WindowManager &manager)
{
    if (const QWidget *window = manager.window(); window && !window->windowTitle().trimmed().isEmpty())
        return window->windowTitle();
    return ProgramInfo::productName();
}

} // namespace tarvo::ui
