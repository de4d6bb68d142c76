#include "core/services/AccessStandIn.h"
#include "core/services/MasterDataStandIn.h"
#include "core/services/Services.h"
#include "core/ui/WindowOpening.h"
#include "issues/ui/BrowseBugsWindow.h"
#include "listext/ui/RelationTree.h"
#include "listext/ui/RelationTreeView.h"
#include "platform/data/Dictionary.h"
#include "platform/data/RecordHolds.h"
#include "platform/data/Session.h"
#include "platform/runtime/ContextRegistry.h"
#include "support/ShownWindows.h"
#include "support/TestFolder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeView>

#include <gtest/gtest.h>
#include <tuple>

using namespace tarvo;
using tarvo::issues::ui::BrowseBugs;
using tarvo::test::BrowseBugsWindow;

namespace {

// Finding a program's row opens only the rows on the way to it: a sub-program is found under its
// parent, and the programs passed on the way keep their releases and files unread.
TEST_P(BrowseBugsWindow, FindingAProgramOpensOnlyTheRowsOnTheWay)
{
    openBrowse();
    ASSERT_TRUE(browse);
    ASSERT_TRUE(browse->selectTreeRow(issues->programId(QStringLiteral("Alpha Pro"))));
    EXPECT_EQ(browse->filter().prgId, issues->programId(QStringLiteral("Alpha Pro")));
    ASSERT_TRUE(browse->selectTreeRow(issues->programId(QStringLiteral("Delta"))));
    EXPECT_EQ(browse->filter().prgId, issues->programId(QStringLiteral("Delta")));
    listext::ui::RelationTree &tree = browse->programTree();
    const QModelIndex top = tree.index(0, 0);
    QStringList passed, opened;
    for (int r = 0; r < tree.rowCount(top); ++r) {
        const QString name = tree.index(r, 0, top).data().toString().trimmed();
        if (name == QLatin1String("Alpha") || name == QLatin1String("Delta"))
            continue;
        passed << name;
        if (!tree.canFetchMore(tree.index(r, 0, top)))
            opened << name;
    }
    EXPECT_FALSE(passed.isEmpty());
    EXPECT_TRUE(opened.isEmpty()) << opened.join(QStringLiteral(", ")).toStdString();
}

// An issue dropped on a program, release or program-file row moves there, or its copy goes there;
// a header row takes no issue.
TEST_P(BrowseBugsWindow, DroppedIssuesMoveOrCopyToTheTreeRow)
{
    openBrowse();
    ASSERT_TRUE(browse);
    auto row = [&](const char *program, const char *release, const char *file) {
        EXPECT_TRUE(browse->selectTreeRow(issues->programId(QLatin1String(program)), QLatin1String(release),
                                          QLatin1String(file)));
        return browse->programTreeView()->currentIndex();
    };
    auto where = [&](qint64 id) {
        return issues
            ->column(QStringLiteral("SELECT \"PrgID\" || '/' || \"Version\" || '/' || \"Programfile\" FROM "
                                    "\"Bugs\" WHERE \"ID\"=%1")
                         .arg(id))
            .value(0)
            .toString();
    };
    ASSERT_EQ(where(1), QStringLiteral("1/1.0/"));
    auto moved = browse->dropIssue(1, row("Beta", "", ""), false);
    ASSERT_TRUE(moved.ok()) << moved.error().message.toStdString();
    EXPECT_EQ(*moved, 1);
    EXPECT_EQ(where(1), QStringLiteral("2/1.0/"));
    moved = browse->dropIssue(1, row("Gamma", "3.2", ""), false);
    EXPECT_EQ(where(1), QStringLiteral("3/3.2/"));
    // The issue moved into the list of the selected release.
    EXPECT_TRUE(shownIds().contains(QVariant(qint64(1))));

    const QVariantList before = expectedIds(QStringLiteral("1=1"));
    auto copied = browse->dropIssue(1, row("Alpha", "", "alpha.dll"), true);
    ASSERT_TRUE(copied.ok()) << copied.error().message.toStdString();
    EXPECT_GT(*copied, before.front().toLongLong());
    EXPECT_EQ(where(*copied), QStringLiteral("1/3.2/alpha.dll"));
    EXPECT_EQ(where(1), QStringLiteral("3/3.2/"));

    // The "Releases" header under Alpha.
    const QModelIndex alpha = row("Alpha", "", "");
    browse->programTreeView()->expand(alpha);
    auto &tree = browse->programTree();
    if (tree.canFetchMore(alpha))
        tree.fetchMore(alpha);
    QModelIndex header;
    for (int r = 0; r < tree.rowCount(alpha) && !header.isValid(); ++r)
        if (tree.isHeaderRow(tree.index(r, 0, alpha)))
            header = tree.index(r, 0, alpha);
    ASSERT_TRUE(header.isValid());
    auto refused = browse->dropIssue(1, header, false);
    ASSERT_TRUE(refused.ok());
    EXPECT_EQ(*refused, 0);
    EXPECT_EQ(where(1), QStringLiteral("3/3.2/"));
    EXPECT_EQ(expectedIds(QStringLiteral("1=1")).size(), before.size() + 1);

    // An issue open in another user's form stays where it is, and the user is told.
    auto other = issues->session().dictionary().createSession(2, nullptr);
    data::FileManager &otherBugs = *other->file(QStringLiteral("Bugs"));
    data::Record held = otherBugs.newRecord();
    held.setValue(QStringLiteral("ID"), 1);
    ASSERT_TRUE(otherBugs.fetch(QStringLiteral("BUG:KeyID"), held));
    ASSERT_TRUE(other->holds().hold(otherBugs, held));
    auto stays = browse->dropIssue(1, row("Beta", "", ""), false);
    ASSERT_TRUE(stays.ok());
    EXPECT_EQ(*stays, 0);
    EXPECT_EQ(where(1), QStringLiteral("3/3.2/"));
    EXPECT_FALSE(issues->ok()) << "the user is told";
}

// Move Up and Move Down swap the selected program with its neighbour, which the tree shows at
// once; dragging a program onto another makes it the last child there, never below itself.
TEST_P(BrowseBugsWindow, TreeRowsMoveAmongSiblingsAndUnderOtherPrograms)
{
    openBrowse();
    ASSERT_TRUE(browse);
    auto &tree = browse->programTree();
    auto stored = [&](const char *parent) {
        QStringList names;
        for (const QVariant &v : issues->column(
                 QStringLiteral(
                     "SELECT \"PrgName\" || ':' || \"Sort\" FROM \"Programs\" WHERE \"P\"=%1 ORDER BY "
                     "\"Sort\", \"ID\"")
                     .arg(*parent ? issues->programId(QLatin1String(parent)) : 0)))
            names << v.toString().trimmed();
        return names.join(QLatin1Char(' ')).toStdString();
    };
    auto shownTop = [&] {
        QStringList names;
        const QModelIndex top = tree.index(0, 0);
        for (int r = 0; r < tree.rowCount(top); ++r)
            names << tree.index(r, 0, top).data().toString().trimmed();
        return names.join(QLatin1Char(' ')).toStdString();
    };
    auto press = [&](const char *button) {
        auto *b = browse->frame()->findChild<QPushButton *>(QLatin1String(button));
        ASSERT_TRUE(b);
        b->click();
        tarvo::test::drainEvents();
    };
    auto row = [&](const char *program) {
        EXPECT_TRUE(browse->selectTreeRow(issues->programId(QLatin1String(program))));
        return QPersistentModelIndex(browse->programTreeView()->currentIndex());
    };
    auto current = [&] {
        return browse->programTreeView()->currentIndex().data().toString().trimmed().toStdString();
    };

    row("Beta");
    press("?TREEUP");
    EXPECT_EQ(stored(""), "Beta:1 Alpha:2 Gamma:3 Delta:5");
    EXPECT_EQ(shownTop(), "Beta Alpha Gamma Delta");
    EXPECT_EQ(current(), "Beta");
    press("?TREEUP"); // already first
    EXPECT_EQ(stored(""), "Beta:1 Alpha:2 Gamma:3 Delta:5");
    // Down to the end and once more; the gap before Delta does not stop it.
    for (int i = 0; i < 4; ++i)
        press("?TREEDOWN");
    EXPECT_EQ(stored(""), "Alpha:1 Gamma:2 Delta:3 Beta:5");
    EXPECT_EQ(shownTop(), "Alpha Gamma Delta Beta");
    EXPECT_EQ(current(), "Beta");

    // Gamma below Alpha Pro; its old siblings close up.
    ASSERT_TRUE(browse->dropTreeRow(row("Gamma"), row("Alpha Pro")).ok());
    EXPECT_EQ(stored(""), "Alpha:1 Delta:2 Beta:4");
    EXPECT_EQ(stored("Alpha Pro"), "Gamma:1");
    EXPECT_EQ(shownTop(), "Alpha Delta Beta");
    EXPECT_TRUE(browse->selectTreeRow(issues->programId(QStringLiteral("Gamma"))));

    // Onto itself or its own descendant: a beep, and nothing is written.
    const std::string before = stored("") + "/" + stored("Alpha") + "/" + stored("Alpha Pro");
    messages.clear();
    ASSERT_TRUE(browse->dropTreeRow(row("Alpha"), row("Gamma")).ok());
    ASSERT_TRUE(browse->dropTreeRow(row("Alpha"), row("Alpha")).ok());
    EXPECT_EQ(stored("") + "/" + stored("Alpha") + "/" + stored("Alpha Pro"), before);
    EXPECT_EQ(messages.beeps().size(), 2u);

    // Onto no row: a top-level program, last.
    ASSERT_TRUE(browse->dropTreeRow(row("Alpha Pro"), QModelIndex()).ok());
    EXPECT_EQ(stored(""), "Alpha:1 Delta:2 Beta:4 Alpha Pro:5");
    EXPECT_EQ(shownTop(), "Alpha Delta Beta Alpha Pro");
    EXPECT_EQ(stored("Alpha"), "");

    // A write the store refuses: the user is told, and the other program keeps its place too.
    auto exec = [&](const char *sql) {
        QSqlQuery q((*issues->session().connection())->database());
        ASSERT_TRUE(q.exec(QLatin1String(sql))) << q.lastError().text().toStdString();
    };
    if (GetParam() == data::StoreKind::Sqlite) {
        exec("CREATE TRIGGER refuse BEFORE UPDATE ON \"Programs\" WHEN NEW.\"PrgName\" = 'Beta' BEGIN SELECT "
             "RAISE(ABORT, 'refused'); END");
    } else {
        exec("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF rtrim(NEW.\"PrgName\") = 'Beta' THEN "
             "RAISE "
             "EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        exec("CREATE TRIGGER refuse BEFORE UPDATE ON \"Programs\" FOR EACH ROW EXECUTE FUNCTION refuse()");
    }
    messages.clear();
    row("Alpha Pro");
    press("?TREEUP");
    EXPECT_EQ(stored(""), "Alpha:1 Delta:2 Beta:4 Alpha Pro:5");
    EXPECT_EQ(shownTop(), "Alpha Delta Beta Alpha Pro");
    EXPECT_EQ(messages.texts().size(), 1);
}

// The access library refusing some keys of the browse, as a user's rights do.
class RefusingAccess final : public core::AccessStandIn {
  public:
    bool checkControl(const QString &rightsKey) override
    {
        return !refused.contains(rightsKey, Qt::CaseInsensitive);
    }
    QStringList refused;
};

// The trees' rows and moves have rights of their own, applied as the window opens like those of
// every control: a refused one switches its action off for that kind of row only.
TEST_P(BrowseBugsWindow, TreeRowsAndMovesFollowTheirOwnRights)
{
    const qint64 alpha = issues->programId(QStringLiteral("Alpha"));
    addWebLinks(
        {{alpha, 0, 1, "Home", "https://alpha.example/"}, {alpha, 0, 2, "Blog", "https://b.example/"}});
    RefusingAccess access;
    access.refused = {QStringLiteral("BrowseBugs:?InsertWL"), QStringLiteral("BrowseBugs:?MoveDownWL"),
                      QStringLiteral("BrowseBugs:?DeletePUT"), QStringLiteral("BrowseBugs:?Print"),
                      QStringLiteral("BrowseBugs:?Delete")};
    core::Services::setAccess(&access);
    core::ui::WindowOpening::install();
    openBrowse();
    core::ui::WindowOpening::uninstall();
    core::Services::setAccess(nullptr);
    ASSERT_TRUE(browse);
    const auto enabled = [this](const char *button) {
        auto *b = browse->frame()->findChild<QPushButton *>(QLatin1String(button));
        return b && b->isEnabled();
    };
    // A control named as the window declares it is asked under its key.
    EXPECT_FALSE(enabled("?PRINT"));

    QTreeView *tree = browse->programTreeView();
    ASSERT_TRUE(browse->selectTreeRow(alpha));
    tarvo::test::drainEvents();
    EXPECT_TRUE(enabled("?INSERT:4"));
    EXPECT_TRUE(enabled("?CHANGE:4"));
    EXPECT_FALSE(enabled("?DELETE:4")) << "a program row may not be deleted";
    tree->expand(tree->currentIndex());
    tarvo::test::drainEvents();
    const QModelIndex releases = browse->programTree().index(0, 0, tree->currentIndex());
    tree->expand(releases);
    tarvo::test::drainEvents();
    ASSERT_GT(browse->programTree().rowCount(releases), 0);
    tree->setCurrentIndex(browse->programTree().index(0, 0, releases));
    tarvo::test::drainEvents();
    EXPECT_TRUE(enabled("?DELETE:4")) << "a release row still may";

    showWebLinks();
    QAbstractItemModel &links = browse->webLinkTree();
    QTreeView *view = browse->webLinkView();
    view->setCurrentIndex(links.index(0, 0));
    tarvo::test::drainEvents();
    EXPECT_FALSE(enabled("?INSERT:5")) << "no link may be added on the caption row";
    const QModelIndex home = links.index(0, 0, links.index(0, 0));
    view->setCurrentIndex(home);
    tarvo::test::drainEvents();
    EXPECT_FALSE(enabled("?INSERT:5")) << "nor under a link";
    EXPECT_TRUE(enabled("?CHANGE:5"));
    EXPECT_TRUE(enabled("?DELETE:5"));
    EXPECT_FALSE(enabled("?WLTREEDOWN")) << "refused, though Blog lies below";
    view->setCurrentIndex(links.index(1, 0, links.index(0, 0)));
    tarvo::test::drainEvents();
    EXPECT_TRUE(enabled("?WLTREEUP"));
    view->setCurrentIndex(home);
    tarvo::test::drainEvents();
    // The popup follows the tree's rights, not those of the issue list's buttons of one name.
    listext::ui::RelationTreeView *linkUi = nullptr;
    for (auto *ui : browse->findChildren<listext::ui::RelationTreeView *>())
        if (ui->view() == view)
            linkUi = ui;
    ASSERT_TRUE(linkUi);
    linkUi->setPopupState();
    EXPECT_FALSE(linkUi->popupItem(QStringLiteral("Insert"))->isEnabled());
    EXPECT_TRUE(linkUi->popupItem(QStringLiteral("Delete"))->isEnabled());
    EXPECT_FALSE(enabled("Delete")) << "the issue list's Delete is refused";
    ASSERT_TRUE(browse->moveWebLink(+1).ok());
    EXPECT_EQ(
        issues->column(QStringLiteral("SELECT \"Sort\" FROM \"WebLinks\" WHERE \"PrgID\"=%1 ORDER BY \"ID\"")
                           .arg(alpha)),
        (QVariantList{1, 2}))
        << "a refused move moves nothing";
}

// The program tree shows only the top-level programs of the user's program limit, each with its
// sub-programs; without a limit it shows them all.
TEST_P(BrowseBugsWindow, ProgramTreeKeepsToTheProgramLimit)
{
    const auto topRows = [this]() {
        QStringList names;
        QAbstractItemModel &tree = browse->programTree();
        const QModelIndex top = tree.index(0, 0);
        for (int r = 0; r < tree.rowCount(top); ++r)
            names << tree.index(r, 0, top).data().toString().trimmed();
        return names;
    };
    openBrowse();
    ASSERT_TRUE(browse);
    const QStringList all = topRows();
    EXPECT_TRUE(all.contains(QStringLiteral("Beta")));
    closeBrowse();
    user.secP = QStringLiteral("|%1|").arg(issues->programId(QStringLiteral("Alpha")));
    openBrowse();
    ASSERT_TRUE(browse);
    EXPECT_EQ(topRows(), QStringList{QStringLiteral("Alpha")});
    // The sub-program is not in the limit and still shows under its program.
    EXPECT_TRUE(browse->selectTreeRow(issues->programId(QStringLiteral("Alpha Pro"))));
    EXPECT_FALSE(browse->selectTreeRow(issues->programId(QStringLiteral("Beta"))));
}

// A master-data side that records which form the tree called, on what record.
class RecordingForms final : public core::MasterDataStandIn {
  public:
    explicit RecordingForms(ContextRegistry &registry) : m_registry(registry) {}
    void updatePrograms(int contextNumber, core::SubRecordCall call, RecordFormDone done) override
    {
        take(contextNumber, "Programs", call, done);
    }
    void updateProgramRelease(int contextNumber, core::SubRecordCall call, RecordFormDone done) override
    {
        take(contextNumber, "Releases", call, done);
    }
    void updateProgramFiles(int contextNumber, core::SubRecordCall call, RecordFormDone done) override
    {
        take(contextNumber, "Programfiles", call, done);
    }
    // (form, request, the record's program or, for a program, its ID and parent)
    std::vector<std::tuple<QString, Request, qint64>> calls;
    data::Session *session = nullptr;

  private:
    void take(int contextNumber, const char *label, const core::SubRecordCall &call,
              const RecordFormDone &done)
    {
        Context *context = m_registry.context(contextNumber);
        const QString form = QLatin1String(label);
        // A new record names its program in the call; any other the row it opens.
        qint64 key = call.programId;
        if (context->threadRequest() != Request::Insert) {
            data::FileManager &file = *session->file(form);
            data::Record row = file.newRecord();
            EXPECT_TRUE(file.fetchRow(call.row, row).ok());
            key = row.integer(form == QLatin1String("Programs")   ? QStringLiteral("PRG:ID")
                              : form == QLatin1String("Releases") ? QStringLiteral("REL:PRGID")
                                                                  : QStringLiteral("PFIL:PRGID"));
        }
        calls.emplace_back(form, context->threadRequest(), key);
        // A note made on the program form stays though the form is cancelled.
        if (form == QLatin1String("Programs") && context->threadRequest() == Request::Change) {
            data::FileManager &notes = *session->file(QStringLiteral("Notes"));
            data::Record note = notes.newRecord();
            note.setValue(QStringLiteral("NOTE:PrgID"), key);
            note.setValue(QStringLiteral("NOTE:Note"), QStringLiteral("made on the form"));
            EXPECT_TRUE(notes.insert(note).ok());
        }
        done(2, 0);
    }
    ContextRegistry &m_registry;
};

TEST_P(BrowseBugsWindow, TreeButtonsOpenTheFormOfTheRowWithItsRecord)
{
    RecordingForms forms(registry);
    forms.session = &issues->session();
    core::Services::setMasterData(&forms);
    openBrowse();
    ASSERT_TRUE(browse);
    QTreeView *view = browse->programTreeView();
    auto press = [&](const char *button) {
        auto *b = browse->frame()->findChild<QPushButton *>(QLatin1String(button));
        ASSERT_TRUE(b);
        b->click();
        tarvo::test::drainEvents();
    };
    const qint64 alpha = issues->programId(QStringLiteral("Alpha"));
    ASSERT_TRUE(browse->selectTreeRow(alpha));
    const Request before = browse->context().threadRequest();
    const int notesBefore = browse->notesList().model().rowCount();
    press("?CHANGE:4");
    EXPECT_EQ(browse->notesList().model().rowCount(), notesBefore + 1);
    // A program row's Insert adds a sub-program of it.
    press("?INSERT:4");
    view->expand(view->currentIndex());
    tarvo::test::drainEvents();
    // The first child rows of a program: its releases, then its program files.
    const QModelIndex releases = browse->programTree().index(0, 0, view->currentIndex());
    ASSERT_EQ(releases.data().toString().trimmed(), QStringLiteral("Releases"));
    view->setCurrentIndex(releases);
    tarvo::test::drainEvents();
    press("?INSERT:4");
    view->expand(releases);
    tarvo::test::drainEvents();
    view->setCurrentIndex(browse->programTree().index(0, 0, releases));
    tarvo::test::drainEvents();
    press("?DELETE:4");
    // The "Programs" row adds a top-level program.
    view->setCurrentIndex(browse->programTree().index(0, 0));
    tarvo::test::drainEvents();
    press("?INSERT:4");
    core::Services::setMasterData(nullptr);
    using Call = std::tuple<QString, Request, qint64>;
    EXPECT_EQ(forms.calls, (std::vector<Call>{{QStringLiteral("Programs"), Request::Change, alpha},
                                              {QStringLiteral("Programs"), Request::Insert, alpha},
                                              {QStringLiteral("Releases"), Request::Insert, alpha},
                                              {QStringLiteral("Releases"), Request::Delete, alpha},
                                              {QStringLiteral("Programs"), Request::Insert, 0}}));
    EXPECT_EQ(browse->context().threadRequest(), before);
}

// The release form, adding the release it is given as a user completes it.
class AddingReleases final : public core::MasterDataStandIn {
  public:
    explicit AddingReleases(ContextRegistry &registry, data::Session &session)
        : m_registry(registry), m_session(session)
    {
    }
    void updateProgramRelease(int contextNumber, core::SubRecordCall call, RecordFormDone done) override
    {
        data::FileManager &releases = *m_session.file(QStringLiteral("Releases"));
        data::Record added = releases.newRecord();
        added.setValue(QStringLiteral("REL:PRGID"), call.programId);
        added.setValue(QStringLiteral("REL:Release"), call.name);
        EXPECT_TRUE(releases.insert(added).ok());
        m_registry.context(contextNumber)->setThreadResponse(Response::Completed);
        done(Response::Completed, added.rowId());
    }

  private:
    ContextRegistry &m_registry;
    data::Session &m_session;
};

// An issue whose version the form changes leaves the shown release: the row that took its place
// is the next one a step forward goes to. A release the form added shows in the tree at once,
// with the selection kept.
TEST_P(BrowseBugsWindow, TheIssueFormsChangesReachTheTreeAndTheNextStep)
{
    const qint64 alpha = issues->programId(QStringLiteral("Alpha"));
    RefusingAccess access;
    AddingReleases releaseForm(registry, issues->session());
    core::Services::setAccess(&access);
    core::Services::setMasterData(&releaseForm);
    openBrowse();
    ASSERT_TRUE(browse);
    browse->selectCategory(5);
    browse->setShowFixed(true);
    ASSERT_TRUE(browse->selectTreeRow(alpha, QStringLiteral("1.1")));
    tarvo::test::drainEvents();
    const QVariantList before = shownIds();
    ASSERT_GE(before.size(), 4);
    browse->issueList().goToRow(1);
    browse->issueList().button(Request::Change)->click();
    tarvo::test::drainEvents();
    QWidget *form = tarvo::test::shownWindow(QStringLiteral("UpdateBugs"));
    ASSERT_TRUE(form) << "the issue form did not open";
    auto *version = form->findChild<QComboBox *>(QStringLiteral("BUG:Version"));
    ASSERT_TRUE(version && version->lineEdit());
    version->lineEdit()->setText(QStringLiteral("7.7"));
    Q_EMIT version->lineEdit()->editingFinished();
    tarvo::test::drainEvents();
    form->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    tarvo::test::drainEvents();
    core::Services::setMasterData(nullptr);
    core::Services::setAccess(nullptr);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();

    QVariantList after = before;
    after.removeAt(1);
    EXPECT_EQ(shownIds(), after);
    listext::ui::BrowseList &list = browse->issueList();
    EXPECT_EQ(list.currentKey(), before.at(2).toLongLong()) << "the row after it took its place";
    browse->takeAccepted(QStringLiteral("TOOLBAR:DOWN"));
    EXPECT_EQ(list.currentKey(), before.at(2).toLongLong()) << "the next step goes to that row";
    browse->takeAccepted(QStringLiteral("TOOLBAR:DOWN"));
    EXPECT_EQ(list.currentKey(), before.at(3).toLongLong()) << "and only that one";

    const QModelIndex current = browse->programTreeView()->currentIndex();
    EXPECT_EQ(current.data().toString().trimmed(), QStringLiteral("1.1")) << "the selection stays";
    const QModelIndex releases = current.parent();
    QStringList shown;
    for (int r = 0; r < browse->programTree().rowCount(releases); ++r)
        shown << browse->programTree().index(r, 0, releases).data().toString().trimmed();
    EXPECT_TRUE(shown.contains(QStringLiteral("7.7"))) << shown.join(QLatin1Char(',')).toStdString();
}

} // namespace
