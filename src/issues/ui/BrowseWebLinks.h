#pragma once

#include "issues/ui/WebLinkTree.h"
#include "listext/ui/RelationTree.h"
#include "listext/ui/RelationTreeView.h"
#include "platform/runtime/Result.h"

#include <QObject>
#include <QPointer>
#include <QTreeView>

#include <functional>
#include <memory>

class QWidget;

namespace tarvo::data {
class Session;
}

namespace tarvo::listext::ui {
class ListWindow;
} // namespace tarvo::listext::ui

namespace tarvo::issues::ui {

// The browse's "Web Links" page: the web links of the selected program as a tree, with their
// form, their moves among siblings and following a link with the desktop's program.
class BrowseWebLinks final : public QObject {
    Q_OBJECT
  public:
    // `program` answers the program the browse has selected.
    BrowseWebLinks(listext::ui::ListWindow &window, data::Session &session, std::function<qint64()> program);
    ~BrowseWebLinks() override;

    // Builds the page: the tree, its buttons and its popup.
    QWidget *buildPage();
    // Reads the selected program's links.
    void load();

    listext::ui::RelationTree &tree() const { return *m_tree; }
    listext::ui::RelationTreeView *treeUi() const { return m_treeUi; }
    QTreeView *view() const { return m_view; }
    const WebLinkTreeSections &sections() const { return m_sections; }

    // Move Up (-1) and Move Down (+1) of the selected web link among its siblings; it stays selected.
    Result<void> move(int step);
    // Opens the selected web link with the desktop's program.
    void follow();

  private:
    void runForm(Request request, const std::function<void(int)> &done);
    // The ID of the selected web link, 0 on the caption row or none.
    qint64 current() const;
    // The selected row is a web link with an address to open.
    bool canFollow() const;

    listext::ui::ListWindow &m_window;
    data::Session &m_session;
    std::function<qint64()> m_program;
    std::unique_ptr<listext::ui::RelationTree> m_tree;
    std::shared_ptr<WebLinkTreeFile> m_links; // the top level, which reads the selected program's
    WebLinkTreeSections m_sections;
    QPointer<listext::ui::RelationTreeView> m_treeUi;
    QPointer<QTreeView> m_view;
};

} // namespace tarvo::issues::ui
