/*
 * Builds and runs the program tree panel of the issue browse. It makes the tree model of the
 * programs the user may see, its view with Insert, Change, Delete, Print and Move buttons, and the
 * drag and drop that moves programs under other programs and moves or copies issues onto programs,
 * releases and program files. Selecting a row goes through findRow, which reads only the tree
 * nodes on the way to one program; selectRow, selectAdded, moveRow and dropRow all end there.
 * watchDrags installs an event filter on the issue list's and the tree's viewports, and
 * stopWatching removes it. m_dragStart, m_dragRow and m_dragButton carry the state from press to
 * drag to drop.
 */
#include "issues/ui/BrowseProgramTree.h"

#include "core/lists/TreeMoves.h"
#include "core/services/RefreshNotices.h"
#include "core/services/Services.h"
#include "issues/CopyIssue.h"
#include "issues/ui/ProgramTreeForms.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/ListWindow.h"
#include "platform/data/ChangeCheck.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHash>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace tarvo::issues::ui {

using core::TreeMoves;
using listext::ui::RelationTree;
using listext::ui::TreePath;

namespace {

// The MIME type of a dragged issue; its payload is the issue id, a slash, and "copy" or "move".
const QString MoveBugs = QStringLiteral("application/x-tarvo-movebugs");
// The MIME type of a dragged program row; its payload is the program id.
const QString MoveTreeRow = QStringLiteral("application/x-tarvo-movetreerow");

} // namespace

// allowed decides which programs the tree shows. When the tree cannot be built, the error is shown
// and m_sections keeps its default value.
BrowseProgramTree::BrowseProgramTree(listext::ui::ListWindow &window, data::Session &session,
                                     std::function<bool(qint64 prgId)> allowed)
    : m_window(window), m_session(session), m_tree(std::make_unique<RelationTree>())
{
    // The user sees the top-level programs of his program limit, each with all it holds.
    if (auto sections = listext::ui::addProgramTree(*m_tree, session, std::move(allowed)); sections)
        m_sections = *sections;
    else
        m_window.showError(sections.error());
}

BrowseProgramTree::~BrowseProgramTree() = default;

QWidget *BrowseProgramTree::buildPanel()
{
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QTreeView(panel);
    m_view->setObjectName(QStringLiteral("?ULTRATREE"));
    m_treeUi = new listext::ui::RelationTreeView(*m_tree, m_view, &m_window);
    connect(m_treeUi, &listext::ui::RelationTreeView::rowFetched, this, &BrowseProgramTree::rowFetched);
    layout->addWidget(m_view, 1);
    auto *buttons = new QGridLayout;
    // The issues' tools print with Alt and the letter; the tree's print is clicked.
    const std::pair<const char *, const char *> names[] = {
        {"?INSERT:4", "&Insert"}, {"?CHANGE:4", "&Change"}, {"?DELETE:4", "&Delete"},
        {"?PRINTTREE", "Print"},  {"?TREEUP", "Move Up"},   {"?TREEDOWN", "Move Down"}};
    QPushButton *made[6] = {};
    int i = 0;
    for (const auto &[name, caption] : names) {
        made[i] = new QPushButton(translated(caption), panel);
        made[i]->setObjectName(QLatin1String(name));
        // The six buttons fill two rows of three: i / 3 gives the row and i % 3 the column, so
        // Move Down (i = 5) lands in row 1, column 2.
        buttons->addWidget(made[i], i / 3, i % 3);
        ++i;
    }
    // The first three buttons serve the tree view for insert, change and delete; Print is
    // connected on its own below.
    m_treeUi->setButtons(made[0], made[1], made[2], nullptr);
    connect(made[3], &QPushButton::clicked, this, &BrowseProgramTree::printPressed);
    m_forms = std::make_unique<ProgramTreeForms>(m_window.context(), *m_tree, m_sections, m_view);
    m_forms->install(*m_treeUi);
    // The QPointer guards the callbacks, so a form that closes after the panel is gone emits and
    // selects nothing.
    m_forms->setProgramFormClosed([self = QPointer<BrowseProgramTree>(this)] {
        if (self)
            Q_EMIT self->programFormClosed();
    });
    // A program, release or program file just added is the row the next Insert adds to.
    m_forms->setAdded([self = QPointer<BrowseProgramTree>(this)](const QString &label, qint64 row) {
        if (self)
            self->selectAdded(label, row);
    });
    // Up moves the program one place back (-1) and Down one place forward (+1).
    connect(made[4], &QPushButton::clicked, this, [this] { pressMove(-1); });
    connect(made[5], &QPushButton::clicked, this, [this] { pressMove(+1); });
    // A program moves among the programs beside it.
    for (const int step : {-1, +1})
        m_treeUi->addRowControl(made[step < 0 ? 4 : 5], [this, step](const QModelIndex &current) {
            // A Move button is enabled only on a program row that can move by that step and whose
            // move right is not denied.
            return programOf(current) != 0 && m_treeUi->canMove(current, step) &&
                   !m_window.isDenied(step < 0 ? QStringLiteral("MoveUpPUT") : QStringLiteral("MoveDownPUT"));
        });
    layout->addLayout(buttons);
    return panel;
}

QModelIndex BrowseProgramTree::findRow(qint64 prgId, const QString &release, const QString &programFile)
{
    // Walks down to the program, reading only the nodes on the way to it: the program and those
    // above it are known first, so that no other program's releases and files are read (opening
    // every program on the way took 200 statements for the largest of 50).
    // A program the tree already shows has its way there in the tree: the programs above it are
    // read no more (a switch back to a program shown before reads none, one under a top-level
    // program only itself).
    QHash<qint64, QList<qint64>> shownWay;
    // Walks the rows the tree reports. For each program row it records the chain of program ids
    // along its path, top-level first, under the row's own id.
    std::function<void(const QModelIndex &)> known = [&](const QModelIndex &parent) {
        for (int r = 0; r < m_tree->rowCount(parent); ++r) {
            const QModelIndex row = m_tree->index(r, 0, parent);
            if (!m_tree->isHeaderRow(row) && m_tree->sectionOf(row) == m_sections.programs) {
                QList<qint64> way;
                for (const auto &[s, record] : m_tree->fetchRow(row))
                    if (s == m_sections.programs)
                        way << record.values.value(0).toLongLong();
                if (!way.isEmpty())
                    shownWay.insert(way.back(), way);
            }
            known(row);
        }
    };
    known({});
    // Climbs from prgId through each program's parent field P and collects the ids. The climb
    // stops at id 0, at an id seen before (so a cycle ends it), at a failed fetch, or at a program
    // whose way is already shown, which adds that whole way. For example, program 7 under
    // top-level program 3 gives onTheWay = {7, 3}.
    QSet<qint64> onTheWay;
    if (data::FileManager *programs = m_session.file(QStringLiteral("Programs")))
        for (qint64 id = prgId; id > 0 && !onTheWay.contains(id);) {
            if (const auto shown = shownWay.constFind(id); shown != shownWay.cend()) {
                for (qint64 above : *shown)
                    onTheWay.insert(above);
                break;
            }
            onTheWay.insert(id);
            data::Record program = programs->newRecord();
            program.setValue(QStringLiteral("ID"), id);
            if (!programs->fetch(QStringLiteral("KeyID"), program))
                break;
            id = program.integer(QStringLiteral("P"));
        }
    // Loads a parent's children on demand. A header row is entered only when it belongs to the
    // target program or is the programs header. A program row is returned when it is the target
    // and no release or file is asked for, and is entered only when it lies on the way. A release
    // or file row matches by its shown text within the target program.
    std::function<QModelIndex(const QModelIndex &)> find = [&](const QModelIndex &parent) -> QModelIndex {
        if (m_tree->canFetchMore(parent))
            m_tree->fetchMore(parent);
        for (int r = 0; r < m_tree->rowCount(parent); ++r) {
            const QModelIndex row = m_tree->index(r, 0, parent);
            const TreePath path = m_tree->fetchRow(row);
            const int section = m_tree->sectionOf(row);
            qint64 program = 0;
            for (const auto &[s, record] : path)
                if (s == m_sections.programs)
                    program = record.values.value(0).toLongLong();
            // The shown text is column 1 of the path's last record, trimmed, so stored padding
            // does not stop a match.
            const QString shown =
                path.empty() ? QString() : path.back().second.values.value(1).toString().trimmed();
            if (m_tree->isHeaderRow(row)) {
                if (program == prgId || section == m_sections.programsHeader)
                    if (QModelIndex found = find(row); found.isValid())
                        return found;
            } else if (section == m_sections.programs) {
                if (program == prgId && release.isEmpty() && programFile.isEmpty())
                    return row;
                if (!onTheWay.contains(program))
                    continue;
                if (QModelIndex found = find(row); found.isValid())
                    return found;
            } else if ((section == m_sections.releases && program == prgId && programFile.isEmpty() &&
                        shown == release) ||
                       (section == m_sections.files && program == prgId && shown == programFile)) {
                return row;
            }
        }
        return {};
    };
    // A program id of zero or below finds nothing and reads no node.
    return prgId > 0 ? find({}) : QModelIndex();
}

bool BrowseProgramTree::selectRow(qint64 prgId, const QString &release, const QString &programFile)
{
    // The release and the file name are trimmed here, so padding in the stored values does not
    // stop a match.
    const QModelIndex found = findRow(prgId, release.trimmed(), programFile.trimmed());
    if (!found.isValid())
        return false;
    // The view's current row changes, and the row is scrolled into sight; false leaves the current
    // row as it was.
    m_view->setCurrentIndex(found);
    m_view->scrollTo(found);
    return true;
}

bool BrowseProgramTree::selectAdded(const QString &label, qint64 row)
{
    data::FileManager *file = m_session.file(label);
    if (!file)
        return false;
    data::Record added = file->newRecord();
    if (!file->fetchRow(row, added))
        return false;
    // Programs and Releases name their files; any other label is read as a program file with PFIL
    // fields.
    if (label == QLatin1String("Programs"))
        return selectRow(added.integer(QStringLiteral("PRG:ID")));
    if (label == QLatin1String("Releases"))
        return selectRow(added.integer(QStringLiteral("REL:PRGID")),
                         added.text(QStringLiteral("REL:Release")));
    return selectRow(added.integer(QStringLiteral("PFIL:PRGID")), {},
                     added.text(QStringLiteral("PFIL:FILE")));
}

bool BrowseProgramTree::eventFilter(QObject *watched, QEvent *event)
{
    if (m_treeViewport && watched == m_treeViewport.data()) {
        // A press on the tree remembers the point and the row under it. A move with the left
        // button held past the start-drag distance starts dragRow.
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *press = static_cast<QMouseEvent *>(event);
            m_dragStart = press->position().toPoint();
            m_dragRow = m_view->indexAt(m_dragStart);
        } else if (event->type() == QEvent::MouseMove) {
            const auto *move = static_cast<QMouseEvent *>(event);
            if ((move->buttons() & Qt::LeftButton) &&
                (move->position().toPoint() - m_dragStart).manhattanLength() >=
                    QApplication::startDragDistance())
                dragRow();
        }
        // Drag and drop events go to takeDrop, which swallows those it handles.
        return takeDrop(event) || QObject::eventFilter(watched, event);
    }
    if (m_issueViewport && watched == m_issueViewport.data()) {
        // On the issue list either button can drag; the pressed button is kept because it decides
        // whether the drop offers a copy.
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *press = static_cast<QMouseEvent *>(event);
            m_dragStart = press->position().toPoint();
            m_dragButton = press->button();
        } else if (event->type() == QEvent::MouseMove) {
            const auto *move = static_cast<QMouseEvent *>(event);
            if ((move->buttons() & (Qt::LeftButton | Qt::RightButton)) &&
                (move->position().toPoint() - m_dragStart).manhattanLength() >=
                    QApplication::startDragDistance())
                dragIssue();
        }
    }
    // Events the drags do not swallow go on to the views' own handling.
    return QObject::eventFilter(watched, event);
}

void BrowseProgramTree::watchDrags(listext::ui::BrowseList &issues)
{
    m_issues = &issues;
    m_issueViewport = issues.view()->viewport();
    m_issueViewport->installEventFilter(this);
    // Both the view and its viewport accept drops, because the drops reach the viewport that the
    // filter watches.
    m_view->setAcceptDrops(true);
    m_view->viewport()->setAcceptDrops(true);
    m_treeViewport = m_view->viewport();
    m_treeViewport->installEventFilter(this);
}

void BrowseProgramTree::stopWatching()
{
    // The filter is taken off before the views go, so that it never sees a half-destroyed view.
    for (QWidget *viewport : {m_issueViewport.data(), m_treeViewport.data()})
        if (viewport)
            viewport->removeEventFilter(this);
}

void BrowseProgramTree::dragIssue()
{
    // An issue whose row is still to come is not dragged.
    const QVariant issue = m_issues->currentValue(QStringLiteral("BUG:ID"));
    if (!issue.isValid())
        return;
    auto *mime = new QMimeData;
    const qint64 id = issue.toLongLong();
    // A drag with the right button offers to copy as well as to move.
    const bool copyOnDrop = m_dragButton == Qt::RightButton;
    // For example, issue 42 dragged with the right button carries "42/copy".
    mime->setData(MoveBugs, QByteArray::number(id) + (copyOnDrop ? "/copy" : "/move"));
    auto *drag = new QDrag(m_issues->view());
    drag->setMimeData(mime);
    // The drag offers move and copy, with move as the default.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void BrowseProgramTree::dragRow()
{
    // Only program rows can be dragged; releases, files and header rows give id 0.
    if (programOf(m_dragRow) == 0)
        return;
    auto *mime = new QMimeData;
    mime->setData(MoveTreeRow, QByteArray::number(programOf(m_dragRow)));
    auto *drag = new QDrag(m_view);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

qint64 BrowseProgramTree::programOf(const QModelIndex &row) const
{
    // Zero stands for an invalid or non-program row; otherwise the id is column 0 of the path's
    // last record.
    if (!row.isValid() || m_tree->sectionOf(row) != m_sections.programs)
        return 0;
    const auto path = m_tree->fetchRow(row);
    return path.empty() ? 0 : path.back().second.values.value(0).toLongLong();
}

void BrowseProgramTree::pressMove(int step)
{
    if (auto r = moveRow(step); !r)
        m_window.showError(r.error());
}

Result<void> BrowseProgramTree::moveRow(int step)
{
    const qint64 id = programOf(m_view->currentIndex());
    // With no program current, or the right denied, nothing moves and the result is success.
    if (id == 0 || m_window.isDenied(step < 0 ? QStringLiteral("MoveUpPUT") : QStringLiteral("MoveDownPUT")))
        return {};
    // The wait cursor is restored before the error returns, so it comes back on every path.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto moved =
        TreeMoves(m_session, QStringLiteral("Programs"), QStringLiteral("PRG")).moveAmongSiblings(id, step);
    // Only an actual move reloads the tree, and the moved program is selected again afterwards.
    if (moved && *moved == TreeMoves::Outcome::Moved) {
        m_tree->refresh(listext::ui::RelationTree::Reload);
        selectRow(id);
    }
    QApplication::restoreOverrideCursor();
    if (!moved)
        return moved.error();
    return {};
}

Result<void> BrowseProgramTree::dropRow(const QModelIndex &dragged, const QModelIndex &target)
{
    const qint64 id = programOf(dragged);
    const qint64 parent = programOf(target);
    // A drop on empty space or on the programs header makes the program top-level, with parent 0.
    const bool onTop = !target.isValid() || m_tree->sectionOf(target) == m_sections.programsHeader;
    // It beeps when the dragged row is no program, or the target is neither a program nor the top.
    if (id == 0 || (!onTop && parent == 0)) {
        Messages::beep(MessageIcon::Exclamation);
        return {};
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto moved = TreeMoves(m_session, QStringLiteral("Programs"), QStringLiteral("PRG")).reparent(id, parent);
    if (moved && *moved == TreeMoves::Outcome::Moved) {
        m_tree->refresh(listext::ui::RelationTree::Reload);
        // The new parent is selected and expanded, so the moved program shows beneath it.
        if (parent != 0 && selectRow(parent))
            m_tree->expandNode(m_view->currentIndex(), true);
    }
    QApplication::restoreOverrideCursor();
    if (!moved)
        return moved.error();
    // A reparent that ran but did not move the program beeps instead of showing an error.
    if (*moved != TreeMoves::Outcome::Moved)
        Messages::beep(MessageIcon::Exclamation);
    return {};
}

bool BrowseProgramTree::takeDrop(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        // Only the two drag types of this panel are accepted; any other drag is left to the view.
        if (!drag->mimeData()->hasFormat(MoveBugs) && !drag->mimeData()->hasFormat(MoveTreeRow))
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->mimeData()->hasFormat(MoveTreeRow)) {
            drop->acceptProposedAction();
            const QModelIndex target = m_view->indexAt(drop->position().toPoint());
            // The dragged program comes from m_dragRow, saved at the press, and not from the MIME
            // payload.
            if (auto r = dropRow(m_dragRow, target); !r)
                m_window.showError(r.error());
            return true;
        }
        if (!drop->mimeData()->hasFormat(MoveBugs))
            return false;
        const QList<QByteArray> parts = drop->mimeData()->data(MoveBugs).split('/');
        const qint64 id = parts.value(0).toLongLong();
        const QModelIndex target = m_view->indexAt(drop->position().toPoint());
        drop->acceptProposedAction();
        bool copy = false;
        // A copy payload asks with a menu. Cancel, or closing the menu, swallows the drop and
        // changes nothing.
        if (parts.value(1) == "copy") {
            QMenu menu;
            QAction *copyHere = menu.addAction(translated("Copy here"));
            QAction *moveHere = menu.addAction(translated("Move here"));
            menu.addSeparator();
            menu.addAction(translated("Cancel"));
            QAction *chosen = menu.exec(m_view->viewport()->mapToGlobal(drop->position().toPoint()));
            if (chosen != copyHere && chosen != moveHere)
                return true;
            copy = chosen == copyHere;
        }
        // The tree's current row moves to the target before the issue is changed.
        if (target.isValid())
            m_view->setCurrentIndex(target);
        if (auto r = dropIssue(id, target, copy); !r)
            m_window.showError(r.error());
        return true;
    }
    default:
        return false;
    }
}

Result<qint64> BrowseProgramTree::dropIssue(qint64 id, const QModelIndex &target, bool copy)
{
    // Empty space and header rows hold no program: the drop beeps and returns 0 without an error.
    if (!target.isValid() || m_tree->isHeaderRow(target)) {
        QApplication::beep();
        return qint64(0);
    }
    data::FileManager &bugs = *m_session.file(QStringLiteral("Bugs"));
    data::Record issue = bugs.newRecord();
    issue.setValue(QStringLiteral("ID"), id);
    // An issue that can no longer be found returns 0 without an error.
    if (!bugs.fetch(QStringLiteral("BUG:KeyID"), issue))
        return qint64(0);
    const int section = m_tree->sectionOf(target);
    // The fields the drop sets: the target's program, and its release or program file.
    auto dropOn = [&](data::Record &onto) {
        // Every program record along the path sets PrgID and PrgName, so the deepest program is
        // the one kept.
        for (const auto &[s, record] : m_tree->fetchRow(target)) {
            if (s == m_sections.programs) {
                onto.setValue(QStringLiteral("PrgID"), record.values.value(0).toLongLong());
                onto.setValue(QStringLiteral("PrgName"), record.values.value(1).toString());
            }
        }
        const QString shown = m_tree->fetchRow(target).back().second.values.value(1).toString();
        // A program row sets neither the release nor the file, so the issue keeps its own.
        if (section == m_sections.releases)
            onto.setValue(QStringLiteral("Version"), shown);
        else if (section == m_sections.files)
            onto.setValue(QStringLiteral("Programfile"), shown);
    };
    qint64 number = id;
    // For a copy, the fields are set only on the fetched record, which CopyIssue stores as a new
    // issue; the stored original stays where it is.
    if (copy) {
        dropOn(issue);
        auto copied = CopyIssue(m_session, issue);
        if (!copied)
            return copied.error();
        number = *copied;
    } else if (auto moved = data::ChangeCheck::changeOne(bugs, issue, dropOn,
                                                         m_session.relations(QStringLiteral("Bugs")));
               !moved) {
        // An issue open in another user's form stays where it is; message 43 said so.
        if (moved.error().code == data::ErrorCode::RecordHeld)
            return qint64(0);
        return moved.error();
    }
    // The lists of the other windows and running copies read the issue again.
    if (core::RefreshNotices *notices = core::Services::refreshNotices())
        notices->sendRefresh(QStringLiteral("|Bugs|"));
    // The result is the moved issue's id or the copy's new number.
    Q_EMIT issueDropped();
    return number;
}

} // namespace tarvo::issues::ui
