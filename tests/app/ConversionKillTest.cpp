/*
 * Builds a converted data folder in which 12000 issues each have AB as their responsible person
 * and XY in BugsResponsible, and deletes HotKeys row 14 so that the next /C run has to redo the
 * correction. The test kills one /C run while it holds SQLite's write lock, then checks that
 * nothing was applied. It then checks that a complete rerun lists "AB|XY" on every issue and
 * writes row 14 back once. state() reads both counts through a fresh session and returns them as
 * text.
 */
#include "ProgramProcess.h"
#include "core/dictionary/TarvoDictionary.h"
#include "platform/data/Connection.h"
#include "platform/data/Dictionary.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/Transaction.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace tarvo::test {

namespace {

// This many issues keep the correction writing for long enough that the lock polls can catch it.
constexpr int kKilledIssues = 12000;

// A data folder the conversion has been run on, with many issues whose responsible persons the
// correction of all responsible persons has still to list.
class ConversionKill : public ProgramProcess {
  protected:
    void SetUp() override
    {
        m_data = folder(QStringLiteral("data"));
        ASSERT_EQ(tarvo({QStringLiteral("/Path"), m_data}).exitCode, 0);
        ASSERT_EQ(tarvo({QStringLiteral("/C")}).exitCode, 0);
        auto dict = data::Dictionary::open(core::tarvoDictionary(), m_data);
        ASSERT_TRUE(dict.ok());
        auto session = (*dict)->createSession(1, nullptr);
        data::FileManager &bugs = *session->file(QStringLiteral("Bugs"));
        data::FileManager &responsibles = *session->file(QStringLiteral("BugsResponsible"));
        ASSERT_TRUE(bugs.open().ok() && responsibles.open().ok());
        auto conn = session->connection();
        ASSERT_TRUE(conn.ok());
        // All inserts go into one transaction that is committed once at the end.
        data::Transaction tx(**conn);
        // Row 14 is what state() reads as the correction being done. Deleting it makes the next /C
        // run redo the correction.
        ASSERT_TRUE((*conn)->execDirect(QStringLiteral("DELETE FROM \"HotKeys\" WHERE \"ID\" = 14")).ok());
        for (int i = 0; i < kKilledIssues; ++i) {
            data::Record issue = bugs.newRecord();
            issue.setValue(QStringLiteral("PrgID"), 1);
            issue.setValue(QStringLiteral("CreateDate"), 80000);
            issue.setValue(QStringLiteral("Responsible"), QStringLiteral("AB"));
            ASSERT_TRUE(bugs.insert(issue).ok());
            data::Record also = responsibles.newRecord();
            // The child's ID is read from the issue after the insert, so each BugsResponsible row
            // belongs to its issue.
            also.setValue(QStringLiteral("ID"), issue.value(QStringLiteral("ID")));
            also.setValue(QStringLiteral("RESPONSIBLE"), QStringLiteral("XY"));
            ASSERT_TRUE(responsibles.insert(also).ok());
        }
        ASSERT_TRUE(tx.commit().ok());
    }

    // How many issues list their persons, and whether the correction is recorded as done.
    std::pair<QString, QString> state()
    {
        auto dict = data::Dictionary::open(core::tarvoDictionary(), m_data);
        EXPECT_TRUE(dict.ok());
        auto session = (*dict)->createSession(1, nullptr);
        auto conn = session->connection();
        EXPECT_TRUE(conn.ok());
        // Returns the first column of the first row as text, or "(error)" when the query fails or
        // returns no row.
        const auto one = [&](const QString &sql) {
            auto q = (*conn)->exec(sql);
            return q && (*q)->next() ? (*q)->value(0).toString() : QStringLiteral("(error)");
        };
        return {
            one(QStringLiteral("SELECT COUNT(*) FROM \"Bugs\" WHERE \"AllResponsiblePersons\" = 'AB|XY'")),
            one(QStringLiteral("SELECT COUNT(*) FROM \"HotKeys\" WHERE \"ID\" = 14"))};
    }

    QString m_data;
};

} // namespace

TEST_F(ConversionKill, ACorrectionKilledMidwayIsNotDoneAndTheNextRunAppliesItOnce)
{
    // Before the run, no issue lists AB|XY and row 14 is absent.
    ASSERT_EQ(state(), std::pair(QStringLiteral("0"), QStringLiteral("0")));
    // Killed while the correction holds the file for its writes, before they are committed: the
    // program has held the write lock over several looks.
    auto running = startTarvo({QStringLiteral("/C")});
    QString errors;
    {
        QSqlDatabase look = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
        look.setDatabaseName(m_data + QStringLiteral("/Tarvo.db"));
        // A busy timeout of 0 makes BEGIN IMMEDIATE fail at once while another connection holds
        // the write lock, instead of waiting for the lock.
        look.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        ASSERT_TRUE(look.open());
        int held = 0;
        const bool caught = waitUntil(*running, errors, [&] {
            QSqlQuery q(look);
            // Success means no writer is active, and it is rolled back at once so the test never
            // keeps the lock. held counts failures in a row and drops to 0 on any success. Three
            // failures in a row count as the program holding the lock.
            const bool free = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
            if (free)
                q.exec(QStringLiteral("ROLLBACK"));
            held = free ? 0 : held + 1;
            return held >= 3;
        });
        // The program is killed whether or not the lock was caught, so no process outlives the
        // test. The assertion comes only after that.
        running->kill();
        running->waitForFinished();
        look.close();
        ASSERT_TRUE(caught) << "the conversion ended first: " << errors.toStdString();
    }
    // The connection is removed by name only after the look object has been closed and has left
    // scope.
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
    // Still 0 and 0: the killed run's uncommitted writes left nothing behind, and row 14 was not
    // written.
    EXPECT_EQ(state(), std::pair(QStringLiteral("0"), QStringLiteral("0")));

    const ProcessRun again = tarvo({QStringLiteral("/C")});
    ASSERT_EQ(again.exitCode, 0) << again.errors.toStdString();
    // The full rerun fixes every one of the 12000 issues and writes row 14 exactly once.
    EXPECT_EQ(state(), std::pair(QString::number(kKilledIssues), QStringLiteral("1")));
}

} // namespace tarvo::test
