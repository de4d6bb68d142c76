/*
 * Checks that a cascading delete of a program, killed by SIGKILL while it runs in a child process,
 * leaves the store either fully as before or fully as after. The main test fills one folder,
 * counts its rows, then for each delay copies the database into a fresh folder and starts this
 * same test binary filtered to the peer test. The two processes share only the two environment
 * variables and a marker file: the peer writes the marker just before it deletes, and the parent
 * waits for it, sleeps the delay, kills the peer and counts the rows again. The held run puts the
 * marker inside an open transaction after the whole cascade, so the kill lands before the commit.
 */
#include "core/dictionary/TarvoDictionary.h"
#include "platform/data/Connection.h"
#include "platform/data/Dictionary.h"
#include "platform/data/FileManager.h"
#include "platform/data/RelationManager.h"
#include "platform/data/Session.h"
#include "platform/data/Transaction.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QThread>

#include <array>
#include <gtest/gtest.h>

namespace tarvo::test {

namespace {

// Every tenth issue (i % 10 == 0) belongs to the kept program, so 150 of the 1500 survive the
// delete.
constexpr int kIssues = 1500;
// These variables carry the folder to the peer and switch it into held mode; with no folder set
// the peer test skips itself.
const char *kPeerFolder = "TARVO_KILL_PEER_FOLDER";
const char *kPeerHold = "TARVO_KILL_PEER_HOLD";
const QString kReady = QStringLiteral("ready");

// The peer creates this file and the parent polls for it, so the parent knows when the delete is
// about to start or has finished its cascade.
QString marker(const QString &folder)
{
    return QDir(folder).filePath(kReady);
}

// One program with many issues, each with history, notes and a responsible person, and a second
// program whose data nothing touches.
void fillFolder(const QString &folder)
{
    // All rows go in under one transaction, so the source folder holds the complete data set or
    // none of it.
    auto dict = data::Dictionary::open(core::tarvoDictionary(), folder);
    ASSERT_TRUE(dict.ok());
    auto session = (*dict)->createSession(1, nullptr);
    auto conn = session->connection();
    ASSERT_TRUE(conn.ok());
    data::Transaction tx(**conn);
    // Inserts one record into the named file and returns the ID that the insert assigned, so later
    // rows can point at it.
    auto add = [&](const QString &label, const std::vector<std::pair<QString, QVariant>> &values) {
        data::FileManager &file = *session->file(label);
        data::Record r = file.newRecord();
        for (const auto &[name, value] : values)
            r.setValue(name, value);
        EXPECT_TRUE(file.insert(r).ok()) << label.toStdString();
        return r.integer(QStringLiteral("ID"));
    };
    const qint64 doomed = add(QStringLiteral("Programs"), {{"PrgName", "Doomed"}});
    const qint64 kept = add(QStringLiteral("Programs"), {{"PrgName", "Kept"}});
    for (int i = 0; i < kIssues; ++i) {
        // With kIssues 1500, i = 0, 10, ..., 1490 give 150 kept issues and the other 1350 hang
        // under the doomed program, each with two history rows, one note and one responsible.
        const qint64 prg = i % 10 == 0 ? kept : doomed;
        const qint64 bug = add(QStringLiteral("Bugs"), {{"PrgID", prg}, {"Description", i}});
        add(QStringLiteral("History"), {{"ID", bug}, {"FIELD", "BUG:Status"}, {"DATE", 1}});
        add(QStringLiteral("History"), {{"ID", bug}, {"FIELD", "BUG:Priority"}, {"DATE", 2}});
        add(QStringLiteral("Notes"), {{"ID", bug}, {"PrgID", prg}, {"Note", "note"}});
        add(QStringLiteral("BugsResponsible"), {{"ID", bug}, {"RESPONSIBLE", "ABC"}});
    }
    ASSERT_TRUE(tx.commit().ok());
}

// The order of the counts follows the five queries in countRows: Programs, Bugs, History, Notes,
// BugsResponsible; the defaulted == compares all five.
struct Counts {
    std::array<qint64, 5> rows{};
    bool operator==(const Counts &) const = default;
};

// Opens its own dictionary and session on the folder, so it reads what survived on disk and
// nothing a dead process held in memory.
Counts countRows(const QString &folder)
{
    auto dict = data::Dictionary::open(core::tarvoDictionary(), folder);
    EXPECT_TRUE(dict.ok());
    auto session = (*dict)->createSession(1, nullptr);
    EXPECT_TRUE(session->file(QStringLiteral("Programs"))->open().ok());
    auto conn = session->connection();
    Counts c;
    const char *sql[] = {
        "SELECT COUNT(*) FROM \"Programs\"",        "SELECT COUNT(*) FROM \"Bugs\"",
        "SELECT COUNT(*) FROM \"History\"",         "SELECT COUNT(*) FROM \"Notes\"",
        "SELECT COUNT(*) FROM \"BugsResponsible\"",
    };
    for (size_t i = 0; i < c.rows.size(); ++i) {
        QSqlQuery q((*conn)->database());
        EXPECT_TRUE(q.exec(QString::fromLatin1(sql[i])));
        // A query that yields no row counts as -1, which matches neither the before nor the after
        // counts and so fails the check.
        c.rows[i] = q.next() ? q.value(0).toLongLong() : -1;
    }
    return c;
}

} // namespace

// Runs only as the process that the test below kills.
TEST(CascadeDeleteKillPeer, Run)
{
    const QString folder = qEnvironmentVariable(kPeerFolder);
    // In a normal test run the variable is unset and this test does nothing.
    if (folder.isEmpty())
        GTEST_SKIP() << "only run as the peer process of CascadeDeleteKillTest";
    const bool hold = qEnvironmentVariableIsSet(kPeerHold);
    auto dict = data::Dictionary::open(core::tarvoDictionary(), folder);
    ASSERT_TRUE(dict.ok());
    auto session = (*dict)->createSession(1, nullptr);
    data::FileManager &programs = *session->file(QStringLiteral("Programs"));
    data::Record program = programs.newRecord();
    program.setValue(QStringLiteral("PrgName"), QStringLiteral("Doomed"));
    // The record carries only the name, and the fetch by KeyPrgName fills in the rest of the
    // doomed program, ID included, for the remove below.
    ASSERT_TRUE(programs.fetch(QStringLiteral("KeyPrgName"), program).ok());
    ASSERT_TRUE(session->relations(QStringLiteral("Programs"))->open().ok());
    auto conn = session->connection();
    ASSERT_TRUE(conn.ok());
    // The outer transaction keeps the finished cascade uncommitted; the 60 second sleep leaves
    // time for the kill, and FAIL only runs if the parent never kills.
    if (hold) {
        // The whole cascade done, the commit not yet: the kill comes now.
        data::Transaction outer(**conn);
        ASSERT_TRUE(session->relations(QStringLiteral("Programs"))->remove(program).ok());
        (void)QFile(marker(folder)).open(QIODevice::WriteOnly);
        QThread::sleep(60);
        FAIL() << "not killed";
    }
    (void)QFile(marker(folder)).open(QIODevice::WriteOnly);
    EXPECT_TRUE(session->relations(QStringLiteral("Programs"))->remove(program).ok());
}

TEST(CascadeDeleteKillTest, KilledDeleteLeavesEverythingOrNothing)
{
    TempDir source;
    fillFolder(source.path());
    const Counts before = countRows(source.path());
    const qint64 keptIssues = kIssues / 10;
    // With kIssues 1500, keptIssues is 150: one program, 150 issues, 300 history rows, 150 notes
    // and 150 responsibles remain.
    const Counts after{{1, keptIssues, 2 * keptIssues, keptIssues, keptIssues}};

    // The first attempt is killed inside the transaction after the whole cascade; the others
    // after growing delays, which hit the cascade at different points.
    const int delays[] = {-1, 0, 5, 15, 40, 100, 250};
    // Counts the attempts that left the data untouched; the held attempt must be one of them.
    int untouched = 0;
    for (int delay : delays) {
        TempDir dir;
        // Each attempt works on its own copy of the filled database, so an earlier kill cannot
        // affect a later count.
        ASSERT_TRUE(QFile::copy(QDir(source.path()).filePath(QStringLiteral("Tarvo.db")),
                                QDir(dir.path()).filePath(QStringLiteral("Tarvo.db"))));
        QProcess peer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kPeerFolder), dir.path());
        if (delay < 0)
            env.insert(QString::fromLatin1(kPeerHold), QStringLiteral("1"));
        peer.setProcessEnvironment(env);
        peer.setProcessChannelMode(QProcess::MergedChannels);
        // Runs this same executable again, limited by the filter to the peer test.
        peer.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=CascadeDeleteKillPeer.Run")});
        ASSERT_TRUE(peer.waitForStarted());
        // The held attempt writes its marker after the whole cascade, which on a busy machine
        // under the sanitizers takes most of a minute.
        QDeadlineTimer deadline(180000);
        // The wait ends on the marker, on the 180 second deadline or when the peer exits early;
        // the assertion below then prints the peer's output.
        while (!QFile::exists(marker(dir.path())) && !deadline.hasExpired() &&
               peer.state() == QProcess::Running)
            QThread::msleep(1);
        ASSERT_TRUE(QFile::exists(marker(dir.path()))) << peer.readAll().toStdString();
        // A delay of 0 kills right after the marker, and the held run (-1) is killed while it
        // sleeps.
        if (delay > 0)
            QThread::msleep(ulong(delay));
        peer.kill(); // SIGKILL: no destructor, no rollback of its own
        ASSERT_TRUE(peer.waitForFinished(30000));

        const Counts now = countRows(dir.path());
        // Any count between the two states, such as issues gone but their notes left, fails here.
        EXPECT_TRUE(now == before || now == after)
            << "delay " << delay << ": programs " << now.rows[0] << ", issues " << now.rows[1] << ", history "
            << now.rows[2] << ", notes " << now.rows[3];
        if (delay < 0) {
            EXPECT_TRUE(now == before) << "a delete that was not committed left traces";
        }
        untouched += now == before ? 1 : 0;
    }
    EXPECT_GE(untouched, 1);
}

} // namespace tarvo::test
