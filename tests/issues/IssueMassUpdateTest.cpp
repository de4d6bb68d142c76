/*
 * Checks IssueMassUpdate. It tests which issue fields are offered for a mass update, and which
 * editor kind and choices each field gets. It then tests that a run writes the chosen values
 * together with the fields derived from them, writes one history row per field that really
 * changed, and reports issues that no longer exist. The fixture installs fake access services and
 * builds settings that enable custom field 2 as a combo box. It adds four issues with status New
 * and responsible OLD, gives issue 2 two extra responsibles, and bars BUG:Severity from mass
 * updates. Each test builds the run, wraps offeredFields() and choices in a query::MassUpdate,
 * sets values and calls run() with IDs.
 */
#include "issues/IssueMassUpdate.h"

#include "core/dictionary/TarvoStoreTest.h"
#include "core/lists/FakeAccessServices.h"
#include "core/services/Services.h"
#include "support/DeletionUnderWay.h"
#include "support/PinnedLines.h"

#include <numeric>

namespace tarvo::issues {

namespace {

class IssueMassUpdateTest : public test::TarvoStoreTest {
  protected:
    void SetUp() override
    {
        TarvoStoreTest::SetUp();
        // If the base setup was skipped or failed, nothing is installed or added, because there is
        // no usable store.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The fake is installed globally through Services, so TearDown resets it to null before
        // m_access is destroyed with the fixture.
        core::Services::setAccess(&m_access);
        m_settings = fm(QStringLiteral("Parameter")).newRecord();
        m_settings.setValue(QStringLiteral("FIELD2ENABLED"), 1);
        m_settings.setValue(QStringLiteral("FIELDTYPE2"), QStringLiteral("Combo box"));
        // The choices are separated by CRLF, and choices() splits them into "red" and "green", as
        // the first test checks.
        m_settings.setValue(QStringLiteral("FIELDCHOICES2"), QStringLiteral("red\r\ngreen"));
        for (int id = 1; id <= 4; ++id)
            add(QStringLiteral("Bugs"), {{QStringLiteral("Status"), QStringLiteral("New")},
                                         {QStringLiteral("StatusSort"), 1},
                                         {QStringLiteral("Responsible"), QStringLiteral("OLD")},
                                         {QStringLiteral("AllResponsiblePersons"), QStringLiteral("OLD")}});
        // After the run, issue 2's AllResponsiblePersons reads "BOB|AMY|ZED", which joins the new
        // responsible with these two rows.
        add(QStringLiteral("BugsResponsible"),
            {{QStringLiteral("ID"), 2}, {QStringLiteral("RESPONSIBLE"), QStringLiteral("ZED")}});
        add(QStringLiteral("BugsResponsible"),
            {{QStringLiteral("ID"), 2}, {QStringLiteral("RESPONSIBLE"), QStringLiteral("AMY")}});
        // NOMASSUPDATE set to 1 keeps BUG:Severity out of the offered fields.
        add(QStringLiteral("FieldConfig"),
            {{QStringLiteral("FIELD"), QStringLiteral("BUG:Severity")}, {QStringLiteral("NOMASSUPDATE"), 1}});
    }
    void TearDown() override
    {
        core::Services::setAccess(nullptr);
        TarvoStoreTest::TearDown();
    }

    // The second test shows a status set to Closed storing StatusSort 9 and Gray 1.
    const core::StatusQueue m_statuses = {{QStringLiteral("New"), 0, false, 1},
                                          {QStringLiteral("Closed"), 0, true, 9}};
    // Priority High carries 3, which the run stores as PrioritySort 3.
    const std::vector<core::PriorityQueueEntry> m_priorities = {{QStringLiteral("High"), 3, 0}};
    test::FakeAccessServices m_access;
    data::Record m_settings;
};

} // namespace

TEST_P(IssueMassUpdateTest, OffersNeitherTheNumberNorWhatTheProgramKeeps)
{
    IssueMassUpdate run(session(), m_settings);
    auto offered = run.offeredFields();
    ASSERT_TRUE(offered.ok()) << offered.error().message.toStdString();
    // These are not offered: the number, the fields the run derives (Gray, StatusSort,
    // AllResponsiblePersons), Severity, which FieldConfig bars, and custom field 1, whose enable
    // setting is not set.
    for (const char *name : {"BUG:ID", "BUG:Gray", "BUG:StatusSort", "BUG:AllResponsiblePersons",
                             "BUG:Severity", "BUG:CustomField1"})
        EXPECT_EQ(offered->field(QLatin1String(name)), nullptr) << name;
    for (const char *name : {"BUG:Status", "BUG:Responsible", "BUG:CustomField2", "BUG:DueDate"})
        EXPECT_NE(offered->field(QLatin1String(name)), nullptr) << name;
    QStringList names;
    for (const query::QueryField &field : offered->fields())
        names << QStringLiteral("%1 %2 %3").arg(field.name, field.picture, field.caption);
    // Each offered field's name, picture and caption is compared line by line with the pinned
    // file, so any change to the offered set shows up there.
    test::expectPinnedLines(QStringLiteral("tests/issues/golden/mass-update-fields.txt"), names);

    // Program 0 means no program is selected.
    auto choices = run.choices(0, m_statuses, m_priorities, {{QStringLiteral("AMY"), {}, {}}});
    ASSERT_TRUE(choices.ok());
    const query::MassUpdate update(*offered, *choices);
    std::map<QString, query::FieldEditor::Kind> kinds;
    for (const auto &e : update.editors())
        kinds[e.field->name] = e.kind;
    using K = query::FieldEditor::Kind;
    EXPECT_EQ(kinds[QStringLiteral("BUG:Status")], K::DropList);
    EXPECT_EQ(kinds[QStringLiteral("BUG:CustomField2")], K::ComboBox);
    EXPECT_EQ(kinds[QStringLiteral("BUG:Responsible")], K::ComboBox);
    EXPECT_EQ(kinds[QStringLiteral("BUG:Description")], K::Entry);
    // No program selected: no releases, priorities or program files to choose from.
    EXPECT_EQ(choices->find(QStringLiteral("BUG:VERSION")), nullptr);
    EXPECT_EQ(choices->find(QStringLiteral("BUG:PRIORITY")), nullptr);
    EXPECT_EQ(choices->find(QStringLiteral("BUG:CUSTOMFIELD2"))->choices,
              (QStringList{QStringLiteral("red"), QStringLiteral("green")}));
}

TEST_P(IssueMassUpdateTest, WritesDerivedFieldsAndOneHistoryEntryPerChangedField)
{
    IssueMassUpdate run(session(), m_settings);
    auto offered = run.offeredFields();
    ASSERT_TRUE(offered.ok());
    auto choices = run.choices(0, m_statuses, m_priorities, {});
    ASSERT_TRUE(choices.ok());
    query::MassUpdate update(*offered, *choices);
    // Each setValue returns a result that must be ok, or the value was refused.
    ASSERT_TRUE(update.setValue(QStringLiteral("BUG:Status"), QStringLiteral("Closed")).ok());
    ASSERT_TRUE(update.setValue(QStringLiteral("BUG:Responsible"), QStringLiteral("BOB")).ok());
    ASSERT_TRUE(update.setValue(QStringLiteral("BUG:Priority"), QStringLiteral("High")).ok());

    // Issue 3 already holds every value but the status; issue 99 is gone.
    data::Record three = one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), 3}});
    // Issue 3 is brought to the target responsible and priority beforehand, so that only its
    // status differs.
    three.setValue(QStringLiteral("Responsible"), QStringLiteral("BOB"));
    three.setValue(QStringLiteral("Priority"), QStringLiteral("High"));
    ASSERT_TRUE(fm(QStringLiteral("Bugs")).update(three).ok());

    std::vector<qint64> notified;
    // afterChange is called once per changed issue and not for missing IDs, as the expected list
    // {2, 3} shows.
    run.afterChange = [&](const data::Record &issue) {
        notified.push_back(issue.integer(QStringLiteral("ID")));
    };
    // ID 99 was never added, so it lands in gone instead of failing the run.
    auto outcome = run.run({2, 3, 99}, update, m_statuses, m_priorities);
    ASSERT_TRUE(outcome.ok()) << outcome.error().message.toStdString();
    // Issue 3 counts as changed even though only one of its fields differed.
    EXPECT_EQ(outcome->changed, 2);
    EXPECT_EQ(outcome->gone, (std::vector<qint64>{99}));
    EXPECT_EQ(notified, (std::vector<qint64>{2, 3}));

    const data::Record two = one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), 2}});
    EXPECT_EQ(two.text(QStringLiteral("Status")), QStringLiteral("Closed"));
    EXPECT_EQ(two.integer(QStringLiteral("StatusSort")), 9);
    // Gray and the sort fields come from the status and priority queues, not from the update's own
    // values.
    EXPECT_EQ(two.integer(QStringLiteral("Gray")), 1);
    EXPECT_EQ(two.integer(QStringLiteral("PrioritySort")), 3);
    EXPECT_EQ(two.text(QStringLiteral("AllResponsiblePersons")), QStringLiteral("BOB|AMY|ZED"));
    EXPECT_EQ(one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), 1}}).text(QStringLiteral("Status")),
              QStringLiteral("New"));

    // Issue 2 gets three history rows, for status, responsible and priority, and the derived
    // fields add none. Issue 3 gets only the status row.
    EXPECT_EQ(count(QStringLiteral("History"), {{QStringLiteral("ID"), 2}}), 3);
    EXPECT_EQ(count(QStringLiteral("History"), {{QStringLiteral("ID"), 3}}), 1);
    const data::Record entry =
        one(QStringLiteral("History"),
            {{QStringLiteral("ID"), 3}, {QStringLiteral("FIELD"), QStringLiteral("BUG:Status")}});
    EXPECT_EQ(entry.text(QStringLiteral("Contents_Old")), QStringLiteral("New"));
    EXPECT_EQ(entry.text(QStringLiteral("Contents_New")), QStringLiteral("Closed"));
}

TEST_P(IssueMassUpdateTest, WritesNoHistoryWhileItIsOff)
{
    // With DISABLEHISTORY set, the description still changes on all four issues, but no history
    // row is written.
    m_settings.setValue(QStringLiteral("DISABLEHISTORY"), 1);
    IssueMassUpdate run(session(), m_settings);
    auto offered = run.offeredFields();
    ASSERT_TRUE(offered.ok());
    // No choices are passed, because a free-text description needs none.
    query::MassUpdate update(*offered, {});
    ASSERT_TRUE(update.setValue(QStringLiteral("BUG:Description"), QStringLiteral("Same for all")).ok());
    auto outcome = run.run({1, 2, 3, 4}, update, m_statuses, m_priorities);
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(outcome->changed, 4);
    EXPECT_EQ(
        count(QStringLiteral("Bugs"), {{QStringLiteral("Description"), QStringLiteral("Same for all")}}), 4);
    EXPECT_EQ(count(QStringLiteral("History")), 0);
}

// Another user deletes one of the tagged issues while the run is under way: the run waits for that
// user, counts the issue as gone and still changes every other one.
TEST_P(IssueMassUpdateTest, AnIssueDeletedDuringTheRunIsGoneAndTheOthersAreChanged)
{
    // Issues 5 to 20 are added, giving 20 issues in all with the fixture's four.
    for (int id = 5; id <= 20; ++id)
        add(QStringLiteral("Bugs"), {{QStringLiteral("Status"), QStringLiteral("New")}});
    IssueMassUpdate run(session(), m_settings);
    auto offered = run.offeredFields();
    ASSERT_TRUE(offered.ok());
    query::MassUpdate update(*offered, {});
    ASSERT_TRUE(update.setValue(QStringLiteral("BUG:Description"), QStringLiteral("Same for all")).ok());
    std::vector<qint64> ids(20);
    std::iota(ids.begin(), ids.end(), 1);

    // committed() and waitedFor() below confirm that the deletion of issue 15 went through and
    // that the run had to wait for it.
    test::DeletionUnderWay deletion(session().store(),
                                    QStringLiteral("DELETE FROM \"Bugs\" WHERE \"ID\" = 15"));
    auto outcome = run.run(ids, update, m_statuses, m_priorities);
    ASSERT_TRUE(deletion.committed());
    EXPECT_TRUE(deletion.waitedFor());
    ASSERT_TRUE(outcome.ok()) << outcome.error().message.toStdString();
    // 19 of the 20 IDs are changed. 15 is reported as gone and none as held, and each changed
    // issue gets exactly one history row.
    EXPECT_EQ(outcome->changed, 19);
    EXPECT_EQ(outcome->gone, (std::vector<qint64>{15}));
    EXPECT_TRUE(outcome->held.empty());
    EXPECT_EQ(count(QStringLiteral("Bugs")), 19);
    EXPECT_EQ(
        count(QStringLiteral("Bugs"), {{QStringLiteral("Description"), QStringLiteral("Same for all")}}), 19);
    EXPECT_EQ(count(QStringLiteral("History")), 19);
}

TARVO_REAL_STORE_SUITE(IssueMassUpdateTest);

} // namespace tarvo::issues
