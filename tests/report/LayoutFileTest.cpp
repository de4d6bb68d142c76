/*
 * Checks the layout file reader and writer against one layout that holds an object of every kind.
 * That layout must write out and read back equal, both as a structure and as serialized bytes.
 * Header lines must map to project types. Hand-made damaged files and thousands of randomly
 * mutated ones must either parse into a layout that round-trips or be refused with BadLayout and
 * the message naming the file. The same layout is then asked which field, variable and
 * user-variable names it uses, and resultMessage is checked in both languages.
 */
#include "report/LayoutFile.h"

#include "report/ResultCode.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>
#include <random>

using namespace tarvo::report;

namespace {

// A Label layout with a text, a line, a picture and a table plus one user variable, so that one
// written file exercises every section the writer emits. The title's text holds a newline, a
// backslash, a pipe, doubled braces and a non-ASCII letter, and one table header holds a pipe
// inside a cell, so a round trip passes only if all of these are escaped and unescaped again.
ReportLayout everyKindOfObject()
{
    ReportLayout layout;
    layout.type = ProjectType::Label;
    layout.page = PageSetup{QStringLiteral("Letter"), true, 10, 12.5, 8, 20};
    layout.labels = LabelGrid{3, 8, 63.5, 33.9, 2.5, 0};
    layout.setUserVariable(QStringLiteral("@Pagebreaks"), QStringLiteral("2"));
    LayoutObject title;
    title.name = QStringLiteral("Title");
    title.rect = QRectF(15, 15, 180, 10);
    title.font = TextFont{QStringLiteral("DejaVu Serif"), 14, true, true};
    title.align = HAlign::Center;
    title.appear = Appear::First;
    title.text = QStringLiteral("Issues {LL.QueryDescription}\nback\\slash | pipe {{braces}} ü");
    LayoutObject line;
    line.name = QStringLiteral("Rule");
    line.kind = ObjectKind::Line;
    line.rect = QRectF(15, 26, 180, 0);
    line.penWidth = 0.5;
    LayoutObject picture;
    picture.name = QStringLiteral("Logo");
    picture.kind = ObjectKind::Picture;
    picture.rect = QRectF(150, 5, 40, 20);
    picture.text = QStringLiteral("{Bugs.CategoryPicture}");
    LayoutObject table;
    // The leading colon is the form in which named tables are addressed, as in
    // enableObject(":Attachments").
    table.name = QStringLiteral(":Attachments");
    table.kind = ObjectKind::Table;
    table.rect = QRectF(15, 120, 180, 60);
    table.rowHeight = 4.5;
    table.header = {QStringLiteral("Description"), QStringLiteral("Date|Time"), QStringLiteral("File")};
    table.widths = {90, 30, 60};
    table.aligns = {HAlign::Left, HAlign::Right, HAlign::Center};
    table.cells = {QStringLiteral("{Attachments.Description}"), QStringLiteral("{Attachments.Date}"),
                   QStringLiteral("{Attachments.Attachment}")};
    layout.objects = {title, line, picture, table};
    return layout;
}

// Writes the bytes exactly as given to layout.rpt, replacing it on each call, so the damaged-file
// loop reuses one path and the expected message can name it.
QString fileWith(const tarvo::test::TempDir &dir, const QByteArray &contents)
{
    const QString path = dir.file(QStringLiteral("layout.rpt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(contents);
    return path;
}

} // namespace

// Equality is checked both on the read structure and on the bytes serialize gives for it, so
// anything the structure comparison skips must still survive the trip; projectType then reads only
// the header of the written file.
TEST(LayoutFileTest, WrittenLayoutReadsBackEqual)
{
    tarvo::test::TempDir dir;
    const ReportLayout layout = everyKindOfObject();
    const QString path = dir.file(QStringLiteral("labels.rpt"));
    ASSERT_TRUE(LayoutFile::write(path, layout).ok());

    const auto read = LayoutFile::read(path, ProjectType::Label);
    ASSERT_TRUE(read.ok()) << read.error().message.toStdString();
    EXPECT_EQ(*read, layout);
    EXPECT_EQ(LayoutFile::serialize(*read), LayoutFile::serialize(layout));
    EXPECT_EQ(LayoutFile::projectType(path), ProjectType::Label);
}

// A byte-order mark, a trailing CRLF and trailing blanks are accepted. Other text after the
// header, a lowercase header, a section header of another kind and an empty line give no type.
TEST(LayoutFileTest, TheFirstLineNamesTheProjectType)
{
    const struct {
        const char *line;
        std::optional<ProjectType> type;
    } cases[] = {
        {"[List description]", ProjectType::List},
        {"[File Card description]\r\n", ProjectType::FileCard},
        {"\xEF\xBB\xBF[Label description]  ", ProjectType::Label},
        {"[List description] extra", std::nullopt},
        {"[list description]", std::nullopt},
        {"[Object:Title]", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(projectTypeFromHeader(QString::fromUtf8(c.line)), c.type) << c.line;
    }
    // An unreadable path gives no type rather than an error.
    EXPECT_EQ(LayoutFile::projectType(QStringLiteral("/nonexistent/x.rpt")), std::nullopt);
}

// The first case asks for a List but finds a File Card header, so even a well-formed file of the
// wrong kind is refused. The other cases cover an unknown page size, a wrong count of numbers, bad
// numbers, a negative font size, a line without '=', a duplicate main table, cells without
// matching widths, an unknown or unclosed section, invalid UTF-8 and a zero label grid.
TEST(LayoutFileTest, DamagedOrWrongFilesGiveTheirResultAndMessage)
{
    tarvo::test::TempDir dir;
    const QByteArray list = "[List description]\nPage=A4,Portrait\n";
    const struct {
        QByteArray contents;
        std::optional<ProjectType> expected;
    } damaged[] = {
        {"[File Card description]\n", ProjectType::List}, // another kind of project than asked for
        {"[Something else]\n", std::nullopt},
        {QByteArray("\x00\x01\x02\xff\xfe", 5), std::nullopt},
        {list + "Page=B7,Portrait\n", std::nullopt},
        {list + "Margins=1,2,3\n", std::nullopt},
        {list + "[Object:T]\nKind=Sphere\n", std::nullopt},
        {list + "[Object:T]\nRect=1,2,x,4\n", std::nullopt},
        {list + "[Object:T]\nFont=Sans,-3\n", std::nullopt},
        {list + "[Object:T]\nthis line has no equals sign\n", std::nullopt},
        {list + "[Table:]\nWidths=10\n[Table:]\nWidths=10\n", std::nullopt},
        {list + "[Table:]\nCells=a|b\nWidths=10\n", std::nullopt},
        {list + "[Unknown:x]\n", std::nullopt},
        {list + "[Object:T\n", std::nullopt},
        {list + "Text=\xC3\x28\n", std::nullopt},
        {"[Label description]\nLabels=0,0,10,10,0,0\n", std::nullopt},
    };
    // Every case must give the same code and the same message, with the path quoted and -24 at the
    // end.
    for (const auto &c : damaged) {
        const QString path = fileWith(dir, c.contents);
        const auto read = LayoutFile::read(path, c.expected);
        ASSERT_FALSE(read.ok()) << c.contents.toStdString();
        EXPECT_EQ(read.error().code, ResultCode::BadLayout) << c.contents.toStdString();
        EXPECT_EQ(read.error().message.toStdString(),
                  "The project file \"" + path.toStdString() +
                      "\" has an invalid file format or is corrupted. (-24)");
    }
    // A missing file is told apart from a damaged one by its code.
    const auto missing = LayoutFile::read(dir.file(QStringLiteral("missing.rpt")));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ResultCode::LayoutMissing);
}

TEST(LayoutFileTest, MutatedFilesAreReadOrRefusedWithTheirResultNeverHalfRead)
{
    // Bytes changed, inserted, dropped or cut off at random (the same every run): the reader either
    // gives a layout that writes out and reads back the same, or refuses the file with -24.
    const QByteArray written = LayoutFile::serialize(everyKindOfObject());
    // A fixed seed makes every run try the same 3000 mutations.
    std::mt19937 random(30);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray mutated = written;
        const int changes = 1 + int(random() % 4);
        // Stops once the bytes are empty, because the position below is taken modulo the size.
        for (int c = 0; c < changes && !mutated.isEmpty(); ++c) {
            const qsizetype at = qsizetype(random() % quint32(mutated.size()));
            switch (random() % 4) {
            case 0:
                mutated[at] = char(random() % 256);
                break;
            case 1:
                // An inserted byte is one of 13 characters that carry meaning in the format, so
                // the mutations hit separators and section brackets often.
                mutated.insert(at, char(" =|,:[]\n{}0-"[random() % 13]));
                break;
            case 2:
                // Removes 1 to 8 bytes; Qt's remove shortens the count when it runs past the end.
                mutated.remove(at, 1 + qsizetype(random() % 8));
                break;
            default:
                mutated.truncate(at);
                break;
            }
        }
        const auto read = LayoutFile::parse(mutated);
        if (!read.ok()) {
            EXPECT_EQ(read.error().code, ResultCode::BadLayout) << mutated.toStdString();
            ++refused;
            continue;
        }
        // Whatever the reader accepts must serialize and parse again to the same layout, so an
        // accepted file is never taken in only half.
        const auto again = LayoutFile::parse(LayoutFile::serialize(*read));
        ASSERT_TRUE(again.ok()) << mutated.toStdString();
        EXPECT_EQ(*again, *read) << mutated.toStdString();
    }
    // Proves the mutations reach the refusal path at least once.
    EXPECT_GT(refused, 0);
}

// Cell texts of a table count as fields, and braces in text and picture objects count as
// variables. Names come back in upper case, and a user variable set as "@Pagebreaks" is found as
// "@PAGEBREAKS".
TEST(LayoutFileTest, UsedNamesFollowTheLayout)
{
    const ReportLayout layout = everyKindOfObject();
    EXPECT_EQ(layout.fieldNames(),
              (QSet<QString>{QStringLiteral("ATTACHMENTS.DESCRIPTION"), QStringLiteral("ATTACHMENTS.DATE"),
                             QStringLiteral("ATTACHMENTS.ATTACHMENT")}));
    // "{{braces}}" is text, not a name.
    EXPECT_EQ(layout.variableNames(),
              (QSet<QString>{QStringLiteral("LL.QUERYDESCRIPTION"), QStringLiteral("BUGS.CATEGORYPICTURE")}));
    EXPECT_EQ(layout.userVariable(QStringLiteral("@PAGEBREAKS")), QStringLiteral("2"));
}

// The third argument selects the German texts. An unknown code gets a generic text with its
// number, and Cancelled has no message at all.
TEST(LayoutFileTest, ResultMessagesFollowTheLanguage)
{
    EXPECT_EQ(resultMessage(ResultCode::NotFound, QStringLiteral("a.rpt"), false).toStdString(),
              "The report file \"a.rpt\" can not be found. (-10)");
    EXPECT_EQ(resultMessage(ResultCode::NotFound, QStringLiteral("a.rpt"), true).toStdString(),
              "Es existiert kein Objekt mit dem angegebenen Dateinamen. (-10)");
    EXPECT_EQ(resultMessage(ResultCode::NoMemory, {}, false).toStdString(), "Not enough memory. (-102)");
    EXPECT_EQ(resultMessage(-777, {}, true).toStdString(), "Nicht näher definierter Fehler. (-777)");
    EXPECT_TRUE(resultMessage(ResultCode::Cancelled, {}, false).isEmpty());
}
