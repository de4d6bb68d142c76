#include "platform/ui/FormFrame.h"

#include "platform/runtime/Context.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/ContentSize.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTabBar>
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

// A control that keeps the keys among its own parts (a choice's entry, a number's arrows, a list's
// cells, the tab headers): it has one place in the window's Tab order.
bool isWholeControl(const QWidget *w)
{
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QTabBar *>(w) ||
           (qobject_cast<const QAbstractScrollArea *>(w) && !qobject_cast<const QScrollArea *>(w));
}

// The widgets side by side in a container as one reads them: row by row from the top, each row from
// the left. A widget starting above the middle of a row's first (and tallest) one belongs to that
// row, and so does one that stands wholly beside it within its height: the fields beside a tall
// list, text or group are read as a column of their own, before it when they stand on its left and
// after it on its right.
std::vector<QWidget *> inReadingOrder(std::vector<QWidget *> widgets)
{
    std::stable_sort(widgets.begin(), widgets.end(), [](const QWidget *a, const QWidget *b) {
        const QRect ra = a->geometry(), rb = b->geometry();
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.height() > rb.height();
    });
    std::vector<QWidget *> ordered;
    while (!widgets.empty()) {
        const QRect first = widgets.front()->geometry();
        std::vector<QWidget *> left, middle, right, rest;
        for (QWidget *w : widgets) {
            // The first one is of its own row whatever its height: one of no height would
            // otherwise fall below itself, and the rows would never run out.
            if (w == widgets.front()) {
                middle.push_back(w);
                continue;
            }
            const QRect r = w->geometry();
            const bool onLeft = r.right() < first.left();
            const bool onRight = r.left() > first.right();
            if (r.top() >= first.top() + first.height() / 2 &&
                !(r.top() <= first.bottom() && (onLeft || onRight)))
                rest.push_back(w);
            else
                (onLeft ? left : onRight ? right : middle).push_back(w);
        }
        std::stable_sort(middle.begin(), middle.end(), [](const QWidget *a, const QWidget *b) {
            return a->geometry().left() < b->geometry().left();
        });
        for (std::vector<QWidget *> *part : {&left, &middle, &right}) {
            const std::vector<QWidget *> read = part == &middle ? *part : inReadingOrder(std::move(*part));
            ordered.insert(ordered.end(), read.begin(), read.end());
        }
        widgets = std::move(rest);
    }
    return ordered;
}

// The controls under `parent` that Tab reaches, in reading order: a group's controls together, a
// stack's pages one after the other.
void collectTabStops(QWidget *parent, std::vector<QWidget *> &stops)
{
    std::vector<QWidget *> children;
    if (auto *stack = qobject_cast<QStackedWidget *>(parent)) {
        for (int i = 0; i < stack->count(); ++i)
            children.push_back(stack->widget(i));
    } else {
        for (QObject *child : parent->children())
            if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow())
                children.push_back(w);
        children = inReadingOrder(std::move(children));
    }
    for (QWidget *w : children) {
        const bool whole = isWholeControl(w);
        if ((w->focusPolicy() & Qt::TabFocus) && (whole || !w->focusProxy()))
            stops.push_back(w);
        if (!whole)
            collectTabStops(w, stops);
    }
}

bool isPressable(const QObject *o)
{
    return qobject_cast<const QPushButton *>(o) || qobject_cast<const QToolButton *>(o);
}

// Takes a window's Tab and Shift+Tab to the next control in reading order, however its controls
// were made (a page built before the header above it, a field shown later), and tells a button
// the keyboard went to from one that only holds the focus because it was clicked or because a
// window it opened has closed: Enter on the first presses it, on the second is the window's Enter.
// It watches the application's events, as the keys reach whichever control has the focus.
class KeyGuide final : public QObject {
  public:
    KeyGuide(QWidget *window, std::function<void()> enter, QObject *parent)
        : QObject(parent), m_window(window), m_enter(std::move(enter))
    {
        setObjectName(QStringLiteral("KeyGuide"));
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~KeyGuide() override
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }
    KeyGuide(const KeyGuide &) = delete;
    KeyGuide &operator=(const KeyGuide &) = delete;

    // True for a button that has the focus only because it was clicked or because its window
    // became active again (a window it opened has closed).
    bool holdsFocusPassively(const QWidget *button) const { return button && button == m_passive; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::FocusIn) || !m_window || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!m_window->isAncestorOf(widget))
            return false;
        if (type == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            const bool passive = reason == Qt::MouseFocusReason || reason == Qt::ActiveWindowFocusReason;
            m_passive = passive && isPressable(widget) ? widget : nullptr;
            return false;
        }
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Tab && modifiers == Qt::NoModifier)
            return moveFocus(widget, true);
        if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier))
            return moveFocus(widget, false);
        // The window's own default button presses itself.
        const auto *push = qobject_cast<const QPushButton *>(widget);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier &&
            widget == m_passive && !(push && push->isDefault()) && m_enter) {
            m_enter();
            return true;
        }
        return false;
    }

  private:
    bool moveFocus(QWidget *from, bool forward)
    {
        std::vector<QWidget *> stops;
        collectTabStops(m_window, stops);
        // The control that holds the focus: the widget itself, or the control it is a part of.
        auto at = std::find(stops.begin(), stops.end(), from);
        for (QWidget *w = from; at == stops.end() && w && w != m_window; w = w->parentWidget())
            at = std::find(stops.begin(), stops.end(), w);
        if (at == stops.end())
            return false;
        const qsizetype count = qsizetype(stops.size());
        const qsizetype here = at - stops.begin();
        for (qsizetype step = 1; step < count; ++step) {
            QWidget *next = stops[size_t((here + (forward ? step : count - step)) % count)];
            if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
                next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        return false;
    }

    QPointer<QWidget> m_window;
    std::function<void()> m_enter;
    QPointer<QWidget> m_passive;
};

// Sizes a window to its contents as it is first shown (keepContentSize), then goes.
class ContentSizeOnShow final : public QObject {
  public:
    explicit ContentSizeOnShow(QWidget *window) : QObject(window) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            auto *window = static_cast<QWidget *>(watched);
            keepContentSize(window);
            // Laid out before it maps, at the size it keeps.
            if (QLayout *layout = window->layout())
                layout->activate();
            deleteLater();
        }
        return false;
    }
};

// The frame's guide: the one child of that name (the guide has no meta-object of its own).
KeyGuide *keyGuideOf(const QObject *frame)
{
    return static_cast<KeyGuide *>(
        frame->findChild<QObject *>(QStringLiteral("KeyGuide"), Qt::FindDirectChildrenOnly));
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
    // A dialog that stands on no window base is sized as the bases size theirs, once its contents
    // are in place: as it is first shown.
    if (window->isWindow() && !window->property("contentSizeWatched").toBool()) {
        window->setProperty("contentSizeWatched", true);
        window->installEventFilter(new ContentSizeOnShow(window));
    }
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
    delete keyGuideOf(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
    if (window && m_enter)
        new KeyGuide(
            window,
            [this] {
                if (m_enter)
                    m_enter();
            },
            this);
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

int captionRoom(const QWidget *window)
{
    // The title bar's buttons and frame take about this much beside the caption.
    constexpr int TitleBarButtons = 140;
    const QString title = window->windowTitle();
    return title.isEmpty() ? 0 : window->fontMetrics().horizontalAdvance(title) + TitleBarButtons;
}

void keepContentSize(QWidget *window, int minimumWidth)
{
    if (!window || !window->isWindow())
        return;
    // The width the window asked for itself counts, and so does its whole caption.
    minimumWidth = std::max({minimumWidth, window->minimumWidth(), captionRoom(window)});
    QLayout *layout = window->layout();
    if (!layout) {
        // A progress box places its parts itself, at the size it asks for.
        if (qobject_cast<QProgressDialog *>(window))
            window->setFixedSize(window->sizeHint().expandedTo(QSize(minimumWidth, 0)));
        return;
    }
    // What gains from height says so by its size policy (lists, text areas, splitters), on any page
    // of a stack; an empty stretch does not. A sheet of tabs or a stack asks for room on behalf of
    // its pages: it gains only where a page holds something that does.
    for (const QWidget *w : window->findChildren<QWidget *>())
        if (w->window() == window && (w->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag) &&
            !qobject_cast<const QTabWidget *>(w) && !qobject_cast<const QStackedWidget *>(w)) {
            // The user's to resize, but never narrower than it needs.
            window->setMinimumWidth(minimumWidth);
            return;
        }
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The layout now sets the window's size; a width the window needs beyond its contents (room
    // for a long caption) is an empty item of the layout's.
    const QMargins margins = layout->contentsMargins();
    const int room = minimumWidth - margins.left() - margins.right();
    if (room > layout->sizeHint().width() - margins.left() - margins.right())
        layout->addItem(new QSpacerItem(room, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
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
    // A button the keyboard went to; one that was clicked, or that held the focus while a window
    // it opened was up, leaves Enter to the window.
    const KeyGuide *guide = keyGuideOf(this);
    if (isPressable(focus) && !(guide && guide->holdsFocusPassively(focus))) {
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
