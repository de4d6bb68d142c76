#include "listext/ui/IssueFolder.h"
#include "listext/ui/ModelCheck.h"
#include "listext/ui/ProgramTree.h"
#include "listext/ui/RelationTree.h"
#include "listext/ui/RelationTreeView.h"
#include "listext/ui/TreeNames.h"
#include "listext/ui/ViewTreeFile.h"
#include "platform/data/Connection.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/View.h"
#include "platform/runtime/Translator.h"
#include "support/ScriptedMessages.h"
#include "support/StatementTrace.h"
#include "support/TempDir.h"

#include <QSet>
#include <QTreeView>

#include <functional>
#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::listext::ui;
using tarvo::listext::test::IssueFolder;

namespace {

// How many statements SQLite runs on the session's connection while the work runs.
int statementsOf(data::Session &session, const std::function<void()> &work)
{
    return int(tarvo::test::sqliteStatementsOf(*session.connection().value(), work).size());
}

// Programs (with their sub-programs) over their releases and program files, read from the store.
class ProgramTreeOverTheStore : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok()) << folder.error().toStdString();
        ASSERT_TRUE(addProgramTree(tree, folder.session()));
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
    QStringList column(const QString &sql, const QVariantList &params = {})
    {
        QStringList out;
        for (const QVariant &v : folder.column(sql, params))
            out << v.toString();
        return out;
    }

    tarvo::test::TempDir dir;
    tarvo::test::ScriptedMessages messages;
    IssueFolder folder{dir.file(QStringLiteral("data"))};
    RelationTree tree;
    QTreeView view;
    std::unique_ptr<RelationTreeView> controller;
    std::unique_ptr<listext::test::ModelCheck> check;
};

TEST_F(ProgramTreeOverTheStore, LoadsExpandsReloadsAndKeepsTheSelection)
{
    tree.refresh(RelationTree::Load);
    EXPECT_EQ(names(top()), column(QStringLiteral("SELECT PrgName FROM Programs WHERE P = 0 ORDER BY Sort")));

    const QModelIndex alpha = child(top(), QStringLiteral("Alpha"));
    ASSERT_TRUE(alpha.isValid());
    tree.expandNode(alpha, false);
    EXPECT_EQ(names(alpha), (QStringList{QStringLiteral("Releases"), QStringLiteral("Programfiles"),
                                         QStringLiteral("Alpha Pro")}));
    const qint64 alphaId = folder.programId(QStringLiteral("Alpha"));
    // The releases key runs by release descending.
    EXPECT_EQ(names(child(alpha, QStringLiteral("Releases"))),
              column(QStringLiteral("SELECT Release FROM Releases WHERE PRGID = ? ORDER BY Release DESC"),
                     {alphaId}));
    EXPECT_EQ(
        names(child(alpha, QStringLiteral("Programfiles"))),
        column(QStringLiteral("SELECT FILE FROM Programfiles WHERE PRGID = ? ORDER BY FILE"), {alphaId}));
    const QModelIndex pro = child(alpha, QStringLiteral("Alpha Pro"));
    tree.expandNode(pro, false);
    EXPECT_EQ(names(child(pro, QStringLiteral("Releases"))), QStringList{QStringLiteral("5.0")});

    view.setCurrentIndex(child(child(alpha, QStringLiteral("Releases")), QStringLiteral("1.1")));
    ASSERT_EQ(text(view.currentIndex()), QStringLiteral("1.1"));

    // A release added by someone else shows after the reload; the open nodes and the selection stay.
    data::FileManager &releases = folder.file(QStringLiteral("Releases"));
    data::Record added = releases.newRecord();
    added.setValue(QStringLiteral("PRGID"), alphaId);
    added.setValue(QStringLiteral("PRGNAME"), QStringLiteral("Alpha"));
    added.setValue(QStringLiteral("Release"), QStringLiteral("1.2"));
    ASSERT_TRUE(releases.insert(added).ok());
    controller->takeEvent(4065);
    const QModelIndex alphaAgain = child(top(), QStringLiteral("Alpha"));
    EXPECT_TRUE(view.isExpanded(alphaAgain));
    EXPECT_TRUE(view.isExpanded(child(alphaAgain, QStringLiteral("Alpha Pro"))));
    EXPECT_EQ(names(child(alphaAgain, QStringLiteral("Releases"))),
              (QStringList{QStringLiteral("2.0"), QStringLiteral("1.2"), QStringLiteral("1.1"),
                           QStringLiteral("1.0")}));
    EXPECT_EQ(text(view.currentIndex()), QStringLiteral("1.1"));
    EXPECT_EQ(text(tree.parent(tree.parent(view.currentIndex()))), QStringLiteral("Alpha"));

    // The selected release is deleted: the reload selects the nearest row that remains above it.
    data::Record gone = releases.newRecord();
    const auto path = tree.fetchRow(view.currentIndex());
    ASSERT_TRUE(releases.fetchRow(path.back().second.position.toLongLong(), gone).ok());
    ASSERT_TRUE(releases.remove(gone).ok());
    tree.refresh(RelationTree::Reload);
    EXPECT_EQ(text(view.currentIndex()), QStringLiteral("Releases"));
    EXPECT_EQ(names(child(child(top(), QStringLiteral("Alpha")), QStringLiteral("Releases"))),
              (QStringList{QStringLiteral("2.0"), QStringLiteral("1.2"), QStringLiteral("1.0")}));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

// Without the model tester, which reads every node to check it: a release another copy adds shows
// as the program's "Releases" row opens, and, with the row open, after the reload a change notice
// brings; a row selected under a header that was read but never opened is selected again too.
TEST_F(ProgramTreeOverTheStore, AReleaseAddedElsewhereShowsAsItsHeaderOpensAndAfterANotice)
{
    check.reset();
    tree.refresh(RelationTree::Load);
    tree.expandNode(child(top(), QStringLiteral("Gamma")), false);
    const qint64 gammaId = folder.programId(QStringLiteral("Gamma"));
    data::FileManager &releases = folder.file(QStringLiteral("Releases"));
    const auto addRelease = [&](const char *release) {
        data::Record added = releases.newRecord();
        added.setValue(QStringLiteral("PRGID"), gammaId);
        added.setValue(QStringLiteral("PRGNAME"), QStringLiteral("Gamma"));
        added.setValue(QStringLiteral("Release"), QLatin1String(release));
        ASSERT_TRUE(releases.insert(added).ok());
    };
    const auto gammaRow = [&](const char *header) {
        return child(child(top(), QStringLiteral("Gamma")), QLatin1String(header));
    };
    addRelease("3.3");
    EXPECT_EQ(tree.rowCount(gammaRow("Releases")), 0);
    view.expand(gammaRow("Releases"));
    EXPECT_EQ(names(gammaRow("Releases")),
              (QStringList{QStringLiteral("3.3"), QStringLiteral("3.2"), QStringLiteral("3.1")}));

    // The program file is found as the browse finds a row: its header read, not opened.
    tree.fetchMore(gammaRow("Programfiles"));
    view.setCurrentIndex(child(gammaRow("Programfiles"), QStringLiteral("gamma.exe")));
    ASSERT_EQ(text(view.currentIndex()), QStringLiteral("gamma.exe"));
    addRelease("4.0");
    controller->takeEvent(4065);
    EXPECT_TRUE(view.isExpanded(gammaRow("Releases")));
    EXPECT_EQ(names(gammaRow("Releases")), (QStringList{QStringLiteral("4.0"), QStringLiteral("3.3"),
                                                        QStringLiteral("3.2"), QStringLiteral("3.1")}));
    EXPECT_EQ(text(view.currentIndex()), QStringLiteral("gamma.exe"));
    EXPECT_EQ(tree.parent(view.currentIndex()), gammaRow("Programfiles"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ProgramTreeOverTheStore, ItsCaptionsFollowTheLanguage)
{
    Translator::instance().addTable();
    RelationTree german;
    const bool added = bool(addProgramTree(german, folder.session()));
    Translator::instance() = Translator();
    ASSERT_TRUE(added);
    german.refresh(RelationTree::Load);
    EXPECT_EQ(german.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Programm"));
    const QModelIndex alpha = listext::test::childNamed(german, german.index(0, 0), QStringLiteral("Alpha"));
    ASSERT_TRUE(alpha.isValid());
    german.expandNode(alpha, false);
    EXPECT_EQ(listext::test::childNames(german, alpha),
              (QStringList{QStringLiteral("Releases"), QStringLiteral("Programmdateien"),
                           QStringLiteral("Alpha Pro")}));
}

// A program limit names top-level programs; a sub-program it names under a program it does not
// stands at the top itself, with what it holds.
TEST_F(ProgramTreeOverTheStore, ALimitedSubProgramUnderAHiddenProgramIsShownAtTheTop)
{
    struct Case {
        QStringList permitted;
        QStringList top;
    };
    const Case cases[] = {
        {{QStringLiteral("Alpha Pro")}, {QStringLiteral("Alpha Pro")}},
        {{QStringLiteral("Beta"), QStringLiteral("Alpha Pro")},
         {QStringLiteral("Beta"), QStringLiteral("Alpha Pro")}},
        {{QStringLiteral("Alpha"), QStringLiteral("Alpha Pro")}, {QStringLiteral("Alpha")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.permitted.join(u',').toStdString());
        QSet<qint64> ids;
        for (const QString &name : c.permitted)
            ids.insert(folder.programId(name));
        RelationTree limited;
        ASSERT_TRUE(
            addProgramTree(limited, folder.session(), [ids](qint64 prgId) { return ids.contains(prgId); }));
        limited.refresh(RelationTree::Load);
        const QModelIndex programs = limited.index(0, 0);
        EXPECT_EQ(listext::test::childNames(limited, programs), c.top);
        const QModelIndex pro = listext::test::childNamed(limited, programs, QStringLiteral("Alpha Pro"));
        if (!pro.isValid())
            continue;
        limited.expandNode(pro, false);
        const QModelIndex proReleases = listext::test::childNamed(limited, pro, QStringLiteral("Releases"));
        limited.expandNode(proReleases, false);
        EXPECT_EQ(listext::test::childNames(limited, proReleases), QStringList{QStringLiteral("5.0")});
    }
}

// A section reads the rows under a row a page at a time and stops at the first page that is not
// full, without asking for one more that would be empty.
TEST_F(ProgramTreeOverTheStore, ReadsTheRowsUnderARowUpToItsFirstShortPage)
{
    data::FileManager &releases = folder.file(QStringLiteral("Releases"));
    const qint64 program = folder.programId(QStringLiteral("Beta"));
    int stored = 0;
    for (const int rows : {0, 1, 49, 50, 51, 120}) {
        SCOPED_TRACE(rows);
        for (; stored < rows; ++stored) {
            data::Record r = releases.newRecord();
            r.setValue(QStringLiteral("PRGID"), program + 1000);
            r.setValue(QStringLiteral("Release"),
                       QStringLiteral("9.%1").arg(stored, 3, 10, QLatin1Char('0')));
            ASSERT_TRUE(releases.insert(r).ok());
        }
        ViewTreeFile section(releases, QStringLiteral("REL:KeyPrgIDRelease"), QStringLiteral("Release"),
                             QString(), false);
        const TreePath parents{{0, TreeRecord{QString(), {program + 1000, QString()}}}};
        const int statements = statementsOf(folder.session(), [&] {
            auto read = section.records(parents, false);
            ASSERT_TRUE(read.ok());
            EXPECT_EQ(int(read->size()), rows);
        });
        EXPECT_EQ(statements, rows / 50 + 1);
    }
}

TEST_F(ProgramTreeOverTheStore, OpeningAProgramReadsNothingPerSubProgramToMarkIt)
{
    // Beta's sub-programs: one with a release, one with many releases (more than a page), one
    // with only a program file, one with nothing under it.
    data::FileManager &programs = folder.file(QStringLiteral("Programs"));
    data::FileManager &releases = folder.file(QStringLiteral("Releases"));
    data::FileManager &files = folder.file(QStringLiteral("Programfiles"));
    const qint64 beta = folder.programId(QStringLiteral("Beta"));
    const struct {
        const char *name;
        int releases;
        bool file;
    } modules[] = {{"B1 one release", 1, false},
                   {"B2 many releases", 120, false},
                   {"B3 a program file", 0, true},
                   {"B4 nothing", 0, false}};
    for (int m = 0; m < 4; ++m) {
        data::Record p = programs.newRecord();
        p.setValue(QStringLiteral("ID"), 900 + m);
        p.setValue(QStringLiteral("P"), beta);
        p.setValue(QStringLiteral("Sort"), m + 1);
        p.setValue(QStringLiteral("PrgName"), QString::fromLatin1(modules[m].name));
        ASSERT_TRUE(programs.insert(p).ok());
        for (int r = 0; r < modules[m].releases; ++r) {
            data::Record rel = releases.newRecord();
            rel.setValue(QStringLiteral("PRGID"), 900 + m);
            rel.setValue(QStringLiteral("Release"), QStringLiteral("7.%1").arg(r, 3, 10, QLatin1Char('0')));
            ASSERT_TRUE(releases.insert(rel).ok());
        }
        if (modules[m].file) {
            data::Record f = files.newRecord();
            f.setValue(QStringLiteral("PRGID"), 900 + m);
            f.setValue(QStringLiteral("FILE"), QStringLiteral("b3.exe"));
            ASSERT_TRUE(files.insert(f).ok());
        }
    }

    // A tree of its own, without a view that would open rows by itself: opening Beta reads its
    // sub-programs only, nothing for each sub-program (the header rows stand under each of them
    // whatever they hold) and not its own releases and program files, whose header rows are
    // read as they open.
    RelationTree bare;
    ASSERT_TRUE(addProgramTree(bare, folder.session()));
    bare.refresh(RelationTree::Load);
    const QModelIndex programsRow = bare.index(0, 0);
    const QModelIndex betaRow = listext::test::childNamed(bare, programsRow, QStringLiteral("Beta"));
    ASSERT_TRUE(betaRow.isValid());
    EXPECT_EQ(statementsOf(folder.session(), [&] { bare.expandNode(betaRow, false); }), 1);

    // Each sub-program still shows what stands under it, read as each header opens; a header
    // with nothing under it offers to open until it is read.
    for (const auto &m : modules) {
        SCOPED_TRACE(m.name);
        const QModelIndex row = listext::test::childNamed(bare, betaRow, QString::fromLatin1(m.name));
        ASSERT_TRUE(row.isValid());
        EXPECT_TRUE(bare.hasChildren(row));
        // Its own sub-programs only.
        EXPECT_EQ(statementsOf(folder.session(), [&] { bare.expandNode(row, false); }), 1);
        const auto under = [&](const char *header, int expected) {
            const QModelIndex h = listext::test::childNamed(bare, row, QLatin1String(header));
            EXPECT_TRUE(bare.hasChildren(h));
            // A page of 50 rows at a time, the last one short.
            EXPECT_EQ(statementsOf(folder.session(), [&] { bare.expandNode(h, false); }), expected / 50 + 1);
            EXPECT_EQ(bare.hasChildren(h), expected > 0);
            EXPECT_EQ(listext::test::childNames(bare, h).size(), expected);
        };
        under("Releases", m.releases);
        under("Programfiles", m.file ? 1 : 0);
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

} // namespace
