/*
 * Starts, stops and resets the frame's floating toolbars, each on a context of its own, with
 * FrameGlobals keeping per-kind state: whether it is on, whether the user chose it, and the
 * context it runs on. start marks the kind on and undoes that when the start fails. toggle records
 * the choice and then either starts the toolbar or posts it a close. rearrange closes the running
 * toolbars, then writes the default places and starts the chain.
 */
#include "core/ui/frame/FrameToolbars.h"

#include "core/frame/FrameGlobals.h"
#include "core/frame/FrameUserSettings.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/Messages.h"

#include <QMainWindow>

namespace tarvo::core::ui {

FrameToolbars::FrameToolbars(Context &frameContext, QMainWindow &frame, QString userIniPath,
                             FloatingToolbar::CommandRunner runCommand)
    : m_frame(frameContext), m_window(&frame), m_userIniPath(std::move(userIniPath)),
      m_runCommand(std::move(runCommand))
{
}

bool FrameToolbars::isRunning(ToolbarKind kind) const
{
    ContextRegistry *registry = m_frame.registry();
    // A toolbar counts as running only while the context stored for its kind is still live in the
    // registry.
    return registry && registry->isLive(FrameGlobals::instance().toolbarContext(kind));
}

void FrameToolbars::start(ToolbarKind kind)
{
    ContextRegistry *registry = m_frame.registry();
    if (!registry || !m_window)
        return;
    FrameGlobals &globals = FrameGlobals::instance();
    // Marked on before the start and reset below when the registry refuses to start the context.
    globals.setToolbarOn(kind, true);
    Result<int> started = registry->start(
        [kind, window = m_window, path = m_userIniPath, run = m_runCommand](Context &context) {
            // The frame window may be gone by the time the new context runs; then no toolbar is
            // made.
            if (!window)
                return;
            auto *toolbar = new FloatingToolbar(context, kind, *window, path, run);
            if (!toolbar->open())
                delete toolbar;
        });
    if (!started) {
        globals.setToolbarOn(kind, false);
        tarvo::data::showError(started.error());
        return;
    }
    globals.setToolbarContext(kind, registry->ref(*started));
}

void FrameToolbars::toggle(ToolbarKind kind, bool on)
{
    FrameGlobals &globals = FrameGlobals::instance();
    globals.setChosen(kind, on);
    if (on) {
        if (!isRunning(kind))
            start(kind);
        else
            globals.setToolbarOn(kind, true);
        return;
    }
    // Switching off posts a close to the toolbar's context instead of deleting the toolbar here.
    if (ContextRegistry *registry = m_frame.registry())
        registry->postTo(globals.toolbarContext(kind), Events::CloseWindow);
}

void FrameToolbars::rearrange(const std::function<void()> &startChain)
{
    ContextRegistry *registry = m_frame.registry();
    if (!registry)
        return;
    FrameGlobals &globals = FrameGlobals::instance();
    for (ToolbarKind kind : AllToolbars) {
        if (globals.toolbarOn(kind))
            registry->postTo(globals.toolbarContext(kind), Events::CloseWindow);
    }
    // The closes are delivered before this call, so the toolbars have written their places by
    // the time the defaults go over them.
    QMetaObject::invokeMethod(
        m_window.data(),
        [path = m_userIniPath, startChain]() {
            FrameGlobals &g = FrameGlobals::instance();
            IniFile userIni(path);
            for (ToolbarKind kind : AllToolbars) {
                (void)writeToolbarPlace(userIni, kind, toolbarDescription(kind).defaultPlace);
                g.setToolbarOn(kind, true);
                g.setChosen(kind, true);
            }
            g.setChainRunning(true);
            startChain();
        },
        Qt::QueuedConnection);
}

} // namespace tarvo::core::ui
