/*
 * Runs the report designer window around one layout held in m_layout: a toolbar, a list of names,
 * the page view, and the property and variable panels. Edits change m_layout first. Then either a
 * single DesignerItem is refreshed through show, or rebuildPage recreates the scene with one item
 * per object in the same order, so one index names the same object in m_layout.objects and
 * m_items. The scene's selection sets m_selected and fills the property form, whose signals write
 * back through takeProperties and pageEdited. New objects are placed by a click, by freePlace or
 * by a fallback corner, and are snapped to whole millimetres; setModified marks the window, so
 * close can ask whether to save.
 */
#include "report/ui/ReportDesigner.h"

#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"
#include "report/LayoutFile.h"
#include "report/ui/DesignerItem.h"
#include "report/ui/DesignerProperties.h"
#include "report/ui/DesignerVariables.h"
#include "report/ui/DesignerView.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvo::report::ui {

namespace {

// Rounds the rectangle to whole millimetres, keeping at least 1 mm in each direction. Example:
// (10.4, 3.6, 0.3, 7.5) becomes (10, 4, 1, 8).
QRectF snapped(const QRectF &rect)
{
    return QRectF(std::round(rect.x()), std::round(rect.y()), std::max(1.0, std::round(rect.width())),
                  std::max(1.0, std::round(rect.height())));
}

} // namespace

ReportDesigner::ReportDesigner(Context &context, QString layoutFile, ProjectType type, QStringList names,
                               QObject *parent)
    : WindowManager(context, QStringLiteral("ReportDesigner"), parent), m_layoutFile(std::move(layoutFile)),
      m_type(type)
{
    m_layout.type = type;
    m_nameList = names;
    if (type == ProjectType::Label)
        m_layout.labels = LabelGrid{3, 8, 63.5, 33.9, 2.5, 0};
    build(names);
}

ReportDesigner::~ReportDesigner() = default;

int ReportDesigner::run(Context &context, const QString &layoutFile, ProjectType type,
                        const QStringList &names, const QString &title)
{
    // The QPointer becomes null if the designer is deleted while the loop runs, and each later use
    // checks for that.
    QPointer<ReportDesigner> designer = new ReportDesigner(context, layoutFile, type, names);
    designer->setDeleteOnClose(false);
    if (!title.isEmpty()) {
        designer->m_title = title;
        designer->window()->setWindowTitle(translated("Report Designer") + QStringLiteral(" - ") + title +
                                           QStringLiteral("[*]"));
    }
    QEventLoop loop;
    // The loop quits when the modal window hands on its result. exec runs only if the window
    // opened and is still open, so a callback that has already fired cannot leave the loop waiting
    // forever.
    const bool opened = designer->openModal(QApplication::activeWindow(), [&loop](int) { loop.quit(); });
    if (opened && designer && designer->isOpen())
        loop.exec();
    // A designer that is gone gives 0; otherwise its result is read before it is deleted here.
    const int result = designer ? designer->openResult() : 0;
    delete designer.data();
    return result;
}

void ReportDesigner::build(const QStringList &names)
{
    m_title = QFileInfo(m_layoutFile).fileName();
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("ReportDesigner"));
    window->setWindowTitle(translated("Report Designer") + QStringLiteral(" - ") +
                           QFileInfo(m_layoutFile).fileName() + QStringLiteral("[*]"));
    auto *layout = new QVBoxLayout(window);
    auto *tools = new QToolBar(window);
    tools->setObjectName(QStringLiteral("DesignerTools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each entry holds the action's object name, its caption, a theme icon and the kind of object
    // it adds.
    const std::tuple<const char *, const char *, const char *, ObjectKind> kinds[] = {
        {"NewText", "Text", "insert-text", ObjectKind::Text},
        {"NewTable", "Table", "x-office-spreadsheet", ObjectKind::Table},
        {"NewPicture", "Picture", "insert-image", ObjectKind::Picture},
        {"NewHtml", "HTML", "text-html", ObjectKind::Html},
        {"NewLine", "Line", "draw-line", ObjectKind::Line},
        {"NewRect", "Rectangle", "draw-rectangle", ObjectKind::Rect},
    };
    for (const auto &[name, caption, icon, kind] : kinds) {
        QAction *action = tools->addAction(QIcon::fromTheme(QLatin1String(icon)), translated(caption));
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        // `kind = kind` copies the structured binding into the lambda. The inner lambda adds at
        // the clicked point, or at a free place when none is given.
        connect(action, &QAction::triggered, this, [this, action, kind = kind] {
            takeTool(action, [this, kind](std::optional<QPointF> at) { return addObject(kind, {}, at); });
        });
    }
    QAction *field = tools->addAction(QIcon::fromTheme(QStringLiteral("insert-object")), translated("Field"));
    field->setObjectName(QStringLiteral("NewField"));
    field->setCheckable(true);
    connect(field, &QAction::triggered, this, [this, field] {
        const QListWidgetItem *current = m_names->currentItem();
        // The name is read when the button is pressed, not when the click lands; with no
        // highlighted name the field shows "{Field}".
        const QString name = current ? current->text() : translated("Field");
        takeTool(field, [this, name](std::optional<QPointF> at) { return addField(name, at); });
    });
    tools->addSeparator();
    QAction *remove = tools->addAction(QIcon::fromTheme(QStringLiteral("edit-delete")), translated("Delete"));
    remove->setObjectName(QStringLiteral("DeleteObject"));
    // While the variables table has focus, its event filter takes Delete first, so this action
    // does not remove the selected object.
    remove->setShortcut(QKeySequence::Delete);
    connect(remove, &QAction::triggered, this, &ReportDesigner::removeSelected);
    QAction *checkAction =
        tools->addAction(QIcon::fromTheme(QStringLiteral("tools-check-spelling")), translated("Check"));
    checkAction->setObjectName(QStringLiteral("Check"));
    connect(checkAction, &QAction::triggered, this, [this] { (void)check(); });
    tools->addSeparator();
    auto *zooms = new QActionGroup(this);
    const std::tuple<const char *, const char *, const char *, DesignerZoom> zoomModes[] = {
        {"ZoomFitPage", "Fit Page", "zoom-fit-best", DesignerZoom::FitPage},
        {"ZoomFitWidth", "Fit Width", "zoom-fit-width", DesignerZoom::FitWidth},
        {"ZoomActual", "100 %", "zoom-original", DesignerZoom::Actual},
    };
    for (const auto &[name, caption, icon, zoom] : zoomModes) {
        QAction *action = tools->addAction(QIcon::fromTheme(QLatin1String(icon)), translated(caption));
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        action->setData(int(zoom));
        // Fit Width starts checked, the same mode a new DesignerView starts in.
        action->setChecked(zoom == DesignerZoom::FitWidth);
        zooms->addAction(action);
        connect(action, &QAction::triggered, this, [this, zoom = zoom] { setZoom(zoom); });
        // Kept so that setZoom can check the action that matches the mode.
        m_zoomActions.push_back(action);
    }
    tools->addSeparator();
    QAction *previewAction =
        tools->addAction(QIcon::fromTheme(QStringLiteral("document-print-preview")), translated("Preview"));
    previewAction->setObjectName(QStringLiteral("Preview"));
    connect(previewAction, &QAction::triggered, this, &ReportDesigner::showPreview);
    QAction *saveAction =
        tools->addAction(QIcon::fromTheme(QStringLiteral("document-save")), translated("Save"));
    saveAction->setObjectName(QStringLiteral("Save"));
    saveAction->setShortcut(QKeySequence::Save);
    connect(saveAction, &QAction::triggered, this, [this] { (void)save(); });
    QAction *closeAction =
        tools->addAction(QIcon::fromTheme(QStringLiteral("window-close")), translated("&Close"));
    closeAction->setObjectName(QStringLiteral("Close"));
    connect(closeAction, &QAction::triggered, this, [this] { (void)close(); });
    layout->addWidget(tools);

    auto *splitter = new QSplitter(window);
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(translated("Fields and variables:"), left));
    m_names = new QListWidget(left);
    m_names->setObjectName(QStringLiteral("Names"));
    m_names->addItems(names);
    leftLayout->addWidget(m_names, 1);
    connect(m_names, &QListWidget::itemDoubleClicked, this, &ReportDesigner::nameActivated);

    m_scene = new QGraphicsScene(this);
    m_view = new DesignerView(m_scene, splitter);
    m_view->setObjectName(QStringLiteral("Page"));
    m_view->setBackgroundBrush(QColor(0x90, 0x90, 0x90));
    m_view->setRenderHint(QPainter::Antialiasing);
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &ReportDesigner::sceneSelectionChanged);

    auto *scroll = new QScrollArea(splitter);
    scroll->setWidgetResizable(true);
    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_properties = new DesignerProperties(m_type, right);
    m_variables = new DesignerVariables(right);
    rightLayout->addWidget(m_properties);
    rightLayout->addWidget(m_variables);
    scroll->setWidget(right);
    scroll->setMinimumWidth(m_properties->sizeHint().width() + 24);
    connect(m_properties, &DesignerProperties::objectEdited, this, &ReportDesigner::takeProperties);
    connect(m_properties, &DesignerProperties::pageEdited, this, &ReportDesigner::pageEdited);
    // The whole list of variables is copied into the layout after each edit.
    connect(m_variables, &DesignerVariables::edited, this, [this] {
        m_layout.userVariables = m_variables->variables();
        setModified(true);
    });

    splitter->addWidget(left);
    splitter->addWidget(m_view);
    splitter->addWidget(scroll);
    // Only the page view grows when the window is resized.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({170, 660, 390});
    layout->addWidget(splitter, 1);
    window->resize(1240, 860);
    setWindow(window);
}

bool ReportDesigner::open()
{
    if (isOpen())
        return true;
    // Without a file, the layout from the constructor stays as it is, with no objects.
    if (QFileInfo::exists(m_layoutFile)) {
        auto read = LayoutFile::read(m_layoutFile, m_type);
        if (!read) {
            // The error code becomes the designer's openResult, which run returns.
            m_openResult = read.error().code;
            tarvo::data::showError(read.error(), {}, translated("Report Designer"));
            return false;
        }
        m_layout = std::move(read).value();
    }
    // The panels and the scene are filled from the layout before the window is shown.
    m_properties->showPage(m_layout.page, m_layout.labels);
    m_variables->showVariables(m_layout.userVariables);
    rebuildPage();
    if (!WindowManager::open())
        return false;
    // Called after WindowManager::open, so the frame exists and has a screen.
    fitToScreen();
    m_view->setFocus();
    return true;
}

void ReportDesigner::fitToScreen()
{
    // A size remembered on a larger screen, or the default one, would leave the page's right part
    // and the properties beyond the screen's edge.
    QWidget *shown = frame();
    const QScreen *screen = shown ? shown->screen() : nullptr;
    if (!screen || !shown->isWindow() || shown->isMaximized())
        return;
    const QRect room = screen->availableGeometry();
    // Example: 1240×860 on a screen with 1366×728 px available is bounded by 1350×688, giving
    // 1240×688.
    const QSize size = shown->size().boundedTo(room.size() - QSize(16, 40));
    if (size != shown->size())
        shown->resize(size);
    if (!room.contains(shown->frameGeometry()))
        shown->move(room.topLeft() + QPoint(8, 8));
}

void ReportDesigner::setZoom(DesignerZoom zoom)
{
    m_view->setZoom(zoom);
    // Keeps the checked action in step when setZoom is called other than from the actions.
    for (QAction *action : m_zoomActions)
        action->setChecked(action->data().toInt() == int(zoom));
}

bool ReportDesigner::close()
{
    if (!isOpen())
        return false;
    if (m_modified) {
        const int answer = Messages::show(translated("Do you want to save the changes to the layout?"),
                                          translated("Report Designer"), MessageIcon::Question,
                                          Button::Yes | Button::No | Button::Cancel, Button::Yes);
        // Cancel, or Yes followed by a failed save, keeps the window open; No closes without
        // saving.
        if (answer == Button::Cancel || (answer == Button::Yes && !save()))
            return false;
    }
    return WindowManager::close();
}

DesignerItem *ReportDesigner::item(int index) const
{
    // Returns null for -1 and for any other index outside m_items, which callers use for "no
    // object".
    return index >= 0 && size_t(index) < m_items.size() ? m_items[size_t(index)] : nullptr;
}

void ReportDesigner::rebuildPage()
{
    // clear() and the new items send selectionChanged; m_rebuilding makes those signals leave
    // m_selected alone, so the selection can be restored at the end.
    m_rebuilding = true;
    m_scene->clear();
    m_items.clear();
    const QSizeF paper = paperSize(m_layout.page);
    const PageSetup &page = m_layout.page;
    // Scene units are millimetres. The sheet, the margin frame and the label outlines are stacked
    // at z -3, -2 and -1.
    auto *sheet = m_scene->addRect(QRectF(QPointF(0, 0), paper), QPen(Qt::black, 0.2), Qt::white);
    sheet->setZValue(-3);
    QPen dashed(QColor(0, 150, 200), 0.2, Qt::DashLine);
    const QRectF printable(page.marginLeft, page.marginTop,
                           paper.width() - page.marginLeft - page.marginRight,
                           paper.height() - page.marginTop - page.marginBottom);
    m_scene->addRect(printable, dashed)->setZValue(-2);
    // Label objects are stored in the label's own coordinates; the offset moves them onto the
    // first label at the margins' corner.
    QPointF offset(0, 0);
    if (m_layout.type == ProjectType::Label) {
        const LabelGrid &grid = m_layout.labels;
        offset = printable.topLeft();
        // Example: column c of the label grid starts at marginLeft + c × (width + gapX).
        for (int r = 0; r < grid.rows; ++r)
            for (int c = 0; c < grid.columns; ++c)
                m_scene
                    ->addRect(QRectF(offset.x() + c * (grid.width + grid.gapX),
                                     offset.y() + r * (grid.height + grid.gapY), grid.width, grid.height),
                              QPen(QColor(200, 120, 0), 0.2, Qt::DotLine))
                    ->setZValue(-1);
    }
    for (size_t i = 0; i < m_layout.objects.size(); ++i) {
        auto *item =
            new DesignerItem(m_layout.objects[i], offset, [this](DesignerItem *moved, const QRectF &rect) {
                const auto found = std::find(m_items.begin(), m_items.end(), moved);
                if (found != m_items.end())
                    placeObject(int(found - m_items.begin()), rect);
            });
        m_scene->addItem(item);
        m_items.push_back(item);
    }
    // The scene covers the sheet plus 10 mm on each side and every object that lies beyond it, so
    // the view can scroll to any object.
    QRectF shownArea(QPointF(-10, -10), paper + QSizeF(20, 20));
    for (const DesignerItem *placed : m_items)
        shownArea |= placed->sceneBoundingRect().adjusted(-10, -10, 10, 10);
    m_scene->setSceneRect(shownArea);
    m_view->setPage(QRectF(QPointF(0, 0), paper));
    m_rebuilding = false;
    // Setting the selection sends selectionChanged, which fills the form. Without a matching item,
    // select(-1) shows the form with no object.
    if (DesignerItem *current = item(m_selected))
        current->setSelected(true);
    else
        select(-1);
}

void ReportDesigner::sceneSelectionChanged()
{
    if (m_rebuilding)
        return;
    // With several items selected, the last one in order becomes the selected object.
    int chosen = -1;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->isSelected())
            chosen = int(i);
    m_selected = chosen;
    m_properties->showObject(chosen >= 0 ? &m_layout.objects[size_t(chosen)] : nullptr);
}

void ReportDesigner::select(int index)
{
    // When the index names no item, sceneSelectionChanged is called directly, because clearing a
    // selection that is already empty sends no signal.
    m_scene->clearSelection();
    if (DesignerItem *chosen = item(index))
        chosen->setSelected(true);
    else
        sceneSelectionChanged();
}

QString ReportDesigner::freeName(const QString &stem) const
{
    // Tries "Text", then "Text2", "Text3" and so on; names are compared case-sensitively here.
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? stem : stem + QString::number(n);
        const bool taken = std::any_of(m_layout.objects.begin(), m_layout.objects.end(),
                                       [&name](const LayoutObject &o) { return o.name == name; });
        if (!taken)
            return name;
    }
}

void ReportDesigner::takeTool(QAction *tool, std::function<int(std::optional<QPointF>)> add)
{
    // Pressing the waiting tool again unchecks it, which adds its object at once at a free place.
    // Any other press starts a new wait for a click.
    const bool waiting = m_view->isPlacing() && !tool->isChecked();
    m_view->stopPlacing();
    if (waiting) {
        (void)add(std::nullopt);
        return;
    }
    tool->setChecked(true);
    // done unchecks the tool when the wait ends by a click or by Escape; the QPointer skips an
    // action that has been deleted.
    m_view->placeNext([add](QPointF at) { (void)add(at); },
                      [tool = QPointer<QAction>(tool)] {
                          if (tool)
                              tool->setChecked(false);
                      });
}

int ReportDesigner::addObject(ObjectKind kind, const QString &text, std::optional<QPointF> at)
{
    const QSizeF paper = paperSize(m_layout.page);
    const PageSetup &page = m_layout.page;
    const bool label = m_layout.type == ProjectType::Label;
    // The default width is the label's width less 4 mm, or the printable width, at least 1 mm;
    // objects other than tables are capped at 80 mm below.
    const double width = label ? std::max(1.0, m_layout.labels.width - 4)
                               : std::max(1.0, paper.width() - page.marginLeft - page.marginRight);
    LayoutObject object;
    object.kind = kind;
    object.rect = QRectF(0, 0, std::min(width, 80.0), 8);
    switch (kind) {
    case ObjectKind::Text:
        object.name = freeName(QStringLiteral("Text"));
        object.text = text.isEmpty() ? translated("Text") : text;
        break;
    case ObjectKind::Html:
        object.name = freeName(QStringLiteral("Html"));
        object.text = text.isEmpty() ? QStringLiteral("<b>HTML</b>") : text;
        object.rect.setHeight(20);
        break;
    case ObjectKind::Picture:
        object.name = freeName(QStringLiteral("Picture"));
        object.text = text;
        object.rect.setSize(QSizeF(40, 30));
        break;
    case ObjectKind::Line:
        object.name = freeName(QStringLiteral("Line"));
        object.rect.setHeight(1);
        break;
    case ObjectKind::Rect:
        object.name = freeName(QStringLiteral("Rect"));
        object.rect.setHeight(20);
        break;
    case ObjectKind::Table:
        // The first table is the main one; the others are named tables.
        object.name = m_layout.hasTable() ? freeName(QStringLiteral(":Table")) : QString();
        // A table spans the full width. Example: 210 mm paper with 10 mm margins gives a 190 mm
        // wide, 60 mm high table.
        object.rect.setSize(QSizeF(std::round(width), 60));
        object.header = {translated("Column")};
        object.cells = {text};
        break;
    }
    // A click clamps the object into the printable area at that point; without a click, placeFree
    // looks for room.
    object.rect = at ? placeAt(*at, object.rect.size()) : placeFree(object.rect.size());
    if (object.isTable())
        object.widths = {object.rect.width()};
    m_layout.objects.push_back(object);
    // Set before rebuildPage, so that the rebuild selects the new object and shows it in the form.
    m_selected = int(m_layout.objects.size()) - 1;
    setModified(true);
    rebuildPage();
    m_view->ensureVisible(m_items.back(), 0, 0);
    return m_selected;
}

QRectF ReportDesigner::placeFree(QSizeF size) const
{
    const PageSetup &page = m_layout.page;
    // A label's objects are placed on the first label, in the label's own coordinates.
    const bool label = m_layout.type == ProjectType::Label;
    // For labels the margins' corner is subtracted from view coordinates, which turns them into
    // label coordinates.
    const QPointF offset = label ? QPointF(page.marginLeft, page.marginTop) : QPointF();
    const QRectF area = m_layout.printableArea();
    std::vector<QRectF> taken;
    for (const LayoutObject &object : m_layout.objects)
        taken.push_back(object.rect);
    // A millimetre inside the view's edge, so that showing the new object does not scroll.
    const QRectF inView = m_view->visibleRect().translated(-offset).adjusted(1, 1, -1, -1);
    if (auto place = freePlace(size, area, inView, taken))
        return *place;
    // A page without room: over the others, on the page and in view where the user can take it and
    // drag it to its place; each further one a little lower and to the right, so none hides another.
    const QRectF shown = inView.intersected(area).isEmpty() ? area : inView.intersected(area);
    QPointF corner(std::ceil(shown.left()), std::ceil(shown.top()));
    const QSizeF fitting(std::max(1.0, std::min(size.width(), std::floor(shown.right() - corner.x()))),
                         std::max(1.0, std::min(size.height(), std::floor(shown.bottom() - corner.y()))));
    const auto startsThere = [&taken](QPointF at) {
        return std::any_of(taken.begin(), taken.end(), [at](const QRectF &rect) {
            return std::abs(rect.left() - at.x()) < 1 && std::abs(rect.top() - at.y()) < 1;
        });
    };
    // Steps 5 mm down and to the right while another object starts within 1 mm of the corner and
    // the next step still fits. Example: objects at (10,10) and (15,15) move the corner to
    // (20,20).
    while (startsThere(corner) && corner.x() + 5 + fitting.width() <= shown.right() &&
           corner.y() + 5 + fitting.height() <= shown.bottom())
        corner += QPointF(5, 5);
    return snapped(QRectF(corner, fitting));
}

QRectF ReportDesigner::placeAt(QPointF at, QSizeF size) const
{
    // A label's objects are in the label's own coordinates, the first label's corner at the margins.
    const PageSetup &page = m_layout.page;
    const QPointF offset =
        m_layout.type == ProjectType::Label ? QPointF(page.marginLeft, page.marginTop) : QPointF();
    const QRectF area = m_layout.printableArea();
    // The size is cut to the area's whole millimetres, so the clamp bounds below never cross.
    const QSizeF fitting(std::max(1.0, std::min(size.width(), std::floor(area.width()))),
                         std::max(1.0, std::min(size.height(), std::floor(area.height()))));
    const QPointF wanted = at - offset;
    // Example: a click at x 300 on an area from 10 to 200 with a 40 mm wide object gives x 160.
    const QPointF corner(std::clamp(wanted.x(), area.left(), area.right() - fitting.width()),
                         std::clamp(wanted.y(), area.top(), area.bottom() - fitting.height()));
    return snapped(QRectF(corner, fitting));
}

int ReportDesigner::addField(const QString &name, std::optional<QPointF> at)
{
    // addObject names it "Text…"; it is renamed "Field…", and both the item and the form are
    // refreshed to show the new name.
    const int index = addObject(ObjectKind::Text, QLatin1Char('{') + name + QLatin1Char('}'), at);
    m_layout.objects[size_t(index)].name = freeName(QStringLiteral("Field"));
    m_items[size_t(index)]->show(m_layout.objects[size_t(index)]);
    m_properties->showObject(&m_layout.objects[size_t(index)]);
    return index;
}

void ReportDesigner::removeSelected()
{
    // With no object selected, Delete does nothing.
    if (m_selected < 0 || size_t(m_selected) >= m_layout.objects.size())
        return;
    m_layout.objects.erase(m_layout.objects.begin() + m_selected);
    m_selected = -1;
    setModified(true);
    rebuildPage();
}

void ReportDesigner::placeObject(int index, const QRectF &rect)
{
    if (index < 0 || size_t(index) >= m_layout.objects.size())
        return;
    LayoutObject &object = m_layout.objects[size_t(index)];
    // The dragged rectangle is stored snapped to whole millimetres; only this item is redrawn,
    // with no rebuild.
    object.rect = snapped(rect);
    m_items[size_t(index)]->show(object);
    if (index == m_selected)
        m_properties->showObject(&object);
    setModified(true);
}

void ReportDesigner::takeProperties()
{
    if (m_selected < 0 || size_t(m_selected) >= m_layout.objects.size())
        return;
    LayoutObject &object = m_layout.objects[size_t(m_selected)];
    // takeObject starts from the stored object, so fields the form does not hold are kept.
    LayoutObject taken = m_properties->takeObject(object);
    // Names tell the objects apart in the file: an object keeps its own while the one typed is
    // empty, taken by another or not what its kind needs (a table's ":Name", or "" the main table).
    const auto takenByOther =
        std::any_of(m_layout.objects.begin(), m_layout.objects.end(), [&](const LayoutObject &o) {
            return &o != &object && o.name.compare(taken.name, Qt::CaseInsensitive) == 0;
        });
    // Example: a table may be named "" or ":Items", but not "Items"; a text object may be named
    // "Items", but not "" or ":Items".
    const bool fits = object.isTable() ? taken.name.isEmpty() || taken.name.startsWith(QLatin1Char(':'))
                                       : !taken.name.isEmpty() && !taken.name.contains(QLatin1Char(':'));
    if (takenByOther || !fits)
        taken.name = object.name;
    object = taken;
    // Only this item is redrawn; the form keeps what the user typed, even when the name was not
    // taken.
    m_items[size_t(m_selected)]->show(object);
    setModified(true);
}

void ReportDesigner::pageEdited()
{
    m_layout.page = m_properties->takePage(m_layout.page);
    m_layout.labels = m_properties->takeLabels(m_layout.labels);
    setModified(true);
    // Paper, margins and the label grid move the sheet and its outlines, so the whole scene is
    // rebuilt.
    rebuildPage();
}

void ReportDesigner::nameActivated(QListWidgetItem *chosen)
{
    if (!chosen)
        return;
    const QString braced = QLatin1Char('{') + chosen->text() + QLatin1Char('}');
    const LayoutObject *object = m_selected >= 0 && size_t(m_selected) < m_layout.objects.size()
                                     ? &m_layout.objects[size_t(m_selected)]
                                     : nullptr;
    if (object && object->isTable()) {
        // A column of the table shows the name: the table's empty first column takes it, or a new
        // one does, and the columns share the table's width.
        LayoutObject changed = *object;
        // A new table's only column has an empty cell, so the first name dropped on it replaces
        // that column instead of adding a second one.
        if (changed.cells.size() == 1 && changed.cells.front().isEmpty()) {
            changed.header.clear();
            changed.cells.clear();
        }
        // The column is headed by the field's own name, not by the name of its data file.
        changed.header << chosen->text().section(QLatin1Char('.'), -1);
        changed.cells << braced;
        changed.widths.clear();
        for (qsizetype c = 0; c < changed.cells.size(); ++c)
            changed.widths << std::floor(changed.rect.width() / double(changed.cells.size()));
        m_layout.objects[size_t(m_selected)] = changed;
        m_items[size_t(m_selected)]->show(changed);
        m_properties->showObject(&m_layout.objects[size_t(m_selected)]);
        setModified(true);
        return;
    }
    // For another selected object whose text control is enabled, the braced name goes in at the
    // cursor.
    if (object && m_properties->textEdit()->isEnabled()) {
        m_properties->textEdit()->insertPlainText(braced);
        return;
    }
    // With no object selected, or with a disabled text control, a new field object is added at a
    // free place.
    addField(chosen->text());
}

void ReportDesigner::setModified(bool modified)
{
    m_modified = modified;
    if (window())
        window()->setWindowModified(modified);
}

} // namespace tarvo::report::ui
