/*
 * Checks ReportDefinitions and ReportFiles against a data folder filled by the fixture. The tests
 * cover output words, moving issue report definitions, placing a new one, closing the sort gap a
 * deletion leaves, counting a layout's users, and keeping layout paths inside the data folder.
 * Each check reads the result through issueReports(), which lists the issue definitions in key
 * order. It marks with "!" any definition whose same-sort mail does not carry its name, so one
 * string shows both the order and whether the mails moved along. A store-parameterised suite then
 * runs closeGap while another connection deletes a definition.
 */
#include "reports/ReportDefinitions.h"

#include "core/conversions/TarvoDataFixture.h"
#include "core/dictionary/TarvoStoreTest.h"
#include "core/startup/DataFileNames.h"
#include "platform/data/FileManager.h"
#include "platform/data/RelationManager.h"
#include "platform/data/Transaction.h"
#include "platform/runtime/Text.h"
#include "reports/ReportFiles.h"
#include "support/DeletionUnderWay.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tarvo::reports {
namespace {

// A data folder with four issue reports "A".."D" (sorts 1..4), one customer report, and a sent mail
// of each issue report.
class ReportDefinitionsTest : public test::TarvoDataFixture {
  protected:
    void SetUp() override
    {
        TarvoDataFixture::SetUp();
        // Points the data file names at the fixture's temporary folder before any record is added.
        core::DataFileNames::nameAll(m_dir.path());
        for (int sort = 1; sort <= 4; ++sort) {
            // The sorts 1..4 become the names "A".."D".
            const QString name = QString(QChar(u'A' + sort - 1));
            add("Print", {{"PRN:TYPE", 1},
                          {"PRN:SORT", sort},
                          {"PRN:DESCRIPTION", name},
                          {"PRN:FILENAME", QString(name + QStringLiteral(".rpt"))}});
            // The mail takes the definition's sort and a subject equal to its name, which are the
            // two things issueReports matches on.
            add("EMails",
                {{"EMA:Type", 1}, {"EMA:SORT", sort}, {"EMA:TimeSend", sort}, {"EMA:Subject", name}});
        }
        // A type 2 definition at sort 1 shares A.rpt with issue report "A". issueReports skips it,
        // but it makes layoutUsers("A.rpt") count 2.
        add("Print",
            {{"PRN:TYPE", 2}, {"PRN:SORT", 1}, {"PRN:DESCRIPTION", "Customers"}, {"PRN:FILENAME", "A.rpt"}});
    }

    // "description:sort" of the issue reports in their order, and whether each one's mail still
    // carries its sort.
    QStringList issueReports()
    {
        QStringList out;
        // Walking PRN:KeyTypeSort gives the definitions in sort order, which is the order the
        // expected lists are written in.
        for (const data::Record &r : records("Print", "PRN:KeyTypeSort")) {
            if (r.integer("PRN:TYPE") != 1)
                continue;
            const QString name = Text::clip(r.text("PRN:DESCRIPTION"));
            const qint64 sort = r.integer("PRN:SORT");
            // Stays "-" when no type 1 mail has this sort, so the definition gets "!", because no
            // name here is "-".
            QString mail = QStringLiteral("-");
            // Scans every mail; if two match the sort, the last one read decides.
            for (const data::Record &m : records("EMails"))
                if (m.integer("EMA:Type") == 1 && m.integer("EMA:SORT") == sort)
                    mail = Text::clip(m.text("EMA:Subject"));
            // For example, description "B" at sort 2 whose mail is titled "B" gives "B:2"; "N" at
            // sort 3 with no mail of its own gives "N:3!".
            out << QStringLiteral("%1:%2%3").arg(name).arg(sort).arg(mail == name ? QString()
                                                                                  : QStringLiteral("!"));
        }
        return out;
    }

    // Row id of the first Print record whose clipped description matches; 0 when none does.
    qint64 rowOf(const char *description)
    {
        for (const data::Record &r : records("Print"))
            if (Text::clip(r.text("PRN:DESCRIPTION")) == QLatin1String(description))
                return r.rowId();
        return 0;
    }
};

// A definition keeps the output word of the language it was written in; either language's word
// is the same choice.
TEST(ReportOutputWord, EitherLanguagesWordIsTheSameChoice)
{
    // Stored words may be German or English in any case with trailing blanks, as in "vorschau  ",
    // and map to the English word. Words without a pair, such as "PDF", and the empty string come
    // back unchanged.
    const std::pair<const char *, const char *> cases[] = {
        {"Preview", "Preview"},
        {"Vorschau", "Preview"},
        {"vorschau  ", "Preview"},
        {"Drucker", "Printer"},
        {"Printer", "Printer"},
        {"Datei", "File"},
        {"PDF", "PDF"},
        {"", ""},
    };
    for (const auto &[stored, word] : cases)
        EXPECT_EQ(reports::ReportDefinitions::outputWord(QString::fromUtf8(stored)), QString::fromUtf8(word))
            << stored;
    // choiceWord maps a stored word onto one of the '|'-separated English choices. "256 Farben"
    // gives "256 Colors" and "s/w" gives "b/w", but "16bit" has no counterpart and is returned as
    // given.
    const QString depths = QStringLiteral("b/w|256 Colors|24bit|32bit");
    EXPECT_EQ(reports::ReportDefinitions::choiceWord(QStringLiteral("256 Farben"), depths), "256 Colors");
    EXPECT_EQ(reports::ReportDefinitions::choiceWord(QStringLiteral("s/w"), depths), "b/w");
    EXPECT_EQ(reports::ReportDefinitions::choiceWord(QStringLiteral("16bit"), depths), "16bit");
}

TEST_F(ReportDefinitionsTest, MovesSwapNeighboursAndTheirMailsAndRefuseAtTheEnds)
{
    ReportDefinitions definitions(session());
    // The cases run in order on the same data, each starting from the order the previous one left.
    const struct {
        const char *moved;
        int step;
        bool done;
        QStringList after;
    } cases[] = {
        {"A", -1, false, {"A:1", "B:2", "C:3", "D:4"}},
        {"D", +1, false, {"A:1", "B:2", "C:3", "D:4"}},
        {"C", -1, true, {"A:1", "C:2", "B:3", "D:4"}},
        {"A", +1, true, {"C:1", "A:2", "B:3", "D:4"}},
    };
    for (const auto &c : cases) {
        // The first argument 1 is the same PRN:TYPE value the issue reports carry.
        auto moved = definitions.move(1, rowOf(c.moved), c.step);
        ASSERT_TRUE(moved.ok()) << c.moved;
        // *moved is false for a refused move; ok() stays true, since refusing is not an error.
        EXPECT_EQ(*moved, c.done) << c.moved;
        EXPECT_EQ(issueReports(), c.after) << c.moved << c.step;
    }
}

TEST_F(ReportDefinitionsTest, ANewDefinitionLandsAfterTheSelectedOneAndTheMailsFollowTheirs)
{
    const struct {
        qint32 selected;
        QStringList after;
    } cases[] = {
        {2, {"A:1", "B:2", "N:3!", "C:4", "D:5"}},
        {0, {"N:1!", "A:2", "B:3", "C:4", "D:5"}},
        {9, {"A:1", "B:2", "C:3", "D:4", "N:5!"}},
    };
    data::FileManager &file = *session().file("Print");
    for (const auto &c : cases) {
        auto conn = session().connection();
        ASSERT_TRUE(conn.ok());
        data::Record added = file.newRecord();
        {
            data::Transaction tx(**conn);
            added.setValue("PRN:TYPE", 1);
            // The record is inserted under ParkingSort and then moved by placeNew. All of it
            // happens in one transaction that commits only after placeNew succeeds.
            added.setValue("PRN:SORT", ReportDefinitions::ParkingSort);
            added.setValue("PRN:DESCRIPTION", "N");
            ASSERT_TRUE(file.insert(added).ok());
            auto placed = ReportDefinitions(session()).placeNew(added, c.selected);
            ASSERT_TRUE(placed.ok());
            ASSERT_TRUE(tx.commit().ok());
            // placeNew's result matches the sort written into the added record itself.
            EXPECT_EQ(*placed, added.integer("PRN:SORT"));
        }
        // "!": the new one has no mail of its own; every other keeps its mail.
        EXPECT_EQ(issueReports(), c.after) << c.selected;
        // Removing N and closing the gap restores A..D, so each case starts from the same four
        // definitions.
        ASSERT_TRUE(session().relations("Print")->remove(added).ok());
        ASSERT_TRUE(ReportDefinitions(session()).closeGap(1).ok());
        EXPECT_EQ(issueReports(), (QStringList{"A:1", "B:2", "C:3", "D:4"}));
    }
}

TEST_F(ReportDefinitionsTest, DeletingLeavesNoGapAndCountsTheLayoutsUsers)
{
    // Reads B's stored row by its row id into a fresh record, so it can be removed.
    data::Record b = session().file("Print")->newRecord();
    ASSERT_TRUE(session().file("Print")->fetchRow(rowOf("B"), b).ok());
    ASSERT_TRUE(session().relations("Print")->remove(b).ok());
    ASSERT_TRUE(ReportDefinitions(session()).closeGap(1).ok());
    // C and D close up to sorts 2 and 3, and their mails follow, since no "!" appears.
    EXPECT_EQ(issueReports(), (QStringList{"A:1", "C:2", "D:3"}));

    ReportDefinitions definitions(session());
    // A.rpt is used by issue report A and by the customer report. B.rpt's only user was just
    // deleted, and an empty name matches none.
    EXPECT_EQ(*definitions.layoutUsers("A.rpt"), 2) << "the customer report prints with it too";
    EXPECT_EQ(*definitions.layoutUsers("B.rpt"), 0);
    EXPECT_EQ(*definitions.layoutUsers(""), 0);
}

TEST_F(ReportDefinitionsTest, LayoutFilesStayInTheDataFolderAndCopiesNeverOverwrite)
{
    // A plain name resolves to the same file name inside the data folder.
    EXPECT_EQ(ReportFiles::layoutPath("Issues.rpt"), QDir(m_dir.path()).filePath("Issues.rpt"));
    // Names that are empty, climb out with "..", are absolute, or carry a Windows drive all give
    // an empty path.
    for (const char *outside : {"", "../x.rpt", "/etc/passwd", "C:\\Layouts\\x.rpt", "a/../../x.rpt"})
        EXPECT_TRUE(ReportFiles::layoutPath(outside).isEmpty()) << outside;
    // plainName drops the folder part whether it is separated by backslashes or slashes.
    EXPECT_EQ(ReportFiles::plainName("C:\\Layouts\\Issues.rpt"), QStringLiteral("Issues.rpt"));
    EXPECT_EQ(ReportFiles::plainName("/home/u/Issues.rpt"), QStringLiteral("Issues.rpt"));

    QFile source(ReportFiles::layoutPath("A.rpt"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("[List description]\n");
    source.close();
    QFile other(ReportFiles::layoutPath("B.rpt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("kept");
    other.close();

    // A copy into a new name succeeds and carries the source bytes unchanged.
    EXPECT_TRUE(ReportFiles::copyLayout("A.rpt", "A2.rpt").ok());
    QFile copy(ReportFiles::layoutPath("A2.rpt"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("[List description]\n"));
    // Copying onto the existing B.rpt fails, and the check that follows shows B.rpt still holds
    // "kept".
    EXPECT_FALSE(ReportFiles::copyLayout("A.rpt", "B.rpt").ok());
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("kept"));
    // A missing source fails, and so does a target name that would leave the data folder.
    EXPECT_FALSE(ReportFiles::copyLayout("Missing.rpt", "M2.rpt").ok());
    EXPECT_FALSE(ReportFiles::copyLayout("A.rpt", "../A3.rpt").ok());
}

} // namespace
// Another user deletes a definition while the gap a deleted one left is closed: the others are
// numbered without it.
class ReportDefinitionsOnStores : public test::TarvoStoreTest {};

TEST_P(ReportDefinitionsOnStores, AGapIsClosedPastADefinitionDeletedMeanwhile)
{
    // Row ids of A..D, which were given sorts 1..4 in insertion order.
    std::vector<qint64> rows;
    for (const char *name : {"A", "B", "C", "D"})
        rows.push_back(
            add(QStringLiteral("Print"), {{QStringLiteral("PRN:TYPE"), 1},
                                          {QStringLiteral("PRN:SORT"), qint64(rows.size() + 1)},
                                          {QStringLiteral("PRN:DESCRIPTION"), QString::fromLatin1(name)}})
                .rowId());
    const QString table = data::RecordLayout::quote(fm(QStringLiteral("Print")).layout().table());
    // B is deleted directly in the table before closeGap runs, so sort 2 is already a gap.
    exec(QStringLiteral("DELETE FROM %1 WHERE \"_rid\" = %2").arg(table).arg(rows[1]));
    // The second deletion, of C, runs on its own while closeGap works. After closeGap returns, the
    // test expects that deletion to have committed and to report waitedFor.
    test::DeletionUnderWay deletion(
        session().store(), QStringLiteral("DELETE FROM %1 WHERE \"_rid\" = %2").arg(table).arg(rows[2]));
    auto closed = ReportDefinitions(session()).closeGap(1);
    ASSERT_TRUE(deletion.committed());
    EXPECT_TRUE(deletion.waitedFor());
    ASSERT_TRUE(closed.ok()) << closed.error().message.toStdString();
    QStringList order;
    for (const data::Record &r : records(QStringLiteral("Print"), QStringLiteral("PRN:KeyTypeSort")))
        order << QStringLiteral("%1:%2")
                     .arg(Text::clip(r.text(QStringLiteral("PRN:DESCRIPTION"))))
                     .arg(r.integer(QStringLiteral("PRN:SORT")));
    // Only A and D are left, numbered 1 and 2 with no gap, even though C vanished while the gap
    // was being closed.
    EXPECT_EQ(order, (QStringList{QStringLiteral("A:1"), QStringLiteral("D:2")}));
}

TARVO_REAL_STORE_SUITE(ReportDefinitionsOnStores);

} // namespace tarvo::reports
