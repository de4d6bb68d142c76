/*
 * Builds and runs the web-links page. A RelationTree gets its sections from WebLinkTreeFile
 * objects and is shown through a RelationTreeView with buttons and a popup, each enabled by a
 * predicate on the selected row. load() gives the top-level file the program that the callback
 * returns and reloads the tree. Insert, Change and Delete go through runForm to the master-data
 * web-links form, move reorders an entry with TreeMoves, and follow opens the entry's link.
 * buildPage must run before load, because load uses m_treeUi and m_view without checking them.
 */
#include "issues/ui/BrowseWebLinks.h"

#include "core/helpers/ShellOpen.h"
#include "core/lists/TreeMoves.h"
#include "core/services/MasterDataServices.h"
#include "core/services/Services.h"
#include "listext/ui/ListWindow.h"
#include "listext/ui/RelationTree.h"
#include "listext/ui/RelationTreeView.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Translator.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo::issues::ui {

using core::TreeMoves;
using listext::ui::RelationTree;
using listext::ui::TreePath;

// m_links is kept as a member so that load can later set its program. The second WebLinkTreeFile
// is passed only to addWebLinkTree.
BrowseWebLinks::BrowseWebLinks(listext::ui::ListWindow &window, data::Session &session,
                               std::function<qint64()> program)
    : m_window(window), m_session(session), m_program(std::move(program)),
      m_tree(std::make_unique<RelationTree>()), m_links(std::make_shared<WebLinkTreeFile>(session, true))
{
    // When addWebLinkTree fails, the object is still built and m_sections keeps its default value.
    // The error is only shown in the window.
    if (auto sections = addWebLinkTree(*m_tree, m_links, std::make_shared<WebLinkTreeFile>(session, false));
        sections)
        m_sections = *sections;
    else
        m_window.showError(sections.error());
}

BrowseWebLinks::~BrowseWebLinks() = default;

QWidget *BrowseWebLinks::buildPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QTreeView(page);
    m_view->setObjectName(QStringLiteral("?ULTRATREE:2"));
    // A child of the window, as the program tree's is.
    m_treeUi = new listext::ui::RelationTreeView(*m_tree, m_view, &m_window);
    layout->addWidget(m_view, 1);
    auto *buttons = new QHBoxLayout;
    const std::pair<const char *, const char *> names[] = {
        {"?INSERT:5", "&Insert"}, {"?CHANGE:5", "&Change"},     {"?DELETE:5", "&Delete"},
        {"?WLTREEUP", "Move Up"}, {"?WLTREEDOWN", "Move Down"}, {"?LINK", "Follow Link"}};
    // Holds the six buttons in the order of `names`. The code below reaches them by index 0 to 5.
    QPushButton *made[6] = {};
    int i = 0;
    for (const auto &[name, caption] : names) {
        made[i] = new QPushButton(translated(caption), page);
        made[i]->setObjectName(QLatin1String(name));
        buttons->addWidget(made[i]);
        ++i;
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // Only Insert, Change and Delete are handed to the tree view. Move and Follow get their own
    // handlers and row controls below.
    m_treeUi->setButtons(made[0], made[1], made[2], nullptr);
    // The int argument is ignored. The request and the completion callback go straight to runForm.
    m_treeUi->setRunner(
        [this](int, Request request, std::function<void(int)> done) { runForm(request, done); });
    // Errors from move are shown in the window here, so the buttons and popup items don't handle a
    // Result themselves.
    const auto pressMoveLink = [this](int step) {
        if (auto r = move(step); !r)
            m_window.showError(r.error());
    };
    connect(made[3], &QPushButton::clicked, this, [pressMoveLink] { pressMoveLink(-1); });
    connect(made[4], &QPushButton::clicked, this, [pressMoveLink] { pressMoveLink(+1); });
    connect(made[5], &QPushButton::clicked, this, &BrowseWebLinks::follow);
    // The tree's popup: the form's three items, then following the link and the moves.
    for (const char *item : {"Insert", "Change", "Delete"})
        m_treeUi->addPopupItem(translated(item), QLatin1String(item));
    m_treeUi->popup()->addSeparator();
    connect(m_treeUi->addPopupItem(translated("Follow Link"), QStringLiteral("FollowLink")),
            &QAction::triggered, this, &BrowseWebLinks::follow);
    m_treeUi->popup()->addSeparator();
    connect(m_treeUi->addPopupItem(translated("Up"), QStringLiteral("Up")), &QAction::triggered, this,
            [pressMoveLink] { pressMoveLink(-1); });
    connect(m_treeUi->addPopupItem(translated("Down"), QStringLiteral("Down")), &QAction::triggered, this,
            [pressMoveLink] { pressMoveLink(+1); });
    m_treeUi->popup()->addSeparator();
    QMenu *more = m_treeUi->popup()->addMenu(translated("Additional functions"));
    const std::pair<const char *, const char *> moreItems[] = {{"Explode All", "ExpandAll"},
                                                               {"Collapse All", "ContractAll"},
                                                               {nullptr, nullptr},
                                                               {"Explode Node", "ExpandNode"},
                                                               {"Collapse Node", "ContractNode"}};
    // A null caption in moreItems stands for a separator in the sub-menu.
    for (const auto &[caption, name] : moreItems) {
        if (caption)
            more->addAction(translated(caption))->setObjectName(QLatin1String(name));
        else
            more->addSeparator();
    }
    // The moves and the link act on a link row only, and a move only where a sibling of its kind
    // lies that way.
    const auto canMoveLink = [this](int step) {
        // Builds one predicate for each direction. It checks for an entry row, a sibling in that
        // direction, and the same MoveUpWL or MoveDownWL permission that move checks.
        return [this, step](const QModelIndex &row) {
            return current() != 0 && m_treeUi->canMove(row, step) &&
                   !m_window.isDenied(step < 0 ? QStringLiteral("MoveUpWL") : QStringLiteral("MoveDownWL"));
        };
    };
    const auto followable = [this](const QModelIndex &) { return canFollow(); };
    // Each control is registered with its predicate, and the tree view tests that predicate
    // against the current row.
    m_treeUi->addRowControl(made[3], canMoveLink(-1));
    m_treeUi->addRowControl(made[4], canMoveLink(+1));
    m_treeUi->addRowControl(made[5], followable);
    m_treeUi->addRowControl(m_treeUi->popupItem(QStringLiteral("Up")), canMoveLink(-1));
    m_treeUi->addRowControl(m_treeUi->popupItem(QStringLiteral("Down")), canMoveLink(+1));
    m_treeUi->addRowControl(m_treeUi->popupItem(QStringLiteral("FollowLink")), followable);
    return page;
}

void BrowseWebLinks::load()
{
    // The program is asked again on every load, so the tree follows the browse's current
    // selection.
    m_links->setProgram(m_program());
    m_treeUi->takeEvent(Events::TreeLoad);
    // Opens only the top level of the tree.
    m_view->expandToDepth(0);
}

qint64 BrowseWebLinks::current() const
{
    // Gives 0 when buildPage has not run yet and there is no view.
    const QModelIndex current = m_view ? m_view->currentIndex() : QModelIndex();
    // The caption row, or any other row whose section is not an entry, gives 0.
    if (!current.isValid() || !m_sections.isEntry(m_tree->sectionOf(current)))
        return 0;
    const TreePath path = m_tree->fetchRow(current);
    // The last element of the path is the selected row's own record, below its ancestors.
    return path.empty() ? 0 : path.back().second.values.value(WebLinkTreeFile::Id).toLongLong();
}

bool BrowseWebLinks::canFollow() const
{
    if (current() == 0)
        return false;
    // Fetches the row again, because current() returns only the ID.
    const TreePath path = m_tree->fetchRow(m_view->currentIndex());
    return !path.empty() && !path.back().second.values.value(WebLinkTreeFile::Link).toString().isEmpty();
}

void BrowseWebLinks::runForm(Request request, const std::function<void(int)> &done)
{
    data::FileManager &links = *m_session.file(QStringLiteral("WebLinks"));
    data::Record &buffer = links.buffer();
    // Resets the shared buffer, so values from an earlier form don't carry into this one.
    buffer = links.newRecord();
    if (request == Request::Insert) {
        // On the caption row a top-level entry, on an entry one under it.
        buffer.setValue(QStringLiteral("PrgID"), m_program());
        // current() is 0 on the caption row, so P is 0 there and the entry's ID on an entry.
        buffer.setValue(QStringLiteral("P"), current());
    } else {
        buffer.setValue(QStringLiteral("ID"), current());
        // When the record can't be read, the form never opens and `done` is not called.
        if (!links.fetch(QStringLiteral("WEB:KeyID"), buffer))
            return;
    }
    // The previous thread request is saved so the callback can restore it once the form reports
    // its end.
    const Request before = m_window.context().threadRequest();
    m_window.context().setThreadRequest(request);
    m_window.context().setThreadResponse(0);
    // The form is window-modal and reports its end later; the browse may be gone by then.
    QPointer<listext::ui::ListWindow> self(&m_window);
    // The program ID is narrowed to qint32 for the service call.
    core::Services::masterData()->updateWebLinks(m_window.context().number(), qint32(m_program()),
                                                 [self, before, done](int response) {
                                                     // If the window is gone, the callback only runs
                                                     // `done`.
                                                     if (self)
                                                         self->context().setThreadRequest(before);
                                                     done(response);
                                                 });
}

Result<void> BrowseWebLinks::move(int step)
{
    const qint64 id = current();
    if (id == 0 || m_window.isDenied(step < 0 ? QStringLiteral("MoveUpWL") : QStringLiteral("MoveDownWL")))
        return {};
    // The row and the parent's key are read before the reload, which rebuilds the model's indexes.
    const int row = m_view->currentIndex().row();
    const QModelIndex parent = m_view->currentIndex().parent();
    const QString parentKey = m_tree->rowKey(parent);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto moved =
        TreeMoves(m_session, QStringLiteral("WebLinks"), QStringLiteral("WEB"), QStringLiteral("PrgID"))
            .moveAmongSiblings(id, step);
    // Only the Moved outcome reloads and reselects. Any other outcome, or an error, leaves the
    // tree as it was.
    if (moved && *moved == TreeMoves::Outcome::Moved) {
        m_tree->refresh(listext::ui::RelationTree::Reload);
        // The moved entry stays selected: it is now the row one above or below.
        const QModelIndex under = m_tree->findRow(parentKey);
        // For example, an entry at row 2 moved with step -1 is selected again at row 1 under the
        // same parent.
        const QModelIndex target = m_tree->index(row + step, 0, under);
        if (target.isValid())
            m_view->setCurrentIndex(target);
    }
    // The cursor is restored on every path, before any error is returned.
    QApplication::restoreOverrideCursor();
    if (!moved)
        return moved.error();
    return {};
}

void BrowseWebLinks::follow()
{
    // Ignores entries without an address and non-entry rows, even when reached from the button's
    // signal.
    if (!canFollow())
        return;
    const TreePath path = m_tree->fetchRow(m_view->currentIndex());
    // canFollow has checked that the path is non-empty and the link is not empty.
    core::ShellOpen(0, path.back().second.values.value(WebLinkTreeFile::Link).toString());
}

} // namespace tarvo::issues::ui
