/*
 * Tests field rules against a real store. The store's FieldConfig, FieldConditions and
 * FieldSetValue rows are loaded into rules. IssueFieldRules uses them to mark fields and fill
 * defaults on insert, and to set values when a tested field changes. IssueHistory notes each
 * change and writes rows only at the save. The static IssueFieldRules::holds comparison is tested
 * on its own. The fixture fills the shared bug buffer, addRule writes the rows a rule needs, and
 * change edits the buffer the way a control would before the rules run.
 */
#include "issues/FieldRules.h"

#include "IssueStoreTest.h"
#include "core/dictionary/TarvoDictionary.h"
#include "issues/IssueFieldRules.h"
#include "issues/IssueHistory.h"
#include "platform/runtime/DayDate.h"

namespace tarvo::test {

using issues::FieldRule;
using issues::IssueFieldRules;
using issues::IssueHistory;

namespace {

class FieldRulesTest : public IssueStoreTest {
  protected:
    void SetUp() override
    {
        IssueStoreTest::SetUp();
        // A skipped or failed base setup has no store to use, so the buffer is left alone.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Every helper and the form rules work on this same buffer, so values set here are what
        // the rules later read.
        data::Record &bug = bugBuffer();
        bug = fm(QStringLiteral("Bugs")).newRecord();
        bug.setValue(QStringLiteral("ID"), 7);
        // PrgID 3 is the program that the Releases rows in the tests below belong to.
        bug.setValue(QStringLiteral("PrgID"), 3);
    }

    // A FieldConfig row for the tested field, its condition and the values it sets.
    void addRule(const QString &tested, const QString &condition,
                 const std::vector<std::tuple<QString, QString, int, int>> &sets)
    {
        // Only one FieldConfig row is written per tested field, so several conditions on the same
        // field share it. The loader skips conditions that have no FieldConfig row.
        if (count(QStringLiteral("FieldConfig"), {{QStringLiteral("FIELD"), tested}}) == 0)
            add(QStringLiteral("FieldConfig"), {{QStringLiteral("FIELD"), tested}});
        // The generated ID of the condition row links each FieldSetValue row to it.
        const data::Record c =
            add(QStringLiteral("FieldConditions"),
                {{QStringLiteral("FIELD"), tested}, {QStringLiteral("CONDITION"), condition}});
        // Each tuple is target field, value, required flag and read-only flag.
        for (const auto &[field, value, required, readOnly] : sets) {
            add(QStringLiteral("FieldSetValue"), {{QStringLiteral("ID"), c.value(QStringLiteral("ID"))},
                                                  {QStringLiteral("FIELD"), field},
                                                  {QStringLiteral("VALUE"), value},
                                                  {QStringLiteral("REQUIRED"), required},
                                                  {QStringLiteral("READONLY"), readOnly}});
        }
    }

    std::vector<FieldRule> rules()
    {
        auto loaded = issues::loadFieldRules(session());
        EXPECT_TRUE(loaded.ok());
        // If loading fails, the EXPECT records the failure and an empty list lets the test go on.
        return loaded ? *loaded : std::vector<FieldRule>{};
    }

    IssueFieldRules formRules()
    {
        auto config = issues::loadFieldConfig(session());
        EXPECT_TRUE(config.ok());
        return IssueFieldRules(session(), config ? *config : std::vector<issues::FieldConfigRow>{}, rules());
    }

    // Changes a field as its control would and lets the rules run.
    bool change(IssueFieldRules &form, IssueHistory &history, const QString &label, const QString &value,
                bool changeRequest = true)
    {
        data::Record &bug = bugBuffer();
        const QString old = bug.value(label).toString();
        bug.setValue(label, value);
        // The old value is read before the buffer is overwritten, so the history can note what was
        // replaced.
        auto applied =
            form.applyChange(bug, label, QStringLiteral("@s35"), old, value, changeRequest, history);
        EXPECT_TRUE(applied.ok());
        // True only when the call succeeded and returned true. The tests below get true when a
        // rule set a value, and false when no rule matched or a rule left its target as it was.
        return applied.ok() && *applied;
    }

    std::vector<data::Record> historyRows()
    {
        // Rows come in the order of the KeyIDDateTime key.
        return records(QStringLiteral("History"), QStringLiteral("KeyIDDateTime"));
    }
};

TEST_P(FieldRulesTest, LoaderFlattensConditionsAndSkipsThoseWithoutConfiguration)
{
    EXPECT_TRUE(rules().empty());
    addRule(QStringLiteral("BUG:Status"), QStringLiteral("Closed"),
            {{QStringLiteral("BUG:FixedBy"), QStringLiteral("^Logged_In_UserInitials^"), 0, 0},
             {QStringLiteral("BUG:FixedDate"), QStringLiteral("^Date^"), 0, 1}});
    addRule(QStringLiteral("BUG:Priority"), QStringLiteral("High"),
            {{QStringLiteral("BUG:Responsible"), QString(), 1, 0}});
    // This condition has no FieldConfig row, so it must not be loaded: 2 Status rules plus 1
    // Priority rule give 3.
    add(QStringLiteral("FieldConditions"), {{QStringLiteral("FIELD"), QStringLiteral("BUG:Severity")},
                                            {QStringLiteral("CONDITION"), QStringLiteral("x")}});
    const auto loaded = rules();
    ASSERT_EQ(loaded.size(), 3u);
    // The Priority rule is expected first, though it was added after the Status rules.
    EXPECT_EQ(loaded[0].testedLabel, QStringLiteral("BUG:Priority"));
    EXPECT_TRUE(loaded[0].required);
    EXPECT_EQ(loaded[1].targetLabel, QStringLiteral("BUG:FixedBy"));
    EXPECT_EQ(loaded[2].targetLabel, QStringLiteral("BUG:FixedDate"));
    EXPECT_EQ(loaded[2].condition, QStringLiteral("Closed"));
    EXPECT_TRUE(loaded[2].readOnly);
}

TEST_P(FieldRulesTest, ConfigurationMarksAlwaysAndFillsDefaultsOnInsertOnly)
{
    // The logged-in user's name, from which the ^Logged_In_...^ defaults are filled.
    m_access.values.insert(QStringLiteral("BEN:NAME"), QStringLiteral("Jane Doe"));
    add(QStringLiteral("FieldConfig"),
        {{QStringLiteral("FIELD"), QStringLiteral("BUG:Responsible")},
         {QStringLiteral("DEFAULT"), QStringLiteral("^Logged_In_UserInitials^")},
         {QStringLiteral("REQUIRED"), 1}});
    add(QStringLiteral("FieldConfig"), {{QStringLiteral("FIELD"), QStringLiteral("BUG:ReportedBy")},
                                        {QStringLiteral("DEFAULT"), QStringLiteral("^Logged_In_UserName^")}});
    // A lower-case field name still marks BUG:Status read-only below.
    add(QStringLiteral("FieldConfig"), {{QStringLiteral("FIELD"), QStringLiteral("bug:status")},
                                        {QStringLiteral("DEFAULT"), QStringLiteral("Open")},
                                        {QStringLiteral("READONLY"), 1}});
    // This field does not exist on an issue, so its required mark is not counted: required() has
    // only Responsible.
    add(QStringLiteral("FieldConfig"), {{QStringLiteral("FIELD"), QStringLiteral("BUG:Nonsense")},
                                        {QStringLiteral("DEFAULT"), QStringLiteral("x")},
                                        {QStringLiteral("REQUIRED"), 1}});
    IssueFieldRules change = formRules();
    // With `false` (a change, not an insert), fields are marked but no defaults are written, so
    // Responsible stays empty.
    change.configure(bugBuffer(), false);
    EXPECT_TRUE(bugBuffer().text(QStringLiteral("Responsible")).isEmpty());
    EXPECT_TRUE(change.isRequired(QStringLiteral("BUG:Responsible")));
    EXPECT_TRUE(change.isReadOnly(QStringLiteral("BUG:Status")));
    EXPECT_EQ(change.required().size(), 1);

    IssueFieldRules insert = formRules();
    insert.configure(bugBuffer(), true);
    // "Jane Doe" is expected to give the initials "JDO".
    EXPECT_EQ(bugBuffer().text(QStringLiteral("Responsible")), QStringLiteral("JDO"));
    EXPECT_EQ(bugBuffer().text(QStringLiteral("ReportedBy")), QStringLiteral(" Jane Doe")); // no addition
    EXPECT_EQ(bugBuffer().text(QStringLiteral("Status")), QStringLiteral("Open"));
}

TEST_P(FieldRulesTest, RulesSetValuesAndLeaveMarksThatStay)
{
    add(QStringLiteral("Releases"),
        {{QStringLiteral("PRGID"), 3}, {QStringLiteral("Release"), QStringLiteral("1.10")}});
    // Compared as text, "1.9" sorts after "1.10", so ^Newest_Version^ is expected to pick 1.9.
    add(QStringLiteral("Releases"),
        {{QStringLiteral("PRGID"), 3}, {QStringLiteral("Release"), QStringLiteral("1.9")}});
    addRule(QStringLiteral("BUG:Status"), QStringLiteral("Fixed"),
            {{QStringLiteral("BUG:FixedVersion"), QStringLiteral("^Newest_Version^"), 0, 1},
             {QStringLiteral("BUG:FixedDate"), QStringLiteral("^Date^"), 0, 0},
             {QStringLiteral("BUG:Resolution"), QStringLiteral("Never set"), 1, 0}});
    IssueFieldRules form = formRules();
    IssueHistory history(session(), settings());
    EXPECT_TRUE(change(form, history, QStringLiteral("BUG:Status"), QStringLiteral("Fixed")));
    EXPECT_EQ(bugBuffer().text(QStringLiteral("FixedVersion")), QStringLiteral("1.9")); // text order
    EXPECT_EQ(bugBuffer().integer(QStringLiteral("FixedDate")), DayDate::fromDate(QDate(2024, 3, 5)));
    // A set row flagged required only marks its field; its value "Never set" is not written.
    EXPECT_TRUE(bugBuffer().text(QStringLiteral("Resolution")).isEmpty());
    EXPECT_TRUE(form.isReadOnly(QStringLiteral("BUG:FixedVersion")));
    EXPECT_TRUE(form.isRequired(QStringLiteral("BUG:Resolution")));

    // No rule matches Open, so nothing is set. The marks left by the Fixed rule stay.
    EXPECT_FALSE(change(form, history, QStringLiteral("BUG:Status"), QStringLiteral("Open")));
    EXPECT_TRUE(form.isReadOnly(QStringLiteral("BUG:FixedVersion")));
    EXPECT_TRUE(form.isRequired(QStringLiteral("BUG:Resolution")));
}

TEST_P(FieldRulesTest, NewestVersionOfAProgramWithoutReleasesLeavesTheTarget)
{
    addRule(QStringLiteral("BUG:Status"), QStringLiteral("Fixed"),
            {{QStringLiteral("BUG:FixedVersion"), QStringLiteral("^Newest_Version^"), 0, 0}});
    bugBuffer().setValue(QStringLiteral("FixedVersion"), QStringLiteral("2.0"));
    IssueFieldRules form = formRules();
    IssueHistory history(session(), settings());
    // Without releases for the program, the rule writes nothing, FixedVersion keeps 2.0 and the
    // change reports false.
    EXPECT_FALSE(change(form, history, QStringLiteral("BUG:Status"), QStringLiteral("Fixed")));
    EXPECT_EQ(bugBuffer().text(QStringLiteral("FixedVersion")), QStringLiteral("2.0"));
}

TEST_P(FieldRulesTest, ChangesWaitForTheSaveWhichWritesOneEntryPerFieldFromWhatItReplaced)
{
    IssueFieldRules form = formRules();
    IssueHistory history(session(), settings());
    bugBuffer().setValue(QStringLiteral("Status"), QStringLiteral("New"));
    // A copy of the issue as the form opened it, used below as the stored state the save replaces.
    const data::Record opened = bugBuffer();
    change(form, history, QStringLiteral("BUG:Status"), QStringLiteral("Open"));
    change(form, history, QStringLiteral("BUG:Status"), QStringLiteral("Closed"));
    change(form, history, QStringLiteral("BUG:Priority"), QStringLiteral("High"));
    change(form, history, QStringLiteral("BUG:Priority"), QString()); // back as it was
    // Every edit is noted, including the one that undid an earlier edit.
    EXPECT_EQ(history.pending().size(), 4u);
    EXPECT_TRUE(historyRows().empty()) << "nothing is written before the save";

    // Another user set the status meanwhile: the entry starts from the value the save replaced.
    data::Record replaced = opened;
    replaced.setValue(QStringLiteral("Status"), QStringLiteral("Assigned"));
    // This writes from the replaced record to the current buffer. Status went from Assigned to
    // Closed. Priority went from empty to High and back to empty, so it gets no row. That leaves 1
    // row.
    ASSERT_TRUE(history.write(replaced, bugBuffer()));
    const auto rows = historyRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(QStringLiteral("FIELD")), QStringLiteral("BUG:Status"));
    EXPECT_EQ(rows[0].text(QStringLiteral("Contents_Old")), QStringLiteral("Assigned"));
    EXPECT_EQ(rows[0].text(QStringLiteral("Contents_New")), QStringLiteral("Closed"));
}

TEST_P(FieldRulesTest, InsertAndSwitchedOffHistoryWriteNoRowsButRulesStillApply)
{
    addRule(QStringLiteral("BUG:Status"), QStringLiteral("Open"),
            {{QStringLiteral("BUG:Priority"), QStringLiteral("High"), 0, 0}});
    IssueFieldRules form = formRules();
    IssueHistory history(session(), settings());
    // With `false` (an insert), the rule still sets Priority to High.
    EXPECT_TRUE(change(form, history, QStringLiteral("BUG:Status"), QStringLiteral("Open"), false));
    setSettings({{QStringLiteral("DISABLEHISTORY"), 1}});
    IssueFieldRules quiet = formRules();
    IssueHistory none(session(), settings());
    // Priority is cleared so the second run has a value to set again.
    bugBuffer().setValue(QStringLiteral("Priority"), QString());
    EXPECT_TRUE(change(quiet, none, QStringLiteral("BUG:Status"), QStringLiteral("Open")));
    EXPECT_EQ(bugBuffer().text(QStringLiteral("Priority")), QStringLiteral("High"));
    EXPECT_TRUE(historyRows().empty());
}

TEST_P(FieldRulesTest, CancelDropsTheNotedChangesAndWritesNothing)
{
    IssueFieldRules form = formRules();
    IssueHistory history(session(), settings());
    change(form, history, QStringLiteral("BUG:Status"), QStringLiteral("Open"));
    // takeBack drops the noted changes.
    ASSERT_TRUE(history.takeBack().ok());
    EXPECT_TRUE(history.pending().empty());
    // With the same record as old and new, and nothing pending, no row may be written.
    ASSERT_TRUE(history.write(bugBuffer(), bugBuffer()));
    EXPECT_TRUE(historyRows().empty());
}

} // namespace

TARVO_REAL_STORE_SUITE(FieldRulesTest);

namespace {

// A field label, the value put into the issue, the condition text, and whether holds is expected
// to find a match.
struct ConditionCase {
    const char *label;
    QVariant value;
    const char *condition;
    bool holds;
};

class HoldsTest : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(HoldsTest, ComparesTextsClippedAndNumbersAsDigits)
{
    // The layout is built once and shared by every case.
    static const auto layout = data::RecordLayout::make(core::bugsFile());
    data::Record bug(layout);
    // A rule may name a field the issue does not have; the issue keeps no value for it.
    if (bug.has(QString::fromLatin1(GetParam().label)))
        bug.setValue(QString::fromLatin1(GetParam().label), GetParam().value);
    EXPECT_EQ(IssueFieldRules::holds(bug, QString::fromLatin1(GetParam().label),
                                     QString::fromLatin1(GetParam().condition)),
              GetParam().holds);
}

// The cases show the following. Trailing spaces in the condition are clipped, but letter case
// counts. An empty value matches an empty condition, while a numeric 0 does not. Numbers compare
// by their digits. An unknown field never holds. The label must match in case here, unlike the
// lower-case FieldConfig name the configuration test accepts.
INSTANTIATE_TEST_SUITE_P(
    Fields, HoldsTest,
    ::testing::Values(ConditionCase{"BUG:Status", QStringLiteral("Open"), "Open  ", true},
                      ConditionCase{"BUG:Status", QStringLiteral("Open"), "open", false},
                      ConditionCase{"BUG:Status", QString(), "", true},
                      ConditionCase{"BUG:Category", 2, "2", true},
                      ConditionCase{"BUG:Category", 2, "3", false},
                      ConditionCase{"BUG:Network", 0, "", false},
                      ConditionCase{"BUG:Nonsense", 0, "0", false},
                      ConditionCase{"bug:status", QStringLiteral("Open"), "Open", false}));

} // namespace

} // namespace tarvo::test
