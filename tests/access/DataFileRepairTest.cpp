/*
 * Tests the repair of a SQLite data file and the read-only check of a PostgreSQL folder. The
 * fixture writes 3000 wide rows and an index with a known page size, so that overwritePages can
 * destroy chosen pages. readableRows records which rows survive, and digest fingerprints whole
 * files. Together they let each test compare the file, its backup and the surviving rows before
 * and after a repair. The tests cover a sound file, damaged pages, a file in use or missing, and
 * an unreadable header. The PostgreSQL test is skipped when no server is available.
 */
#include "access/DataFileRepair.h"

#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "support/PostgresServer.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>
#include <map>
#include <random>

namespace tarvo::access::test {

namespace {

// A SQLite data file of a few thousand rows with an index, whose pages can be overwritten.
class Repair : public ::testing::Test {
  protected:
    // Each row is fetched one by one up to this number, and at least half of them must stay
    // readable after damage.
    static constexpr int Rows = 3000;
    // Must match the page size SetUp sets on the file, so that page numbers map to byte offsets.
    static constexpr int PageSize = 4096;

    void SetUp() override
    {
        m_file = m_dir.file(QStringLiteral("Tarvo.db"));
        withDb(m_file, [](QSqlDatabase &db) {
            QSqlQuery q(db);
            // The page size has to be set before the first table is created; afterwards it would
            // have no effect.
            q.exec(QStringLiteral("PRAGMA page_size = 4096"));
            ASSERT_TRUE(
                q.exec(QStringLiteral("CREATE TABLE Bugs (ID INTEGER PRIMARY KEY, Title TEXT, Nr INTEGER)")));
            // One transaction for all 3000 inserts, instead of one commit per row.
            db.transaction();
            q.prepare(QStringLiteral("INSERT INTO Bugs VALUES (?, ?, ?)"));
            for (int i = 1; i <= Rows; ++i) {
                q.addBindValue(i);
                q.addBindValue(title(i));
                q.addBindValue(i * 7);
                ASSERT_TRUE(q.exec());
            }
            db.commit();
            // The index is created after the rows, so the repaired file can be checked for a
            // rebuilt KeyTitle.
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE INDEX KeyTitle ON Bugs (Title)")));
        });
    }

    static QString title(int i)
    {
        // Pads each title to 100 characters, so the table and the index fill many pages and a few
        // overwritten pages hit only some rows. For example, title(7) is "Issue number 7 "
        // followed by 'x' up to 100 characters.
        return QStringLiteral("Issue number %1 ").arg(i).leftJustified(100, QLatin1Char('x'));
    }

    // Opens the file under a fixed connection name, runs work and closes it. The inner block ends
    // every use of the connection before removeDatabase, which Qt needs to remove it cleanly.
    static void withDb(const QString &file, const std::function<void(QSqlDatabase &)> &work)
    {
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("repair-test"));
            db.setDatabaseName(file);
            ASSERT_TRUE(db.open());
            work(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("repair-test"));
    }

    // Pages are numbered from 1, as in SQLite, so page 20 starts at byte 19 × 4096 = 77824. Seed 7
    // makes the garbage the same on each run.
    void overwritePages(std::initializer_list<int> pages)
    {
        QFile f(m_file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        std::mt19937 random(7);
        for (int page : pages) {
            QByteArray garbage(PageSize, Qt::Uninitialized);
            for (char &c : garbage)
                c = char(random());
            ASSERT_TRUE(f.seek(qint64(page - 1) * PageSize));
            ASSERT_EQ(f.write(garbage), PageSize);
        }
    }

    // The rows that can be read one by one through their row number.
    static std::map<int, QString> readableRows(const QString &file)
    {
        std::map<int, QString> rows;
        withDb(file, [&](QSqlDatabase &db) {
            QSqlQuery q(db);
            for (int i = 1; i <= Rows; ++i) {
                // Fetching each rowid with its own query means an unreadable page loses only the
                // rows stored on it, where a full table scan could stop at the first bad page.
                q.prepare(QStringLiteral("SELECT Title FROM Bugs WHERE rowid = ?"));
                q.addBindValue(i);
                if (q.exec() && q.next())
                    rows[i] = q.value(0).toString();
            }
        });
        return rows;
    }

    static QByteArray digest(const QString &file)
    {
        QFile f(file);
        // A file that cannot be opened gives an empty digest instead of failing the test here.
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                           : QByteArray();
    }

    // Removes the temporary folder, the data file and any backups when the test ends.
    tarvo::test::TempDir m_dir;
    QString m_file;
};

} // namespace

TEST_F(Repair, ASoundFileIsCopiedCheckedAndLeftAsItIs)
{
    // A repair of a sound file must write nothing to it, so the digest taken before is compared
    // with the file afterwards and with the backup copy.
    const QByteArray before = digest(m_file);
    auto report = DataFileRepair::repairSqlite(m_file);
    ASSERT_TRUE(report.ok()) << qPrintable(report.error().message);
    EXPECT_TRUE(report->findings.isEmpty());
    EXPECT_FALSE(report->rebuilt);
    // The fixed text a report gives when it found nothing.
    EXPECT_EQ(report->text(), QStringLiteral("Keine Fehler in der Datei gefunden."));
    EXPECT_EQ(digest(m_file), before);
    EXPECT_EQ(digest(report->backupFile), before);
    // The backup sits beside the file, and its name starts with the file's name and a dot.
    EXPECT_TRUE(QFileInfo(report->backupFile).fileName().startsWith(QStringLiteral("Tarvo.db.")));
}

TEST_F(Repair, GarbagePagesAreReportedAndEveryReadableRowIsKept)
{
    // Overwrites three pages past the file's start, where table and index pages lie, but not page
    // 1 with the header.
    overwritePages({20, 21, 45});
    const QByteArray damaged = digest(m_file);
    const std::map<int, QString> readable = readableRows(m_file);
    // These two bounds make the test meaningful: some rows must be lost to the garbage, but not so
    // many that nothing worth keeping is left.
    ASSERT_LT(readable.size(), size_t(Rows)) << "the garbage hit table pages";
    ASSERT_GT(readable.size(), size_t(Rows / 2));

    auto first = DataFileRepair::repairSqlite(m_file);
    ASSERT_TRUE(first.ok()) << qPrintable(first.error().message);
    EXPECT_FALSE(first->findings.isEmpty());
    EXPECT_TRUE(first->rebuilt);
    // The backup is taken before anything is rebuilt, so it holds the damaged bytes.
    EXPECT_EQ(digest(first->backupFile), damaged) << "the copy holds the file as it was";
    // The rebuilt copy must have replaced the original, leaving no working file behind.
    EXPECT_FALSE(QFileInfo::exists(m_file + QStringLiteral(".rebuilt")));

    const std::map<int, QString> kept = readableRows(m_file);
    // Every row that could be read before the repair must still be there with the same title; rows
    // that were already lost are not required.
    for (const auto &[id, text] : readable) {
        ASSERT_EQ(kept.count(id), 1u) << "row " << id << " was readable and is lost";
        EXPECT_EQ(kept.at(id), text);
    }
    EXPECT_EQ(first->rowsKept, qint64(kept.size()));
    withDb(m_file, [](QSqlDatabase &db) {
        QSqlQuery q(db);
        // The rebuilt file must pass SQLite's own integrity check and hold the index again.
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'KeyTitle'")) &&
                    q.next());
        EXPECT_EQ(q.value(0).toInt(), 1) << "the index is rebuilt";
    });

    // A second repair keeps the first copy and makes one of its own.
    auto second = DataFileRepair::repairSqlite(m_file);
    ASSERT_TRUE(second.ok()) << qPrintable(second.error().message);
    EXPECT_NE(second->backupFile, first->backupFile);
    EXPECT_EQ(digest(first->backupFile), damaged);
    // After the first repair the file is sound, so the second repair finds nothing; it still makes
    // a new backup with a different name.
    EXPECT_TRUE(second->findings.isEmpty());
}

// The changes another copy keeps in its log may go into the file, as any copy may write them; the
// file is neither copied nor replaced.
TEST_F(Repair, AFileInUseOrMissingIsRefusedAndNothingIsWritten)
{
    {
        // Another copy of the program has the file open and has written to it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-copy"));
        // A second connection with its own name stands for the other program holding the file
        // open.
        db.setDatabaseName(m_file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // In WAL mode the update stays in the log next to the file while the connection is open;
        // the repair must notice this and refuse.
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Bugs SET Nr = 0 WHERE ID = 1")));
        q.finish();
        auto refused = DataFileRepair::repairSqlite(m_file);
        ASSERT_FALSE(refused.ok());
        // The refusal must ask the user to close every other program first.
        EXPECT_TRUE(refused.error().message.contains(QStringLiteral("Beenden Sie zuerst jedes Programm")))
            << qPrintable(refused.error().message);
        // The other connection still sees its own change, so the repair did not disturb the open
        // file.
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT Nr FROM Bugs WHERE ID = 1")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other-copy"));
    // After that connection is closed all 3000 rows are still readable, so nothing was lost.
    EXPECT_EQ(readableRows(m_file).size(), size_t(Rows));
    // A missing file is refused as well.
    EXPECT_FALSE(DataFileRepair::repairSqlite(m_dir.file(QStringLiteral("None.db"))).ok());
    // The folder holds only the original file: neither refusal made a backup copy.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tarvo.db")})
        << "no copy was made";
}

TEST_F(Repair, AFileWhoseContentsCannotBeReadIsNotReplaced)
{
    // Page 1 holds the SQLite header and the schema, so after it is overwritten nothing can be
    // read to rebuild from.
    overwritePages({1});
    const QByteArray damaged = digest(m_file);
    auto report = DataFileRepair::repairSqlite(m_file);
    EXPECT_FALSE(report.ok());
    // When rebuilding is impossible, the damaged file is left exactly as it was and no rebuilt
    // file remains.
    EXPECT_EQ(digest(m_file), damaged);
    EXPECT_FALSE(QFileInfo::exists(m_file + QStringLiteral(".rebuilt")));
}

TEST(PostgresCheck, ReadsEveryTableOfTheFolderAndChangesNothing)
{
    // Needs a running PostgreSQL server; when none is available the test is skipped with the
    // reason.
    auto &server = tarvo::test::PostgresServer::instance();
    if (!server.available())
        GTEST_SKIP() << qPrintable(server.reason());
    tarvo::test::TempDir dir;
    // Writes the connection settings into the folder, so Store::forFolder connects to the test
    // server.
    server.writeDatabaseIni(dir.path());
    {
        auto store = data::Store::forFolder(dir.path());
        ASSERT_TRUE(store.ok());
        auto connection = (*store)->connection();
        ASSERT_TRUE(connection.ok()) << qPrintable(connection.error().message);
        // A probe table with three rows gives the check a known table and row count to report.
        ASSERT_TRUE((*connection)->execDirect(QStringLiteral("CREATE SCHEMA IF NOT EXISTS tarvo")).ok());
        ASSERT_TRUE(
            (*connection)->execDirect(QStringLiteral("CREATE TABLE tarvo.repairprobe (x integer)")).ok());
        ASSERT_TRUE((*connection)
                        ->execDirect(QStringLiteral("INSERT INTO tarvo.repairprobe VALUES (1), (2), (3)"))
                        .ok());
        (*store)->releaseConnection();
    }
    auto report = DataFileRepair::checkPostgres(dir.path());
    ASSERT_TRUE(report.ok()) << qPrintable(report.error().message);
    EXPECT_TRUE(report->findings.isEmpty());
    EXPECT_FALSE(report->rebuilt);
    // Each table is listed as its quoted schema and name, followed by its row count.
    EXPECT_TRUE(report->tables.contains(QStringLiteral("\"tarvo\".\"repairprobe\": 3")))
        << qPrintable(report->tables.join(u','));
    auto store = data::Store::forFolder(dir.path());
    // Drops the probe table, so later runs against the same server start without it.
    ASSERT_TRUE((*(*store)->connection())->execDirect(QStringLiteral("DROP TABLE tarvo.repairprobe")).ok());
    (*store)->releaseConnection();

    tarvo::test::TempDir sqliteFolder;
    // A folder without the PostgreSQL settings is refused.
    EXPECT_FALSE(DataFileRepair::checkPostgres(sqliteFolder.path()).ok());
}

} // namespace tarvo::access::test
