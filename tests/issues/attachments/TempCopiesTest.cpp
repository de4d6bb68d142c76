/*
 * Tests TempCopies, which writes attachment bytes to files in a per-user folder under a base
 * folder. Stored names are cut down to a plain file name, and the user folder is kept at mode
 * 0700. A link, file or foreign folder planted in its place is refused. Copies go on remove or
 * when the object is destroyed. Each test works in its own TempDir and checks the file system
 * directly.
 */
#include "issues/attachments/TempCopies.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo::issues {

namespace {

// Gives an empty array when the file cannot be opened, so a missing copy never equals the expected
// bytes.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stored names as a shared data folder may hold them, hostile ones included, and the file name
// the copy gets.
struct NameCase {
    const char *stored;
    const char *copyName;
};

// Only the last part after either '/' or '\' is kept. Names left as "..", empty, or blank become
// "Attachment". A leading dot is dropped, and ':', '*', '?' and a line break each become '_'.
const NameCase nameCases[] = {
    {"C:\\Documents\\Report 2026.pdf", "Report 2026.pdf"},
    {"Clipboard.png", "Clipboard.png"},
    {"/home/ann/scan.pcx", "scan.pcx"},
    {"../../x", "x"},
    {"..\\..\\..\\etc\\passwd", "passwd"},
    {"/etc/passwd", "passwd"},
    {"..", "Attachment"},
    {".bashrc", "bashrc"},
    {"C:\\folder\\", "Attachment"},
    {"   ", "Attachment"},
    {"a:b*c?.txt", "a_b_c_.txt"},
    {"line\nbreak.txt", "line_break.txt"},
};

class TempCopyOfStoredName : public ::testing::TestWithParam<NameCase> {};

TEST_P(TempCopyOfStoredName, StaysInsideTheUsersFolder)
{
    test::TempDir dir;
    const QString base = dir.file(QStringLiteral("Temp"));
    TempCopies copies(base, QStringLiteral("JDO"));
    const auto path = copies.write(QByteArray("bytes"), QString::fromUtf8(GetParam().stored));
    ASSERT_TRUE(path.ok()) << path.error().message.toStdString();
    EXPECT_EQ(QFileInfo(*path).fileName(), QString::fromUtf8(GetParam().copyName));
    // canonicalFilePath resolves links, so a copy that led out of the folder fails the prefix
    // check. The trailing '/' stops a sibling folder whose name merely starts the same way from
    // passing.
    const QString folder = QFileInfo(copies.userFolder()).canonicalFilePath() + QLatin1Char('/');
    EXPECT_TRUE(QFileInfo(*path).canonicalFilePath().startsWith(folder)) << path->toStdString();
    EXPECT_EQ(contents(*path), QByteArray("bytes"));
    // Nothing was written outside the user's folder.
    EXPECT_EQ(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("JDO")});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Temp")});
}

INSTANTIATE_TEST_SUITE_P(Names, TempCopyOfStoredName, ::testing::ValuesIn(nameCases));

TEST(TempCopies, CopiesOfOneNameNeverOverwriteEachOtherAndGoWhenDone)
{
    test::TempDir dir;
    QString first;
    QString second;
    {
        // The user name "../ann" gives the folder "_ann" inside the base instead of a step out of
        // it.
        TempCopies copies(dir.path(), QStringLiteral("../ann"));
        EXPECT_EQ(QFileInfo(copies.userFolder()).fileName(), QStringLiteral("_ann"));
        first = *copies.write(QByteArray("one"), QStringLiteral("a.txt"));
        // Both writes end in "a.txt", yet the second gets its own path and the first keeps its
        // bytes.
        second = *copies.write(QByteArray("two"), QStringLiteral("C:\\other\\a.txt"));
        EXPECT_NE(first, second);
        EXPECT_EQ(contents(first), QByteArray("one"));
        EXPECT_EQ(contents(second), QByteArray("two"));
        copies.remove(first);
        EXPECT_FALSE(QFile::exists(first));
        // A path it did not write is left alone.
        const QString foreign = dir.file(QStringLiteral("keep.txt"));
        QFile keep(foreign);
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
        keep.close();
        copies.remove(foreign);
        EXPECT_TRUE(QFile::exists(foreign));
    }
    // Leaving the scope destroyed the copies, which removed the remaining file and its folder.
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(second).absolutePath()));
}

// lstat reads the link itself instead of its target, and the mask keeps only the permission bits.
// Any failure gives empty permissions.
QFile::Permissions mode(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? QFile::Permissions(info.st_mode & 0777)
                                                                    : QFile::Permissions();
}

TEST(TempCopies, TheUsersFolderIsMadeForTheUserAlone)
{
    test::TempDir dir;
    const QString base = dir.file(QStringLiteral("Temp"));
    {
        TempCopies copies(base, QStringLiteral("JDO"));
        ASSERT_TRUE(copies.write(QByteArray("x"), QStringLiteral("a.txt")).ok());
        EXPECT_EQ(mode(copies.userFolder()), QFile::Permissions(0700));
    }
    // A folder an earlier version left open to others is closed.
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/ANN")));
    // A folder left at 0777 is set back to 0700 on the next write.
    ASSERT_EQ(::chmod(QFile::encodeName(base + QStringLiteral("/ANN")).constData(), 0777), 0);
    TempCopies copies(base, QStringLiteral("ANN"));
    ASSERT_TRUE(copies.write(QByteArray("x"), QStringLiteral("a.txt")).ok());
    EXPECT_EQ(mode(copies.userFolder()), QFile::Permissions(0700));
}

// What another user of the share may have put in the place of a user's folder.
struct PlantedCase {
    const char *name;
    const char *says;
    // Makes `folder`; `elsewhere` is a folder outside the base.
    bool (*plant)(const QString &folder, const QString &elsewhere);
};

// The says text is the phrase the refusal message must contain for each planted case.
const PlantedCase plantedCases[] = {
    {"LinkToAFolder", "symbolic link",
     [](const QString &folder, const QString &elsewhere) { return QFile::link(elsewhere, folder); }},
    {"LinkToNowhere", "symbolic link",
     [](const QString &folder, const QString &elsewhere) {
         return QFile::link(elsewhere + QStringLiteral("/none"), folder);
     }},
    {"AFile", "not a folder",
     [](const QString &folder, const QString &) {
         QFile file(folder);
         return file.open(QIODevice::WriteOnly);
     }},
    {"SomeoneElsesFolder", "another user",
     [](const QString &folder, const QString &) {
         // The folder is handed to a different owner id, which needs root.
         return QDir().mkpath(folder) && ::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0;
     }},
};

class PlantedUserFolder : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(PlantedUserFolder, IsRefusedWithAMessageAndNothingIsWritten)
{
    if (std::string_view(GetParam().name) == "SomeoneElsesFolder" && ::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    test::TempDir dir;
    const QString base = dir.file(QStringLiteral("Temp"));
    const QString elsewhere = dir.file(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(base));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    TempCopies copies(base, QStringLiteral("JDO"));
    // The plant comes after the TempCopies object is built, so the check happens when write runs.
    ASSERT_TRUE(GetParam().plant(copies.userFolder(), elsewhere));

    const auto path = copies.write(QByteArray("secret"), QStringLiteral("a.txt"));
    ASSERT_FALSE(path.ok()) << path->toStdString();
    EXPECT_TRUE(path.error().message.contains(copies.userFolder())) << path.error().message.toStdString();
    EXPECT_TRUE(path.error().message.contains(QLatin1String(GetParam().says)))
        << path.error().message.toStdString();
    // An empty elsewhere shows nothing was written through a link. A real folder left in place
    // must be empty too.
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    if (QFileInfo(copies.userFolder()).isDir() && !QFileInfo(copies.userFolder()).isSymLink()) {
        EXPECT_TRUE(QDir(copies.userFolder()).isEmpty());
    }
}

// Each case runs under its own name instead of an index.
INSTANTIATE_TEST_SUITE_P(Cases, PlantedUserFolder, ::testing::ValuesIn(plantedCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TempCopies, TheFolderIsTheUsersSettingElseTheDataFoldersTemp)
{
    // A set user folder is used with its trailing '/' cut. With no setting, "Temp" is joined to
    // the data folder after its trailing '/' is cut.
    EXPECT_EQ(TempCopies::baseFolder(QStringLiteral("/tmp/att/"), QStringLiteral("/data")),
              QStringLiteral("/tmp/att"));
    EXPECT_EQ(TempCopies::baseFolder(QString(), QStringLiteral("/data/")), QStringLiteral("/data/Temp"));
}

} // namespace

} // namespace tarvo::issues
