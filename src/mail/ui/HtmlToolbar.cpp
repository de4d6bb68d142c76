#include "mail/ui/HtmlToolbar.h"

#include "core/frame/FrameUserSettings.h"
#include "core/services/AccessServices.h"
#include "core/services/Services.h"
#include "mail/ui/HtmlTableDialog.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QScreen>
#include <QToolButton>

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

const QString kSection = QStringLiteral("Toolbar_HTML");
constexpr int kDefaultPlace = 30;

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
    auto *window = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    window->setObjectName(QStringLiteral("Toolbar_HTML"));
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
    // The toolbar keeps its place in User.ini, not with the windows in "Tarvo.INI".
    setPositionStore(&tarvo::ui::NoWindowPositions::instance());
}

HtmlToolbar::~HtmlToolbar() = default;

HtmlToolbar *HtmlToolbar::current()
{
    return g_current;
}

void HtmlToolbar::ensureOpen()
{
    if (g_current || g_starting)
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

QString HtmlToolbar::userIniPath() const
{
    core::AccessServices &access = *core::Services::access();
    return access.makOrdner().isEmpty() ? ProgramFolder::filePath(QStringLiteral("User.ini"))
                                        : core::FrameUserSettings::userIniPath(access);
}

bool HtmlToolbar::open()
{
    const IniFile ini(userIniPath());
    window()->adjustSize();
    window()->move(firstPlace(ini));
    if (!WindowManager::open())
        return false;
    g_current = this;
    return true;
}

QPoint HtmlToolbar::firstPlace(const IniFile &ini) const
{
    // A place the user moved it to is kept.
    if (ini.contains(kSection, QStringLiteral("XPos")) && ini.contains(kSection, QStringLiteral("YPos")))
        return {ini.intValue(kSection, QStringLiteral("XPos"), kDefaultPlace),
                ini.intValue(kSection, QStringLiteral("YPos"), kDefaultPlace)};
    // Else it opens just above the editor that asked for it, on the editor's screen, where it
    // covers neither the frame's menu nor the text.
    const HtmlEditor *editor = HtmlEditor::active();
    if (!editor || !editor->isVisible())
        return {kDefaultPlace, kDefaultPlace};
    const QPoint corner = editor->mapToGlobal(QPoint(0, 0));
    const QSize size = window()->frameGeometry().size();
    QPoint place(corner.x(), corner.y() - size.height() - 4);
    if (const QScreen *screen = editor->screen()) {
        const QRect free = screen->availableGeometry();
        if (place.y() < free.top())
            place.setY(std::min(corner.y() + editor->height() + 4, free.bottom() - size.height()));
        place.setX(std::clamp(place.x(), free.left(), std::max(free.left(), free.right() - size.width())));
    }
    return place;
}

bool HtmlToolbar::close()
{
    if (isOpen()) {
        IniFile ini(userIniPath());
        const QPoint place = window()->pos();
        // A place that cannot be kept costs only the place: the toolbar opens at the default.
        (void)ini.setValue(kSection, QStringLiteral("XPos"), QString::number(place.x()));
        (void)ini.setValue(kSection, QStringLiteral("YPos"), QString::number(place.y()));
    }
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
