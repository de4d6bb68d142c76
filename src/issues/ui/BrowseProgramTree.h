#pragma once

#include "listext/ui/ProgramTree.h"
#include "listext/ui/RelationTree.h"
#include "listext/ui/RelationTreeView.h"
#include "platform/runtime/Result.h"

#include <QModelIndex>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTreeView>

#include <functional>
#include <memory>

class QEvent;
class QWidget;

namespace tarvo::data {
class Session;
}

namespace tarvo::listext::ui {
class BrowseList;
class ListWindow;
} // namespace tarvo::listext::ui

namespace tarvo::issues::ui {

class ProgramTreeForms;

// The browse's program tree: the programs with their releases and program files, their forms
// and buttons, the moves of a program among its siblings, and the drags onto the tree (a program
// under another, an issue from the issue list to a program, release or program file).
class BrowseProgramTree final : public QObject {
    Q_OBJECT
  public:
    // `allowed` says which top-level programs the user sees.
    BrowseProgramTree(listext::ui::ListWindow &window, data::Session &session,
                      std::function<bool(qint64 prgId)> allowed);
    ~BrowseProgramTree() override;

    // Builds the panel: the tree and its buttons.
    QWidget *buildPanel();
    // Issues are dragged from the list onto the tree, and programs within the tree.
    void watchDrags(listext::ui::BrowseList &issues);
    // Stops watching the views, before they go.
    void stopWatching();

    listext::ui::RelationTree &tree() const { return *m_tree; }
    listext::ui::RelationTreeView *treeUi() const { return m_treeUi; }
    QTreeView *view() const { return m_view; }
    const listext::ui::ProgramTreeSections &sections() const { return m_sections; }

    // The program ID of a program row, 0 for any other row.
    qint64 programOf(const QModelIndex &row) const;
    // The tree row of the program, or of its release or program file when one is given.
    QModelIndex findRow(qint64 prgId, const QString &release, const QString &programFile);
    // Selects that row; false when the tree has no such row.
    bool selectRow(qint64 prgId, const QString &release = {}, const QString &programFile = {});
    // Selects the row of the record at `row` of the file ("Programs", "Releases", "Programfiles");
    // false when the tree does not show it.
    bool selectAdded(const QString &label, qint64 row);
    // Move Up (`step` -1) and Move Down (+1) of the selected program among its siblings.
    Result<void> moveRow(int step);
    // A program dragged onto another program row goes last under it; onto no row it becomes a
    // top-level program. Any other drag, and one onto itself or its own descendant, only beeps.
    Result<void> dropRow(const QModelIndex &dragged, const QModelIndex &target);
    // An issue dropped on a row: it moves (or its copy goes) to the row's program, release or
    // program file. The issue's number (the copy's when copied); 0 when the row takes no issues
    // or the issue is gone.
    Result<qint64> dropIssue(qint64 id, const QModelIndex &target, bool copy);

  Q_SIGNALS:
    // A row was chosen: its records, from the program down.
    void rowFetched(const listext::ui::TreePath &path);
    void printPressed();
    // A program's form closed: what belongs to the program may have changed.
    void programFormClosed();
    // An issue dropped on the tree moved or was copied.
    void issueDropped();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void pressMove(int step);
    void dragIssue();
    void dragRow();
    bool takeDrop(QEvent *event);

    listext::ui::ListWindow &m_window;
    data::Session &m_session;
    listext::ui::BrowseList *m_issues = nullptr;
    std::unique_ptr<listext::ui::RelationTree> m_tree;
    listext::ui::ProgramTreeSections m_sections;
    std::unique_ptr<ProgramTreeForms> m_forms;
    QPointer<listext::ui::RelationTreeView> m_treeUi;
    QPointer<QTreeView> m_view;
    // Compared by address in the event filter, which still sees events while the window's
    // children are destroyed and the views behind them are gone.
    QPointer<QWidget> m_issueViewport;
    QPointer<QWidget> m_treeViewport;
    QPoint m_dragStart;
    // The tree row under the last press in the tree: the row a tree drag carries.
    QPersistentModelIndex m_dragRow;
    Qt::MouseButton m_dragButton = Qt::NoButton;
};

} // namespace tarvo::issues::ui
