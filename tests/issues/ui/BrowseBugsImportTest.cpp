/*
 * Tests of the issue browse, on the BrowseBugsWindow fixture, covering CSV import, printing and
 * settings events that reach an open window. Each test opens the browse and drives it through
 * takeAccepted with a request name or through events posted to its context. It then checks the
 * rows in the store and the message texts the fixture collects. Process-wide hooks (the import
 * path asker, the report service, the settings, demo feature and translator singletons) are set
 * only for the steps that need them and reset before the test ends.
 */
#include "core/frame/FrameGlobals.h"
#include "core/services/ReportServices.h"
#include "core/services/Services.h"
#include "core/startup/SettingsRecord.h"
#include "issues/ui/BrowseBugsWindow.h"
#include "listext/ui/XploreClass.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/Translator.h"
#include "support/TestFolder.h"

#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::test::BrowseBugsWindow;

namespace {

// Writes down what the browse hands to the report module.
class RecordingReports final : public core::ReportServices {
  public:
    // The first argument is ignored. Each call appends one line of stored type, rows file and
    // description, with "none" when no rows are handed over, so "1 Bugs " is type 1 on file Bugs
    // with an empty description.
    void browseReports(int, const core::ReportRequest &request) override
    {
        calls << QStringLiteral("%1 %2 %3")
                     .arg(core::storedReportType(request.type))
                     .arg(request.rows ? request.rows->file : QStringLiteral("none"),
                          request.queryDescription);
    }
    // Tests compare the whole list, so both the number of calls and their order matter.
    QStringList calls;
};

// An import adds the good lines in one go and reports the refused ones; print hands the list's
// view (or the programs) with the query's description to the report module.
TEST_P(BrowseBugsWindow, ImportReportsRefusedLinesAndPrintHandsTheListOver)
{
    openBrowse();
    ASSERT_TRUE(browse);
    const qint64 beta = issues->programId(QStringLiteral("Beta"));
    const QString csv = dir.file(QStringLiteral("import.csv"));
    QFile out(csv);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Every row names the existing program Beta. The third data row has a non-numeric category and
    // is refused, while the two before it are valid.
    out.write(QStringLiteral("BUG:Description,BUG:PrgID,BUG:Category\r\n"
                             "Imported one,%1,1\r\n"
                             "Imported two,%1,2\r\n"
                             "Refused,%1,not a number\r\n")
                  .arg(beta)
                  .toUtf8());
    out.close();
    // Counted first because the fixture already holds issues, and the import must add exactly two.
    const qint64 before =
        issues->column(QStringLiteral("SELECT COUNT(*) FROM \"Bugs\"")).value(0).toLongLong();
    // Replaces the file dialog. The lambda holds csv by reference, so it is cleared right after
    // the import while csv is still alive.
    browse->setImportPathAsker([&csv](QWidget *) { return csv; });
    browse->takeAccepted(QStringLiteral("?IMPORTS"));
    browse->setImportPathAsker({});
    EXPECT_EQ(issues->column(QStringLiteral("SELECT COUNT(*) FROM \"Bugs\"")).value(0).toLongLong(),
              before + 2);
    // Rows are counted with the header as row 1, so the message should say 2 rows were imported
    // and name row 4 as refused.
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().front().contains(QStringLiteral("2")))
        << messages.texts().front().toStdString();
    EXPECT_TRUE(messages.texts().front().contains(QStringLiteral("4")))
        << messages.texts().front().toStdString();

    // Lives on the stack, so the service is set back to nullptr before reports goes out of scope.
    RecordingReports reports;
    core::Services::setReports(&reports);
    browse->takeAccepted(QStringLiteral("?PRINT"));
    browse->window()->findChild<QPushButton *>(QStringLiteral("?PRINTTREE"))->click();
    core::Services::setReports(nullptr);
    // ?PRINT hands over the list's Bugs rows, and the ?PRINTTREE button hands over type 3 with no
    // rows; both have an empty description.
    EXPECT_EQ(reports.calls, (QStringList{QStringLiteral("1 Bugs "), QStringLiteral("3 none ")}));
}

// A row whose issue number is taken is not imported: the message names that row and the number
// in the user's language, says how many rows went in and which did not, and shows no text of the
// store; the other rows are imported.
TEST_P(BrowseBugsWindow, AnImportNamesTheRowWhoseNumberIsTakenAndWhatItImported)
{
    openBrowse();
    ASSERT_TRUE(browse);
    const qint64 beta = issues->programId(QStringLiteral("Beta"));
    // The smallest existing ID is certain to collide.
    const qint64 taken =
        issues->column(QStringLiteral("SELECT MIN(\"ID\") FROM \"Bugs\"")).value(0).toLongLong();
    const qint64 top =
        issues->column(QStringLiteral("SELECT MAX(\"ID\") FROM \"Bugs\"")).value(0).toLongLong();
    const QString csv = dir.file(QStringLiteral("numbered.csv"));
    browse->setImportPathAsker([&csv](QWidget *) { return csv; });
    for (const bool german : {false, true}) {
        SCOPED_TRACE(german ? "German" : "English");
        if (german)
            Translator::instance().addTable();
        // The English pass uses top+1 and top+2, so the German pass starts at top+3 to keep its
        // own new numbers free.
        const qint64 first = top + (german ? 3 : 1);
        QFile out(csv);
        // Truncate makes the second pass replace the first pass's rows instead of appending to
        // them.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QStringLiteral("BUG:ID,BUG:Description,BUG:PrgID\r\n"
                                 "%1,Imported first,%3\r\n"
                                 "%2,Number taken,%3\r\n"
                                 "%4,Imported last,%3\r\n")
                      .arg(first)
                      .arg(taken)
                      .arg(beta)
                      .arg(first + 1)
                      .toUtf8());
        out.close();
        // Cleared so that the single-message check sees only this pass.
        messages.clear();
        browse->takeAccepted(QStringLiteral("?IMPORTS"));
        ASSERT_EQ(messages.texts().size(), 1);
        const QString expected = german ? QStringLiteral("2 von 3 Zeilen importiert.\nNicht importiert:\n"
                                                         "Zeile 3: %1 %2 ist bereits vorhanden")
                                        : QStringLiteral("2 of 3 rows imported.\nNot imported:\n"
                                                         "Row 3: %1 %2 already exists");
        // %1 is the field name ID and %2 is the taken number, so the expected text names both.
        EXPECT_EQ(messages.texts().front(), expected.arg(QStringLiteral("ID")).arg(taken));
        EXPECT_EQ(issues
                      ->column(QStringLiteral("SELECT COUNT(*) FROM \"Bugs\" WHERE \"ID\" IN (%1, %2)")
                                   .arg(first)
                                   .arg(first + 1))
                      .value(0)
                      .toLongLong(),
                  2);
        // The colliding row must be absent after both passes, not just after the first.
        EXPECT_EQ(issues
                      ->column(QStringLiteral("SELECT COUNT(*) FROM \"Bugs\" WHERE \"Description\" = "
                                              "'Number taken'"))
                      .value(0)
                      .toLongLong(),
                  0);
    }
    browse->setImportPathAsker({});
    // Drops the table that addTable added for the German pass.
    Translator::instance().clear();
}

// Settings changed elsewhere (1024) take effect at once: captions, field rules entered meanwhile,
// the colour mode; 12007 drops the several-column sort; 12006 demonstrates a feature.
TEST_P(BrowseBugsWindow, SettingsSortAndDemoEventsTakeEffectWithoutARestart)
{
    openBrowse();
    ASSERT_TRUE(browse);
    // Events are posted to this context number and reach this browse.
    const int number = browse->context().number();
    EXPECT_TRUE(browse->fieldRules().empty());

    // A fresh settings record whose insert caption override, "Add", should reach both lists'
    // Insert buttons.
    data::Record settings = issues->file(QStringLiteral("Parameter")).newRecord();
    core::SettingsRecord::instance().set(settings);
    core::SettingsRecord::instance().updateValues([](core::SettingsValues &v) {
        v.setOverrideInsert(true);
        v.setInsertText(QStringLiteral("Add"));
    });
    // The FieldSetValue row takes the condition's ID. Together the three rows make one rule: when
    // BUG:Status is Fixed, BUG:FixedVersion is required.
    data::Record config = issues->file(QStringLiteral("FieldConfig")).newRecord();
    config.setValue(QStringLiteral("FIELD"), QStringLiteral("BUG:Status"));
    ASSERT_TRUE(issues->file(QStringLiteral("FieldConfig")).insert(config).ok());
    data::Record condition = issues->file(QStringLiteral("FieldConditions")).newRecord();
    condition.setValue(QStringLiteral("FIELD"), QStringLiteral("BUG:Status"));
    condition.setValue(QStringLiteral("CONDITION"), QStringLiteral("Fixed"));
    ASSERT_TRUE(issues->file(QStringLiteral("FieldConditions")).insert(condition).ok());
    data::Record set = issues->file(QStringLiteral("FieldSetValue")).newRecord();
    set.setValue(QStringLiteral("ID"), condition.value(QStringLiteral("ID")));
    set.setValue(QStringLiteral("FIELD"), QStringLiteral("BUG:FixedVersion"));
    set.setValue(QStringLiteral("REQUIRED"), 1);
    ASSERT_TRUE(issues->file(QStringLiteral("FieldSetValue")).insert(set).ok());
    // The colour mode is read from the user's ini file, not from the settings record.
    ASSERT_TRUE(
        IniFile(user.userIniPath)
            .setValue(QStringLiteral("User Settings"), QStringLiteral("Color Mode"), QStringLiteral("3"))
            .ok());
    // drainEvents lets the posted event be handled before anything is checked.
    registry.post(number, Events::SettingsChanged);
    tarvo::test::drainEvents();
    EXPECT_EQ(browse->issueList().button(Request::Insert)->text(), QStringLiteral("Add"));
    EXPECT_EQ(browse->notesList().button(Request::Insert)->text(), QStringLiteral("Add"));
    ASSERT_EQ(browse->fieldRules().size(), 1U);
    EXPECT_EQ(browse->fieldRules().front().targetLabel, QStringLiteral("BUG:FixedVersion"));
    EXPECT_EQ(browse->rowLook().colorMode, 3);
    // Clears the singleton so later tests start without these settings.
    core::SettingsRecord::instance().clear();

    auto &xplore = browse->issueList().xplore();
    // A header click sets a sort, which SortOrderSettingsChanged must then empty.
    xplore.headerClicked(browse->issueList().model().columnOf(QStringLiteral("BUG:Description")));
    ASSERT_FALSE(xplore.sort().isEmpty());
    registry.post(number, Events::SortOrderSettingsChanged);
    tarvo::test::drainEvents();
    EXPECT_TRUE(xplore.sort().isEmpty());

    RecordingReports reports;
    core::Services::setReports(&reports);
    // Feature 1 should yield one report call. Feature 99 should add no call and no message, and
    // the demo feature should read 0 afterwards.
    core::FrameGlobals::instance().setDemoFeature(1);
    registry.post(number, Events::ShowDemoFeature);
    tarvo::test::drainEvents();
    core::FrameGlobals::instance().setDemoFeature(99);
    registry.post(number, Events::ShowDemoFeature);
    tarvo::test::drainEvents();
    core::Services::setReports(nullptr);
    EXPECT_EQ(reports.calls, QStringList{QStringLiteral("1 Bugs ")});
    EXPECT_EQ(core::FrameGlobals::instance().demoFeature(), 0);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

} // namespace
