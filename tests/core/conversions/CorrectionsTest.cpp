/*
 * Tests single numbered corrections against a fixture store: renumbering of the Severity and
 * Classification lists, the status sort, the multi-level tree numbers, the attachment sheet
 * report, the joined responsible persons, the gathering of issues without a program and the
 * priming of settings. The fixture's run executes one correction with a progress whose callback
 * stores every reported percent, then keeps the progress counter and total. logIssueWrites adds an
 * SQL trigger that logs the ID of each updated issue, so tests can tell which rows a correction
 * actually wrote, not only what the values are afterwards. The last full-pass test puts such
 * triggers on every table and demands that a pass over data already right writes nothing.
 */
#include "core/conversions/Corrections.h"

#include "TarvoDataFixture.h"
#include "core/conversions/CorrectionProgress.h"
#include "core/conversions/CorrectionRun.h"
#include "platform/data/Connection.h"
#include "platform/data/FileManager.h"

#include <QSqlQuery>

namespace tarvo::test {

namespace {

class CorrectionsTest : public TarvoDataFixture {
  protected:
    // Each call builds a fresh progress, so m_counted and m_total describe only this correction;
    // m_percents keeps growing across calls.
    void run(int number)
    {
        core::CorrectionProgress progress([this](int percent) { m_percents.push_back(percent); });
        core::CorrectionRun correction(session(), progress);
        core::runCorrection(number, correction);
        m_counted = progress.counter();
        m_total = progress.total();
    }

    // Every later UPDATE of Bugs leaves the issue's number in a log table.
    void logIssueWrites()
    {
        // The Bugs file is opened first so its table exists before the trigger names it.
        ASSERT_TRUE(session().file(QStringLiteral("Bugs"))->open().ok());
        exec(QStringLiteral("CREATE TABLE written (id INTEGER)"));
        exec(QStringLiteral("CREATE TRIGGER bugs_written AFTER UPDATE ON \"Bugs\" "
                            "BEGIN INSERT INTO written VALUES (NEW.\"ID\"); END"));
    }

    // Every percent the progress reported, in order; tests check that the last one is 100.
    std::vector<int> m_percents;
    qint64 m_counted = 0;
    qint64 m_total = 0;
};

// One renumbering case: the list's file, its text field, the key to read it in, and the entries of
// program 4 before and after.
struct RenumberCase {
    const char *label;
    const char *textField;
    const char *key;
    std::vector<std::pair<int, const char *>> before; // of list 4, in any order
    std::vector<std::pair<int, const char *>> after;  // in key order
};

// Lets gtest name a failing case by its file and entry count instead of dumping the raw struct.
void PrintTo(const RenumberCase &c, std::ostream *os)
{
    *os << c.label << " with " << c.before.size() << " entries";
}

class RenumberTest : public CorrectionsTest, public ::testing::WithParamInterface<RenumberCase> {};

} // namespace

TEST_P(RenumberTest, GivesEachListThePositionsOneToN)
{
    const RenumberCase &c = GetParam();
    const QString label = QString::fromLatin1(c.label);
    const QString text = QString::fromLatin1(c.textField);
    // All listed entries belong to program 4; the single entry added next, in program 9, must be
    // renumbered on its own.
    for (const auto &[sort, name] : c.before)
        add(label, {{"PrgID", 4}, {"SORT", sort}, {text, QString::fromLatin1(name)}});
    // Another program's list is numbered on its own.
    add(label, {{"PrgID", 9}, {"SORT", 5}, {text, "other"}});
    // Correction 12 renumbers Severity and 13 every other list, here Classification.
    run(QString::fromLatin1(c.label) == QLatin1String("Severity") ? 12 : 13);

    std::vector<std::pair<int, QString>> got;
    // Reading in key order and keeping program 4 yields the positions as the list shows them.
    for (const data::Record &r : records(label, QString::fromLatin1(c.key)))
        if (r.integer(QStringLiteral("PrgID")) == 4)
            got.emplace_back(int(r.integer(QStringLiteral("SORT"))), r.text(text));
    std::vector<std::pair<int, QString>> expected;
    for (const auto &[sort, name] : c.after)
        expected.emplace_back(sort, QString::fromLatin1(name));
    EXPECT_EQ(got, expected);
    // The program 9 entry, added last with SORT 5, becomes position 1 of its own list.
    EXPECT_EQ(records(label).back().integer(QStringLiteral("SORT")), 1);
    // For the Classification case, 3 entries plus the other program's one give a total of 2 * 4 =
    // 8, and the counter must reach it.
    EXPECT_EQ(m_total, 2 * qint64(c.before.size() + 1));
    EXPECT_EQ(m_counted, m_total);
    EXPECT_EQ(m_percents.back(), 100);
}

// Tests are named by file and index, such as Severity1.
INSTANTIATE_TEST_SUITE_P(
    Lists, RenumberTest,
    ::testing::Values(
        RenumberCase{"Classification",
                     "CLASSIFICATION",
                     "KeyPrgIDSortClassification",
                     {{7, "Feature"}, {3, "Bug"}, {7, "Change"}},
                     {{1, "Bug"}, {2, "Change"}, {3, "Feature"}}},
        // Writing in plain order would put "b" on position 2 while the old (2, "b") still holds it.
        RenumberCase{"Severity",
                     "SEVERITY",
                     "KeyPrgIDSortSeverity",
                     {{0, "a"}, {0, "b"}, {2, "b"}, {9, "c"}, {9, "d"}},
                     {{1, "a"}, {2, "b"}, {3, "b"}, {4, "c"}, {5, "d"}}},
        RenumberCase{"Severity",
                     "SEVERITY",
                     "KeyPrgIDSortSeverity",
                     {{2, "x"}, {3, "x"}, {4, "y"}},
                     {{1, "x"}, {2, "x"}, {3, "y"}}}),
    [](const auto &info) { return std::string(info.param.label) + std::to_string(info.index); });

// Program 5's issues take program 5's list where it has the status (Open gives 3), else the
// general list (Closed gives 9); program 6 has no list and its Open gets the general 1; Parked is
// on no list, so its 7 stays.
TEST_F(CorrectionsTest, StatusSortComesFromTheProgramsListElseTheGeneralOne)
{
    add(QStringLiteral("Status"), {{"PrgID", 0}, {"STATUS", "Closed"}, {"SORT", 9}});
    add(QStringLiteral("Status"), {{"PrgID", 0}, {"STATUS", "Open"}, {"SORT", 1}});
    add(QStringLiteral("Status"), {{"PrgID", 5}, {"STATUS", "Open"}, {"SORT", 3}});
    const auto closed = add(QStringLiteral("Bugs"), {{"PrgID", 5}, {"Status", "Closed"}, {"StatusSort", 0}});
    const auto open = add(QStringLiteral("Bugs"), {{"PrgID", 5}, {"Status", "Open"}, {"StatusSort", 0}});
    const auto general = add(QStringLiteral("Bugs"), {{"PrgID", 6}, {"Status", "Open"}, {"StatusSort", 0}});
    const auto unknown = add(QStringLiteral("Bugs"), {{"PrgID", 5}, {"Status", "Parked"}, {"StatusSort", 7}});
    run(core::kStatusSortCorrection);

    std::map<qint64, qint64> sortOf;
    for (const data::Record &bug : records(QStringLiteral("Bugs")))
        sortOf[bug.integer(QStringLiteral("ID"))] = bug.integer(QStringLiteral("StatusSort"));
    EXPECT_EQ(sortOf[closed.integer(QStringLiteral("ID"))], 9);
    EXPECT_EQ(sortOf[open.integer(QStringLiteral("ID"))], 3);
    EXPECT_EQ(sortOf[general.integer(QStringLiteral("ID"))], 1);
    EXPECT_EQ(sortOf[unknown.integer(QStringLiteral("ID"))], 7);
    EXPECT_TRUE(m_messages.stops().isEmpty());
}

// It runs on every conversion of this version: issues already right are not written again.
TEST_F(CorrectionsTest, StatusSortWritesOnlyTheIssuesWhoseSortIsWrong)
{
    // The first of two general Open entries counts, so the right sort is 4: right keeps it, wrong
    // has the twin's 8, and OPEN matches no status by case, so its 2 stays.
    add(QStringLiteral("Status"), {{"PrgID", 0}, {"STATUS", "Open"}, {"SORT", 4}});
    add(QStringLiteral("Status"), {{"PrgID", 0}, {"STATUS", "Open"}, {"SORT", 8}}); // a later twin
    const auto right = add(QStringLiteral("Bugs"), {{"PrgID", 1}, {"Status", "Open"}, {"StatusSort", 4}});
    const auto wrong = add(QStringLiteral("Bugs"), {{"PrgID", 1}, {"Status", "Open"}, {"StatusSort", 8}});
    const auto caseTwin = add(QStringLiteral("Bugs"), {{"PrgID", 1}, {"Status", "OPEN"}, {"StatusSort", 2}});
    logIssueWrites();
    run(core::kStatusSortCorrection);
    // The trigger logged exactly one update, the issue with the wrong sort.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM written")).toLongLong(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT id FROM written")).toLongLong(),
              wrong.integer(QStringLiteral("ID")));
    for (const data::Record &bug : records(QStringLiteral("Bugs")))
        EXPECT_EQ(bug.integer(QStringLiteral("StatusSort")),
                  bug.integer(QStringLiteral("ID")) == caseTwin.integer(QStringLiteral("ID")) ? 2 : 4);
    // Running again finds nothing wrong and adds no log row.
    run(core::kStatusSortCorrection);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM written")).toLongLong(), 1);
    EXPECT_NE(right.integer(QStringLiteral("ID")), wrong.integer(QStringLiteral("ID")));
    EXPECT_TRUE(m_messages.stops().isEmpty());
}

// Programs get their tree places by name, Alpha 1 and Zeta 2, though Zeta was added first; an
// issue is given the number of the program its name points to, and one whose name has no program
// keeps its old number.
TEST_F(CorrectionsTest, MultiLevelTreeNumbersProgramsAndLinksRecordsByName)
{
    const auto zeta = add(QStringLiteral("Programs"), {{"PrgName", "Zeta"}});
    const auto alpha = add(QStringLiteral("Programs"), {{"PrgName", "Alpha"}});
    const qint64 alphaId = alpha.integer(QStringLiteral("ID"));
    const qint64 zetaId = zeta.integer(QStringLiteral("ID"));
    const auto named = add(QStringLiteral("Bugs"), {{"PrgName", "Zeta"}, {"PrgID", 0}});
    const auto orphan = add(QStringLiteral("Bugs"), {{"PrgName", "Gone"}, {"PrgID", 77}});
    const auto right = add(QStringLiteral("Bugs"), {{"PrgName", "Alpha"}, {"PrgID", alphaId}});
    // Status, Releases, Classification and ReleaseNotes records are linked to programs by PRGNAME
    // in the same correction; a name without a program leaves the stored number as it was, as
    // Gone's 55 and 66 show.
    add(QStringLiteral("Status"), {{"PRGNAME", "^PROGRAMSTATUS^"}, {"STATUS", "Active"}});
    add(QStringLiteral("Status"), {{"PRGNAME", ""}, {"STATUS", "Open"}, {"PrgID", 0}});
    add(QStringLiteral("Status"), {{"PRGNAME", "Alpha"}, {"STATUS", "Mine"}});
    add(QStringLiteral("Releases"), {{"PRGNAME", "Alpha"}, {"Release", "1.0"}});
    add(QStringLiteral("Releases"), {{"PRGNAME", "Gone"}, {"PRGID", 55}, {"Release", "2.0"}});
    add(QStringLiteral("Classification"), {{"PRGNAME", "Zeta"}, {"CLASSIFICATION", "Bug"}});
    add(QStringLiteral("ReleaseNotes"), {{"PRGNAME", "Gone"}, {"PrgID", 66}, {"DESCRIPTION", "Notes"}});
    logIssueWrites();
    run(9);

    const auto programs = records(QStringLiteral("Programs"), QStringLiteral("KeyPrgName"));
    ASSERT_EQ(programs.size(), 2u);
    EXPECT_EQ(programs[0].integer(QStringLiteral("Sort")), 1);
    EXPECT_EQ(programs[1].integer(QStringLiteral("Sort")), 2);

    std::map<qint64, qint64> prgOf;
    for (const data::Record &bug : records(QStringLiteral("Bugs")))
        prgOf[bug.integer(QStringLiteral("ID"))] = bug.integer(QStringLiteral("PrgID"));
    EXPECT_EQ(prgOf[named.integer(QStringLiteral("ID"))], zetaId);
    EXPECT_EQ(prgOf[orphan.integer(QStringLiteral("ID"))], 77);
    EXPECT_EQ(prgOf[right.integer(QStringLiteral("ID"))], alphaId);
    // Only the issue whose number changes is written: one that names no program and one already
    // right are left alone.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM written")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT id FROM written")).toLongLong(),
              named.integer(QStringLiteral("ID")));

    const auto statuses = records(QStringLiteral("Status"));
    // The record with the marked program name gets the number expected here, the one with an empty
    // name keeps 0, and the one naming Alpha gets Alpha's ID.
    EXPECT_EQ(statuses[0].integer(QStringLiteral("PrgID")), 200000000);
    EXPECT_EQ(statuses[1].integer(QStringLiteral("PrgID")), 0);
    EXPECT_EQ(statuses[2].integer(QStringLiteral("PrgID")), alphaId);
    const auto releases = records(QStringLiteral("Releases"));
    EXPECT_EQ(releases[0].integer(QStringLiteral("PRGID")), alphaId);
    EXPECT_EQ(releases[1].integer(QStringLiteral("PRGID")), 55);
    EXPECT_EQ(records(QStringLiteral("Classification"))[0].integer(QStringLiteral("PrgID")), zetaId);
    EXPECT_EQ(records(QStringLiteral("ReleaseNotes"))[0].integer(QStringLiteral("PrgID")), 66);
    // Both the total and the counter come to 12, so the progress reaches its end.
    EXPECT_EQ(m_total, 12);
    EXPECT_EQ(m_counted, 12);
}

// Every conversion runs the corrections a folder has not had yet; on a folder whose data is right
// already (a new one, or one converted before) they read and write nothing of it: a million issues
// rewritten took minutes. The first passes make the data right (the gathered issues' program is
// numbered in the tree by the next one), the last must not write a row.
TEST_F(CorrectionsTest, AFolderThatNeedsNoChangeIsNotWritten)
{
    // The data set is close to right already: a program with its own lists, issues pointing at it,
    // a settings record and one issue without a program for correction 16 to gather.
    const auto tarvo = add(QStringLiteral("Programs"), {{"PrgName", "Tarvo"}});
    add(QStringLiteral("Programs"), {{"PrgName", "Alpha"}});
    const qint64 tarvoId = tarvo.integer(QStringLiteral("ID"));
    add(QStringLiteral("Status"), {{"PrgID", 0}, {"STATUS", "Open"}, {"SORT", 1}});
    add(QStringLiteral("Status"),
        {{"PRGNAME", "Tarvo"}, {"PrgID", tarvoId}, {"STATUS", "Mine"}, {"SORT", 2}});
    add(QStringLiteral("Status"), {{"PRGNAME", "^PROGRAMSTATUS^"}, {"STATUS", "Active"}});
    add(QStringLiteral("Releases"), {{"PRGNAME", "Tarvo"}, {"Release", "1.0"}});
    add(QStringLiteral("Releases"), {{"PRGNAME", "Gone"}, {"PRGID", 55}, {"Release", "2.0"}});
    add(QStringLiteral("Severity"), {{"PRGNAME", "Tarvo"}, {"SEVERITY", "High"}, {"SORT", 4}});
    add(QStringLiteral("Classification"), {{"PRGNAME", "Tarvo"}, {"CLASSIFICATION", "Bug"}, {"SORT", 1}});
    add(QStringLiteral("Parameter"), {{"Language", "Deutsch"}});
    for (const char *status : {"Open", "Mine", "Parked"})
        add(QStringLiteral("Bugs"),
            {{"PrgName", "Tarvo"}, {"PrgID", tarvoId}, {"Status", status}, {"Responsible", "ABC"}});
    add(QStringLiteral("Bugs"), {{"PrgName", "Gone"}, {"PrgID", 0}, {"Status", "Open"}});
    // Runs every correction in the order core::corrections() lists them.
    const auto runAll = [this] {
        for (const core::Correction &c : core::corrections())
            run(c.number);
    };
    // The second pass numbers the gathered program in the tree, as the comment above says; after
    // it the data must be right.
    runAll();
    runAll();
    ASSERT_TRUE(m_messages.stops().isEmpty());

    const QStringList tables = {"Bugs",           "Programs",  "Status", "Releases",     "Severity",
                                "Classification", "Parameter", "Print",  "Programfiles", "ReleaseNotes"};
    // For each table and each of INSERT, UPDATE and DELETE, a trigger logs the table and the kind
    // of write, so any write of the third pass leaves a row.
    exec(QStringLiteral("CREATE TABLE written (tablename TEXT)"));
    for (const QString &table : tables)
        for (const char *change : {"INSERT", "UPDATE", "DELETE"})
            exec(QStringLiteral("CREATE TRIGGER \"written_%1_%2\" AFTER %2 ON \"%1\" "
                                "BEGIN INSERT INTO written VALUES ('%1 %2'); END")
                     .arg(table, QLatin1String(change)));
    runAll();
    QStringList written;
    QSqlQuery q(session().connection().value()->database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT tablename FROM written")));
    while (q.next())
        written << q.value(0).toString();
    // Comparing the joined log with an empty string prints every logged write if the check fails.
    EXPECT_EQ(written.join(u',').toStdString(), "");
    EXPECT_TRUE(m_messages.stops().isEmpty());
}

TEST_F(CorrectionsTest, AttachmentSheetReportIsAdded)
{
    // On an empty Print file correction 10 adds exactly one report with the fields below.
    run(10);
    const auto reports = records(QStringLiteral("Print"));
    ASSERT_EQ(reports.size(), 1u);
    const data::Record &r = reports[0];
    const FieldValues expected = {
        {"TYPE", 5},
        {"SORT", 1},
        {"PRINTTYPE", 2},
        {"DESCRIPTION", "Attachment Sheet"},
        {"FILENAME", "Attachment_Sheet.rpt"},
        {"OUTPUT", "Printer"},
        {"JPEGQuality", 100},
        {"EXPORTALLINONEFILE", 1},
        {"PRINTERSETUP", 1},
        {"EMailPriority", "Normal"},
        {"Resolution", 0},
        {"ColorDepth", ""},
        {"EMAIL", 0},
        {"Notes", ""},
    };
    for (const auto &[field, value] : expected)
        EXPECT_EQ(r.value(field).toString(), value.toString()) << field.toStdString();
}

// A folder started before its first conversion holds the shipped attachment sheet already, or
// other attachment reports at the sheet's place.
TEST_F(CorrectionsTest, AttachmentSheetReportIsNeitherDoubledNorPutOnATakenPlace)
{
    // Type 5 reports already hold places 1 and 3; the type 1 report at 7 belongs to another list
    // and does not move the sheet.
    add(QStringLiteral("Print"), {{"TYPE", 5}, {"SORT", 1}, {"FILENAME", "Own.rpt"}});
    add(QStringLiteral("Print"), {{"TYPE", 5}, {"SORT", 3}, {"FILENAME", "Other.rpt"}});
    add(QStringLiteral("Print"), {{"TYPE", 1}, {"SORT", 7}, {"FILENAME", "List.rpt"}});
    run(10);
    auto sheets = [this] {
        std::vector<qint64> sorts;
        for (const data::Record &r : records(QStringLiteral("Print")))
            if (r.text(QStringLiteral("FILENAME")) == QStringLiteral("Attachment_Sheet.rpt"))
                sorts.push_back(r.integer(QStringLiteral("SORT")));
        return sorts;
    };
    // The sheet takes place 4, one after the highest type 5 place, and a second run adds no second
    // sheet: 3 own reports plus the sheet make 4.
    EXPECT_EQ(sheets(), std::vector<qint64>{4});
    run(10);
    EXPECT_EQ(sheets(), std::vector<qint64>{4});
    EXPECT_EQ(records(QStringLiteral("Print")).size(), 4u);
}

TEST_F(CorrectionsTest, AllResponsiblePersonsIsFilledOnlyWhereEmpty)
{
    const auto empty = add(QStringLiteral("Bugs"), {{"Responsible", "ABC"}});
    const auto filled =
        add(QStringLiteral("Bugs"), {{"Responsible", "ABC"}, {"AllResponsiblePersons", "KEEP"}});
    for (const char *who : {"ZZZ", "DEF"}) {
        add(QStringLiteral("BugsResponsible"),
            {{"ID", empty.integer(QStringLiteral("ID"))}, {"RESPONSIBLE", who}});
        add(QStringLiteral("BugsResponsible"),
            {{"ID", filled.integer(QStringLiteral("ID"))}, {"RESPONSIBLE", who}});
    }
    // Correction 14 fills AllResponsiblePersons only where it is empty; the issue already holding
    // KEEP is left as it is.
    run(14);
    std::map<qint64, QString> all;
    for (const data::Record &bug : records(QStringLiteral("Bugs")))
        all[bug.integer(QStringLiteral("ID"))] = bug.text(QStringLiteral("AllResponsiblePersons"));
    // ZZZ was added before DEF yet comes after it: the names are joined in alphabetical order,
    // Responsible's ABC included.
    EXPECT_EQ(all[empty.integer(QStringLiteral("ID"))], QStringLiteral("ABC|DEF|ZZZ"));
    EXPECT_EQ(all[filled.integer(QStringLiteral("ID"))], QStringLiteral("KEEP"));
}

TEST_F(CorrectionsTest, IssuesWithoutAProgramAreGatheredUnderOneOfTheirOwn)
{
    // One issue points at Tarvo; the two with PrgID 0 have no program and are the only ones moved.
    const auto tarvo = add(QStringLiteral("Programs"), {{"PrgName", "Tarvo"}});
    const qint64 tarvoId = tarvo.integer(QStringLiteral("ID"));
    const auto kept = add(QStringLiteral("Bugs"), {{"PrgID", tarvoId}, {"Description", "kept"}});
    for (const char *description : {"lost one", "lost two"})
        add(QStringLiteral("Bugs"), {{"PrgID", 0}, {"Description", description}});
    run(16);
    const auto programs = records(QStringLiteral("Programs"));
    ASSERT_EQ(programs.size(), 2u);
    const data::Record &gathered = programs.back();
    EXPECT_EQ(gathered.text(QStringLiteral("PrgName")).trimmed(), QStringLiteral("Issues without a program"));
    // P of 0 puts the gathered program at the top level.
    EXPECT_EQ(gathered.integer(QStringLiteral("P")), 0) << "a top-level program every tree shows";
    for (const data::Record &bug : records(QStringLiteral("Bugs"))) {
        SCOPED_TRACE(bug.text(QStringLiteral("Description")).toStdString());
        const bool lost = bug.integer(QStringLiteral("ID")) != kept.integer(QStringLiteral("ID"));
        EXPECT_EQ(bug.integer(QStringLiteral("PrgID")),
                  lost ? gathered.integer(QStringLiteral("ID")) : tarvoId);
    }
    EXPECT_EQ(m_counted, 2) << "only the issues without a program are read";

    run(16); // nothing left to gather: no second program
    EXPECT_EQ(records(QStringLiteral("Programs")).size(), 2u);
}

// Each language maps to its location; a language without a mapping leaves the stored location as
// it is.
TEST_F(CorrectionsTest, SettingsArePrimedAndLocationFollowsTheLanguage)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"English", "United States"},
        {"English (UK)", "United Kingdom"},
        {"Deutsch", "Germany"},
        {"Español", "Somewhere"},
    };
    ASSERT_TRUE(session().file(QStringLiteral("Parameter"))->open().ok());
    for (const auto &[language, location] : cases) {
        // Each case starts from a single settings record, so records(...).at(0) is the one just
        // primed.
        exec(QStringLiteral("DELETE FROM \"Parameter\""));
        add(QStringLiteral("Parameter"), {{"Language", language}, {"LOCATION", "Somewhere"}});
        run(15);
        run(11);
        const data::Record settings = records(QStringLiteral("Parameter")).at(0);
        EXPECT_EQ(settings.text(QStringLiteral("LOCATION")), location) << language.toStdString();
        EXPECT_EQ(
            settings.text(QStringLiteral("CustomerSources")),
            QStringLiteral("Referral\r\nAdvertisement\r\nSearch Engine\r\nInternet\r\nFlyer\r\nNewsgroup"));
        EXPECT_EQ(settings.text(QStringLiteral("FunctionList")),
                  QStringLiteral("Investigation\r\nResolution"));
    }
    // Without a settings record there is nothing to prime, and nothing is made up.
    exec(QStringLiteral("DELETE FROM \"Parameter\""));
    // With the Parameter file empty, correction 15 adds no record.
    run(15);
    EXPECT_TRUE(records(QStringLiteral("Parameter")).empty());
}

} // namespace tarvo::test
