/*
 * Tests the upgrade runner and the full conversion: which corrections run, in which order, how
 * each done correction is recorded in HotKeys, and what a display is told. RunDataUpgrades runs
 * every numbered correction not yet recorded in HotKeys and the status sort on every call;
 * RecordingDisplay writes down the window calls and progress texts so tests can compare them. The
 * parameterized InterruptedCorrection tests make one correction fail through an injected SQL
 * trigger and check that it stays unrecorded, raises one stop message and is finished exactly once
 * on the next conversion. The last tests cover a store that cannot be written and a conversion of
 * an empty folder.
 */
#include "core/conversions/RunDataUpgrades.h"

#include "TarvoDataFixture.h"
#include "core/conversions/ConversionDisplay.h"
#include "core/conversions/Datenkonvertieren.h"
#include "core/dictionary/TarvoDictionary.h"
#include "platform/data/FileManager.h"
#include "platform/runtime/DayDate.h"

namespace tarvo::test {

namespace {

// Writes down what the windows would show.
class RecordingDisplay final : public core::ConversionDisplay {
  public:
    // events holds window calls and progress texts in the order they came, texts only the progress
    // texts, and lastPercent stays -1 until a percent is set.
    void openConversionWindow() override { events << QStringLiteral("open conversion"); }
    void closeConversionWindow() override { events << QStringLiteral("close conversion"); }
    void openProgressWindow() override { events << QStringLiteral("open progress"); }
    void setProgressText(const QString &text) override
    {
        events << text;
        texts << text;
    }
    void setProgressPercent(int percent) override { lastPercent = percent; }
    void closeProgressWindow() override { events << QStringLiteral("close progress"); }

    QStringList events;
    QStringList texts;
    int lastPercent = -1;
};

class RunDataUpgradesTest : public TarvoDataFixture {};

} // namespace

TEST_F(RunDataUpgradesTest, NumberedCorrectionsRunOnceTheStatusSortEveryTime)
{
    add(QStringLiteral("Parameter"), {{"Language", "English"}});
    add(QStringLiteral("Status"), {{"PrgID", 0}, {"STATUS", "Closed"}, {"SORT", 4}});
    add(QStringLiteral("Bugs"), {{"Status", "Closed"}, {"StatusSort", 0}});

    RecordingDisplay first;
    // A first run on a fresh store shows all nine texts in this order; the option field text
    // appears twice, once for each of two corrections.
    core::RunDataUpgrades(session(), &first);
    const QStringList all = {
        "Preparing data for multi-level tree...",
        "Adding new report (Attachment Sheet)...",
        "Priming Option field...",
        "Fixing sort order: BUG:Status...",
        "Fixing sort order: Severity...",
        "Fixing sort order: Classification...",
        "Fixing Responsible Persons...",
        "Priming Option field...",
        "Gathering issues without a program...",
    };
    EXPECT_EQ(first.texts, all);

    // Read in KEYID order: eight records, IDs 9 to 16, each marked FIXED, while the status sort
    // that ran as well leaves none.
    const auto hotKeys = records(QStringLiteral("HotKeys"), QStringLiteral("KEYID"));
    std::vector<qint64> numbers;
    for (const data::Record &r : hotKeys) {
        numbers.push_back(r.integer(QStringLiteral("ID")));
        EXPECT_EQ(r.integer(QStringLiteral("FIXED")), 1);
    }
    EXPECT_EQ(numbers, (std::vector<qint64>{9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(hotKeys.front().text(QStringLiteral("DESC")),
              QStringLiteral("Correction: Multi-Level Tree settings"));
    EXPECT_EQ(hotKeys.front().integer(QStringLiteral("DATE")), DayDate::fromDate(QDate(2003, 10, 8)));
    EXPECT_EQ(records(QStringLiteral("Bugs")).at(0).integer(QStringLiteral("StatusSort")), 4);

    // The second run: the settings changed since are kept, only the status sort runs again.
    exec(QStringLiteral("UPDATE \"Parameter\" SET \"FunctionList\" = 'Mine', \"LOCATION\" = 'Mars'"));
    exec(QStringLiteral("UPDATE \"Status\" SET \"SORT\" = 6"));
    RecordingDisplay second;
    core::RunDataUpgrades(session(), &second);
    EXPECT_EQ(second.texts, QStringList{QStringLiteral("Fixing sort order: BUG:Status...")});
    EXPECT_EQ(second.lastPercent, 100);
    // Only the status sort ran: the issue takes the new 6, the settings keep Mine and Mars, and no
    // second attachment sheet is added.
    EXPECT_EQ(records(QStringLiteral("Bugs")).at(0).integer(QStringLiteral("StatusSort")), 6);
    EXPECT_EQ(records(QStringLiteral("Print")).size(), 1u);
    const data::Record settings = records(QStringLiteral("Parameter")).at(0);
    EXPECT_EQ(settings.text(QStringLiteral("FunctionList")), QStringLiteral("Mine"));
    EXPECT_EQ(settings.text(QStringLiteral("LOCATION")), QStringLiteral("Mars"));
    EXPECT_TRUE(m_messages.stops().isEmpty());
}

// A correction that fails in the middle: what makes it fail (a trigger of the store), and what
// tells how far it got (a value of the store).
struct InjectedFailure {
    // The name of the instantiated test.
    const char *name;
    // The number of the correction to break, which is also the ID of its HotKeys record.
    int number;
    // SQL that creates a trigger named injected raising ABORT on the write that must fail.
    const char *trigger;
    const char *effect; // SELECT of one value
    // The effect value expected before the correction ran and after it finished.
    const char *untouched, *corrected;
    // A part of it stays when it fails, which the next run finishes; otherwise none does.
    bool resumable = false;
};

const InjectedFailure injectedFailures[] = {
    // The tree correction, which commits in parts, has given programs their places and issues
    // their program numbers when the first status cannot be written.
    {"TreeAtItsThirdStep", 9,
     "CREATE TRIGGER injected BEFORE UPDATE ON \"Status\" BEGIN SELECT RAISE(ABORT, 'injected'); END",
     "SELECT group_concat(\"PrgName\" || '=' || \"Sort\") || ' ' || (SELECT COUNT(*) FROM \"Bugs\" "
     "WHERE \"PrgID\" <> 0) FROM (SELECT * FROM \"Programs\" ORDER BY \"PrgName\")",
     "Alpha=0,Beta=0 0", "Alpha=1,Beta=2 40", true},
    // The responsible persons of half the issues are written when one issue cannot be.
    {"ResponsiblesAtTheTwentiethIssue", 14,
     "CREATE TRIGGER injected BEFORE UPDATE ON \"Bugs\" WHEN new.\"AllResponsiblePersons\" <> "
     "old.\"AllResponsiblePersons\" AND old.\"ID\" = 20 BEGIN SELECT RAISE(ABORT, 'injected'); END",
     "SELECT COUNT(*) FROM \"Bugs\" WHERE \"AllResponsiblePersons\" = \"Responsible\" || '|XY'", "0", "40"},
    // A correction that would add its report twice if it ran again after a part of it was stored.
    {"AttachmentSheetReport", 10,
     "CREATE TRIGGER injected BEFORE INSERT ON \"Print\" BEGIN SELECT RAISE(ABORT, 'injected'); END",
     "SELECT COUNT(*) FROM \"Print\" WHERE \"FILENAME\" = 'Attachment_Sheet.rpt'", "0", "1"},
};

class InterruptedCorrection : public TarvoDataFixture,
                              public ::testing::WithParamInterface<InjectedFailure> {};

// The 40 issues alternate between Alpha and Beta and have no program numbers, and each has
// Responsible AB plus one BugsResponsible XY, so the responsibles correction writes AB|XY.
TEST_P(InterruptedCorrection, IsNotRecordedAsDoneAndIsFinishedOnceNextTime)
{
    const InjectedFailure &failure = GetParam();
    add(QStringLiteral("Parameter"), {{"Language", "English"}});
    add(QStringLiteral("Programs"), {{"PrgName", "Beta"}});
    add(QStringLiteral("Programs"), {{"PrgName", "Alpha"}});
    add(QStringLiteral("Status"), {{"PRGNAME", "Alpha"}, {"STATUS", "Mine"}});
    add(QStringLiteral("Print"), {{"DESCRIPTION", "Own report"}});
    for (int i = 0; i < 40; ++i) {
        const data::Record bug =
            add(QStringLiteral("Bugs"),
                {{"PrgName", i % 2 ? "Alpha" : "Beta"}, {"Responsible", "AB"}, {"CreateDate", 80000}});
        add(QStringLiteral("BugsResponsible"),
            {{"ID", bug.value(QStringLiteral("ID"))}, {"RESPONSIBLE", "XY"}});
    }
    const auto effect = [&] { return scalar(QString::fromLatin1(failure.effect)).toString(); };
    const auto recorded = [&] {
        return scalar(
                   QStringLiteral("SELECT COUNT(*) FROM \"HotKeys\" WHERE \"ID\" = %1").arg(failure.number))
            .toInt();
    };
    ASSERT_EQ(effect(), QLatin1String(failure.untouched));

    exec(QString::fromLatin1(failure.trigger));
    core::Datenkonvertieren(session());
    // The failed correction gets no HotKeys record; unless it commits in parts, nothing of it may
    // remain.
    EXPECT_EQ(recorded(), 0);
    if (!failure.resumable) {
        EXPECT_EQ(effect(), QLatin1String(failure.untouched)) << "a part of the correction was stored";
    }
    ASSERT_EQ(m_messages.stops().size(), 1) << qPrintable(m_messages.stops().join(u'\n'));
    EXPECT_TRUE(m_messages.stops().front().contains(QStringLiteral("runs again")))
        << qPrintable(m_messages.stops().front());
    // The other seven numbered corrections completed and were recorded despite the failure.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM \"HotKeys\"")).toInt(), 7)
        << "the others were done";

    // With the trigger dropped the correction runs again, is recorded once and reaches its
    // corrected value; Print holds the own report plus one sheet.
    exec(QStringLiteral("DROP TRIGGER injected"));
    core::Datenkonvertieren(session());
    EXPECT_EQ(recorded(), 1);
    EXPECT_EQ(effect(), QLatin1String(failure.corrected));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM \"Print\"")).toInt(), 2);
    // A third conversion changes nothing and raises no second stop message.
    core::Datenkonvertieren(session());
    EXPECT_EQ(effect(), QLatin1String(failure.corrected));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM \"Print\"")).toInt(), 2);
    EXPECT_EQ(m_messages.stops().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Failures, InterruptedCorrection, ::testing::ValuesIn(injectedFailures),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RunDataUpgradesTest, HotKeysThatCannotBeCreatedStopAndNothingRuns)
{
    ASSERT_TRUE(session().file(QStringLiteral("Bugs"))->open().ok());
    // With the store read-only the HotKeys file cannot be created; the runner must stop with one
    // message before any correction shows a text.
    exec(QStringLiteral("PRAGMA query_only = ON"));
    RecordingDisplay display;
    core::RunDataUpgrades(session(), &display);
    exec(QStringLiteral("PRAGMA query_only = OFF"));
    EXPECT_EQ(m_messages.stops().size(), 1);
    EXPECT_TRUE(display.texts.isEmpty());
    // No HotKeys table exists afterwards, so an invalid scalar means no row came back.
    EXPECT_FALSE(scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'HotKeys'")).isValid());
}

TEST_F(RunDataUpgradesTest, ConversionOfAnEmptyFolderCreatesEveryFile)
{
    RecordingDisplay display;
    // A conversion starts and ends with the conversion window, and in between nine progress
    // windows each open and close.
    core::Datenkonvertieren(session(), &display);
    ASSERT_GE(display.events.size(), 2);
    EXPECT_EQ(display.events.front(), QStringLiteral("open conversion"));
    EXPECT_EQ(display.events.back(), QStringLiteral("close conversion"));
    EXPECT_EQ(display.events.count(QStringLiteral("open progress")), 9);
    EXPECT_EQ(display.events.count(QStringLiteral("close progress")), 9);
    // Each of these files must exist as a table, and the conversion raises no error and no
    // request.
    for (const char *table : {"Bugs", "Attachments", "AttachmentFiles", "Views", "Parameter", "WebLinks",
                              "History", "HotKeys", "Print"})
        EXPECT_TRUE(scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))).isValid())
            << table;
    EXPECT_TRUE(m_errors.errors.empty());
    EXPECT_TRUE(m_messages.requests().empty());
}

} // namespace tarvo::test
