#pragma once

#include "listext/ui/ProgramTree.h"
#include "platform/runtime/Context.h"

#include <QModelIndex>
#include <QString>

#include <functional>

class QTreeView;

namespace tarvo {
class Context;
}
namespace tarvo::listext::ui {
class RelationTree;
class RelationTreeView;
} // namespace tarvo::listext::ui

namespace tarvo::issues::ui {

// Opens the program, release and program-file forms from the rows of the issue browse's program
// tree: each on the browse's context, handed the row of the record (or the new record's program),
// through the master-data services.
class ProgramTreeForms final {
  public:
    ProgramTreeForms(Context &context, listext::ui::RelationTree &tree,
                     listext::ui::ProgramTreeSections sections, QTreeView *view);

    // Lets the tree's Insert, Change and Delete act on its programs, releases and program files.
    void install(listext::ui::RelationTreeView &treeView);
    // Runs when a program form has closed, however it ended: its notes and attachments are kept
    // at once.
    void setProgramFormClosed(std::function<void()> closed) { m_programFormClosed = std::move(closed); }
    // Runs when a form added a record, once the tree has read its rows again: the label of its
    // file ("Programs", "Releases", "Programfiles") and its row.
    void setAdded(std::function<void(const QString &label, qint64 row)> added) { m_added = std::move(added); }

  private:
    void run(int update, Request request, std::function<void(int response)> done);
    qint64 programAbove(const QModelIndex &row) const;

    Context &m_context;
    listext::ui::RelationTree &m_tree;
    listext::ui::ProgramTreeSections m_sections;
    QTreeView *m_view;
    std::function<void()> m_programFormClosed;
    std::function<void(const QString &label, qint64 row)> m_added;
};

} // namespace tarvo::issues::ui
