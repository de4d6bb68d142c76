#include "platform/ui/FormFrame.h"

#include "platform/runtime/Context.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace tarvo::ui {

namespace {

FormFrame::RefreshSender s_refreshSender;

QPushButton *rowButton(QDialogButtonBox *box, const QString &name, const QString &text,
                       QDialogButtonBox::ButtonRole role)
{
    auto *button = new QPushButton(text, box);
    button->setObjectName(name);
    box->addButton(button, role);
    return button;
}

bool isEditable(const QWidget *control)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        return !edit->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(control))
        return !plain->isReadOnly();
    if (auto *text = qobject_cast<const QTextEdit *>(control))
        return !text->isReadOnly();
    return true;
}

bool takesFocus(QWidget *window, const QWidget *control)
{
    return control->isEnabled() && control->isVisibleTo(window) && (control->focusPolicy() & Qt::TabFocus);
}

// The control of the list that holds the widget (a combo box's own line edit), or null.
QWidget *controlOf(QWidget *widget, QWidget *window, const std::vector<QWidget *> &controls)
{
    for (QWidget *w = widget; w && w != window; w = w->parentWidget())
        if (std::find(controls.begin(), controls.end(), w) != controls.end())
            return w;
    return nullptr;
}

// A control that holds what the user typed or chose.
bool isEntry(const QWidget *control)
{
    if (auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->isCheckable();
    return qobject_cast<const QLineEdit *>(control) || qobject_cast<const QPlainTextEdit *>(control) ||
           qobject_cast<const QTextEdit *>(control) || qobject_cast<const QComboBox *>(control) ||
           qobject_cast<const QAbstractSpinBox *>(control);
}

std::vector<QWidget *> entriesOf(const QWidget *window)
{
    std::vector<QWidget *> entries;
    for (QWidget *child : window->findChildren<QWidget *>())
        if (isEntry(child))
            entries.push_back(child);
    return entries;
}

} // namespace

FormFrame::FormFrame(QObject *parent) : QObject(parent) {}

void FormFrame::setCaptions(const QString &insert, const QString &change, const QString &view)
{
    m_insert = insert;
    m_change = change;
    m_view = view;
}

QString FormFrame::caption(Request request) const
{
    if (m_insert.isEmpty() && m_change.isEmpty() && m_view.isEmpty())
        return {};
    switch (request) {
    case Request::Insert:
        return m_insert;
    case Request::View:
        return m_view.isEmpty() ? QStringLiteral("View Record") : m_view;
    default:
        return m_change;
    }
}

FormFrame::Buttons FormFrame::makeButtons(QWidget *window, Help help, QBoxLayout *into)
{
    return makeButtons(window, help, into,
                       Captions{QStringLiteral("&OK"), QStringLiteral("&Cancel"), QStringLiteral("&Help")});
}

FormFrame::Buttons FormFrame::makeButtons(QWidget *window, Help help, QBoxLayout *into,
                                          const Captions &captions)
{
    Buttons row;
    row.box = new QDialogButtonBox(window);
    row.ok = rowButton(row.box, captions.okName, captions.ok, QDialogButtonBox::AcceptRole);
    row.cancel = rowButton(row.box, captions.cancelName, captions.cancel, QDialogButtonBox::RejectRole);
    if (help == Help::Shown)
        row.help = rowButton(row.box, QStringLiteral("Help"), captions.help, QDialogButtonBox::HelpRole);
    if (!into)
        into = qobject_cast<QBoxLayout *>(window->layout());
    if (into)
        into->addWidget(row.box);
    return row;
}

QPushButton *FormFrame::addButton(const Buttons &row, const QString &name, const QString &text)
{
    return rowButton(row.box, name, text, QDialogButtonBox::DestructiveRole);
}

void FormFrame::watchKeys(QWidget *window, std::function<void()> enter, std::function<void()> escape)
{
    m_enter = std::move(enter);
    m_escape = std::move(escape);
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
}

void FormFrame::watchButtons(QWidget *window, QAbstractButton *ok, QAbstractButton *cancel)
{
    m_watchesEntries = true;
    const QPointer<QAbstractButton> okButton(ok);
    const QPointer<QAbstractButton> cancelButton(cancel);
    watchKeys(
        window,
        [okButton] {
            if (okButton && okButton->isEnabled() && okButton->isVisible())
                okButton->click();
        },
        [this, window, cancelButton] {
            if (hasEntries() && !askCancel(window->windowTitle()))
                return;
            if (cancelButton)
                cancelButton->click();
        });
    watchTabs();
    if (window->isVisible())
        takeShown(true);
}

void FormFrame::returnFocusAfter(QAbstractButton *lookup, QWidget *entry)
{
    // The press's own work may open a window of its own, waiting for it or not: either way the
    // window's focus is still on the button afterwards, and a window that is not active gives
    // the focus set now to the entry when it becomes active again.
    connect(lookup, &QAbstractButton::clicked, lookup, [lookup, entry = QPointer<QWidget>(entry)]() {
        if (!entry || lookup->window()->focusWidget() != lookup)
            return;
        if (entry->isEnabled() && entry->isVisibleTo(entry->window()) &&
            (entry->focusPolicy() & Qt::TabFocus))
            entry->setFocus(Qt::OtherFocusReason);
    });
}

void FormFrame::watchTabs()
{
    if (!m_window)
        return;
    for (QTabWidget *tabs : m_window->findChildren<QTabWidget *>()) {
        if (tabs->property("formFrameWatched").toBool())
            continue;
        tabs->setProperty("formFrameWatched", true);
        // A tab shown for the first time has been filled and laid out by the time this runs.
        connect(tabs, &QTabWidget::currentChanged, this, [this]() {
            QMetaObject::invokeMethod(
                this, [this]() { takeShown(false); }, Qt::QueuedConnection);
        });
    }
}

void FormFrame::takeShown(bool anew)
{
    if (!m_window)
        return;
    if (anew)
        m_shown.clear();
    for (QWidget *entry : entriesOf(m_window)) {
        auto known = std::find_if(m_shown.begin(), m_shown.end(),
                                  [entry](const Shown &shown) { return shown.entry == entry; });
        if (known == m_shown.end())
            known = m_shown.insert(m_shown.end(), Shown{entry, contentOf(entry), false});
        // Nobody typed into an entry he has not seen yet: what it holds when it first shows is
        // the window's own (a tab filled or restyled as it shows).
        if (!known->seen && entry->isVisible()) {
            known->content = contentOf(entry);
            known->seen = true;
        }
    }
}

bool FormFrame::hasEntries() const
{
    if (!m_watchesEntries)
        return false;
    return std::any_of(m_shown.begin(), m_shown.end(), [](const Shown &shown) {
        return shown.entry && contentOf(shown.entry) != shown.content;
    });
}

QString FormFrame::contentOf(const QWidget *entry)
{
    if (auto *line = qobject_cast<const QLineEdit *>(entry))
        return line->text();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(entry))
        return plain->toPlainText();
    if (auto *text = qobject_cast<const QTextEdit *>(entry))
        return text->toHtml();
    if (auto *combo = qobject_cast<const QComboBox *>(entry))
        return combo->currentText();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(entry))
        return spin->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(entry))
        return button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

bool FormFrame::askCancel(const QString &title)
{
    return Messages::show(translated("Are you sure you want to cancel?"), title, MessageIcon::Question,
                          Button::Yes | Button::No, Button::No) == Button::Yes;
}

bool FormFrame::eventFilter(QObject *watched, QEvent *event)
{
    // A window restored from the task bar shows again with the user's entries in it.
    if (watched == m_window && event->type() == QEvent::Show && m_watchesEntries && !event->spontaneous()) {
        // What the window holds as it is shown is what Escape compares with; the keyboard starts
        // in its first entry.
        watchTabs();
        takeShown(true);
        if (!m_window->focusWidget() || m_window->focusWidget() == m_window)
            if (QWidget *first = firstFocusable(m_window, entriesOf(m_window)))
                first->setFocus(Qt::OtherFocusReason);
        return QObject::eventFilter(watched, event);
    }
    // Keys that no control of the window took come up to the window itself.
    if (watched != m_window || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    if (key->key() == Qt::Key_Escape && m_escape) {
        m_escape();
        return true;
    }
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || !m_enter)
        return QObject::eventFilter(watched, event);
    QWidget *focus = m_window->focusWidget();
    // A list's Enter is its own (it chose the row).
    for (QWidget *w = focus; w && w != m_window; w = w->parentWidget())
        if (qobject_cast<QAbstractItemView *>(w))
            return QObject::eventFilter(watched, event);
    if (qobject_cast<QPushButton *>(focus) || qobject_cast<QToolButton *>(focus)) {
        static_cast<QAbstractButton *>(focus)->click();
        return true;
    }
    if (m_enter)
        m_enter();
    return true;
}

QWidget *FormFrame::firstFocusable(QWidget *window, const std::vector<QWidget *> &controls)
{
    if (!window)
        return nullptr;
    QWidget *fallback = nullptr;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        QWidget *control = controlOf(w, window, controls);
        if (!control || !takesFocus(window, control))
            continue;
        if (isEditable(control))
            return control;
        if (!fallback)
            fallback = control;
    }
    return fallback;
}

void FormFrame::setRefreshSender(RefreshSender sender)
{
    s_refreshSender = std::move(sender);
}

void FormFrame::sendRefresh(const QString &files)
{
    if (s_refreshSender)
        s_refreshSender(files);
}

} // namespace tarvo::ui
