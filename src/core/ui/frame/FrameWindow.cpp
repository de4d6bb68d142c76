/*
 * Builds the frame's main window: an MDI area as the central widget, a menu bar whose actions
 * carry control names as object names, and a row of status zones. Each menu item emits
 * commandChosen with its control name instead of acting itself, so a handler elsewhere maps names
 * to work. A close request emits closeRequested instead of closing. The Window menu is rebuilt
 * each time it opens, and the frame can hide itself once minimized.
 */
#include "core/ui/frame/FrameWindow.h"

#include "platform/runtime/TranslationTable.h"
#include "platform/runtime/Translator.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

namespace tarvo::core::ui {

FrameWindow::FrameWindow() : m_mdi(new QMdiArea)
{
    setObjectName(QStringLiteral("TARVO"));
    // The title is a row of the translation table, so that a German interface translates it too.
    setWindowTitle(QString::fromUtf8(kFrameTitleWithSlogan));
    setFont(QFont(QStringLiteral("Tahoma"), font().pointSize()));
    m_mdi->setObjectName(QStringLiteral("MDIAREA"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    // The toolbars are switched in the Extra menu only, so their switches stay the truth.
    setContextMenuPolicy(Qt::NoContextMenu);
    buildMenu();
    // Zone 1 is the status bar's own message; zones 2 to StatusZones are permanent labels stored
    // at index zone - 1, so zone 2 lands in m_zones[1].
    for (int zone = 2; zone <= StatusZones; ++zone) {
        auto *label = new QLabel;
        label->setObjectName(QStringLiteral("STATUSZONE%1").arg(zone));
        label->setContentsMargins(6, 0, 6, 0);
        statusBar()->addPermanentWidget(label);
        m_zones[std::size_t(zone - 1)] = label;
    }
    resize(1000, 680);
}

QAction *FrameWindow::action(const QString &control) const
{
    // Finds a menu action by the control name addItem or addHeading gave it, searching all
    // descendants; nullptr when no action has that name.
    return findChild<QAction *>(control);
}

void FrameWindow::setStatusZone(int zone, const QString &text)
{
    // Zones outside 1 to StatusZones are ignored on write and read back as an empty string.
    if (zone == 1)
        statusBar()->showMessage(text);
    else if (zone >= 2 && zone <= StatusZones)
        m_zones[std::size_t(zone - 1)]->setText(text);
}

QString FrameWindow::statusZone(int zone) const
{
    if (zone == 1)
        return statusBar()->currentMessage();
    return zone >= 2 && zone <= StatusZones ? m_zones[std::size_t(zone - 1)]->text() : QString();
}

QAction *FrameWindow::addItem(QMenu *menu, const QString &text, const QString &control)
{
    QAction *item = menu->addAction(text);
    item->setObjectName(control);
    // control is captured by value, so each action emits its own name when triggered.
    connect(item, &QAction::triggered, this, [this, control]() { Q_EMIT commandChosen(control); });
    return item;
}

QMenu *FrameWindow::addHeading(QMenu *parent, const QString &text, const QString &control)
{
    QMenu *menu = parent ? parent->addMenu(text) : menuBar()->addMenu(text);
    // The heading's action takes the control name and its menu gets MENU appended, e.g. FILE and
    // FILEMENU.
    menu->setObjectName(control + QStringLiteral("MENU"));
    menu->menuAction()->setObjectName(control);
    return menu;
}

void FrameWindow::buildMenu()
{
    QMenu *file = addHeading(nullptr, QStringLiteral("&File"), QStringLiteral("FILE"));
    addItem(file, QStringLiteral("&Exit"), QStringLiteral("FILEEXIT"));

    QMenu *edit = addHeading(nullptr, QStringLiteral("&Edit"), QStringLiteral("EDIT"));
    addItem(edit, QStringLiteral("Cut"), QStringLiteral("EDITCUT"))->setShortcut(QKeySequence::Cut);
    addItem(edit, QStringLiteral("Copy"), QStringLiteral("EDITCOPY"))->setShortcut(QKeySequence::Copy);
    addItem(edit, QStringLiteral("Paste"), QStringLiteral("EDITPASTE"))->setShortcut(QKeySequence::Paste);

    QMenu *browse = addHeading(nullptr, QStringLiteral("&Browse"), QStringLiteral("BROWSE"));
    addItem(browse, QStringLiteral("&Customer"), QStringLiteral("BROWSECUSTOMER"));
    addItem(browse, QStringLiteral("EMail &Notification"), QStringLiteral("EXTRAEMAILEVENTS"));
    addItem(browse, QStringLiteral("EMail &Templates"), QStringLiteral("EXTRAEMAILTEMPLATES"));
    addItem(browse, QStringLiteral("&Mass EMails"), QStringLiteral("FILEMASSEMAILS"));
    addItem(browse, QStringLiteral("&Generate Release Notes"), QStringLiteral("FILEGENERATERELEASENOTES"));

    QMenu *extra = addHeading(nullptr, QStringLiteral("E&xtra"), QStringLiteral("EXTRA"));
    addItem(extra, QStringLiteral("&Options"), QStringLiteral("EXTRAOPTIONS"));
    addItem(extra, QStringLiteral("&User Settings"), QStringLiteral("EXTRAUSERSETTINGS"));
    addItem(extra, QStringLiteral("&Security-System"), QStringLiteral("EXTRASECURITYSYSTEM"));
    addItem(extra, QStringLiteral("&Change Password"), QStringLiteral("EXTRACHANGEPASSWORD"));
    addItem(extra, QStringLiteral("Reset &window positions"), QStringLiteral("VERSCHIEDENESINIDATEILÖSCHEN"));
    QMenu *toolbars = addHeading(extra, QStringLiteral("Tool&bars"), QStringLiteral("EXTRATOOLBARS"));
    // The five toolbar switches are checkable, so their check marks can show which toolbars are
    // on.
    for (const auto &[text, control] :
         {std::pair{"&Standard", "TOOLSTANDARD"}, std::pair{"&Navigation", "TOOLNAVIGATION"},
          std::pair{"&Update", "TOOLUPDATE"}, std::pair{"&Options", "TOOLOPTIONS"},
          std::pair{"&Help", "TOOLHELP"}})
        addItem(toolbars, QString::fromUtf8(text), QString::fromUtf8(control))->setCheckable(true);
    toolbars->addSeparator();
    addItem(toolbars, QStringLiteral("&Rearrange"), QStringLiteral("EXTRATOOLBARSREARRANGE"));
    addItem(extra, QStringLiteral("System &routines"), QStringLiteral("EXTRASYSTEMROUTINEN"));

    QMenu *window = addHeading(nullptr, QStringLiteral("&Window"), QStringLiteral("WINDOW"));
    // The Window menu is left empty here and filled just before each showing, so it always lists
    // the current children.
    connect(window, &QMenu::aboutToShow, this, [this, window]() { fillWindowMenu(window); });

    QMenu *help = addHeading(nullptr, QStringLiteral("&Help"), QStringLiteral("HELP"));
    addItem(help, QStringLiteral("&Contents"), QStringLiteral("HELPCONTENTS"))
        ->setShortcut(QKeySequence::HelpContents);
    addItem(help, QStringLiteral("Send &Feedback"), QStringLiteral("HELPSENDFEEDBACK"));
    addItem(help, QStringLiteral("Tarvo on the &web"), QStringLiteral("HELPTARVOWEB"));
    addItem(help, QStringLiteral("&Tip of the Day"), QStringLiteral("HELPTIPOFTHEDAY"));
    addItem(help, QStringLiteral("&Key Features"), QStringLiteral("HELPKEYFEATURES"));
    QMenu *documentation =
        addHeading(help, QStringLiteral("&Documentation"), QStringLiteral("HELPDOCUMENTATION"));
    addItem(documentation, QStringLiteral("&Getting Started"),
            QStringLiteral("HELPDOCUMENTATIONGETTINGSTARTED"));
    addItem(documentation, QStringLiteral("&Administrator's Guide"),
            QStringLiteral("HELPDOCUMENTATIONADMINISTRATORSGUIDE"));
    addItem(help, QStringLiteral("&About Tarvo..."), QStringLiteral("HELPABOUTTARVO"));
}

void FrameWindow::fillWindowMenu(QMenu *menu)
{
    // Filled anew each time it opens, after the window was translated, so it translates itself.
    const Translator &translator = Translator::instance();
    menu->clear();
    // Cascade and Tile act on the MDI area directly rather than going through commandChosen.
    menu->addAction(translator.translate(QStringLiteral("&Cascade")), m_mdi, &QMdiArea::cascadeSubWindows);
    menu->addAction(translator.translate(QStringLiteral("&Tile")), m_mdi, &QMdiArea::tileSubWindows);
    const QList<QMdiSubWindow *> children = m_mdi->subWindowList();
    if (!children.isEmpty())
        menu->addSeparator();
    int n = 0;
    for (QMdiSubWindow *child : children) {
        // Each child gets a numbered entry with a mnemonic, e.g. "&1 Customer", checked when it is
        // the active child.
        QAction *item = menu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(child->windowTitle()));
        item->setCheckable(true);
        item->setChecked(child == m_mdi->activeSubWindow());
        connect(item, &QAction::triggered, m_mdi, [this, child]() { m_mdi->setActiveSubWindow(child); });
    }
}

void FrameWindow::closeEvent(QCloseEvent *event)
{
    // The frame closes through its own sequence, which ends by hiding this window.
    event->ignore();
    Q_EMIT closeRequested();
}

void FrameWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The hide is deferred by a zero timer and rechecks isMinimized, so a window restored in the
    // meantime stays visible.
    if (event->type() == QEvent::WindowStateChange && m_hideWhenMinimized && isMinimized())
        QTimer::singleShot(0, this, [this]() {
            if (isMinimized())
                hide();
        });
}

void FrameWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Emitted after the base class has handled the new size, so listeners see the final geometry.
    Q_EMIT resized();
}

} // namespace tarvo::core::ui
