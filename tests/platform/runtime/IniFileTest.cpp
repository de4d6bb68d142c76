/*
 * Tests IniFile against files in a fresh temporary folder. Sections and keys are found without
 * regard to case but keep the case first written, values are stored raw, and hand-written lines
 * and comments survive a rewrite. Writes are seen at once by other objects on the same path.
 * Invalid entries and failed writes come back as error codes, and an unreadable file is left
 * alone. Batches gather changes from any object on the path into one write, and threads writing
 * through shared or own objects lose no key. The last test checks that ProgramFolder sits below
 * the config home.
 */
#include "platform/runtime/IniFile.h"

#include "platform/runtime/ProgramFolder.h"
#include "support/FileWrites.h"
#include "support/TempDir.h"
#include "support/WithoutFileOverride.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using tarvo::IniFile;
using tarvo::test::runWithoutFileOverride;

namespace {

// An empty array stands for a file that could not be opened, so a missing file and an empty one
// compare alike.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the bytes exactly, with no conversion of line ends or encoding, so tests can lay down
// hand-written or non-UTF-8 files; the assertion returns only from this helper, so a caller goes
// on after a failed open.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class IniFileTest : public ::testing::Test {
  protected:
    tarvo::test::TempDir dir;
    // Declared after dir, so dir is already built when path is taken from it; nothing here creates
    // the file itself.
    QString path = dir.file(QStringLiteral("User.ini"));
};

// The second write differs only in case, so it replaces the value but keeps the first spelling.
// The third, in a lower-case section, lands in the same section, so the file holds one header.
TEST_F(IniFileTest, SectionsAndKeysIgnoreCaseAndKeepTheCaseFirstWritten)
{
    IniFile ini(path);
    ASSERT_TRUE(ini.setValue("User Settings", "Tab Color", "255"));
    ASSERT_TRUE(ini.setValue("USER SETTINGS", "TAB COLOR", "128"));
    ASSERT_TRUE(ini.setValue("user settings", "Color Mode", "2"));

    EXPECT_EQ(ini.value("uSeR sEtTiNgS", "tab color"), "128");
    EXPECT_EQ(ini.sections(), QStringList{"User Settings"});
    EXPECT_EQ(ini.keys("USER SETTINGS"), (QStringList{"Tab Color", "Color Mode"}));
    // The file is written with plain newlines and no blanks round the equals sign.
    EXPECT_EQ(readBytes(path), "[User Settings]\nTab Color=128\nColor Mode=2\n");
}

// Each value would be changed by a parser that trims blanks, splits at a later equals sign, strips
// quotes or comments, or reads escapes. Reading them back through a fresh object shows the file
// holds them unchanged, the empty one included, which must not give the default.
TEST_F(IniFileTest, ValuesAreStoredAndReadRaw)
{
    const QStringList values{"a=b=c", "x;y ; not a comment", "  blanks kept  ", "\"quoted\"",
                             "",      "C:\\Temp\\",          "50°120°80",       "[not a section]"};
    IniFile ini(path);
    for (qsizetype i = 0; i < values.size(); ++i)
        ASSERT_TRUE(ini.setValue("S", QStringLiteral("K%1").arg(i), values[i]));
    IniFile reread(path);
    for (qsizetype i = 0; i < values.size(); ++i)
        EXPECT_EQ(reread.value("S", QStringLiteral("K%1").arg(i), "default"), values[i]) << i;
}

TEST_F(IniFileTest, ReadsHandWrittenFilesAndKeepsTheirComments)
{
    writeBytes(path, "; written by hand\r\n"
                     "[BrowseBugs]\r\n"
                     "  HSplit Pos = 106 ; px\r\n"
                     "; the next one is not an entry\r\n"
                     "no equals sign here\r\n"
                     "Last Release=1.0\r\n"
                     "Last Release=2.0\r\n"
                     "\r\n"
                     "[Other]\r\n"
                     "A=1");
    IniFile ini(path);
    // Only the key is trimmed: the value keeps its leading blank and the text after the semicolon.
    EXPECT_EQ(ini.value("BrowseBugs", "HSplit Pos"), " 106 ; px");
    // The leading number is read past the blank, so " 106 ; px" gives 106.
    EXPECT_EQ(ini.intValue("BrowseBugs", "HSplit Pos", 0), 106);
    EXPECT_EQ(ini.value("BrowseBugs", "Last Release"), "1.0"); // the first of two wins
    EXPECT_EQ(ini.keys("BrowseBugs"), (QStringList{"HSplit Pos", "Last Release"}));
    EXPECT_EQ(ini.value("Other", "A"), "1");

    // Given with a lower-case section name, the new key goes after the section's last entry and
    // before its blank line. Every other line, the comment and the unparsed line included, is
    // written back as it was. CRLF becomes LF, and a newline is added after the final A=1.
    ASSERT_TRUE(ini.setValue("browsebugs", "VSplit Pos", "331"));
    EXPECT_EQ(readBytes(path), "; written by hand\n"
                               "[BrowseBugs]\n"
                               "  HSplit Pos = 106 ; px\n"
                               "; the next one is not an entry\n"
                               "no equals sign here\n"
                               "Last Release=1.0\n"
                               "Last Release=2.0\n"
                               "VSplit Pos=331\n"
                               "\n"
                               "[Other]\n"
                               "A=1\n");
}

// A line ending in more than one carriage return (a file edited on several systems) reads the
// same before and after any other key is written.
TEST_F(IniFileTest, ExtraCarriageReturnsStayOutOfTheValue)
{
    writeBytes(path, "[A]\r\nK=v\r\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.value("A", "K"), "v");
    // After this rewrite K must still read as v, so the extra carriage return has not become part
    // of the value.
    ASSERT_TRUE(ini.setValue("A", "L", "w"));
    EXPECT_EQ(ini.value("A", "K"), "v");
}

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheDefault)
{
    IniFile ini(path);
    EXPECT_EQ(ini.value("User Settings", "AttachPath", "/data"), "/data");
    EXPECT_EQ(ini.intValue("User Settings", "Tab Color", 255), 255);
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_TRUE(ini.keys("User Settings").isEmpty());
    // Reading a missing file gives defaults and leaves the file missing.
    EXPECT_FALSE(QFile::exists(path)) << "reading must not create the file";

    ASSERT_TRUE(ini.setValue("User Settings", "AttachPath", ""));
    EXPECT_EQ(ini.value("User Settings", "AttachPath", "/data"), "") << "an empty value is a value";
    EXPECT_TRUE(ini.contains("User Settings", "AttachPath"));
    // A section that exists does not make its other keys present.
    EXPECT_EQ(ini.value("User Settings", "Profile", "none"), "none");
    EXPECT_EQ(ini.value("Elsewhere", "AttachPath", "none"), "none");
}

TEST_F(IniFileTest, IntValueReadsLeadingNumberElseDefault)
{
    // Blanks and a sign may come first, and digits stop at the first other character, so "12abc"
    // gives 12. No digits, or a number outside the int range, gives the default: 2147483647 is
    // read, but 2147483648 and 99999999999 give 77. The minimum is written as -2147483647 - 1
    // because the literal 2147483648 does not fit an int before it is negated.
    const struct {
        const char *text;
        int expected;
    } cases[] = {{"12", 12},
                 {"  -3", -3},
                 {"+4", 4},
                 {"8388608", 8388608},
                 {"12abc", 12},
                 {"abc", 77},
                 {"", 77},
                 {"-", 77},
                 {"99999999999", 77},
                 {"2147483647", 2147483647},
                 {"-2147483648", -2147483647 - 1},
                 {"2147483648", 77}};
    IniFile ini(path);
    for (const auto &c : cases) {
        ASSERT_TRUE(ini.setValue("N", "V", c.text));
        EXPECT_EQ(ini.intValue("N", "V", 77), c.expected) << c.text;
    }
    // setIntValue stores the number as its decimal text.
    ASSERT_TRUE(ini.setIntValue("N", "V", -1));
    EXPECT_EQ(ini.value("N", "V"), "-1");
}

TEST_F(IniFileTest, WritesAreVisibleAtOnceToAnotherObjectOnTheSamePath)
{
    IniFile first(path);
    // This object names the same file with an extra "./" segment, yet it must see the first
    // object's writes.
    IniFile second(dir.path() + "/./User.ini");
    EXPECT_EQ(second.value("Toolbar_HTML", "XPos", "30"), "30");
    ASSERT_TRUE(first.setValue("Toolbar_HTML", "XPos", "40"));
    EXPECT_EQ(second.value("Toolbar_HTML", "XPos", "30"), "40");
    ASSERT_TRUE(second.setValue("Toolbar_HTML", "YPos", "50"));
    EXPECT_EQ(first.value("Toolbar_HTML", "YPos"), "50");
    // Several writes within one clock tick and of the same size must still be seen.
    for (int i = 0; i < 20; ++i) {
        // 10 + i runs from 10 to 29, all two digits, so each write leaves the file the same size
        // and the change cannot be told by size alone.
        ASSERT_TRUE(first.setIntValue("Toolbar_HTML", "XPos", 10 + i));
        ASSERT_EQ(second.intValue("Toolbar_HTML", "XPos", 0), 10 + i);
    }
}

TEST_F(IniFileTest, RemoveKeyAndSectionTakeEveryCopyAndLeaveTheRest)
{
    // Section A appears again as [a], and key x appears again as X.
    writeBytes(path, "[A]\nx=1\ny=2\nX=3\n[B]\nx=4\n[a]\nz=5\n");
    IniFile ini(path);
    // Removing with mixed case takes both x and X from A but leaves y, and leaves B's x alone.
    ASSERT_TRUE(ini.removeKey("a", "X"));
    EXPECT_FALSE(ini.contains("A", "x"));
    EXPECT_EQ(ini.value("A", "y"), "2");
    EXPECT_EQ(ini.value("B", "x"), "4");

    // Removing A also takes the [a] block, with its header and its z, leaving only B.
    ASSERT_TRUE(ini.removeSection("A"));
    EXPECT_EQ(ini.sections(), QStringList{"B"});
    EXPECT_EQ(readBytes(path), "[B]\nx=4\n");

    // Removing what is not there still succeeds and leaves the bytes unchanged.
    ASSERT_TRUE(ini.removeKey("B", "missing"));
    ASSERT_TRUE(ini.removeSection("missing"));
    EXPECT_EQ(readBytes(path), "[B]\nx=4\n");
}

// Case is ignored for letters outside ASCII too, and the file is written as UTF-8.
TEST_F(IniFileTest, UmlautsAreUtf8OnDiskAndCompareWithoutCase)
{
    IniFile ini(path);
    ASSERT_TRUE(ini.setValue("Übersicht", "Ärger", "Größe ¤¶ °"));
    EXPECT_EQ(ini.value("ÜBERSICHT", "ärger"), "Größe ¤¶ °");
    EXPECT_EQ(readBytes(path), QString("[Übersicht]\nÄrger=Größe ¤¶ °\n").toUtf8());
}

TEST_F(IniFileTest, ByteFileFromWindowsKeepsItsUmlauts)
{
    // These bytes are not valid UTF-8, yet the file is read, and the next write saves every line
    // back as UTF-8, the earlier values included.
    writeBytes(path, "[Vuvuzu]\nInsert=&Einf\xFCgen\nWarning Message=Bitte\xA4\xB6speichern\n");
    IniFile ini(path);
    EXPECT_EQ(ini.value("Vuvuzu", "Insert"), "&Einfügen");
    ASSERT_TRUE(ini.setValue("Vuvuzu", "Change", "&Ändern"));
    EXPECT_EQ(
        readBytes(path),
        QString("[Vuvuzu]\nInsert=&Einfügen\nWarning Message=Bitte¤¶speichern\nChange=&Ändern\n").toUtf8());
}

// Each case would add a line that reads back differently: an equals sign or line break in a key, a
// bracket or line break in a section, a line break or carriage return in a value, an empty
// section, a blank key, or a key that starts like a comment or header. Every one is refused with
// ErrorInvalidEntry, and the file's bytes stay as they were.
TEST_F(IniFileTest, RefusesEntriesThatWouldBreakTheFile)
{
    const struct {
        const char *section;
        const char *key;
        const char *value;
    } cases[] = {{"S", "a=b", "1"},         {"S", "a\nb", "1"}, {"S]", "k", "1"}, {"S\n[T", "k", "1"},
                 {"S", "k", "1\n[T]\nk=2"}, {"S", "k", "1\r"},  {"", "k", "1"},   {"S", " ", "1"},
                 {"S", ";k", "1"},          {"S", "[k]", "1"}};
    IniFile ini(path);
    ASSERT_TRUE(ini.setValue("S", "k", "0"));
    const QByteArray before = readBytes(path);
    for (const auto &c : cases) {
        const tarvo::Result<void> result = ini.setValue(c.section, c.key, c.value);
        ASSERT_FALSE(result) << c.section << "/" << c.key;
        EXPECT_EQ(result.error().code, IniFile::ErrorInvalidEntry);
    }
    EXPECT_EQ(readBytes(path), before);
}

TEST_F(IniFileTest, FailedWritesAreReportedAndLeaveNoStrayFiles)
{
    // The folder "missing" does not exist, so the write fails with ErrorFileSystem and a message
    // naming the file.
    IniFile nowhere(dir.file("missing/User.ini"));
    const tarvo::Result<void> result = nowhere.setValue("S", "k", "v");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, IniFile::ErrorFileSystem);
    EXPECT_TRUE(result.error().message.contains("missing/User.ini"));

    IniFile ini(path);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(ini.setIntValue("S", "k", i));
    // Listing hidden files too shows that repeated writes leave no other file of any kind beside
    // User.ini.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"User.ini"});
}

TEST_F(IniFileTest, UnreadableFileIsNotOverwritten)
{
    writeBytes(path, "[S]\nkeep=me\n");
    // With only write permission left, reading fails; the object must then give defaults and
    // refuse to write, rather than replace the unread contents.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    runWithoutFileOverride([&] {
        IniFile ini(path);
        EXPECT_EQ(ini.value("S", "keep", "default"), "default");
        EXPECT_FALSE(ini.setValue("S", "new", "1"));
    });
    // Read permission comes back, so readBytes can see the untouched contents.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(readBytes(path), "[S]\nkeep=me\n");
}

// Odd threads write through an object of their own and even ones through the shared object, so
// this covers both several objects and one object used by several threads. 8 threads with 40 keys
// each make 320 distinct keys, spread over three sections by k % 3, and each must come back with
// its own value.
TEST_F(IniFileTest, ConcurrentWritersThroughSeveralObjectsLoseNothing)
{
    constexpr int threadCount = 8;
    constexpr int keysPerThread = 40;
    IniFile shared(path);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            IniFile own(path);
            IniFile &ini = t % 2 ? own : shared;
            for (int k = 0; k < keysPerThread; ++k) {
                const QString section = QStringLiteral("Section%1").arg(k % 3);
                EXPECT_TRUE(ini.setIntValue(section, QStringLiteral("T%1K%2").arg(t).arg(k), t * 1000 + k));
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    IniFile check(path);
    int found = 0;
    for (int t = 0; t < threadCount; ++t) {
        for (int k = 0; k < keysPerThread; ++k)
            found += check.intValue(QStringLiteral("Section%1").arg(k % 3),
                                    QStringLiteral("T%1K%2").arg(t).arg(k), -1) == t * 1000 + k;
    }
    EXPECT_EQ(found, threadCount * keysPerThread);
    EXPECT_EQ(check.sections().size(), 3);
}

// The same changes go once through a plain object on Single.ini, one write each, and once through
// a batch on User.ini, whose result must match byte for byte. They include setting a value already
// there, an equals sign in a value, an empty value, and removing a whole section.
TEST_F(IniFileTest, ABatchWritesItsChangesOnceAndLeavesTheFileSingleChangesLeave)
{
    const QByteArray start = "; kept\n[Window]\nLast Tab=2\nOld=x\n\n[Other]\nA=1\n";
    using Change = std::function<tarvo::Result<void>(IniFile &)>;
    const std::vector<Change> changes = {
        [](IniFile &ini) { return ini.setValue("window", "last tab", "3"); },
        [](IniFile &ini) { return ini.setValue("Window", "New Key", "a=b"); },
        [](IniFile &ini) { return ini.setValue("Other", "A", "1"); },
        [](IniFile &ini) { return ini.removeKey("Window", "Old"); },
        [](IniFile &ini) { return ini.setValue("Fresh", "K", ""); },
        [](IniFile &ini) { return ini.removeSection("Other"); },
        [](IniFile &ini) { return ini.setValue("Fresh", "K2", "°"); },
    };
    const QString single = dir.file(QStringLiteral("Single.ini"));
    writeBytes(single, start);
    writeBytes(path, start);
    IniFile one(single);
    for (const Change &change : changes)
        ASSERT_TRUE(change(one));

    tarvo::test::FileWrites writes(path);
    IniFile ini(path);
    {
        IniFile::Batch batch(ini);
        // A batch begun through another object on the path is part of the first one.
        IniFile other(path);
        // The inner commit does not write: the outer batch still holds the changes, which ini
        // already sees while the file keeps its starting bytes.
        IniFile::Batch inner(other);
        for (const Change &change : changes)
            ASSERT_TRUE(change(other));
        EXPECT_TRUE(inner.commit());
        EXPECT_EQ(ini.value("Window", "Last Tab"), "3");
        EXPECT_FALSE(ini.contains("Window", "Old"));
        EXPECT_EQ(ini.sections(), (QStringList{"Window", "Fresh"}));
        EXPECT_EQ(readBytes(path), start);
        EXPECT_EQ(writes.take(), 0);
        // Only the outer commit writes, once for all seven changes.
        EXPECT_TRUE(batch.commit());
    }
    EXPECT_EQ(writes.take(), 1);
    EXPECT_EQ(readBytes(path), readBytes(single));

    // A batch that changes nothing writes nothing.
    {
        IniFile::Batch batch(ini);
        // A batch's end writes what it gathered, but setting Last Tab to the 3 it already holds
        // changes nothing, so no write happens.
        ASSERT_TRUE(ini.setValue("Window", "Last Tab", "3"));
    }
    EXPECT_EQ(writes.take(), 0);
}

// While the batch is open, a write through another object on another thread waits, and 50 ms later
// it is still not seen. Once the batch ends, its two keys are written and the thread's key follows
// them, so neither side's change is lost.
TEST_F(IniFileTest, AnotherThreadsChangeWaitsForTheBatchAndIsKept)
{
    IniFile ini(path);
    std::thread other;
    {
        IniFile::Batch batch(ini);
        ASSERT_TRUE(ini.setValue("S", "Batch", "1"));
        other = std::thread([this] { EXPECT_TRUE(IniFile(path).setValue("S", "Thread", "2")); });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(ini.contains("S", "Thread"));
        ASSERT_TRUE(ini.setValue("S", "Late", "3"));
    }
    other.join();
    EXPECT_EQ(readBytes(path), "[S]\nBatch=1\nLate=3\nThread=2\n");
}

TEST(ProgramFolderTest, IsBelowTheConfigHomeAndCreatedOnDemand)
{
    tarvo::test::TempDir home;
    home.useAsConfigHome();
    const QString expected = home.path() + "/Tarvo";
    ASSERT_FALSE(QDir(expected).exists());
    // The first call to path() creates the Tarvo folder; the assertion above makes sure it did not
    // exist before.
    EXPECT_EQ(tarvo::ProgramFolder::path(), expected);
    EXPECT_TRUE(QDir(expected).exists());
    EXPECT_EQ(tarvo::ProgramFolder::filePath("Tarvo.INI"), expected + "/Tarvo.INI");
}

} // namespace
