#include "issues/BugTagQueue.h"
#include "issues/ui/BrowseBugsWindow.h"
#include "listext/ui/MassUpdateWindow.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "support/Exported.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace tarvo;
using tarvo::issues::ui::BrowseBugs;
using tarvo::listext::test::IssueFolder;
using tarvo::test::BrowseBugsWindow;

namespace {

// Tagging marks the row, counts the tags, tags exactly the issues the list shows and untags all.
TEST_P(BrowseBugsWindow, TagsTheCurrentRowAndEveryShownIssue)
{
    issues::BugTagQueue::global().clear();
    openBrowse();
    ASSERT_TRUE(browse);
    browse->selectCategory(5);
    ASSERT_TRUE(browse->selectTreeRow(issues->programId(QStringLiteral("Gamma"))));
    auto &list = browse->issueList();
    ASSERT_GT(list.model().rowCount(), 2);
    list.goToRow(1);
    const qint64 id = tarvo::test::heldValue(list.model(), 1, QStringLiteral("BUG:ID")).toLongLong();
    registry.post(browse->context().number(), Events::Accepted, QStringLiteral("?DASTAG"));
    tarvo::test::drainEvents();
    EXPECT_EQ(tarvo::test::heldValue(list.model(), 1, QStringLiteral("TagField")),
              QVariant(QStringLiteral("*")));
    EXPECT_EQ(tarvo::test::heldValue(list.model(), 0, QStringLiteral("TagField")), QVariant(QString()));
    EXPECT_EQ(issues::BugTagQueue::global().ids(), std::vector<qint64>{id});
    EXPECT_FALSE(browse->frame()->findChild<QLabel *>(QStringLiteral("?STR"))->text().isEmpty());

    browse->tagAll();
    ASSERT_TRUE(tarvo::test::listsIdle());
    std::vector<qint64> shown;
    for (const QVariant &v : shownIds())
        shown.push_back(v.toLongLong());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(issues::BugTagQueue::global().ids(), shown);
    browse->untagAll();
    EXPECT_TRUE(issues::BugTagQueue::global().isEmpty());
    EXPECT_TRUE(browse->frame()->findChild<QLabel *>(QStringLiteral("?STR"))->text().isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

// The text search tags what it finds and shows only that; a search that finds nothing (a blank
// one included) untags all, shows the whole list and says so.
TEST_P(BrowseBugsWindow, TextSearchTagsAndShowsOnlyWhatItFinds)
{
    openBrowse();
    ASSERT_TRUE(browse);
    browse->selectCategory(5);
    ASSERT_TRUE(browse->selectTreeRow(issues->programId(QStringLiteral("Delta"))));
    const QVariantList delta = shownIds();
    ASSERT_EQ(delta.size(), IssueFolder::DeltaIssues);
    const QVariantList smith = expectedIds(QStringLiteral("\"Description\" LIKE '%Smith%'"));
    ASSERT_EQ(smith.size(), 1);
    auto *onlyTagged = browse->frame()->findChild<QCheckBox *>(QStringLiteral("?SFLFILTER"));

    struct Search {
        const char *text;
        bool ignoreCase;
        bool found;
    };
    const Search searches[] = {{"smith", true, true},   {"smith", false, false},
                               {"Smith;", false, true}, {"", true, false},
                               {"  ", false, false},    {"\u00f6\u00dfe", false, true}};
    for (const Search &search : searches) {
        SCOPED_TRACE(search.text);
        messages.clear();
        issues::BugTagQueue::global().add(1); // an earlier tag, which every search drops
        browse->searchText(QString::fromUtf8(search.text), search.ignoreCase);
        ASSERT_TRUE(tarvo::test::listsIdle());
        tarvo::test::drainEvents();
        EXPECT_EQ(onlyTagged->isChecked(), search.found);
        EXPECT_EQ(messages.texts().size(), search.found ? 0 : 1);
        if (search.found) {
            EXPECT_EQ(shownIds().size(), 1);
            EXPECT_EQ(issues::BugTagQueue::global().size(), 1);
        } else {
            EXPECT_EQ(shownIds(), delta);
            EXPECT_TRUE(issues::BugTagQueue::global().isEmpty());
        }
    }
    EXPECT_EQ(browse->filter().prgId, issues->programId(QStringLiteral("Delta")));
    browse->searchText(QStringLiteral("smith"), true);
    ASSERT_TRUE(tarvo::test::listsIdle());
    EXPECT_EQ(shownIds(), smith);
    // Untagging the last shown issue shows the whole list again.
    browse->issueList().goToRow(0);
    browse->tagCurrent();
    EXPECT_FALSE(onlyTagged->isChecked());
    EXPECT_EQ(shownIds(), delta);
}

// A text too short for the index is searched on a worker: the window answers while it reads,
// the progress window says why it takes longer, and its Cancel stops the search between parts.
TEST_P(BrowseBugsWindow, AShortTextIsSearchedOnAWorkerThatCancelStops)
{
    openBrowse();
    ASSERT_TRUE(browse);
    browse->selectCategory(5);
    ASSERT_TRUE(browse->selectTreeRow(issues->programId(QStringLiteral("Delta"))));
    const QVariantList delta = shownIds();
    const QVariantList smith = expectedIds(QStringLiteral("\"Description\" LIKE '%Smith%'"));
    ASSERT_EQ(smith.size(), 1);

    // Read to the end, it finds what a longer text finds, and more.
    browse->searchText(QStringLiteral("mi"), true);
    ASSERT_TRUE(tarvo::test::listsIdle());
    const std::vector<qint64> found = issues::BugTagQueue::global().ids();
    EXPECT_TRUE(std::find(found.begin(), found.end(), smith.front().toLongLong()) != found.end());
    for (qint64 id : found)
        EXPECT_TRUE(delta.contains(QVariant(id))) << id;

    // The worker waits after its first part until the window has shown the progress and been
    // cancelled; it reads no further part.
    struct Seen {
        std::atomic<int> parts{0};
        std::atomic<bool> answered{false};
        QString shown;
    };
    const auto seen = std::make_shared<Seen>();
    listext::ListLoader::setSearchWatcher([seen](qint64, qint64) {
        if (seen->parts++ > 0)
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!seen->answered && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    // The user, on the window's thread once the worker waits after its first part.
    QTimer user;
    user.setInterval(1);
    QObject::connect(&user, &QTimer::timeout, [&user, seen] {
        if (seen->parts == 0)
            return;
        user.stop();
        for (QWidget *w : QApplication::allWidgets())
            if (auto *progress = qobject_cast<QProgressDialog *>(w);
                progress && progress->objectName() == QStringLiteral("SFLWINDOW")) {
                seen->shown = progress->labelText();
                if (auto *cancel = progress->findChild<QPushButton *>())
                    cancel->click();
            }
        seen->answered = true;
    });
    user.start();
    browse->searchText(QStringLiteral("mi"), true);
    ASSERT_TRUE(tarvo::test::listsIdle());
    listext::ListLoader::setSearchWatcher({});
    EXPECT_TRUE(seen->answered);
    EXPECT_EQ(seen->parts, 1);
    EXPECT_TRUE(seen->shown.contains(QStringLiteral("every record is read"))) << seen->shown.toStdString();
    EXPECT_LE(size_t(issues::BugTagQueue::global().size()), found.size());
}

// The mass update writes the dialog's values into the tagged issues only, with one history entry
// per changed field, and the list shows the new values.
TEST_P(BrowseBugsWindow, MassUpdateChangesTheTaggedIssuesWithTheirHistory)
{
    issues::BugTagQueue::global().clear();
    data::FileManager &priorities = issues->file(QStringLiteral("Priority"));
    int sort = 0;
    for (const char *name : {"Low", "Medium", "High"}) {
        data::Record priority = priorities.newRecord();
        priority.setValue(QStringLiteral("PRIORITY"), QLatin1String(name));
        priority.setValue(QStringLiteral("PRIORITYSORT"), ++sort);
        ASSERT_TRUE(priorities.insert(priority).ok());
    }
    openBrowse();
    ASSERT_TRUE(browse);
    browse->selectCategory(5);
    ASSERT_TRUE(browse->selectTreeRow(issues->programId(QStringLiteral("Gamma"))));
    const QVariantList gamma = shownIds();
    ASSERT_GT(gamma.size(), 3);
    // The second issue already has the new description: only its time changes.
    issues->column(QStringLiteral("UPDATE \"Bugs\" SET \"Description\"='Checked' WHERE \"ID\"=%1")
                       .arg(gamma.at(1).toLongLong()));
    for (int row : {0, 1, 2}) {
        browse->issueList().goToRow(row);
        browse->tagCurrent();
    }
    int offered = -1;
    listext::ui::MassUpdateWindow::setAsker([&](QWidget *, query::MassUpdate &update, int tagged) {
        offered = tagged;
        QStringList priorityChoices;
        for (const query::FieldEditor &editor : update.editors())
            if (editor.field->name.compare(QStringLiteral("BUG:Priority"), Qt::CaseInsensitive) == 0)
                priorityChoices = editor.choices;
        EXPECT_EQ(priorityChoices,
                  (QStringList{QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")}));
        EXPECT_FALSE(update.setValue(QStringLiteral("BUG:ID"), QStringLiteral("1")).ok());
        EXPECT_TRUE(update.setValue(QStringLiteral("BUG:Description"), QStringLiteral("Checked")).ok());
        EXPECT_TRUE(update.setValue(QStringLiteral("BUG:EstTime"), QStringLiteral("2h")).ok());
        return true;
    });
    registry.post(browse->context().number(), Events::Accepted, QStringLiteral("?AKTUALISIEREN"));
    tarvo::test::drainEvents();
    listext::ui::MassUpdateWindow::setAsker({});
    EXPECT_EQ(offered, 3);
    const QString tagged = QStringLiteral("%1,%2,%3")
                               .arg(gamma.at(0).toLongLong())
                               .arg(gamma.at(1).toLongLong())
                               .arg(gamma.at(2).toLongLong());
    EXPECT_EQ(expectedIds(QStringLiteral("\"Description\"='Checked' AND \"EstTime\"='2h'")),
              expectedIds(QStringLiteral("\"ID\" IN (%1)").arg(tagged)));
    EXPECT_EQ(
        issues->column(QStringLiteral("SELECT COUNT(*) FROM \"History\" WHERE \"ID\" IN (%1)").arg(tagged))
            .value(0)
            .toInt(),
        5);
    EXPECT_EQ(
        tarvo::test::heldValue(browse->issueList().model(), 0, QStringLiteral("BUG:Description")).toString(),
        QStringLiteral("Checked"));
    // The user is told what the run did.
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("Mass update finished.|3 of 3 tagged issues changed.")});
}

// The export writes the tagged issues that still exist, quoted as CSV needs, through the file the
// user chose.
TEST_P(BrowseBugsWindow, ExportWritesTheTaggedIssuesThatExist)
{
    openBrowse();
    ASSERT_TRUE(browse);
    const QVariantList quoted = expectedIds(QStringLiteral("\"Description\" LIKE '12%disk'"));
    ASSERT_EQ(quoted.size(), 1);
    issues::BugTagQueue &tags = issues::BugTagQueue::global();
    tags.clear();
    tags.add(quoted.front().toLongLong());
    tags.add(7);
    tags.add(999999);
    issues->column(QStringLiteral("UPDATE \"Bugs\" SET \"PrgName\"='' WHERE \"ID\"=7"));
    const QString path = dir.file(QStringLiteral("out.csv"));
    BrowseBugs::setExportPathAsker([&](QWidget *) { return path; });
    registry.post(browse->context().number(), Events::Accepted, QStringLiteral("?EXPORTS"));
    // Written on a worker, which answers once the file is in place.
    ASSERT_TRUE(tarvo::test::eventually([&] { return !messages.texts().isEmpty(); }));
    BrowseBugs::setExportPathAsker({});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("Description")));
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("Issue number 7")));
    EXPECT_TRUE(lines.at(2).contains(QStringLiteral("\"12\"\" disk\""))) << lines.at(2).toStdString();
    // The program's name, which the issue does not keep, is written from the program.
    const int name = lines.at(0).split(u',').indexOf(QStringLiteral("BUG:PrgName"));
    ASSERT_GE(name, 0) << lines.at(0).toStdString();
    EXPECT_EQ(lines.at(1).split(u',').value(name), QStringLiteral("Gamma")) << lines.at(1).toStdString();
    EXPECT_EQ(tarvo::test::exported([&](auto done) {
                  browse->exportTagged(dir.file(QStringLiteral("missing/out.csv")), std::move(done));
              }).written.ok(),
              false);
    // The user is told what the export did.
    EXPECT_EQ(
        messages.texts(),
        QStringList{QStringLiteral("2 tagged records written to %1").arg(QDir::toNativeSeparators(path))});
}

// The mass update names the tagged issues it left out because they no longer exist.
TEST_P(BrowseBugsWindow, MassUpdateNamesTheTaggedIssuesThatAreGone)
{
    openBrowse();
    ASSERT_TRUE(browse);
    issues::BugTagQueue &tags = issues::BugTagQueue::global();
    tags.clear();
    for (qint64 id : {7, 999998, 8, 999999})
        tags.add(id);
    listext::ui::MassUpdateWindow::setAsker([&](QWidget *, query::MassUpdate &update, int) {
        EXPECT_TRUE(update.setValue(QStringLiteral("BUG:Description"), QStringLiteral("Checked")).ok());
        return true;
    });
    registry.post(browse->context().number(), Events::Accepted, QStringLiteral("?AKTUALISIEREN"));
    tarvo::test::drainEvents();
    listext::ui::MassUpdateWindow::setAsker({});
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("Mass update finished.|2 of 4 tagged issues changed.|"
                                         "These records no longer exist: 999998, 999999")});
}

} // namespace
