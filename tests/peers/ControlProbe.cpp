// Preloaded into the real program by the process tests: twice a second it writes every named
// control of the program's windows with its state to the file named in TARVO_CONTROL_PROBE_FILE,
// one line each: the object names from the window down, "/"-joined, a tab, and "on" or "off";
// a named list or tree adds a line for each of its top rows, its path, "#", the row's text and
// a tab with "row", and one for each row under a top row, "#", the top row's text, "/", its text;
// a named drop list adds a line for each of its entries, its path, "#", the entry and "\trow";
// a named label, line (not a password) or plain text adds its text, its path, "=", the text with its
// line breaks as blanks and "\ttext";
// a message box on screen adds "?message", a tab and its text, its lines joined by "|".
// It also does what the test writes into TARVO_CONTROL_DRIVE_FILE, one step a line, in order, each
// once its control is there (visible and enabled): "press\t<path end>" clicks a button or triggers
// an action, "type\t<path end>\t<text>" fills a text field, "answer\t<Yes|No|Ok|Cancel>" answers
// the message box on screen, "key\tEscape" (or "Return") gives the key to the window with the
// focus as the keyboard does, "close\t<path end>" closes a window as its close button does.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

QString pathOf(const QObject *object)
{
    QStringList names;
    for (const QObject *o = object; o; o = o->parent())
        if (!o->objectName().isEmpty())
            names.prepend(o->objectName());
    return names.join(u'/');
}

void writeControls()
{
    if (!qobject_cast<QApplication *>(qApp))
        return;
    QStringList lines;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_")))
            lines << pathOf(widget) + u'\t' + QLatin1String(widget->isEnabled() ? "on" : "off");
        if (auto *view = qobject_cast<QAbstractItemView *>(widget);
            view && view->model() && !view->objectName().isEmpty())
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r) {
                const QModelIndex top = view->model()->index(r, 0, view->rootIndex());
                lines << pathOf(view) + u'#' + top.data().toString() + QStringLiteral("\trow");
                for (int c = 0; c < view->model()->rowCount(top); ++c)
                    lines << pathOf(view) + u'#' + top.data().toString() + u'/' +
                                 view->model()->index(c, 0, top).data().toString() + QStringLiteral("\trow");
            }
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_"))) {
            QString text;
            bool shows = true;
            if (auto *label = qobject_cast<QLabel *>(widget))
                text = label->text();
            else if (auto *line = qobject_cast<QLineEdit *>(widget);
                     line && line->echoMode() == QLineEdit::Normal)
                text = line->text();
            else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
                text = plain->toPlainText();
            else
                shows = false;
            if (shows)
                lines << pathOf(widget) + u'=' + text.replace(u'\n', u' ') + QStringLiteral("\ttext");
        }
        if (auto *box = qobject_cast<QComboBox *>(widget); box && !box->objectName().isEmpty())
            for (int i = 0; i < box->count(); ++i)
                lines << pathOf(box) + u'#' + box->itemText(i) + QStringLiteral("\trow");
        for (QAction *action : widget->findChildren<QAction *>(Qt::FindDirectChildrenOnly))
            if (!action->objectName().isEmpty())
                lines << pathOf(action) + u'\t' + QLatin1String(action->isEnabled() ? "on" : "off");
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            lines << QStringLiteral("?message\t") + box->text().replace(u'\n', u'|');
    }
    lines.sort();
    QSaveFile file(qEnvironmentVariable("TARVO_CONTROL_PROBE_FILE"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(lines.join(u'\n').toUtf8());
        file.commit();
    }
}

bool endsAt(const QString &path, const QString &end)
{
    return path == end || path.endsWith(u'/' + end);
}

bool usable(const QWidget *widget)
{
    return widget->isVisible() && widget->isEnabled();
}

// The step, when its control is there; the press runs from the event queue, so that a window it
// opens with a loop of its own does not hold up the next steps.
bool runStep(const QStringList &step)
{
    const QString verb = step.value(0);
    const QString end = step.value(1);
    if (verb == u"answer") {
        static const std::pair<const char *, QMessageBox::StandardButton> answers[] = {
            {"Yes", QMessageBox::Yes},
            {"No", QMessageBox::No},
            {"Ok", QMessageBox::Ok},
            {"Cancel", QMessageBox::Cancel}};
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                for (const auto &[name, which] : answers)
                    if (end == QLatin1String(name))
                        if (QAbstractButton *button = box->button(which)) {
                            QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
                            return true;
                        }
        return false;
    }
    if (verb == u"key") {
        // Where the keyboard's keys go: the focus, else the window in front.
        QWidget *target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                       : QApplication::activeWindow();
        const int key = end == u"Escape" ? Qt::Key_Escape : end == u"Return" ? Qt::Key_Return : 0;
        if (!target || !key)
            return false;
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
        return true;
    }
    for (QWidget *widget : QApplication::allWidgets()) {
        if (verb == u"close") {
            // The close button's request reaches the window's native side, as the window manager's does.
            if (widget->isWindow() && widget->isVisible() && widget->windowHandle() &&
                endsAt(pathOf(widget), end)) {
                QCoreApplication::postEvent(widget->windowHandle(), new QCloseEvent);
                return true;
            }
            continue;
        }
        if (verb == u"press") {
            if (auto *button = qobject_cast<QAbstractButton *>(widget);
                button && usable(button) && endsAt(pathOf(button), end)) {
                QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
                return true;
            }
            for (QAction *action : widget->findChildren<QAction *>(Qt::FindDirectChildrenOnly))
                if (action->isEnabled() && endsAt(pathOf(action), end)) {
                    QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
                    return true;
                }
        } else if (verb == u"type" && usable(widget) && endsAt(pathOf(widget), end)) {
            if (auto *box = qobject_cast<QComboBox *>(widget); box && box->isEditable()) {
                box->setEditText(step.value(2));
                return true;
            }
            if (auto *line = qobject_cast<QLineEdit *>(widget)) {
                line->setText(step.value(2));
                return true;
            }
            if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
                plain->setPlainText(step.value(2));
                return true;
            }
            if (auto *rich = qobject_cast<QTextEdit *>(widget)) {
                rich->setPlainText(step.value(2));
                return true;
            }
        }
    }
    return false;
}

void drive()
{
    static int done = 0;
    QFile file(qEnvironmentVariable("TARVO_CONTROL_DRIVE_FILE"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QStringList steps = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (done < steps.size() && runStep(steps.at(done).split(u'\t')))
        ++done;
}

void startProbe()
{
    if (!qEnvironmentVariableIsEmpty("TARVO_CONTROL_PROBE_FILE")) {
        auto *timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, qApp, &writeControls);
        timer->start(500);
    }
    if (!qEnvironmentVariableIsEmpty("TARVO_CONTROL_DRIVE_FILE")) {
        auto *timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, qApp, &drive);
        timer->start(200);
    }
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)
