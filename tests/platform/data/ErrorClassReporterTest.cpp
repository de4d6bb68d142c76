/*
 * Checks how store errors become messages for the user. ErrorClassReporter turns a FileError into
 * a message through an ErrorClass table, while userMessage and showError word an Error classified
 * by SqliteStore or PostgresStore. ScriptedMessages records each message box requested and hands
 * out queued answers, so tests compare titles, texts, icons and buttons, and Messages::setExitHook
 * catches entries that end the program. Texts use '|' between an optional context, the cause in
 * the user's words, and "Details:" with the engine's own text. Tests that switch to German clear
 * the Translator at the end.
 */
#include "platform/data/ErrorClassReporter.h"

#include "DataTestSupport.h"
#include "platform/data/PostgresStore.h"
#include "platform/data/SqliteStore.h"
#include "platform/runtime/ErrorClass.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"
#include "support/ScriptedMessages.h"

#include <QDir>

#include <gtest/gtest-spi.h>
#include <sqlite3.h>

using namespace tarvo::data;

namespace tarvo::test {

namespace {

class ErrorClassReporterTest : public ::testing::Test {
  protected:
    // Each test starts with the English table; m_reporter is built from m_errors, which is
    // declared above it and so is constructed first.
    void SetUp() override { m_errors.init(QStringLiteral("English")); }

    ErrorClass m_errors;
    ErrorClassReporter m_reporter{m_errors};
    // The fixture's ScriptedMessages receives the message boxes the tests read through
    // m_messages.requests().
    ScriptedMessages m_messages;
};

} // namespace

TEST_F(ErrorClassReporterTest, DuplicateKeyNamesTheKeyInItsMessage)
{
    TempDir dir;
    auto dict = Dictionary::open(testDictionary(), dir.path());
    ASSERT_TRUE(dict.ok());
    auto session = (*dict)->createSession(1, &m_reporter);
    FileManager &customers = *session->file(QStringLiteral("Customer"));
    // The second customer repeats the name "Twin", so only the first insert succeeds and the
    // duplicate on KeyName raises exactly one message.
    for (int i = 0; i < 2; ++i) {
        Record c = customers.newRecord();
        c.setValue(QStringLiteral("Name"), QStringLiteral("Twin"));
        const bool added = customers.insert(c).ok();
        EXPECT_EQ(added, i == 0);
    }
    // The expected text ends with the layout's own description of KeyName.
    const QString key =
        customers.layout().keyDescription(customers.layout().keyIndex(QStringLiteral("KeyName")));
    ASSERT_EQ(m_messages.requests().size(), 1u);
    const MessageRequest shown = m_messages.requests().front();
    EXPECT_EQ(shown.title, QStringLiteral("Duplicate Key Error"));
    EXPECT_EQ(shown.text, QStringLiteral("Adding this record creates a duplicate entry for the key: ") + key);
    // After the report, m_errors names the file as storedName does for SQLite: the database file
    // in the folder, then the table.
    EXPECT_EQ(m_errors.file(), dir.file(QStringLiteral("Tarvo.db")) + QStringLiteral(" (table Customer)"));
}

TEST_F(ErrorClassReporterTest, QuestionReturnsTheUsersButton)
{
    FileError error;
    // Message 35 is a question ("Auto Increment Error" with Yes and No), so report returns the
    // user's button; answers are handed out in the order they were queued.
    error.messageNumber = 35;
    error.file = QStringLiteral("Bugs");
    error.key = QStringLiteral("BUG:KeyID");
    error.errorText = QStringLiteral("Creates Duplicate Key");
    error.errorCode = 40;
    m_messages.answer(Button::Yes);
    m_messages.answer(Button::No);
    EXPECT_EQ(m_reporter.report(error), Button::Yes);
    EXPECT_EQ(m_reporter.report(error), Button::No);
    ASSERT_EQ(m_messages.requests().size(), 2u);
    EXPECT_EQ(m_messages.requests().front().title, QStringLiteral("Auto Increment Error"));
    EXPECT_EQ(m_messages.requests().front().buttons, Button::Yes | Button::No);
}

// Without an entry of the table the message says in the user's words what failed and where; the
// store's own text comes only as a detail on the line after.
TEST_F(ErrorClassReporterTest, NoEntrySaysWhatFailedWithTheStoresTextAsADetail)
{
    FileError error;
    error.file = QStringLiteral("Bugs");
    error.errorText = QStringLiteral("disk I/O error");
    error.errorCode = 90;
    // With no message number the generic text names the file, followed by "Details:" with the
    // engine's text and its code in parentheses, and Ok is returned.
    EXPECT_EQ(m_reporter.report(error), Button::Ok);
    ASSERT_EQ(m_messages.requests().size(), 1u);
    EXPECT_EQ(m_messages.requests().front().text,
              QStringLiteral("The data in Bugs could not be read or stored.|Details: disk I/O error (90)"));
    EXPECT_EQ(m_messages.requests().front().title, QStringLiteral("Error"));
}

// What each engine's refusal tells the user, in both languages: the cause in their words after
// what could not be done, the engine's own text only after "Details:", and an error the program
// made itself as it is.
TEST(UserMessage, TellsTheEnginesCauseInTheUsersWordsAndItsTextOnlyAsADetail)
{
    const QString unique = QStringLiteral("UNIQUE constraint failed: Customer.Name");
    const QString locked = QStringLiteral("database is locked");
    const QString lost = QStringLiteral("server closed the connection unexpectedly");
    // SQLite result codes and PostgreSQL SQLSTATEs with the same cause read the same. For example,
    // SQLITE_BUSY, SQLITE_LOCKED and "55P03" all read as data in use, and an empty SQLSTATE with a
    // closed-connection text reads as a lost connection.
    const struct {
        const char *name;
        Error error;
        QString english;
        QString german;
    } cases[] = {
        {"unique constraint", SqliteStore::classifyNative(SQLITE_CONSTRAINT_UNIQUE, unique),
         "Another record holds the same values already.",
         "Ein anderer Datensatz enthält bereits dieselben Werte."},
        {"unique key on the server", PostgresStore::classifyNative("23505", "duplicate key value"),
         "Another record holds the same values already.",
         "Ein anderer Datensatz enthält bereits dieselben Werte."},
        {"busy", SqliteStore::classifyNative(SQLITE_BUSY, locked),
         "Another user or program is using the data just now. Please try again in a moment.",
         "Ein anderer Benutzer oder ein anderes Programm verwendet die Daten gerade. Bitte versuchen Sie es "
         "gleich noch einmal."},
        {"locked table", SqliteStore::classifyNative(SQLITE_LOCKED, locked),
         "Another user or program is using the data just now. Please try again in a moment.",
         "Ein anderer Benutzer oder ein anderes Programm verwendet die Daten gerade. Bitte versuchen Sie es "
         "gleich noch einmal."},
        {"row lock on the server", PostgresStore::classifyNative("55P03", "could not obtain lock"),
         "Another user or program is using the data just now. Please try again in a moment.",
         "Ein anderer Benutzer oder ein anderes Programm verwendet die Daten gerade. Bitte versuchen Sie es "
         "gleich noch einmal."},
        {"connection lost", PostgresStore::classifyNative("", lost),
         "The database server cannot be reached or the connection to it broke. Please check the network and "
         "try again.",
         "Der Datenbankserver ist nicht erreichbar oder die Verbindung zu ihm ist abgebrochen. Bitte prüfen "
         "Sie das Netzwerk und versuchen Sie es erneut."},
        {"server shut down", PostgresStore::classifyNative("57P01", "terminating connection"),
         "The database server cannot be reached or the connection to it broke. Please check the network and "
         "try again.",
         "Der Datenbankserver ist nicht erreichbar oder die Verbindung zu ihm ist abgebrochen. Bitte prüfen "
         "Sie das Netzwerk und versuchen Sie es erneut."},
        {"disk full", SqliteStore::classifyNative(SQLITE_FULL, "database or disk is full"),
         "The disk that holds the data is full. Please free some space and try again.",
         "Der Datenträger, auf dem die Daten liegen, ist voll. Bitte schaffen Sie Platz und versuchen Sie es "
         "erneut."},
        {"read-only", SqliteStore::classifyNative(SQLITE_READONLY, "attempt to write a readonly database"),
         "The data can be read but not changed: the file or its folder is read-only, or you lack the right "
         "to change it.",
         "Die Daten können gelesen, aber nicht geändert werden: Die Datei oder ihr Ordner ist "
         "schreibgeschützt, oder Ihnen fehlt das Recht, sie zu ändern."},
        {"collision", PostgresStore::classifyNative("40P01", "deadlock detected"),
         "Another user changed the same data at the same time. Nothing was stored; please try again.",
         "Ein anderer Benutzer hat dieselben Daten zur selben Zeit geändert. Es wurde nichts gespeichert; "
         "bitte versuchen Sie es erneut."},
        {"disk full, the text after the file's location",
         SqliteStore::classifyNative(SQLITE_FULL, "database or disk is full", "/data/Tarvo.db"),
         "The disk that holds the data is full. Please free some space and try again.",
         "Der Datenträger, auf dem die Daten liegen, ist voll. Bitte schaffen Sie Platz und versuchen Sie es "
         "erneut."},
        {"locked, worded anew by a later step",
         SqliteStore::classifyNative(SQLITE_BUSY, locked).rewrapped(QStringLiteral("Tips: ") + locked),
         "Another user or program is using the data just now. Please try again in a moment.",
         "Ein anderer Benutzer oder ein anderes Programm verwendet die Daten gerade. Bitte versuchen Sie es "
         "gleich noch einmal."},
        {"unknown", SqliteStore::classifyNative(SQLITE_ERROR, "no such column: Nme"),
         "The data could not be read or stored.", "Die Daten konnten nicht gelesen oder gespeichert werden."},
        {"unknown on the server", PostgresStore::classifyNative("42703", "column \"nme\" does not exist"),
         "The data could not be read or stored.", "Die Daten konnten nicht gelesen oder gespeichert werden."},
    };
    // Each case is checked first in English and then with the translation table added; clear drops
    // the table again.
    for (const bool german : {false, true}) {
        Translator::instance().clear();
        if (german)
            Translator::instance().addTable();
        const QString context = german ? QStringLiteral("Die Liste konnte nicht gedruckt werden.")
                                       : QStringLiteral("The list could not be printed.");
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (german ? " German" : ""));
            // Every case must get a cause, even the ones worded as "could not be read or stored".
            EXPECT_NE(c.error.cause, EngineCause::None);
            const QString details = QStringLiteral("Details: ") + c.error.message;
            // Without a context, the message is the cause's wording, then '|', then "Details: "
            // with the error's message; a context comes first as a line of its own.
            EXPECT_EQ(userMessage(c.error), (german ? c.german : c.english) + u'|' + details);
            EXPECT_EQ(userMessage(c.error, context),
                      context + u'|' + (german ? c.german : c.english) + u'|' + details);
        }
        // The program's own errors are in the user's words already.
        const Error own = makeError(2, QStringLiteral("The file x.pdf cannot be written."));
        EXPECT_EQ(userMessage(own), own.message);
        EXPECT_EQ(userMessage(own, context), context + u'|' + own.message);
    }
    // Dropping the table leaves English for the tests that follow.
    Translator::instance().clear();
}

// The message box of an error bears the title it is given, else the program's name.
TEST(UserMessage, ShowsTheMessageUnderTheWindowsTitleOrTheProgramsName)
{
    ScriptedMessages messages;
    const Error busy = SqliteStore::classifyNative(SQLITE_BUSY, QStringLiteral("database is locked"));
    // With a context and no title, the title is the program's name "Tarvo"; with an empty context
    // and a title, that title is used.
    showError(busy, QStringLiteral("The list could not be printed."));
    showError(busy, {}, QStringLiteral("Issues"));
    ASSERT_EQ(messages.requests().size(), 2u);
    EXPECT_EQ(messages.requests()[0].title, QStringLiteral("Tarvo"));
    EXPECT_EQ(messages.requests()[0].icon, MessageIcon::Exclamation);
    EXPECT_TRUE(
        messages.requests()[0].text.startsWith(QStringLiteral("The list could not be printed.|Another")));
    EXPECT_EQ(messages.requests()[1].title, QStringLiteral("Issues"));
}

// The tests' message handler fails a message that puts an engine's text on a line of its own, so
// that a window showing an error's raw text is caught wherever a test provokes it.
TEST(UserMessage, TheTestsMessagesRefuseAnEnginesTextOnALineOfItsOwn)
{
    const Error locked = SqliteStore::classifyNative(SQLITE_BUSY, QStringLiteral("database is locked"));
    // A bare Messages::show of the engine's text trips the handler's check, which
    // EXPECT_NONFATAL_FAILURE expects as a failure containing "engine's text". The handler inside
    // the block lives only there.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessages messages;
            Messages::show(locked.message, QStringLiteral("Tarvo"));
        },
        "engine's text");
    ScriptedMessages messages;
    // The same error shown through showError passes, because its text comes only after "Details:".
    showError(locked, QStringLiteral("The list could not be printed."));
    EXPECT_EQ(messages.requests().size(), 1u);
}

// A table entry that quotes the error's text quotes the engine's cause in the user's words first.
TEST_F(ErrorClassReporterTest, AnEntryQuotesTheEnginesCauseBeforeItsText)
{
    FileError error;
    error.messageNumber = 12;
    error.file = QStringLiteral("Tarvo.db (table Print)");
    error.errorText = QStringLiteral("database or disk is full");
    error.errorCode = 90;
    error.cause = EngineCause::DiskFull;
    int ended = -1;
    // Message 12 ends the program; the hook records the exit code instead of exiting and is
    // cleared right after, so it does not outlive the report.
    Messages::setExitHook([&ended](int code) { ended = code; }); // the entry ends the program
    m_reporter.report(error);
    Messages::setExitHook({});
    EXPECT_NE(ended, -1);
    ASSERT_EQ(m_messages.requests().size(), 1u);
    const QString shown = m_messages.requests().front().text;
    // The entry quotes the error, and the cause's wording comes before "Details:" and the engine's
    // text.
    EXPECT_TRUE(
        shown.startsWith(QStringLiteral("Error: (The disk that holds the data is full. Please free some "
                                        "space and try again. Details: database or disk is full")))
        << shown.toStdString();
}

// A file error of the engine without an entry of the table names the cause too.
TEST_F(ErrorClassReporterTest, NoEntryNamesTheEnginesCause)
{
    FileError error;
    error.file = QStringLiteral("Bugs");
    error.errorText = QStringLiteral("database or disk is full");
    error.errorCode = 90;
    error.cause = EngineCause::DiskFull;
    m_reporter.report(error);
    ASSERT_EQ(m_messages.requests().size(), 1u);
    EXPECT_EQ(
        m_messages.requests().front().text,
        QStringLiteral("The data in Bugs could not be read or stored.|The disk that holds the data is full. "
                       "Please free some space and try again.|Details: database or disk is full (90)"));
}

// A store that another program holds is answered in one way whatever entry the step that met it
// names, in the session's language throughout: the cause, then the engine's text after "Details:".
// Nothing ends the program for it, and a question is declined.
TEST(BusyStore, EveryEntryAnswersItAsTheWindowsDoInTheSessionsLanguage)
{
    // Message numbers and the button each returns for a busy store: 37 is a question, declined
    // with No, and the others answer Ok.
    const struct {
        int number;
        int answer;
    } entries[] = {{0, Button::Ok},  {52, Button::Ok}, {4, Button::Ok},
                   {26, Button::Ok}, {2, Button::Ok},  {37, Button::No}};
    const Error busy = SqliteStore::classifyNative(SQLITE_BUSY, QStringLiteral("database is locked"));
    for (const bool german : {false, true}) {
        Translator::instance().clear();
        if (german)
            Translator::instance().addTable();
        ErrorClass errors;
        // The ErrorClass language matches the translator's, so the table and the windows speak the
        // same language.
        errors.init(german ? QStringLiteral("Deutsch") : QStringLiteral("English"));
        ErrorClassReporter reporter(errors);
        const QString expected =
            (german
                 ? QStringLiteral(
                       "Ein anderer Benutzer oder ein anderes Programm verwendet die Daten gerade. "
                       "Bitte versuchen Sie es gleich noch einmal.")
                 : QStringLiteral("Another user or program is using the data just now. Please try again in a "
                                  "moment.")) +
            QStringLiteral("|Details: database is locked");
        for (const auto &entry : entries) {
            SCOPED_TRACE(testing::Message() << "message " << entry.number << (german ? " German" : ""));
            ScriptedMessages messages;
            int ended = -1;
            Messages::setExitHook([&ended](int code) { ended = code; });
            FileError error;
            error.messageNumber = entry.number;
            // Although the file names a location, the expected text has no file in it: a busy
            // store is worded exactly as userMessage words it.
            error.file = QStringLiteral("/data/Tarvo.db (table Customer)");
            error.errorText = busy.message;
            error.errorCode = busy.code;
            error.cause = busy.cause;
            EXPECT_EQ(reporter.report(error), entry.answer);
            Messages::setExitHook({});
            // No entry ends the program for a busy store, so the hook is never called and `ended`
            // stays -1.
            EXPECT_EQ(ended, -1);
            ASSERT_EQ(messages.requests().size(), 1u);
            EXPECT_EQ(messages.requests().front().text, expected);
            EXPECT_EQ(messages.requests().front().text, userMessage(busy)) << "as a window shows it";
            EXPECT_EQ(messages.requests().front().icon, MessageIcon::Exclamation);
        }
    }
    Translator::instance().clear();
}

// A data file's message names the file and leaves out the location the store put before the
// engine's text; the cause still comes with the error.
TEST_F(ErrorClassReporterTest, AFilesErrorTellsItsCauseWithoutTheStoresLocation)
{
    TempDir dir;
    auto dict = Dictionary::open(testDictionary(), dir.path());
    ASSERT_TRUE(dict.ok());
    auto session = (*dict)->createSession(1, &m_reporter);
    FileManager &customers = *session->file(QStringLiteral("Customer"));
    // The error carries the store's location as its third argument. The message leaves that
    // location out and names the file by its stored name with native separators, with the code in
    // parentheses after the engine's text.
    const Error full = SqliteStore::classifyNative(SQLITE_FULL, QStringLiteral("database or disk is full"),
                                                   session->store().location());
    // Message number 0 has no table entry, so the generic text naming the file is used.
    customers.report(0, full);
    ASSERT_EQ(m_messages.requests().size(), 1u);
    EXPECT_EQ(
        m_messages.requests().front().text,
        QStringLiteral("The data in %1 could not be read or stored.|The disk that holds the data is full. "
                       "Please free some space and try again.|Details: database or disk is full (%2)")
            .arg(QDir::toNativeSeparators(customers.storedName()))
            .arg(full.code));
}

} // namespace tarvo::test
