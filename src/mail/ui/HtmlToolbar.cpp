#include "mail/ui/HtmlToolbar.h"

#include "mail/ui/HtmlTableDialog.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace tarvo::mail::ui {

namespace {

struct ToolButton final {
    const char *name; // the control's name
    const char *tip;
    const char *icon;  // the desktop theme's icon
    const char *label; // shown when the theme has no icon
    int command;       // the editor's command, or 0 for the window's own
};

constexpr ToolButton kButtons[] = {
    {"Cut", "Cut", "edit-cut", "\u2702", HtmlEditor::Cut},
    {"Copy", "Copy", "edit-copy", "\u2750", HtmlEditor::Copy},
    {"Paste", "Paste", "edit-paste", "\u25A4", HtmlEditor::Paste},
    {"Undo", "Undo", "edit-undo", "\u21B6", HtmlEditor::Undo},
    {"Redo", "Redo", "edit-redo", "\u21B7", HtmlEditor::Redo},
    {"Bold", "Bold", "format-text-bold", "B", HtmlEditor::Bold},
    {"Italic", "Italic", "format-text-italic", "I", HtmlEditor::Italic},
    {"Underline", "Underline", "format-text-underline", "U", HtmlEditor::Underline},
    {"AlignLeft", "Align Left", "format-justify-left", "\u25E7", HtmlEditor::AlignLeft},
    {"Center", "Center", "format-justify-center", "\u25EB", HtmlEditor::Center},
    {"AlignRight", "Align Right", "format-justify-right", "\u25E8", HtmlEditor::AlignRight},
    {"NumberedList", "Numbered List", "format-list-ordered", "1.", HtmlEditor::NumberedList},
    {"BulletedList", "Bulleted List", "format-list-unordered", "\u2022", HtmlEditor::BulletedList},
    {"Outdent", "Outdent", "format-indent-less", "\u21E4", HtmlEditor::Outdent},
    {"Indent", "Indent", "format-indent-more", "\u21E5", HtmlEditor::Indent},
    {"Hyperlink", "Hyperlink", "insert-link", "URL", HtmlEditor::Hyperlink},
    {"InsertImage", "Insert Image", "insert-image", "\u25A3", HtmlEditor::Image},
    {"FontSettings", "Font settings", "preferences-desktop-font", "A", HtmlEditor::Font},
    {"BackgroundColor", "Background color", "color-fill", "\u25D0", 0},
    {"InsertTable", "Insert Table...", "insert-table", "\u25A6", 0},
    {"HorizontalRule", "Horizontal Rule", "", "\u2015", 0},
};

QPointer<HtmlToolbar> g_current;
bool g_starting = false;
HtmlToolbar::TableChooser g_tableChooser;

} // namespace

void HtmlToolbar::setTableChooser(TableChooser chooser)
{
    g_tableChooser = std::move(chooser);
}

HtmlToolbar::HtmlToolbar(Context &context) : WindowManager(context, QStringLiteral("Toolbar_HTML"))
{
    // A click on it leaves the keys where they are: in the editor's window.
    auto *window = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    window->setObjectName(QStringLiteral("Toolbar_HTML"));
    // It comes and goes with its editor: the keys stay in the editor's window.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setWindowTitle(QStringLiteral("HTML"));
    auto *row = new QHBoxLayout(window);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(1);
    for (const ToolButton &tool : kButtons) {
        auto *button = new QToolButton(window);
        button->setObjectName(QString::fromLatin1(tool.name));
        button->setToolTip(QString::fromLatin1(tool.tip));
        button->setFocusPolicy(Qt::NoFocus);
        const QIcon icon = QIcon::fromTheme(QString::fromLatin1(tool.icon));
        if (icon.isNull())
            button->setText(QString::fromUtf8(tool.label));
        else
            button->setIcon(icon);
        if (tool.command == HtmlEditor::Bold || tool.command == HtmlEditor::Italic ||
            tool.command == HtmlEditor::Underline) {
            QFont font = button->font();
            font.setBold(tool.command == HtmlEditor::Bold);
            font.setItalic(tool.command == HtmlEditor::Italic);
            font.setUnderline(tool.command == HtmlEditor::Underline);
            button->setFont(font);
        }
        row->addWidget(button);
        acceptOn(button);
    }
    setWindow(window);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [window](QWindow *focus) {
        // It takes no keys: a platform that activates it all the same gives them back to the editor.
        if (focus && focus == window->windowHandle())
            if (HtmlEditor *editor = HtmlEditor::active(); editor && editor->isVisible())
                editor->window()->activateWindow();
        followSoon();
    });
    // Its place is its editor's: none is kept.
    setPositionStore(&tarvo::ui::NoWindowPositions::instance());
}

HtmlToolbar::~HtmlToolbar() = default;

HtmlToolbar *HtmlToolbar::current()
{
    return g_current;
}

void HtmlToolbar::ensureOpen()
{
    if (g_current) {
        follow();
        return;
    }
    if (g_starting)
        return;
    g_starting = true;
    Result<int> started = ContextRegistry::instance().start([](Context &context) {
        g_starting = false;
        // The editor that asked may have gone before the toolbar got its turn.
        if (g_current || !HtmlEditor::active())
            return;
        auto *toolbar = new HtmlToolbar(context);
        if (!toolbar->open())
            toolbar->deleteLater();
    });
    if (!started)
        g_starting = false;
}

void HtmlToolbar::closeOpen()
{
    if (g_current)
        g_current->close();
}

void HtmlToolbar::follow()
{
    if (g_current && g_current->isOpen())
        g_current->standBy(HtmlEditor::active());
}

void HtmlToolbar::followSoon()
{
    static bool pending = false;
    if (pending || !g_current)
        return;
    pending = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        pending = false;
        follow();
    });
}

bool HtmlToolbar::open()
{
    window()->adjustSize();
    if (!WindowManager::open())
        return false;
    g_current = this;
    standBy(HtmlEditor::active());
    return true;
}

void HtmlToolbar::standBy(HtmlEditor *editor)
{
    QWidget *bar = window();
    if (m_roomIn && m_roomIn != editor)
        m_roomIn->setToolbarRoom(0);
    // Shown while the user works in the editor's window: it stands on top, but over no other window,
    // not even over a question the form asks.
    const QWindow *focus = QGuiApplication::focusWindow();
    const bool shown = editor && editor->isVisible() && !editor->window()->isMinimized() && focus &&
                       (focus == editor->window()->windowHandle() || focus == bar->windowHandle());
    if (!shown) {
        bar->hide();
        return;
    }
    // The toolbar stands in a strip the editor keeps free above its text, so that it covers
    // neither the text nor any other control of the form.
    m_roomIn = editor;
    m_placedSize = bar->frameGeometry().size();
    editor->setToolbarRoom(m_placedSize.height());
    bar->move(placeBy(*editor));
    if (!bar->isVisible())
        bar->show();
}

QPoint HtmlToolbar::placeBy(const HtmlEditor &editor) const
{
    const int border = editor.frameWidth();
    QPoint place = editor.mapToGlobal(QPoint(border, border));
    const QScreen *screen = editor.screen();
    if (!screen)
        return place;
    const QRect free = screen->availableGeometry();
    const QSize size = window()->frameGeometry().size();
    place.setX(std::clamp(place.x(), free.left(), std::max(free.left(), free.right() + 1 - size.width())));
    place.setY(std::clamp(place.y(), free.top(), std::max(free.top(), free.bottom() + 1 - size.height())));
    return place;
}

bool HtmlToolbar::eventFilter(QObject *watched, QEvent *event)
{
    // The window manager frames the toolbar only after it shows, and says so by no event of its
    // own: by the first paint it has. Placed again once its frame has another size than it was
    // placed with (a move by the user alone keeps it where it was put).
    const QEvent::Type type = event->type();
    if (watched == window() &&
        (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize || type == QEvent::Paint) &&
        window()->frameGeometry().size() != m_placedSize)
        followSoon();
    return WindowManager::eventFilter(watched, event);
}

bool HtmlToolbar::close()
{
    if (m_roomIn)
        m_roomIn->setToolbarRoom(0);
    if (g_current == this)
        g_current = nullptr;
    return WindowManager::close();
}

void HtmlToolbar::takeAccepted(const QString &controlName)
{
    static const tarvo::ui::AcceptedControl<HtmlToolbar> own[] = {
        {"InsertTable", [](HtmlToolbar &w) { w.insertTable(); }},
        {"HorizontalRule",
         [](HtmlToolbar &) {
             if (HtmlEditor *editor = HtmlEditor::active())
                 editor->insertHtmlAtCursor(QStringLiteral("<hr />"));
         }},
        {"BackgroundColor", [](HtmlToolbar &w) { w.chooseBackground(); }},
    };
    if (tarvo::ui::runAccepted(*this, own, controlName))
        return;
    // The other tools are the editor's own commands.
    for (const ToolButton &tool : kButtons)
        if (tool.command && controlName.compare(QLatin1String(tool.name), Qt::CaseInsensitive) == 0) {
            if (HtmlEditor *editor = HtmlEditor::active())
                editor->run(tool.command);
            return;
        }
    WindowManager::takeAccepted(controlName);
}

void HtmlToolbar::chooseBackground()
{
    QPointer<HtmlEditor> target = HtmlEditor::active();
    if (!target)
        return;
    const QColor colour = QColorDialog::getColor(Qt::white, window(), translated("Background color"));
    if (target && colour.isValid())
        target->setBackground(colour);
}

void HtmlToolbar::insertTable()
{
    if (!HtmlEditor::active())
        return;
    if (g_tableChooser) {
        const std::optional<HtmlEditor::TableLayout> layout = g_tableChooser(window());
        if (layout && HtmlEditor::active())
            HtmlEditor::active()->insertTable(*layout);
        return;
    }
    auto *dialog = new HtmlTableDialog(context());
    dialog->openModal(window(), [dialog](int response) {
        // The editor is looked up again: the one the dialog was opened for may have gone meanwhile.
        if (response == Response::Completed && HtmlEditor::active())
            HtmlEditor::active()->insertTable(dialog->layout());
    });
}

} // namespace tarvo::mail::ui
