// A program, release or program file added from the issue browse's program tree is the tree's
// current row afterwards: the issue list shows its issues and its Insert adds an issue to it.
#include "core/services/MasterDataStandIn.h"
#include "core/services/Services.h"
#include "issues/ui/IssueBrowseFixture.h"
#include "listext/ui/RelationTree.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/ContextRegistry.h"
#include "support/ShownWindows.h"
#include "support/TestFolder.h"

#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <tuple>

using namespace tarvo;

namespace {

// The master data's forms as a user completes them: each adds its record under the program the
// call names and says which row it stored.
class AddingForms final : public core::MasterDataStandIn {
  public:
    AddingForms(ContextRegistry &registry, data::Session &session) : m_registry(registry), m_session(session)
    {
    }
    void updatePrograms(int contextNumber, core::SubRecordCall call, RecordFormDone done) override
    {
        add(contextNumber, "Programs", "PRG:P", call.programId, "PRG:PrgName", "Added", done);
    }
    void updateProgramRelease(int contextNumber, core::SubRecordCall call, RecordFormDone done) override
    {
        add(contextNumber, "Releases", "REL:PRGID", call.programId, "REL:Release", "9.9", done);
    }
    void updateProgramFiles(int contextNumber, core::SubRecordCall call, RecordFormDone done) override
    {
        add(contextNumber, "Programfiles", "PFIL:PRGID", call.programId, "PFIL:FILE", "added.dll", done);
    }

  private:
    void add(int contextNumber, const char *label, const char *programField, qint64 program,
             const char *nameField, const char *name, const RecordFormDone &done)
    {
        data::FileManager &file = *m_session.file(QLatin1String(label));
        data::Record added = file.newRecord();
        added.setValue(QLatin1String(programField), program);
        added.setValue(QLatin1String(nameField), QLatin1String(name));
        ASSERT_TRUE(file.insert(added).ok());
        m_registry.context(contextNumber)->setThreadResponse(Response::Completed);
        done(Response::Completed, added.rowId());
    }
    ContextRegistry &m_registry;
    data::Session &m_session;
};

// Where the Insert is pressed and what the added row is.
struct InsertCase {
    const char *name;
    const char *program; // the program row it starts from; empty: the "Programs" row
    const char *caption; // the caption row under that program ("Releases"); empty: the program row
    bool newProgram;     // the row added is a program (under the program, when one is named)
    const char *release;
    const char *file;
};

void PrintTo(const InsertCase &c, std::ostream *os)
{
    *os << c.name;
}

const InsertCase insertCases[] = {
    {"ProgramOnProgramsRow", "", "", true, "", ""},
    {"SubProgramOnProgramRow", "Alpha", "", true, "", ""},
    {"ReleaseOnReleasesRow", "Alpha", "Releases", false, "9.9", ""},
    {"ProgramFileOnProgramfilesRow", "Alpha", "Programfiles", false, "", "added.dll"},
};

class ProgramTreeInsert : public tarvo::test::IssueBrowseFixture,
                          public ::testing::WithParamInterface<std::tuple<data::StoreKind, InsertCase>> {
  protected:
    void SetUp() override
    {
        setUpFolder(std::get<0>(GetParam()));
        if (!issues)
            return;
        forms = std::make_unique<AddingForms>(registry, issues->session());
        core::Services::setMasterData(forms.get());
    }
    void TearDown() override
    {
        IssueBrowseFixture::TearDown();
        core::Services::setMasterData(nullptr);
    }

    void press(const char *button)
    {
        auto *b = browse->frame()->findChild<QPushButton *>(QLatin1String(button));
        ASSERT_TRUE(b && b->isEnabled()) << button;
        b->click();
        tarvo::test::drainEvents();
    }
    // The row under the current one whose text is the caption.
    QModelIndex child(const QString &caption)
    {
        QTreeView *view = browse->programTreeView();
        const QModelIndex current = view->currentIndex();
        listext::ui::RelationTree &tree = browse->programTree();
        if (tree.canFetchMore(current))
            tree.fetchMore(current);
        for (int r = 0; r < tree.rowCount(current); ++r)
            if (tree.index(r, 0, current).data().toString().trimmed() == caption)
                return tree.index(r, 0, current);
        return {};
    }

    std::unique_ptr<AddingForms> forms;
};

TEST_P(ProgramTreeInsert, TheAddedRowIsCurrentAndTheIssueListAddsToIt)
{
    const InsertCase &c = std::get<1>(GetParam());
    openBrowse();
    ASSERT_TRUE(browse);
    browse->selectCategory(5);
    QTreeView *view = browse->programTreeView();
    const qint64 parent = *c.program ? issues->programId(QLatin1String(c.program)) : 0;
    if (parent > 0)
        ASSERT_TRUE(browse->selectTreeRow(parent));
    else
        view->setCurrentIndex(browse->programTree().index(0, 0));
    tarvo::test::drainEvents();
    if (*c.caption) {
        const QModelIndex caption = child(QLatin1String(c.caption));
        ASSERT_TRUE(caption.isValid());
        view->setCurrentIndex(caption);
        tarvo::test::drainEvents();
    }

    press("?INSERT:4");
    const qint64 program =
        c.newProgram
            ? issues->column(QStringLiteral("SELECT MAX(\"ID\") FROM \"Programs\"")).front().toLongLong()
            : parent;
    EXPECT_EQ(view->currentIndex().data().toString().trimmed(),
              c.newProgram ? QStringLiteral("Added") : QLatin1String(*c.release ? c.release : c.file));
    EXPECT_EQ(browse->filter().prgId, program);
    EXPECT_EQ(browse->filter().release, QLatin1String(c.release));
    EXPECT_EQ(browse->filter().programFile, QLatin1String(c.file));

    // The issue list's Insert adds an issue to the new row, not "Please first select a program".
    browse->issueList().button(Request::Insert)->click();
    tarvo::test::drainEvents();
    QWidget *form = tarvo::test::shownWindow(QStringLiteral("UpdateBugs"));
    ASSERT_TRUE(form) << messages.texts().join(QLatin1Char('\n')).toStdString();
    form->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    tarvo::test::drainEvents();
    const QString newest = QStringLiteral(" FROM \"Bugs\" WHERE \"ID\"=(SELECT MAX(\"ID\") FROM \"Bugs\")");
    EXPECT_EQ(issues->column(QStringLiteral("SELECT \"PrgID\"") + newest).value(0).toLongLong(), program);
    if (*c.release) {
        EXPECT_EQ(issues->column(QStringLiteral("SELECT \"Version\"") + newest).value(0).toString(),
                  QLatin1String(c.release));
    }
    if (*c.file) {
        EXPECT_EQ(issues->column(QStringLiteral("SELECT \"Programfile\"") + newest).value(0).toString(),
                  QLatin1String(c.file));
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Stores, ProgramTreeInsert,
    ::testing::Combine(::testing::Values(data::StoreKind::Sqlite, data::StoreKind::Postgres),
                       ::testing::ValuesIn(insertCases)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param) == data::StoreKind::Sqlite ? "SQLite" : "PostgreSQL") +
               '_' + std::get<1>(info.param).name;
    });

} // namespace
