/*
 * Locks a SQLite issue folder's data file from a second connection, then runs a scripted mass
 * update, once in English and once in German. Each run must show exactly one message and change no
 * row. The asker, the tag queue and the translation table are global, so the fixture resets the
 * asker and translations after each test.
 */
#include "issues/BugTagQueue.h"
#include "issues/ui/IssueBrowseFixture.h"
#include "listext/ui/MassUpdateWindow.h"
#include "platform/data/Connection.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/SqliteStore.h"
#include "platform/runtime/Translator.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tarvo;

namespace {

class MassUpdateFailure : public tarvo::test::IssueBrowseFixture {
  protected:
    void SetUp() override { setUpFolder(data::StoreKind::Sqlite); }
    void TearDown() override
    {
        IssueBrowseFixture::TearDown();
        // Clearing the global asker keeps this test's scripted answer out of later tests.
        listext::ui::MassUpdateWindow::setAsker({});
        Translator::instance().clear();
    }
};

// A mass update that finds the data file locked by another program tells the user so in their
// words, in their language, with the engine's text only as a detail; and nothing is changed.
TEST_F(MassUpdateFailure, ALockedDataFileIsToldInTheUsersWords)
{
    ASSERT_TRUE(issues) << "no issue folder";
    // The window's connection gives up waiting for the lock soon, not after its quarter minute.
    auto conn = issues->file(QStringLiteral("Bugs")).connection();
    ASSERT_TRUE(conn.ok());
    sqlite3 *own = data::SqliteStore::handle((*conn)->database());
    ASSERT_NE(own, nullptr);
    // With a 200 ms busy timeout, the locked write fails quickly instead of waiting.
    sqlite3_busy_timeout(own, 200);
    // Another program holds the file for writing.
    sqlite3 *other = nullptr;
    // A separate connection to the same file, so its lock looks to the window like another
    // program's.
    ASSERT_EQ(sqlite3_open(issues->session().store().location().toUtf8().constData(), &other), SQLITE_OK);
    const struct {
        bool german;
        QString cause;
    } cases[] = {
        {false,
         QStringLiteral("Another user or program is using the data just now. Please try again in a moment.")},
        {true,
         QStringLiteral("Ein anderer Benutzer oder ein anderes Programm verwendet die Daten gerade. Bitte "
                        "versuchen Sie es gleich noch einmal.")},
    };
    openBrowse();
    ASSERT_TRUE(browse);
    issues::BugTagQueue::global().clear();
    for (qint64 id : {7, 8})
        issues::BugTagQueue::global().add(id);
    // Stands in for the user completing the dialog: it sets Description to "Checked" for the
    // tagged issues 7 and 8 and confirms by returning true.
    listext::ui::MassUpdateWindow::setAsker([&](QWidget *, query::MassUpdate &update, int) {
        EXPECT_TRUE(update.setValue(QStringLiteral("BUG:Description"), QStringLiteral("Checked")).ok());
        return true;
    });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.german ? "German" : "English");
        Translator::instance().clear();
        if (c.german)
            Translator::instance().addTable();
        messages.clear();
        // BEGIN IMMEDIATE takes the write lock before the update is posted; the ROLLBACK after
        // draining frees it for the count query and the next case.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        registry.post(browse->context().number(), Events::Accepted, QStringLiteral("?AKTUALISIEREN"));
        tarvo::test::drainEvents();
        ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        const QStringList shown = messages.texts();
        ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
        // The message's lines are joined by '|'; the cause may be any line, but the engine's text
        // must be the last.
        const QStringList lines = shown.front().split(u'|');
        EXPECT_TRUE(lines.contains(c.cause)) << shown.front().toStdString();
        EXPECT_EQ(lines.constLast(), QStringLiteral("Details: database is locked"))
            << "the engine's text comes last, as a detail";
        // A count of zero proves the failed update wrote nothing.
        EXPECT_EQ(
            issues->column(QStringLiteral("SELECT COUNT(*) FROM \"Bugs\" WHERE \"Description\"='Checked'"))
                .value(0)
                .toInt(),
            0);
    }
    sqlite3_close(other);
}

} // namespace
