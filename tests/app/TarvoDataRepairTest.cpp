/*
 * Tests the SQLite data file repair on a file the suite builds once: 5000 issues, plus a note for
 * every tenth, copied fresh into each test's folder. The tests check three cases. A sound file
 * stays byte-identical, with an identical backup and no leftover files. A write-ahead log left by
 * a copy that did not close the file is taken in. Garbage over three leaf pages of Bugs keeps
 * every readable issue, the text-index settings, the notes and the text search, and leaves a file
 * that a second repair finds sound. Each look at the file goes through a read-only, immutable
 * connection, so looking adds no files of its own.
 */
#include "access/AccessSession.h"
#include "access/DataFileRepair.h"
#include "core/dictionary/TarvoDictionary.h"
#include "platform/data/Connection.h"
#include "platform/data/Dictionary.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/TextIndex.h"
#include "platform/data/Transaction.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>

#include <gtest/gtest.h>
#include <map>
#include <random>

namespace tarvo::test {

namespace {

// Enough issues that Bugs spans well over 30 leaf pages, so losing three pages still leaves more
// than nine tenths readable.
constexpr int kRepairIssues = 5000;
// Must equal the file's page size: page n starts at byte (n-1)*4096, so page 11 starts at byte
// 40960 and the garbage covers exactly that one page.
constexpr int kPageSize = 4096;

// The text that only issue `n` holds, found by the text search.
QString marker(qint64 n)
{
    // Zero-padded to five digits between "tag" and "x", so each marker is a distinct token: issue
    // 7 gives "tag00007x", issue 70 gives "tag00070x".
    return QStringLiteral("tag%1x").arg(n, 5, 10, QLatin1Char('0'));
}

// The program's own data file with its text indexes and keys over the data layer's collations,
// as a data folder holds it after the program has closed it.
class TarvoDataRepair : public ::testing::Test {
  protected:
    // The 200 repeated letters make each row wide, so the issues fill many leaf pages.
    static void SetUpTestSuite()
    {
        s_folder = new TempDir;
        auto dict = data::Dictionary::open(core::tarvoDictionary(), s_folder->path());
        ASSERT_TRUE(dict.ok());
        auto session = (*dict)->createSession(1, nullptr);
        data::FileManager &bugs = *session->file(QStringLiteral("Bugs"));
        data::FileManager &notes = *session->file(QStringLiteral("Notes"));
        ASSERT_TRUE(bugs.open().ok());
        ASSERT_TRUE(notes.open().ok());
        auto conn = session->connection();
        ASSERT_TRUE(conn.ok());
        // One transaction for all inserts, committed at the end.
        data::Transaction tx(**conn);
        for (int i = 1; i <= kRepairIssues; ++i) {
            data::Record issue = bugs.newRecord();
            issue.setValue(QStringLiteral("Description"), QStringLiteral("Ärger Nummer %1").arg(i));
            issue.setValue(QStringLiteral("BugText"),
                           QString(QStringLiteral("The editor stops: ") + marker(i) +
                                   QString(200, QLatin1Char(char('a' + i % 26)))));
            // Every third issue (3, 6, 9, ...) is Closed, the rest New.
            issue.setValue(QStringLiteral("Status"),
                           i % 3 ? QStringLiteral("New") : QStringLiteral("Closed"));
            ASSERT_TRUE(bugs.insert(issue).ok());
            // A note for issues 10, 20, ... 5000, which is 500 notes in all; the damage test
            // counts them.
            if (i % 10 == 0) {
                data::Record note = notes.newRecord();
                note.setValue(QStringLiteral("ID"), issue.value(QStringLiteral("ID")));
                note.setValue(QStringLiteral("Note"), QStringLiteral("Called back"));
                ASSERT_TRUE(notes.insert(note).ok());
            }
        }
        ASSERT_TRUE(tx.commit().ok());
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }

    void SetUp() override
    {
        // Clears session state a previous test set, such as the chosen language.
        access::AccessSession::reset();
        // QFile::copy does not overwrite, so any earlier file must go first.
        QFile::remove(file());
        ASSERT_TRUE(QFile::copy(s_folder->file(QStringLiteral("Tarvo.db")), file()));
        // A leftover -wal beside the built file would mean committed rows missing from the copied
        // file.
        ASSERT_FALSE(QFile::exists(s_folder->file(QStringLiteral("Tarvo.db-wal"))));
    }
    void TearDown() override { access::AccessSession::reset(); }

    QString file() const { return m_dir.file(QStringLiteral("Tarvo.db")); }

    // Runs `work` on the file opened read-only, as nothing else writes it: no files are left.
    static void reading(const QString &path, const std::function<void(QSqlQuery &)> &work)
    {
        {
            // The inner scope destroys the database handle and query before removeDatabase, so the
            // connection is no longer in use when it is removed.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("repair-look"));
            QUrl uri = QUrl::fromLocalFile(path);
            // immutable=1 makes SQLite treat the file as unchanging: it takes no locks and creates
            // no -wal or -shm files, which strayFiles relies on.
            uri.setQuery(QStringLiteral("immutable=1"));
            db.setDatabaseName(QString::fromUtf8(uri.toEncoded()));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            work(q);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("repair-look"));
    }

    // Every issue that can be read through its row number, with its text.
    static std::map<qint64, QString> readableIssues(const QString &path)
    {
        std::map<qint64, QString> issues;
        reading(path, [&](QSqlQuery &q) {
            // Each row is fetched on its own, so an unreadable page loses only its own rows
            // instead of the whole read; rows whose query fails or returns nothing are skipped.
            for (qint64 row = 1; row <= kRepairIssues; ++row) {
                q.prepare(QStringLiteral("SELECT \"ID\", \"BugText\" FROM \"Bugs\" WHERE \"_rid\" = ?"));
                q.addBindValue(row);
                if (q.exec() && q.next())
                    issues[q.value(0).toLongLong()] = q.value(1).toString();
            }
        });
        return issues;
    }

    // The garbage goes over three pages of the issues' own rows, far apart.
    void damageThreeIssuePages()
    {
        std::vector<qint64> pages;
        reading(file(), [&](QSqlQuery &q) {
            // The dbstat table lists the pages of the Bugs b-tree; its leaf pages hold the rows
            // themselves, so the garbage hits issue data rather than interior pages.
            ASSERT_TRUE(q.exec(QStringLiteral(
                "SELECT pageno FROM dbstat WHERE name = 'Bugs' AND pagetype = 'leaf' ORDER BY pageno")));
            while (q.next())
                pages.push_back(q.value(0).toLongLong());
        });
        // More than 30 pages keeps the three chosen positions distinct and far apart.
        ASSERT_GT(pages.size(), 30u);
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Fixed seed, so every run writes the same garbage.
        std::mt19937 random(5);
        // A fifth, half and four fifths into the list: with 40 leaf pages these are indexes 8, 20
        // and 32.
        for (const size_t at : {pages.size() / 5, pages.size() / 2, pages.size() * 4 / 5}) {
            QByteArray garbage(kPageSize, Qt::Uninitialized);
            for (char &c : garbage)
                c = char(random());
            // Page numbers start at 1, hence the minus one.
            ASSERT_TRUE(f.seek((pages[at] - 1) * kPageSize));
            ASSERT_EQ(f.write(garbage), kPageSize);
        }
    }

    static QByteArray digest(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                           : QByteArray();
    }

    // What the folder holds besides the data file and its copy: nothing.
    QStringList strayFiles(const access::RepairReport &report) const
    {
        // Hidden is included so files starting with a dot are counted too; anything left after
        // removing the data file and the backup is a stray.
        QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeOne(QStringLiteral("Tarvo.db"));
        names.removeOne(QFileInfo(report.backupFile).fileName());
        return names;
    }

    static TempDir *s_folder;
    TempDir m_dir;
};

TempDir *TarvoDataRepair::s_folder = nullptr;

} // namespace

// The text that says the file is sound, in the user's language.
TEST_F(TarvoDataRepair, ASoundFileHasNoErrorsAndStaysAsItIs)
{
    for (const auto &[english, text] : {std::pair{true, "No errors found in specified file."},
                                        std::pair{false, "Keine Fehler in der Datei gefunden."}}) {
        // An init-capture, because a structured binding cannot be captured directly in C++17.
        access::AccessSession::change([english = english](access::SessionState &s) { s.english = english; });
        const QByteArray before = digest(file());
        auto report = access::DataFileRepair::repairSqlite(file());
        ASSERT_TRUE(report.ok()) << qPrintable(report.error().message);
        EXPECT_TRUE(report->findings.isEmpty()) << qPrintable(report->findings.join(u'\n'));
        EXPECT_FALSE(report->rebuilt);
        EXPECT_EQ(report->text(), QString::fromUtf8(text));
        EXPECT_EQ(digest(file()), before);
        EXPECT_EQ(digest(report->backupFile), before);
        EXPECT_EQ(strayFiles(*report), QStringList());
        // The backup is removed so the next language's run sees only its own backup.
        QFile::remove(report->backupFile);
    }
}

// The program wrote an issue and ended without closing the file: its log stays beside it.
TEST_F(TarvoDataRepair, TheLogOfACopyThatEndedIsTakenIntoTheFile)
{
    // A separate folder, so the listing below holds only the copied file and what the repair
    // leaves.
    TempDir left;
    const QString copy = left.file(QStringLiteral("Tarvo.db"));
    {
        auto dict = data::Dictionary::open(core::tarvoDictionary(), m_dir.path());
        ASSERT_TRUE(dict.ok());
        auto session = (*dict)->createSession(1, nullptr);
        data::FileManager &bugs = *session->file(QStringLiteral("Bugs"));
        ASSERT_TRUE(bugs.open().ok());
        data::Record issue = bugs.newRecord();
        issue.setValue(QStringLiteral("BugText"), QStringLiteral("Only in the log"));
        ASSERT_TRUE(bugs.insert(issue).ok());
        // The new issue sits only in the -wal while the session is open; copying both files now
        // gives the pair that a copy ending without closing leaves behind.
        ASSERT_TRUE(QFile::copy(file(), copy));
        ASSERT_TRUE(QFile::copy(file() + QStringLiteral("-wal"), copy + QStringLiteral("-wal")));
    }
    auto report = access::DataFileRepair::repairSqlite(copy);
    ASSERT_TRUE(report.ok()) << qPrintable(report.error().message);
    EXPECT_TRUE(report->findings.isEmpty()) << qPrintable(report->findings.join(u'\n'));
    // After the repair the -wal is gone: only the data file and its backup remain.
    EXPECT_EQ(QDir(left.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("Tarvo.db"), QFileInfo(report->backupFile).fileName()}));
    const std::map<qint64, QString> issues = readableIssues(copy);
    EXPECT_EQ(issues.size(), size_t(kRepairIssues));
    reading(copy, [](QSqlQuery &q) {
        ASSERT_TRUE(
            q.exec(QStringLiteral("SELECT COUNT(*) FROM \"Bugs\" WHERE \"BugText\" = 'Only in the log'")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
    });
}

TEST_F(TarvoDataRepair, ThreeDamagedPagesKeepEveryReadableIssueAndItsTextSearch)
{
    // The text index's configuration rows must come through the rebuild unchanged.
    const auto indexSettings = [this] {
        QStringList settings;
        reading(file(), [&](QSqlQuery &q) {
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT k, v FROM \"Bugs_text_config\" ORDER BY k")));
            while (q.next())
                settings << q.value(0).toString() + u'=' + q.value(1).toString();
        });
        return settings;
    };
    const QStringList settings = indexSettings();
    damageThreeIssuePages();
    const std::map<qint64, QString> readable = readableIssues(file());
    // Checks that the damage hit issue rows but lost less than a tenth of them.
    ASSERT_LT(readable.size(), size_t(kRepairIssues)) << "the garbage missed the issues";
    ASSERT_GT(readable.size(), size_t(kRepairIssues * 9 / 10));

    auto report = access::DataFileRepair::repairSqlite(file());
    ASSERT_TRUE(report.ok()) << qPrintable(report.error().message);
    EXPECT_FALSE(report->findings.isEmpty());
    EXPECT_TRUE(report->rebuilt);
    EXPECT_EQ(strayFiles(*report), QStringList());

    // After the rebuild, exactly the issues readable before, with the same texts, are readable.
    EXPECT_EQ(readableIssues(file()), readable);
    EXPECT_EQ(indexSettings(), settings);
    reading(file(), [](QSqlQuery &q) {
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM \"Notes\"")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), kRepairIssues / 10);
    });

    // The program opens the repaired file, keeps it sound, and its text search finds each kept
    // issue and none of the lost ones.
    {
        auto dict = data::Dictionary::open(core::tarvoDictionary(), m_dir.path());
        ASSERT_TRUE(dict.ok());
        auto session = (*dict)->createSession(1, nullptr);
        data::FileManager &bugs = *session->file(QStringLiteral("Bugs"));
        ASSERT_TRUE(bugs.open().ok());
        auto conn = session->connection();
        ASSERT_TRUE(conn.ok());
        // Every seventh ID: 1, 8, 15, .... The search must return that ID alone when it was
        // readable, and nothing when its page was lost.
        for (qint64 id = 1; id <= kRepairIssues; id += 7) {
            auto lookup = data::TextIndex::lookup(**conn, bugs.layout(), marker(id), false);
            ASSERT_TRUE(lookup.ok() && lookup->has_value()) << id;
            auto found = (*conn)->exec((*lookup)->foundRows.sql, (*lookup)->foundRows.params);
            ASSERT_TRUE(found.ok()) << qPrintable(found.error().message);
            std::vector<qint64> rows;
            while ((*found)->next())
                rows.push_back((*found)->value(0).toLongLong());
            EXPECT_EQ(rows, readable.count(id) ? std::vector<qint64>{id} : std::vector<qint64>{}) << id;
        }
        // A write after the repair; the second repair finding nothing shows the program kept the
        // file sound.
        data::Record issue = bugs.newRecord();
        issue.setValue(QStringLiteral("BugText"), QStringLiteral("Written after the repair"));
        ASSERT_TRUE(bugs.insert(issue).ok());
    }
    // English, so the report text can be compared.
    access::AccessSession::change([](access::SessionState &s) { s.english = true; });
    auto again = access::DataFileRepair::repairSqlite(file());
    ASSERT_TRUE(again.ok()) << qPrintable(again.error().message);
    EXPECT_TRUE(again->findings.isEmpty()) << qPrintable(again->findings.join(u'\n'));
    EXPECT_EQ(again->text(), QStringLiteral("No errors found in specified file."));
}

} // namespace tarvo::test
