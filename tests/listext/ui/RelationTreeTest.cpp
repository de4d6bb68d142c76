/*
 * Tests RelationTree's program tree over in-memory sections, without a store. Each Table holds
 * rows linked to an owner by ID. MemorySection answers a node's children by filtering its table on
 * the ID of the last record in the path, and counts every read, so tests can prove which nodes
 * were read. The fixture wires three sections into addProgramTree, adds icons, and attaches a
 * QTreeView controller and a model checker. Tests cover lazy expansion, reloads that keep open
 * nodes and the selection, an empty tree, inserts through the window's buttons, column widths and
 * a programming-error stop.
 */
#include "listext/ui/RelationTree.h"

#include "listext/ui/ModelCheck.h"
#include "listext/ui/ProgramTree.h"
#include "listext/ui/RelationTreeView.h"
#include "listext/ui/TreeNames.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::listext::ui;

namespace {

// Rows of one in-memory file: an ID, the ID of the row it belongs to, and a name.
struct Table {
    struct Row {
        int id;
        // The id of the owning row; 0 means the row stands at the top.
        int owner;
        QString name;
    };
    std::vector<Row> rows;
    // Counts records() calls of every section over this table.
    int reads = 0;
};

// Programs at the top (owner 0) and under other programs; releases and program files under a
// program.
class MemorySection final : public RelationTreeFile {
  public:
    // The table is held by reference and must outlive the section; top says whether the section
    // answers at the root.
    MemorySection(Table &table, QString name, bool top) : m_table(table), m_name(std::move(name)), m_top(top)
    {
    }

    // For example, a path ending at Alpha, whose values are {1, "Alpha"}, gives owner 1, so the
    // release section returns 1.0 and 1.1. The recursion flag is not used.
    Result<std::vector<TreeRecord>> records(const TreePath &parents, bool recursion) override
    {
        // Counted before any return, so even an empty root read by a section other than the top
        // one is a read.
        ++m_table.reads;
        (void)recursion;
        const int owner = parents.empty() ? 0 : parents.back().second.values.at(0).toInt();
        if (parents.empty() && !m_top)
            return std::vector<TreeRecord>{};
        std::vector<TreeRecord> out;
        // Rows come in table order, unsorted, so the expected names follow the order in which rows
        // were pushed.
        for (const auto &r : m_table.rows)
            if (r.owner == owner)
                out.push_back(TreeRecord{QString::number(r.id), {r.id, r.name}});
        return out;
    }
    QString fileName() const override { return m_name; }
    void formatRow(TreeRowFormat &row, const TreePath &path, bool expanded, bool contracted,
                   bool empty) override
    {
        row.texts << path.back().second.values.at(1).toString();
        // Icon slot 0 is chosen as expanded first, then contracted, then empty, then plain.
        setIcon(row, 0, expanded ? Expanded : contracted ? Contracted : empty ? Empty : Plain);
    }
    // Keeps the parent path so a test can check where an insert was prepared.
    void primeInsert(const TreePath &parent) override { primedUnder = parent; }

    TreePath primedUnder;

  private:
    Table &m_table;
    QString m_name;
    bool m_top;
};

class CountingTree final : public RelationTree {
  public:
    int loads = 0;
    // Counts finished loads, including those that found no rows.
    void afterLoad() override { ++loads; }
};

class ProgramTreeTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Alpha (1) and Beta (2) at the top, and Alpha Pro (3) under Alpha. Releases hang under 1
        // and 3, and the one file under 1.
        programs.rows = {{1, 0, QStringLiteral("Alpha")},
                         {2, 0, QStringLiteral("Beta")},
                         {3, 1, QStringLiteral("Alpha Pro")}};
        releases.rows = {
            {10, 1, QStringLiteral("1.0")}, {11, 1, QStringLiteral("1.1")}, {12, 3, QStringLiteral("2.0")}};
        files.rows = {{20, 1, QStringLiteral("alpha.exe")}};
        programSection = std::make_shared<MemorySection>(programs, QStringLiteral("Programs"), true);
        releaseSection = std::make_shared<MemorySection>(releases, QStringLiteral("Releases"), false);
        fileSection = std::make_shared<MemorySection>(files, QStringLiteral("Programfiles"), false);
        // The tree takes the sections, and the test keeps its own shared pointers to inspect and
        // configure them.
        Result<ProgramTreeSections> added = addProgramTree(tree, programSection, releaseSection, fileSection);
        ASSERT_TRUE(added);
        sections = *added;
        programSection->addIcon(0, RelationTreeSection::Contracted, QStringLiteral("closed.ico"));
        programSection->addIcon(0, RelationTreeSection::Expanded, QStringLiteral("open.ico"));
        releaseSection->addIcon(0, RelationTreeSection::Empty, QStringLiteral("closed.ico"));
        // Made after the sections exist. Declared after tree and view, so both are destroyed
        // before them.
        controller = std::make_unique<RelationTreeView>(tree, &view);
        check = std::make_unique<listext::test::ModelCheck>(&tree);
    }

    QString text(const QModelIndex &i) const { return tree.data(i).toString(); }
    QModelIndex child(const QModelIndex &parent, const QString &name) const
    {
        return listext::test::childNamed(tree, parent, name);
    }
    // The "Programs" row, over the top-level programs.
    QModelIndex top() const { return tree.index(0, 0); }
    QStringList names(const QModelIndex &parent) const { return listext::test::childNames(tree, parent); }

    // Declared first, so it is destroyed last; the last test reads the stop message it captured.
    tarvo::test::ScriptedMessages messages;
    Table programs, releases, files;
    std::shared_ptr<MemorySection> programSection, releaseSection, fileSection;
    CountingTree tree;
    QTreeView view;
    ProgramTreeSections sections;
    std::unique_ptr<RelationTreeView> controller;
    std::unique_ptr<listext::test::ModelCheck> check;
};

TEST_F(ProgramTreeTest, LoadsLazilyAndExpandsIntoSectionsAndSubPrograms)
{
    tree.refresh(RelationTree::Load);
    EXPECT_EQ(names(top()), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    const QModelIndex alpha = child(top(), QStringLiteral("Alpha"));
    EXPECT_TRUE(tree.hasChildren(alpha));
    // Beta owns no rows, yet it has children: its release and file header rows.
    EXPECT_TRUE(tree.hasChildren(
        child(top(), QStringLiteral("Beta")))); // its empty sections still show their headers
    // Three icons were added, but only two names appear: the release section's closed.ico is held
    // once with the program section's.
    EXPECT_EQ(tree.iconNames(), (QStringList{QStringLiteral("closed.ico"), QStringLiteral("open.ico")}));

    tree.expandNode(alpha, false);
    EXPECT_EQ(names(alpha), (QStringList{QStringLiteral("Releases"), QStringLiteral("Programfiles"),
                                         QStringLiteral("Alpha Pro")}));
    const QModelIndex rel = child(alpha, QStringLiteral("Releases"));
    EXPECT_EQ(names(rel), (QStringList{QStringLiteral("1.0"), QStringLiteral("1.1")}));
    const QModelIndex pro = child(alpha, QStringLiteral("Alpha Pro"));
    tree.expandNode(pro, false);
    const QModelIndex proRel = child(pro, QStringLiteral("Releases"));
    EXPECT_EQ(names(proRel), QStringList{QStringLiteral("2.0")});
    const TreePath path = tree.fetchRow(child(proRel, QStringLiteral("2.0")));
    // The path holds records only, not header rows: Alpha, Alpha Pro, then the release, paired
    // with its section.
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[0].second.values.at(1).toString(), QStringLiteral("Alpha"));
    EXPECT_EQ(path[1].second.values.at(1).toString(), QStringLiteral("Alpha Pro"));
    EXPECT_EQ(path[2].first, sections.releases);

    tree.contractNode(alpha, false);
    EXPECT_FALSE(view.isExpanded(alpha));
    // Alpha Pro was open before the contract, so it opens again and is remembered.
    tree.expandNode(alpha, false); // the sub-program that was open opens again
    EXPECT_TRUE(tree.isRemembered(child(alpha, QStringLiteral("Alpha Pro"))));
    EXPECT_EQ(names(child(child(alpha, QStringLiteral("Alpha Pro")), QStringLiteral("Releases"))),
              QStringList{QStringLiteral("2.0")});
}

// Without the model tester, which reads every node to check it.
TEST_F(ProgramTreeTest, ReadsNothingBelowAClosedNode)
{
    // Removes the model checker, so only the test's own calls read nodes.
    check.reset();
    tree.refresh(RelationTree::Load);
    const QModelIndex alpha = child(top(), QStringLiteral("Alpha"));
    EXPECT_TRUE(tree.canFetchMore(alpha));
    EXPECT_EQ(tree.rowCount(alpha), 0);
    const int readsBefore = releases.reads;
    const int filesBefore = files.reads;
    tree.expandNode(alpha, false);
    // Three rows: the two header rows and Alpha Pro.
    EXPECT_EQ(tree.rowCount(alpha), 3);
    EXPECT_EQ(tree.rowCount(child(alpha, QStringLiteral("Alpha Pro"))), 0);
    // The header rows under the program stand closed and unread, offering to open.
    EXPECT_EQ(releases.reads, readsBefore);
    EXPECT_EQ(files.reads, filesBefore);
    const QModelIndex rel = child(alpha, QStringLiteral("Releases"));
    EXPECT_TRUE(tree.hasChildren(rel));
    EXPECT_TRUE(tree.canFetchMore(rel));
    // Opened through the view, as a click or the Right key opens it: its rows only are read.
    view.expand(rel);
    // Exactly one more read of the releases table, and no read of the files table.
    EXPECT_EQ(releases.reads, readsBefore + 1);
    EXPECT_EQ(files.reads, filesBefore);
    EXPECT_EQ(names(rel), (QStringList{QStringLiteral("1.0"), QStringLiteral("1.1")}));
    EXPECT_TRUE(tree.isRemembered(rel));

    // Beta's headers have no rows: each offers to open until it is opened, then shows none.
    const QModelIndex beta = child(top(), QStringLiteral("Beta"));
    tree.expandNode(beta, false);
    const QModelIndex betaFiles = child(beta, QStringLiteral("Programfiles"));
    EXPECT_TRUE(tree.hasChildren(betaFiles));
    tree.expandNode(betaFiles, false);
    // Once read with no rows, the header offers nothing more to open.
    EXPECT_FALSE(tree.hasChildren(betaFiles));
    EXPECT_FALSE(tree.canFetchMore(betaFiles));
    // A file added later shows when the header is read again.
    files.rows.push_back({21, 2, QStringLiteral("beta.exe")});
    // Reading the header again picks up the row pushed after its first read.
    tree.refreshNode(betaFiles);
    EXPECT_EQ(names(child(beta, QStringLiteral("Programfiles"))), QStringList{QStringLiteral("beta.exe")});
}

TEST_F(ProgramTreeTest, ReloadKeepsOpenNodesAndTheSelection)
{
    tree.refresh(RelationTree::Load);
    tree.expandNode(child(top(), QStringLiteral("Alpha")), false);
    const QModelIndex alpha = child(top(), QStringLiteral("Alpha"));
    view.setCurrentIndex(child(child(alpha, QStringLiteral("Releases")), QStringLiteral("1.1")));

    releases.rows.push_back({13, 1, QStringLiteral("1.2")});
    // After the controller takes this event, the new release shows, Alpha stays open and the
    // selection is kept.
    controller->takeEvent(4065);
    const QModelIndex alphaAgain = child(top(), QStringLiteral("Alpha"));
    EXPECT_TRUE(view.isExpanded(alphaAgain));
    EXPECT_EQ(names(child(alphaAgain, QStringLiteral("Releases"))),
              (QStringList{QStringLiteral("1.0"), QStringLiteral("1.1"), QStringLiteral("1.2")}));
    EXPECT_EQ(text(view.currentIndex()), QStringLiteral("1.1"));

    // The selected release is gone: its nearest remaining row above is selected.
    std::erase_if(releases.rows, [](const Table::Row &r) { return r.id == 11; });
    tree.refresh(RelationTree::Reload);
    // With 1.1 gone, the reload selects the Releases header above it.
    EXPECT_EQ(text(view.currentIndex()), QStringLiteral("Releases"));
    EXPECT_EQ(text(tree.parent(view.currentIndex())), QStringLiteral("Alpha"));

    tree.refresh(RelationTree::ContractAll);
    EXPECT_FALSE(view.isExpanded(child(top(), QStringLiteral("Alpha"))));
    tree.refresh(RelationTree::ExpandAll);
    EXPECT_TRUE(view.isExpanded(child(child(top(), QStringLiteral("Alpha")), QStringLiteral("Alpha Pro"))));
}

TEST_F(ProgramTreeTest, AnEmptyLastSectionStillEndsTheLoad)
{
    programs.rows.clear();
    // ExpandAll over a tree with no programs must still end the load, as the count below shows.
    tree.refresh(RelationTree::ExpandAll);
    // Only the "Programs" row is left, to add the first program on.
    EXPECT_EQ(names({}), QStringList{QStringLiteral("Programs")});
    EXPECT_EQ(tree.rowCount(top()), 0);
    EXPECT_EQ(tree.loads, 1);
    programs.rows = {{1, 0, QStringLiteral("Alpha")}};
    // A plain Load does not expand, so Alpha stays closed.
    tree.refresh(RelationTree::Load); // no longer exploding: the node stays closed
    EXPECT_FALSE(view.isExpanded(child(top(), QStringLiteral("Alpha"))));
    EXPECT_EQ(tree.loads, 2);
}

TEST_F(ProgramTreeTest, InsertsThroughTheWindowAndReadsTheParentAgain)
{
    // The fourth button is not given.
    QPushButton insert, change, remove;
    controller->setButtons(&insert, &change, &remove, nullptr);
    int ranUpdate = 0;
    Request ranRequest = Request::None;
    // Records the update number and request it was run with, adds a release to the table as an
    // insert would, and reports completion through done(1).
    controller->setRunner([&](int update, Request request, std::function<void(int)> done) {
        ranUpdate = update;
        ranRequest = request;
        releases.rows.push_back({14, 1, QStringLiteral("3.0")});
        done(1);
    });
    releaseSection->setUpdateOptions(7, true, true, true);
    programSection->setUpdateOptions(6, true, true, false);
    tree.refresh(RelationTree::Load);
    const QModelIndex alpha = child(top(), QStringLiteral("Alpha"));
    tree.expandNode(alpha, false);
    view.setCurrentIndex(child(alpha, QStringLiteral("Releases")));
    EXPECT_TRUE(controller->currentRights().insert);
    // The current row is a header, so it allows inserting under it but no change of its own.
    EXPECT_FALSE(controller->currentRights().change); // the header allows no change of its own
    insert.click();
    // 7 is the release section's update number: an insert from the Releases header goes to that
    // header's section.
    EXPECT_EQ(ranUpdate, 7);
    EXPECT_EQ(ranRequest, Request::Insert);
    // The parent path handed to primeInsert holds one entry, Alpha.
    ASSERT_EQ(releaseSection->primedUnder.size(), 1u);
    EXPECT_EQ(releaseSection->primedUnder[0].second.values.at(1).toString(), QStringLiteral("Alpha"));
    // The parent's rows are read again after done, so the new release shows.
    EXPECT_TRUE(names(child(child(top(), QStringLiteral("Alpha")), QStringLiteral("Releases")))
                    .contains(QStringLiteral("3.0")));

    view.setCurrentIndex(child(top(), QStringLiteral("Beta")));
    // With Beta, a program row, current, the remove button stays disabled.
    EXPECT_FALSE(remove.isEnabled());
}

TEST_F(ProgramTreeTest, ColumnWidthsAndProgrammingErrors)
{
    tarvo::test::TempDir dir;
    IniFile ini(dir.file(QStringLiteral("User.ini")));
    tree.setColumnHeaders({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    view.setColumnWidth(0, 150);
    view.setColumnWidth(1, 42);
    view.setColumnWidth(2, 1020);
    ASSERT_TRUE(controller->saveColumnWidths(ini, QStringLiteral("BrowseBugs"), 1).ok());
    // One value under the key, holding the widths in column order joined by QChar(0xB0).
    EXPECT_EQ(ini.value(QStringLiteral("BrowseBugs"), QStringLiteral("Tree Column Width1")),
              QStringLiteral("150") + QChar(0xB0) + QStringLiteral("42") + QChar(0xB0) +
                  QStringLiteral("1020"));
    view.setColumnWidth(0, 10);
    view.setColumnHidden(1, true);
    controller->restoreColumnWidths(ini, QStringLiteral("BrowseBugs"), 1);
    // The restore puts back the saved width, and the hidden column stays hidden.
    EXPECT_EQ(view.columnWidth(0), 150);
    EXPECT_TRUE(view.isColumnHidden(1));

    const int header = tree.addHeaderSection(std::make_shared<RelationTreeHeader>(), sections.programs);
    // Recursion on a header section is refused, with a stop message.
    EXPECT_FALSE(tree.addRecursion(header).ok());
    EXPECT_EQ(messages.stops().value(0),
              QStringLiteral("Programming Error! Recursion supported only for views."));
}

} // namespace
