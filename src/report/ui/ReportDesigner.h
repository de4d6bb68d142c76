#pragma once

#include "platform/ui/WindowManager.h"
#include "report/ReportDocument.h"
#include "report/ReportLayout.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QGraphicsScene;
class QListWidget;
class QListWidgetItem;

namespace tarvo::report::ui {

class DesignerItem;
class DesignerProperties;
class DesignerVariables;
class DesignerView;
enum class DesignerZoom;

// The report designer: the names a layout may print on the left (a double-click puts "{Name}"
// into the selected object's text, or makes a field of it), the page at millimetre scale in the
// middle with the layout's objects to drag and resize on a 1 mm grid (and a label project's
// grid of labels), the selected object's properties, the page set-up and the layout's user
// variables on the right; new text, field, picture, HTML, line, rectangle and table objects; saving
// the layout file.
class ReportDesigner final : public tarvo::ui::WindowManager {
    Q_OBJECT
  public:
    // layoutFile: the file to edit (a missing one starts a new layout of the type); names: the
    // fields and variables of the report's data.
    ReportDesigner(Context &context, QString layoutFile, ProjectType type, QStringList names,
                   QObject *parent = nullptr);
    ~ReportDesigner() override;

    // Runs the designer modal to the active window until it closes; the engine's result code
    // (0, or -24 for a layout file of another kind or a damaged one, which is not opened).
    static int run(Context &context, const QString &layoutFile, ProjectType type, const QStringList &names,
                   const QString &title);

    // Reads the layout; false (and a message) for a damaged file or one of another kind.
    bool open() override;
    // Asks to save changes that are not saved; Cancel keeps the window open.
    bool close() override;
    int openResult() const { return m_openResult; }

    const ReportLayout &layout() const { return m_layout; }
    bool isModified() const { return m_modified; }

    // Adds an object of that kind and selects it; its index. It goes where `at` is on the page
    // (scene millimetres, as far in as the printable area needs), else at a free place of the
    // page, in view where there is room.
    int addObject(ObjectKind kind, const QString &text = {}, std::optional<QPointF> at = {});
    // A field object showing "{name}".
    int addField(const QString &name, std::optional<QPointF> at = {});
    void removeSelected();
    void select(int index);
    int selected() const { return m_selected; }
    // Moves or resizes an object as a drag on the page does (onto the 1 mm grid).
    void placeObject(int index, const QRectF &rect);
    // The selected object as the property form now holds it.
    void takeProperties();
    // Writes the layout file; false after a message when it could not be written or would not read
    // back (the object concerned is selected). Names that no field or variable has are named in a
    // message, and the layout is saved.
    bool save();
    // Says what is wrong with the layout, or that nothing is; true when nothing is.
    bool check();
    // The problems that keep the layout from being saved, and the names it uses that do not exist.
    QStringList problems() const;
    QStringList unknownNames() const;
    void setZoom(DesignerZoom zoom);
    // Page 1 of the layout as it is now, each name standing for its own contents, written for the
    // preview; the engine's result code.
    int preview();
    // The same shown in the preview window, which prints it and removes its file when it closes.
    void showPreview();
    // The PDF of the last preview.
    const QString &previewFile() const { return m_previewFile; }

    QGraphicsScene *scene() const { return m_scene; }
    DesignerView *view() const { return m_view; }
    DesignerProperties *properties() const { return m_properties; }
    DesignerVariables *variables() const { return m_variables; }
    QListWidget *names() const { return m_names; }
    DesignerItem *item(int index) const;

  private:
    void build(const QStringList &names);
    void rebuildPage();
    void pageEdited();
    void nameActivated(QListWidgetItem *item);
    void sceneSelectionChanged();
    QString freeName(const QString &stem) const;
    QRectF placeFree(QSizeF size) const;
    QRectF placeAt(QPointF at, QSizeF size) const;
    // A tool of the toolbar pressed: the object it adds goes where the page is clicked next; the
    // tool pressed again while it waits adds it at a free place.
    void takeTool(QAction *tool, std::function<int(std::optional<QPointF>)> add);
    void fitToScreen();
    void setModified(bool modified);

    QString m_layoutFile;
    QString m_title;
    QString m_previewFile;
    ReportDocument m_previewDocument;
    QStringList m_nameList;
    ProjectType m_type;
    ReportLayout m_layout;
    int m_openResult = 0;
    int m_selected = -1;
    bool m_modified = false;
    bool m_rebuilding = false;
    QGraphicsScene *m_scene = nullptr;
    DesignerView *m_view = nullptr;
    std::vector<QAction *> m_zoomActions;
    DesignerProperties *m_properties = nullptr;
    DesignerVariables *m_variables = nullptr;
    QListWidget *m_names = nullptr;
    std::vector<DesignerItem *> m_items;
};

} // namespace tarvo::report::ui
