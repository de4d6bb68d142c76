/*
 * Tests the repair window Vuvuzu_TPSFIX on SQLite files that the fixture writes beside the access
 * store. A sound file shows the no-errors label and blocks Start until the path is edited again. A
 * missing file gives one message, and a file with a garbled middle page opens the log and gives
 * the restart notice in the session's language.
 */
#include "../AccessFixture.h"
#include "access/AccessSession.h"
#include "access/ui/Vuvuzu_TPSFIX.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace tarvo::access::test {

namespace {

// A data file "Tarvo.db" beside the access store, made by the test.
class RepairWindow : public AccessFixture {
  protected:
    // Builds a table of rows rows, each with a 200-character title of one letter; for row i the
    // letter is 'a' + i % 26, so row 1 gets "bbb…".
    QString makeFile(int rows, const QString &name = QStringLiteral("Tarvo.db"))
    {
        const QString file = dataFolder() + QLatin1Char('/') + name;
        {
            // The database handle lives in an inner scope, because Qt's removeDatabase expects no
            // handle on the named connection to remain.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("repair-window"));
            db.setDatabaseName(file);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(QStringLiteral("CREATE TABLE Bugs (ID INTEGER PRIMARY KEY, Title TEXT)")));
            for (int i = 1; i <= rows; ++i)
                EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO Bugs VALUES (%1, '%2')")
                                       .arg(i)
                                       .arg(QString(200, QLatin1Char('a' + i % 26)))));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("repair-window"));
        return file;
    }
};

} // namespace

TEST_F(RepairWindow, ASoundFileShowsNoErrorsAndStartWaitsForAnotherFile)
{
    const QString file = makeFile(0);

    Vuvuzu_TPSFIX window;
    window.show();
    window.startButton()->click(); // no file: nothing happens
    EXPECT_TRUE(window.startButton()->isEnabled());
    EXPECT_TRUE(window.log()->isHidden());
    EXPECT_TRUE(window.noErrors()->isHidden());

    window.fileField()->setText(file);
    window.startButton()->click();
    EXPECT_TRUE(m_messages.texts().isEmpty()) << qPrintable(m_messages.texts().join(u'\n'));
    EXPECT_FALSE(window.noErrors()->isHidden());
    // After a finished check, Start stays off until the user edits the path again.
    EXPECT_FALSE(window.startButton()->isEnabled());
    // setText does not emit textEdited, so the test emits it directly to stand for typing.
    Q_EMIT window.fileField()->textEdited(file); // typed by the user
    EXPECT_TRUE(window.startButton()->isEnabled());

    // m_messages was not cleared, so the single message checked below comes from the missing file
    // alone.
    window.fileField()->setText(dataFolder() + QStringLiteral("/None.db"));
    window.startButton()->click();
    EXPECT_EQ(m_messages.texts().size(), 1);
}

// The notice comes in the user's language.
TEST_F(RepairWindow, ARebuiltFileIsReportedWithTheHintToRestartTheProgram)
{
    for (const auto &[english, notice] :
         {std::pair{true,
                    "The file was rebuilt.|Please restart the program before you go on working, so that it "
                    "uses the rebuilt file."},
          std::pair{false, "Die Datei wurde neu aufgebaut.|Bitte starten Sie das Programm neu, bevor Sie "
                           "weiterarbeiten, damit es die neu aufgebaute Datei verwendet."}}) {
        AccessSession::change([english = english](SessionState &s) { s.english = english; });
        // Each language gets its own file name, because the CREATE TABLE in makeFile would fail on
        // a file left by the first pass.
        const QString file = makeFile(400, english ? QStringLiteral("Tarvo.db") : QStringLiteral("Daten.db"));
        {
            // A table page in the middle of the file becomes garbage.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            // The offset is half the size rounded down to a multiple of 4096; for a size of 86016
            // that is 43008 → 10 blocks → 40960.
            ASSERT_TRUE(f.seek(qint64(f.size() / 2 / 4096) * 4096));
            // The block is overwritten with one fixed byte value, so the page no longer holds
            // valid table data.
            ASSERT_EQ(f.write(QByteArray(4096, '\x5a')), 4096);
        }
        m_messages.clear();
        Vuvuzu_TPSFIX window;
        window.fileField()->setText(file);
        window.startButton()->click();
        EXPECT_FALSE(window.log()->isHidden());
        EXPECT_EQ(m_messages.texts(), QStringList{QString::fromUtf8(notice)});
    }
}

} // namespace tarvo::access::test
