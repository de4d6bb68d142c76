// What a program switch in the issue browse shows besides the issues: the current issue's details
// and the program's notes and attachments.
#include "issues/ui/IssueBrowseFixture.h"
#include "platform/data/Connection.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "support/StatementTrace.h"
#include "support/TestFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

#include <functional>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::issues::ui::IssueDetailPanel;

namespace {

class BrowseProgramSwitch : public tarvo::test::IssueBrowseFixture,
                            public ::testing::WithParamInterface<data::StoreKind> {
  protected:
    void SetUp() override { setUpFolder(GetParam()); }

    void select(const char *program)
    {
        ASSERT_TRUE(browse->selectTreeRow(issues->programId(QLatin1String(program))));
        tarvo::test::drainEvents();
    }
    void showPage(const char *tab)
    {
        browse->sheet()->setCurrentWidget(browse->sheet()->findChild<QWidget *>(QLatin1String(tab)));
        tarvo::test::drainEvents();
    }
    // The statements SQLite runs on the session's connection while the work runs; -1 on PostgreSQL,
    // where they are not counted.
    int statementsOf(const std::function<void()> &work)
    {
        if (GetParam() != data::StoreKind::Sqlite) {
            work();
            return -1;
        }
        return int(statementTextsOf(work).size());
    }
    // The texts of the statements SQLite runs while the work runs; empty on PostgreSQL.
    QStringList statementTextsOf(const std::function<void()> &work)
    {
        return tarvo::test::sqliteStatementsOf(*issues->session().connection().value(), work);
    }
    // A note or attachment of the program itself, as the program form adds them.
    void addToProgram(const char *program, const char *label, const QString &text)
    {
        const bool note = QLatin1String(label) == QLatin1String("Notes");
        data::FileManager &file = issues->file(QLatin1String(label));
        data::Record record = file.newRecord();
        record.setValue(QStringLiteral("PrgID"), issues->programId(QLatin1String(program)));
        record.setValue(note ? QStringLiteral("Note") : QStringLiteral("Description"), text);
        ASSERT_TRUE(file.insert(record).ok());
    }
    QStringList shown(listext::ui::BrowseList &list, const char *field)
    {
        QStringList texts;
        for (int r = 0; r < list.model().rowCount(); ++r)
            texts << list.model().rawValue(r, QLatin1String(field)).toString().trimmed();
        texts.sort();
        return texts;
    }
};

// Everything the panel shows, by control.
QStringList panelContents(const IssueDetailPanel &panel)
{
    QStringList shown{QStringLiteral("enabled=%1").arg(panel.isEnabled())};
    for (const QLineEdit *e : panel.findChildren<QLineEdit *>())
        shown << e->objectName() + QLatin1Char('=') + e->text();
    for (const QPlainTextEdit *e : panel.findChildren<QPlainTextEdit *>())
        shown << e->objectName() + QLatin1Char('=') + e->toPlainText();
    for (const QLabel *l : panel.findChildren<QLabel *>())
        if (!l->objectName().isEmpty())
            shown << l->objectName() + QLatin1Char('=') + l->text();
    shown << QStringLiteral("attach=%1")
                 .arg(panel.findChild<QPushButton *>(QStringLiteral("?ATTACH"))->isEnabled());
    return shown;
}

// The panel takes the current issue from the row the list read, and shows it as a read of the
// issue by its number does: no statement runs for it, after a move in the list or a program switch.
TEST_P(BrowseProgramSwitch, DetailPanelShowsTheListsRowAsTheIssueReadByNumber)
{
    for (const char *sql :
         {"UPDATE \"Bugs\" SET \"BugText\"='Crashes on start.\nSecond line  ', \"WorkaroundText\"='Grüße',"
          " \"Responsible\"='ABC', \"EstTime\"='2 h ', \"DueDate\"=81460, \"CreatedBy\"='AB',"
          " \"CreateDate\"=81453, \"CreateTime\"=3600001, \"ChangedBy\"='XY', \"ChangedDate\"=81455,"
          " \"ChangedTime\"=4000001, \"AttachCounter\"=1 WHERE \"ID\" % 2 = 0",
          "UPDATE \"Bugs\" SET \"ReleaseNotes\"='Fixed in 2.0' WHERE \"ID\" % 3 = 0"})
        issues->column(QLatin1String(sql));
    openBrowse();
    browse->selectCategory(5);
    IssueDetailPanel reference(issues->session());
    const auto check = [&](int row) {
        listext::ui::BrowseList &list = browse->issueList();
        int statements = 0;
        if (row >= 0) {
            // The rows near the first are held: the move reads nothing.
            statements = statementsOf([&] {
                list.goToRow(row);
                tarvo::test::drainEvents();
            });
        }
        const qint64 id = list.model().rawValue(list.currentRow(), QStringLiteral("BUG:ID")).toLongLong();
        ASSERT_GT(id, 0);
        EXPECT_EQ(browse->detailPanel()->shownId(), id);
        reference.showIssue(id);
        EXPECT_EQ(panelContents(*browse->detailPanel()), panelContents(reference)) << "issue " << id;
        EXPECT_LE(statements, 0) << "issue " << id;
    };
    select("Beta");
    check(-1);
    for (const int row : {1, 2, 3, 5, 0})
        check(row);
    select("Gamma");
    check(-1);
    check(1);
}

// Who created and last changed the issue wraps in the panel's width: a long line does not widen the
// panel past the window's edge, nor take its room from the list beside it.
TEST_P(BrowseProgramSwitch, TheStampsOfAnIssueWrapInThePanel)
{
    issues->column(QStringLiteral("UPDATE \"Bugs\" SET \"CreatedBy\"='ABCD', \"CreateDate\"=81453,"
                                  " \"CreateTime\"=3600001, \"ChangedBy\"='WXYZ', \"ChangedDate\"=81455,"
                                  " \"ChangedTime\"=4000001"));
    openBrowse();
    select("Beta");
    browse->selectCategory(5);
    ASSERT_GT(browse->detailPanel()->shownId(), 0);
    for (const char *name : {"?CREATED", "?CHANGED"}) {
        const auto *stamp = browse->detailPanel()->findChild<QLabel *>(QLatin1String(name));
        ASSERT_NE(stamp, nullptr) << name;
        ASSERT_FALSE(stamp->text().isEmpty()) << name;
        EXPECT_LT(stamp->minimumSizeHint().width(), stamp->fontMetrics().horizontalAdvance(stamp->text()))
            << name << " " << stamp->text().toStdString();
    }
}

// The program's notes and attachments share the sheet: a switch reads the list on the page that
// shows, the other is read as its page comes up, with what the program holds then.
TEST_P(BrowseProgramSwitch, NotesAndAttachmentsShowTheSelectedProgramOnEitherPage)
{
    addToProgram("Alpha", "Notes", QStringLiteral("alpha note 1"));
    addToProgram("Alpha", "Notes", QStringLiteral("alpha note 2"));
    addToProgram("Alpha", "Attachments", QStringLiteral("alpha file"));
    addToProgram("Beta", "Notes", QStringLiteral("beta note"));
    addToProgram("Beta", "Attachments", QStringLiteral("beta file 1"));
    addToProgram("Beta", "Attachments", QStringLiteral("beta file 2"));
    openBrowse();
    listext::ui::BrowseList &notes = browse->notesList();
    listext::ui::BrowseList &attachments = browse->attachmentsList();
    select("Alpha");
    EXPECT_EQ(shown(notes, "NOTE:Note"), QStringList({"alpha note 1", "alpha note 2"}));
    showPage("?TAB7");
    EXPECT_EQ(shown(attachments, "ATT:Description"), QStringList({"alpha file"}));
    select("Beta");
    EXPECT_EQ(shown(attachments, "ATT:Description"), QStringList({"beta file 1", "beta file 2"}));
    // Written meanwhile, not through the window: the notes page shows it as it comes up.
    addToProgram("Beta", "Notes", QStringLiteral("beta note 2"));
    showPage("?TAB6");
    EXPECT_EQ(shown(notes, "NOTE:Note"), QStringList({"beta note", "beta note 2"}));
    // A page shown again without a switch between keeps its list as it is.
    EXPECT_LE(statementsOf([&] {
                  showPage("?TAB7");
                  showPage("?TAB6");
              }),
              0);
    select("Alpha");
    EXPECT_EQ(shown(notes, "NOTE:Note"), QStringList({"alpha note 1", "alpha note 2"}));
    showPage("?TAB7");
    EXPECT_EQ(shown(attachments, "ATT:Description"), QStringList({"alpha file"}));
}

// A sub-program chosen in the tree shows its issues; the tree opens the program above it to show it
// there, but reads the releases and program files of neither until their rows open.
TEST_P(BrowseProgramSwitch, ASwitchReadsTheTreesReleasesAndFilesOnlyAsTheirRowsOpen)
{
    openBrowse();
    browse->selectCategory(5);
    const qint64 pro = issues->programId(QStringLiteral("Alpha Pro"));
    const QStringList read = statementTextsOf([&] { select("Alpha Pro"); });
    for (const QString &sql : read) {
        EXPECT_FALSE(sql.contains(QStringLiteral("\"Releases\"")) ||
                     sql.contains(QStringLiteral("\"Programfiles\"")))
            << sql.toStdString();
    }
    EXPECT_EQ(browse->filter().prgId, pro);
    listext::ui::BrowseList &list = browse->issueList();
    ASSERT_GT(list.model().rowCount(), 0);
    for (int r = 0; r < list.model().rowCount(); ++r)
        EXPECT_EQ(list.model().rawValue(r, QStringLiteral("BUG:PrgID")).toLongLong(), pro);

    // The program's rows open in the tree as the user opens them.
    listext::ui::RelationTree &tree = browse->programTree();
    QTreeView *view = browse->programTreeView();
    const QModelIndex proRow = view->currentIndex();
    ASSERT_EQ(tree.data(proRow).toString(), QStringLiteral("Alpha Pro"));
    view->expand(proRow);
    const auto opened = [&](const char *caption) {
        QModelIndex header;
        for (int r = 0; r < tree.rowCount(proRow); ++r)
            if (tree.data(tree.index(r, 0, proRow)).toString() == QLatin1String(caption))
                header = tree.index(r, 0, proRow);
        EXPECT_TRUE(header.isValid() && tree.hasChildren(header)) << caption;
        view->expand(header);
        tarvo::test::drainEvents();
        QStringList names;
        for (int r = 0; r < tree.rowCount(header); ++r)
            names << tree.data(tree.index(r, 0, header)).toString();
        return names;
    };
    EXPECT_EQ(opened("Releases"), QStringList{QStringLiteral("5.0")});
    EXPECT_EQ(opened("Programfiles"), QStringList{QStringLiteral("pro.exe")});

    // A release of a program whose rows were never opened is found and chosen all the same.
    ASSERT_TRUE(browse->selectTreeRow(issues->programId(QStringLiteral("Gamma")), QStringLiteral("3.1")));
    tarvo::test::drainEvents();
    EXPECT_EQ(tree.data(view->currentIndex()).toString(), QStringLiteral("3.1"));
    EXPECT_EQ(browse->filter().release.trimmed(), QStringLiteral("3.1"));
}

INSTANTIATE_TEST_SUITE_P(Stores, BrowseProgramSwitch,
                         ::testing::Values(data::StoreKind::Sqlite, data::StoreKind::Postgres),
                         [](const ::testing::TestParamInfo<data::StoreKind> &info) {
                             return info.param == data::StoreKind::Sqlite ? "Sqlite" : "Postgres";
                         });

} // namespace
