/*
 * Turns off the controls of a manager's window that the user's rights refuse. Rights the manager
 * names are asked first, and each refusal also turns off the controls that right governs. Then
 * each named widget and action of the window is asked once by its case-folded name, unless that
 * name was already asked. Each control the manager reports as denied is greyed, given a hint, and
 * kept off when the window enables it again.
 */
#include "platform/ui/WindowRights.h"

#include "platform/runtime/Translator.h"
#include "platform/ui/WindowManager.h"

#include <QAction>
#include <QEvent>
#include <QSet>
#include <QWidget>

namespace tarvo::ui {

namespace {

// Turns a denied widget off again whenever the window turns it on.
class KeepDisabled final : public QObject {
  public:
    explicit KeepDisabled(QObject *parent) : QObject(parent) {}

    // Runs after the change: a widget the window enables again is turned off at once, and the
    // event still goes on to the widget.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isEnabled())
                widget->setEnabled(false);
        }
        return QObject::eventFilter(watched, event);
    }
};

// Names that Qt gives its own inner objects start with "qt_"; those names and empty names are not
// treated as controls.
bool isControlName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// A control turned off by a right says so, not only by being grey.
QString deniedHint()
{
    return Translator::instance().translate(QStringLiteral("Your user rights do not allow this."));
}

void deny(QWidget *widget)
{
    widget->setEnabled(false);
    widget->setToolTip(deniedHint());
    // The filter is made a child of the widget, so it is deleted along with the widget.
    widget->installEventFilter(new KeepDisabled(widget));
}

void deny(QAction *action)
{
    action->setEnabled(false);
    action->setToolTip(deniedHint());
    action->setStatusTip(deniedHint());
    // The action is the connection's context, so the connection ends when the action is deleted.
    QObject::connect(action, &QAction::enabledChanged, action, [action](bool enabled) {
        if (enabled)
            action->setEnabled(false);
    });
}

} // namespace

// Example: procedure "Orders" with control "?F" or with control "F" gives "Orders:?F" in both
// cases.
QString WindowRights::rightsKey(const QString &procedureName, const QString &controlName)
{
    // A control may carry its name as the window declares it ("?F"): the key has one question mark.
    const QString name = controlName.startsWith(QLatin1Char('?')) ? controlName.mid(1) : controlName;
    return procedureName + QStringLiteral(":?") + name;
}

void WindowRights::apply(WindowManager &manager, const Check &allowed)
{
    QWidget *window = manager.window();
    if (!window || !allowed)
        return;
    QList<QObject *> controls;
    for (QWidget *widget : window->findChildren<QWidget *>())
        controls.append(widget);
    for (QAction *action : window->actions())
        controls.append(action);
    // An action may be both one of the window's actions and one of its children; the seen set lets
    // it count only once.
    for (QAction *action : window->findChildren<QAction *>())
        controls.append(action);

    QSet<QString> asked;
    QSet<QObject *> seen;
    for (const auto &[name, governed] : manager.rightsNames()) {
        asked.insert(name.toCaseFolded());
        if (allowed(rightsKey(manager.procedureName(), name)))
            continue;
        manager.denyControl(name);
        for (const QString &control : governed)
            manager.denyControl(control);
    }
    for (QObject *control : std::as_const(controls)) {
        const QString name = control->objectName();
        if (!isControlName(name) || seen.contains(control))
            continue;
        seen.insert(control);
        const QString folded = name.toCaseFolded();
        // Asked once per folded name: "Save" and "SAVE" share one answer.
        if (!asked.contains(folded)) {
            asked.insert(folded);
            if (!allowed(rightsKey(manager.procedureName(), name)))
                manager.denyControl(name);
        }
        // The control may have been denied just now, or earlier by a right that governs it.
        if (!manager.isDenied(name))
            continue;
        if (auto *widget = qobject_cast<QWidget *>(control))
            deny(widget);
        else if (auto *action = qobject_cast<QAction *>(control))
            deny(action);
    }
}

} // namespace tarvo::ui
