#include "core/ui/frame/FrameMdi.h"

#include "platform/runtime/Context.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace tarvo::core::ui {

namespace {
QPointer<QMdiArea> g_area;
constexpr const char *ContextProperty = "tarvoContext";

// A maximized child that goes hands its state on: the child the area activates next is shown
// maximized too, as the user left the frame, not restored to a size of its own.
class MaximizedHandOver final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *child = qobject_cast<QMdiSubWindow *>(watched);
        if (child && event->type() == QEvent::Hide && child->isMaximized() && child->mdiArea()) {
            const QPointer<QMdiArea> area = child->mdiArea();
            QMetaObject::invokeMethod(
                area,
                [area]() {
                    if (!area)
                        return;
                    // The child in front now (the area is not the active window while a dialog
                    // over the frame is).
                    QMdiSubWindow *next = nullptr;
                    for (QMdiSubWindow *child : area->subWindowList(QMdiArea::StackingOrder))
                        if (child->isVisible())
                            next = child;
                    if (next && !next->isMaximized() && !next->isMinimized())
                        next->showMaximized();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

QMdiArea *FrameMdi::area()
{
    return g_area;
}

void FrameMdi::setArea(QMdiArea *area)
{
    g_area = area;
}

QWidget *FrameMdi::addWindow(QWidget *content, const Context &context)
{
    if (!g_area) {
        content->setProperty(ContextProperty, context.number());
        return content;
    }
    auto *child = new QMdiSubWindow;
    child->setWidget(content);
    child->setWindowTitle(content->windowTitle());
    child->setAttribute(Qt::WA_DeleteOnClose, false);
    child->setProperty(ContextProperty, context.number());
    child->installEventFilter(new MaximizedHandOver(child));
    g_area->addSubWindow(child);
    return child;
}

int FrameMdi::contextOf(const QMdiSubWindow *window)
{
    return window ? window->property(ContextProperty).toInt() : 0;
}

void FrameMdi::activate(QWidget *window)
{
    if (auto *child = qobject_cast<QMdiSubWindow *>(window); child && g_area && child->mdiArea() == g_area) {
        if (child->isMinimized())
            child->showNormal();
        g_area->setActiveSubWindow(child);
    }
}

int FrameMdi::activeContext()
{
    return g_area ? contextOf(g_area->activeSubWindow()) : 0;
}

} // namespace tarvo::core::ui
