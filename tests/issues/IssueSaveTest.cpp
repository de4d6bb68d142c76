/*
 * Tests the save flow of an issue form against real stores: IssueSave opens an issue for Insert or
 * Change, the test edits issue(), then ok() commits or cancel() undoes, while remove() deletes on
 * its own. An Insert open already writes the Bugs row and gives it an ID, so cancel() must delete
 * that row and every sub-form row keyed by it. The tests check that mail previews run before the
 * commit and can refuse it, and that mails go out only after a commit succeeds. They also check
 * that holds taken by another context or process turn a Change into View, and that a hold is
 * released when its commit finishes. IssueStatusChange and IssueStatus::settleNew are exercised on
 * the same fixture.
 */
#include "issues/IssueSave.h"

#include "IssueStoreTest.h"
#include "issues/IssueFieldRules.h"
#include "issues/IssueFieldTable.h"
#include "issues/IssueStatus.h"
#include "issues/IssueStatusChange.h"
#include "issues/IssueWorkflow.h"
#include "platform/data/RecordHolds.h"
#include "platform/data/Store.h"
#include "platform/runtime/DayDate.h"

namespace tarvo::test {

using issues::IssueFieldRules;
using issues::IssueSave;
using issues::NewIssueValues;
using issues::SaveResult;
using Outcome = issues::SaveResult::Outcome;

namespace {

// Fixture built on IssueStoreTest: session(), settings(), the Bugs buffer, the mail and message
// fakes (m_mail, m_messages) and the clock all come from the base class.
class IssueSaveTest : public IssueStoreTest {
  protected:
    void SetUp() override
    {
        IssueStoreTest::SetUp();
        // When the base skipped the store or failed, settings cannot be written, so the fixture
        // stops here.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Turns on e-mail, so the tests see the mails their rules produce in m_mail.
        setSettings({{QStringLiteral("ENABLEEMAIL"), 1}});
    }

    // A stored issue of category 2 with a status, made the current record of the Bugs buffer.
    qint32 storedIssue(const FieldValues &more = {})
    {
        FieldValues values = {{QStringLiteral("Category"), 2},
                              {QStringLiteral("Status"), QStringLiteral("Open")},
                              {QStringLiteral("ReportedBy"), QStringLiteral("ACME")}};
        // The extra values go after the defaults; the required-check test passes an empty
        // ReportedBy and Category 0 here and expects those to be what the stored issue holds.
        values.insert(values.end(), more.begin(), more.end());
        const data::Record issue = add(QStringLiteral("Bugs"), values);
        // open(Request::Change) and remove() both work on the current Bugs record, so a stored
        // issue must be put into the buffer before either is called.
        bugBuffer() = issue;
        return qint32(issue.integer(QStringLiteral("ID")));
    }

    // Release and programFile default to empty; the insert test shows that prgId lands in PrgID
    // and release lands in Version.
    static NewIssueValues newIssue(qint32 prgId, int category, const QString &release = {},
                                   const QString &programFile = {})
    {
        NewIssueValues values;
        values.prgId = prgId;
        values.category = category;
        values.release = release;
        values.programFile = programFile;
        return values;
    }

    // With no arguments, no field configuration and no rules apply, so ok() checks nothing
    // field-specific; the required-check test passes config rows here.
    IssueFieldRules noRules(std::vector<issues::FieldConfigRow> config = {},
                            std::vector<issues::FieldRule> rules = {})
    {
        return IssueFieldRules(session(), std::move(config), std::move(rules));
    }

    // Calls ok() with the two empty lists that the change test fills with responsible persons and
    // priorities.
    SaveResult ok(IssueSave &save, const IssueFieldRules &rules) { return save.ok(rules, {}, {}); }

    SaveResult ok(IssueSave &save) { return ok(save, noRules()); }

    // Counts the rows of `label` whose `idField` equals id; Attachments link to their issue
    // through BUGID, not ID.
    qint64 rowsOf(const QString &label, qint32 id, const QString &idField = QStringLiteral("ID"))
    {
        return count(label, {{idField, id}});
    }

    // Makes the next write of `label` fail inside the store.
    void refuseWritesTo(const QString &label)
    {
        // The table must exist before a trigger can be created on it, so the file is opened first;
        // a failed open ends the helper through the assertion.
        ASSERT_TRUE(fm(label).open().ok());
        // Either way the trigger is named refuse and acts only on INSERT, so updates still pass;
        // the status-change test drops it by that name.
        if (m_dict->store().kind() == data::StoreKind::Sqlite) {
            exec(
                QStringLiteral(
                    "CREATE TRIGGER refuse BEFORE INSERT ON \"%1\" BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(label));
        } else {
            // The non-SQLite store needs a plpgsql trigger function before the trigger can call
            // it.
            exec(QStringLiteral(
                "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; "
                "END $$ LANGUAGE plpgsql"));
            exec(QStringLiteral(
                     "CREATE TRIGGER refuse BEFORE INSERT ON \"%1\" FOR EACH ROW EXECUTE FUNCTION refuse()")
                     .arg(label));
        }
    }
};

TEST_P(IssueSaveTest, InsertStoresTheIssueAndRecordAddedTogetherThenSendsOnce)
{
    // A rule for "Record entered" that should yield exactly one mail, named "entered", after the
    // commit.
    addRule(QStringLiteral("entered"), 99, QStringLiteral("Record entered"));
    IssueSave save(session(), settings());
    // Opening for Insert already stores the issue and gives it an ID, and stamps the current user
    // and day as its creator.
    auto opened = save.open(Request::Insert, newIssue(3, 2, QStringLiteral("1.0"), QStringLiteral("main.c")));
    ASSERT_TRUE(opened.ok());
    const qint32 id = qint32(save.issue().integer(QStringLiteral("ID")));
    EXPECT_GT(id, 0);
    EXPECT_EQ(save.issue().text(QStringLiteral("CreatedBy")), QStringLiteral("JDO"));
    EXPECT_EQ(save.issue().integer(QStringLiteral("CreateDate")), DayDate::fromDate(QDate(2024, 3, 5)));
    save.issue().setValue(QStringLiteral("Description"), QStringLiteral("Crash on start"));
    // Opening asks for no mail preview; previews wait until OK.
    EXPECT_TRUE(m_mail->asked.isEmpty());

    const SaveResult r = ok(save);
    ASSERT_EQ(r.outcome, Outcome::Saved) << r.error.message.toStdString();
    EXPECT_EQ(r.mailsSent, 1);
    EXPECT_EQ(m_mail->sent, QStringList{QStringLiteral("entered")});
    const data::Record stored = one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}});
    EXPECT_EQ(stored.text(QStringLiteral("Description")), QStringLiteral("Crash on start"));
    EXPECT_EQ(stored.integer(QStringLiteral("PrgID")), 3);
    EXPECT_EQ(stored.text(QStringLiteral("Version")), QStringLiteral("1.0"));
    // The insert writes exactly one "Record added" history row, in the same commit as the issue
    // values.
    EXPECT_EQ(count(QStringLiteral("History"),
                    {{QStringLiteral("ID"), id}, {QStringLiteral("FIELD"), QStringLiteral("Record added")}}),
              1);

    // The hold went with the commit: another context may now take the issue.
    auto other = m_dict->createSession(2, &m_errors);
    EXPECT_TRUE(other->holds().hold(*other->file(QStringLiteral("Bugs")), stored).ok());
}

TEST_P(IssueSaveTest, RefusedPreviewStoresAndSendsNothing)
{
    // Two rules on the same event; only the second preview is cancelled, yet both are asked before
    // the save is refused.
    addRule(QStringLiteral("entered a"), 2, QStringLiteral("Record entered"));
    addRule(QStringLiteral("entered b"), 99, QStringLiteral("Record entered"));
    m_mail->answers.insert(QStringLiteral("entered b"), core::MailOutcome::Cancelled);
    IssueSave save(session(), settings());
    ASSERT_TRUE(save.open(Request::Insert, newIssue(3, 2)).ok());
    const qint32 id = qint32(save.issue().integer(QStringLiteral("ID")));
    save.issue().setValue(QStringLiteral("Description"), QStringLiteral("Never stored"));
    EXPECT_EQ(ok(save).outcome, Outcome::Refused);
    EXPECT_EQ(m_mail->asked.size(), 2);
    EXPECT_TRUE(m_mail->sent.isEmpty());
    // The row written at open is still there, but without the Description set before the refused
    // OK.
    EXPECT_TRUE(one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}})
                    .text(QStringLiteral("Description"))
                    .isEmpty());
    EXPECT_EQ(rowsOf(QStringLiteral("History"), id), 0);

    // A second OK asks again and, answered, sends each mail once.
    m_mail->answers.clear();
    EXPECT_EQ(ok(save).outcome, Outcome::Saved);
    EXPECT_EQ(m_mail->sent, (QStringList{QStringLiteral("entered a"), QStringLiteral("entered b")}));
}

TEST_P(IssueSaveTest, FailedCommitLeavesNothingAndSendsNothing)
{
    addRule(QStringLiteral("entered"), 99, QStringLiteral("Record entered"));
    IssueSave save(session(), settings());
    ASSERT_TRUE(save.open(Request::Insert, newIssue(3, 2)).ok());
    const qint32 id = qint32(save.issue().integer(QStringLiteral("ID")));
    save.issue().setValue(QStringLiteral("Description"), QStringLiteral("Half written"));
    // The "Record added" insert into History now fails, so the whole OK transaction fails.
    refuseWritesTo(QStringLiteral("History"));
    const SaveResult r = ok(save);
    EXPECT_EQ(r.outcome, Outcome::Failed);
    // Mails are sent only after a successful commit, so a failed one sends none.
    EXPECT_TRUE(m_mail->sent.isEmpty());
    // The issue row did not take the values whose "Record added" could not be written.
    EXPECT_TRUE(one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}})
                    .text(QStringLiteral("Description"))
                    .isEmpty());
    // After a failed OK, cancel() still deletes the row made at open.
    ASSERT_TRUE(save.cancel().ok());
    EXPECT_EQ(rowsOf(QStringLiteral("Bugs"), id), 0);
}

// The quick status change writes the status and its history entry in one transaction: a history
// that refuses the entry leaves the status as it was, and the caller gets the store's answer to show.
TEST_P(IssueSaveTest, AQuickStatusChangeWhoseHistoryIsRefusedStoresNoStatus)
{
    const qint32 id = storedIssue();
    // Two statuses, Open and Fixed; the test moves the stored issue from the first to the second.
    const core::StatusQueue statuses = {{QStringLiteral("Open"), 0, false, 1},
                                        {QStringLiteral("Fixed"), 0, false, 2}};
    refuseWritesTo(QStringLiteral("History"));
    const auto refused = issues::IssueStatusChange::change(session(), settings(), id, statuses, 2, {});
    // tried is set even though the write failed, and the error holds the text raised by the
    // trigger.
    EXPECT_TRUE(refused.tried);
    ASSERT_TRUE(refused.error);
    EXPECT_TRUE(refused.error->message.contains(QStringLiteral("refused")))
        << refused.error->message.toStdString();
    EXPECT_EQ(
        one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}}).text(QStringLiteral("Status")).trimmed(),
        QStringLiteral("Open"));
    EXPECT_EQ(rowsOf(QStringLiteral("History"), id), 0);

    // SQLite drops a trigger by name alone; the other store also needs the table it is on.
    exec(m_dict->store().kind() == data::StoreKind::Sqlite
             ? QStringLiteral("DROP TRIGGER refuse")
             : QStringLiteral("DROP TRIGGER refuse ON \"History\""));
    // The same call now stores Fixed and writes exactly one history row.
    const auto changed = issues::IssueStatusChange::change(session(), settings(), id, statuses, 2, {});
    EXPECT_FALSE(changed.error) << changed.error->message.toStdString();
    EXPECT_EQ(
        one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}}).text(QStringLiteral("Status")).trimmed(),
        QStringLiteral("Fixed"));
    EXPECT_EQ(rowsOf(QStringLiteral("History"), id), 1);
}

TEST_P(IssueSaveTest, CancelledInsertRemovesItsRowAndEverythingWrittenUnderIt)
{
    IssueSave save(session(), settings());
    ASSERT_TRUE(save.open(Request::Insert, newIssue(3, 1)).ok());
    const qint32 id = qint32(save.issue().integer(QStringLiteral("ID")));
    // What the sub-forms write while the new issue is open.
    add(QStringLiteral("Notes"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("Note"), QStringLiteral("a note")}});
    add(QStringLiteral("BugsResponsible"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("RESPONSIBLE"), QStringLiteral("DEF")}});
    const data::Record att =
        add(QStringLiteral("Attachments"),
            {{QStringLiteral("BUGID"), id}, {QStringLiteral("Description"), QStringLiteral("log")}});
    add(QStringLiteral("AttachmentFiles"), {{QStringLiteral("ID"), att.value(QStringLiteral("ID"))},
                                            {QStringLiteral("ATTACHEDFILE"), QByteArray("bytes")}});
    add(QStringLiteral("EMails"), {{QStringLiteral("ID"), id}, {QStringLiteral("Type"), 0}});
    // Cancelling an insert removes the issue and each of these rows; AttachmentFiles must be empty
    // overall, since this test added only one file.
    ASSERT_TRUE(save.cancel().ok());
    EXPECT_EQ(rowsOf(QStringLiteral("Bugs"), id), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("Notes"), id), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("BugsResponsible"), id), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("Attachments"), id, QStringLiteral("BUGID")), 0);
    EXPECT_EQ(count(QStringLiteral("AttachmentFiles")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("EMails"), id), 0);
}

TEST_P(IssueSaveTest, ChangeStampsAndSendsOnlyWhenSomethingChanged)
{
    addRule(QStringLiteral("changed"), 99, QStringLiteral("Record changed"));
    const qint32 id = storedIssue({{QStringLiteral("Version"), QStringLiteral("1.0")}});
    {
        IssueSave save(session(), settings());
        ASSERT_EQ(*save.open(Request::Change), Request::Change);
        // An OK with nothing edited, and the same version as before, saves without stamping
        // ChangedDate, asking for mails or reporting a version change.
        const SaveResult r = save.ok(noRules(), {}, {}, QStringLiteral("1.0"));
        EXPECT_EQ(r.outcome, Outcome::Saved);
        EXPECT_FALSE(r.versionChanged);
        EXPECT_TRUE(m_mail->asked.isEmpty());
        EXPECT_EQ(
            one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}}).integer(QStringLiteral("ChangedDate")),
            0);
    }
    // Moves the clock one day ahead, from 2024-03-05 to 2024-03-06, so the change stamp can be
    // told apart from the creation day.
    setNow(m_now.addDays(1));
    // The buffer is reloaded, so the second open sees the stored row.
    bugBuffer() = one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}});
    IssueSave save(session(), settings());
    ASSERT_TRUE(save.open(Request::Change).ok());
    save.issue().setValue(QStringLiteral("Version"), QStringLiteral("1.1"));
    save.issue().setValue(QStringLiteral("Priority"), QStringLiteral("High"));
    // The responsible list {"DEF"} ends up as "|DEF" in AllResponsiblePersons, and the priority
    // entry for High sets PrioritySort to 3; Version went from "1.0" to "1.1", so versionChanged
    // is set.
    const SaveResult r =
        save.ok(noRules(), {QStringLiteral("DEF")}, {{QStringLiteral("High"), 3, 0}}, QStringLiteral("1.0"));
    ASSERT_EQ(r.outcome, Outcome::Saved);
    EXPECT_TRUE(r.versionChanged);
    EXPECT_EQ(m_mail->sent, QStringList{QStringLiteral("changed")});
    const data::Record stored = one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}});
    EXPECT_EQ(stored.integer(QStringLiteral("ChangedDate")), DayDate::fromDate(QDate(2024, 3, 6)));
    EXPECT_EQ(stored.text(QStringLiteral("ChangedBy")), QStringLiteral("JDO"));
    EXPECT_EQ(stored.integer(QStringLiteral("PrioritySort")), 3);
    EXPECT_EQ(stored.text(QStringLiteral("AllResponsiblePersons")), QStringLiteral("|DEF"));
}

TEST_P(IssueSaveTest, CancelledChangeWritesNoHistoryAndStoresNothing)
{
    // One older history row exists, so the counts show that nothing is added to it.
    const qint32 id = storedIssue();
    add(QStringLiteral("History"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("FIELD"), QStringLiteral("earlier")}});
    // The clock moves across midnight between open, the two edits and the cancel, so the test also
    // covers edits made on two different days.
    setNow(QDateTime(QDate(2024, 3, 5), QTime(23, 50)));
    IssueSave save(session(), settings());
    ASSERT_TRUE(save.open(Request::Change).ok());
    IssueFieldRules rules = noRules();
    setNow(QDateTime(QDate(2024, 3, 5), QTime(23, 55)));
    save.issue().setValue(QStringLiteral("Status"), QStringLiteral("Closed"));
    // applyChange puts its history entry into save.history() instead of writing it to the store.
    ASSERT_TRUE(rules
                    .applyChange(save.issue(), QStringLiteral("BUG:Status"), QStringLiteral("@s35"),
                                 QStringLiteral("Open"), QStringLiteral("Closed"), true, save.history())
                    .ok());
    setNow(QDateTime(QDate(2024, 3, 6), QTime(0, 5)));
    save.issue().setValue(QStringLiteral("Priority"), QStringLiteral("Low"));
    ASSERT_TRUE(rules
                    .applyChange(save.issue(), QStringLiteral("BUG:Priority"), QStringLiteral("@s35"),
                                 QString(), QStringLiteral("Low"), true, save.history())
                    .ok());
    EXPECT_EQ(rowsOf(QStringLiteral("History"), id), 1) << "the changes wait for OK";
    setNow(QDateTime(QDate(2024, 3, 6), QTime(0, 10)));
    // Cancelling a change drops the pending history and leaves the stored status Open.
    ASSERT_TRUE(save.cancel().ok());
    EXPECT_EQ(rowsOf(QStringLiteral("History"), id), 1);
    EXPECT_EQ(one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}}).text(QStringLiteral("Status")),
              QStringLiteral("Open"));
}

TEST_P(IssueSaveTest, AnIssueHeldByAnotherContextOpensForViewingAndIsNotDeleted)
{
    const qint32 id = storedIssue();
    // The first context holds the issue for as long as this IssueSave is open.
    IssueSave first(session(), settings());
    ASSERT_EQ(*first.open(Request::Change), Request::Change);

    // A second context on the same store opens the same record.
    auto other = m_dict->createSession(2, &m_errors);
    other->file(QStringLiteral("Bugs"))->buffer() = bugBuffer();
    IssueSave second(*other, settings());
    auto opened = second.open(Request::Change);
    ASSERT_TRUE(opened.ok());
    // The held record is opened as View instead of failing, and the user is told so.
    EXPECT_EQ(*opened, Request::View);
    ASSERT_FALSE(m_messages.texts().isEmpty());
    EXPECT_EQ(m_messages.texts().last(), QStringLiteral("This record is locked because someone else is "
                                                        "editing it!||It will be opened in view-only mode."));
    EXPECT_EQ(second.ok(noRules(), {}, {}).outcome, Outcome::Stopped); // no OK in view mode

    IssueSave remover(*other, settings());
    // The hold blocks a delete from the other context as well: the outcome is Held and the row
    // stays.
    EXPECT_EQ(remover.remove([] { return true; }).outcome, Outcome::Held);
    EXPECT_EQ(rowsOf(QStringLiteral("Bugs"), id), 1);
}

TEST_P(IssueSaveTest, AHoldOfAnotherProcessCountsWhileItsLeaseRuns)
{
    storedIssue();
    const qint64 row = bugBuffer().rowId();
    // The hold row another running copy writes; an expired lease is the one of a copy that crashed.
    const auto holdOfAnotherProcess = [&](qint64 expiresInMs) {
        exec(QStringLiteral("DELETE FROM \"_tarvo_holds\""));
        exec(QStringLiteral(
                 "INSERT INTO \"_tarvo_holds\" (\"tablename\", \"rid\", \"host\", \"pid\", \"context\", "
                 "\"expires\") VALUES ('%1', %2, 'elsewhere', 424242, 1, %3)")
                 .arg(fm(QStringLiteral("Bugs")).layout().table())
                 .arg(row)
                 .arg(QDateTime::currentMSecsSinceEpoch() + expiresInMs));
    };
    // A lease that ends a minute from now still counts, so the open falls back to View.
    holdOfAnotherProcess(60000);
    {
        IssueSave save(session(), settings());
        EXPECT_EQ(*save.open(Request::Change), Request::View);
    }
    // A lease that ended a second ago is ignored, so the same open gets Change.
    holdOfAnotherProcess(-1000);
    IssueSave save(session(), settings());
    EXPECT_EQ(*save.open(Request::Change), Request::Change);
}

TEST_P(IssueSaveTest, DeleteCascadesAfterItsPreviewsAndSendsAfterTheCommit)
{
    addRule(QStringLiteral("deleted"), 99, QStringLiteral("Record deleted"));
    const qint32 id = storedIssue();
    add(QStringLiteral("History"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("FIELD"), QStringLiteral("x")}});
    add(QStringLiteral("Notes"), {{QStringLiteral("ID"), id}});
    add(QStringLiteral("BugsResponsible"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("RESPONSIBLE"), QStringLiteral("DEF")}});
    const data::Record att = add(QStringLiteral("Attachments"), {{QStringLiteral("BUGID"), id}});
    add(QStringLiteral("AttachmentFiles"), {{QStringLiteral("ID"), att.value(QStringLiteral("ID"))}});
    add(QStringLiteral("EMails"), {{QStringLiteral("ID"), id}, {QStringLiteral("Type"), 0}});
    // A second issue checks that the cascade deletes only rows of the removed issue; storing it
    // made it current, so the buffer is set back to the first.
    const qint32 kept = storedIssue();
    bugBuffer() = one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}});

    // A cancelled delete preview refuses the delete before anything is removed.
    m_mail->answers.insert(QStringLiteral("deleted"), core::MailOutcome::Cancelled);
    IssueSave refused(session(), settings());
    EXPECT_EQ(refused.remove([] { return true; }).outcome, Outcome::Refused);
    EXPECT_EQ(rowsOf(QStringLiteral("Bugs"), id), 1);

    m_mail->answers.clear();
    IssueSave save(session(), settings());
    bool asked = false;
    // The confirmation callback sets asked, so the test sees that remove() calls it; it returns
    // true, so the delete goes ahead.
    const SaveResult r = save.remove([&] { return asked = true; });
    ASSERT_EQ(r.outcome, Outcome::Saved) << r.error.message.toStdString();
    EXPECT_TRUE(asked);
    EXPECT_EQ(m_mail->sent, QStringList{QStringLiteral("deleted")});
    // The mail fake records the issue ID and rule name of the last mail, here the deleted issue.
    EXPECT_EQ(m_mail->issues.last(), QStringLiteral("%1:deleted").arg(id));
    for (const QString &child : {QStringLiteral("Bugs"), QStringLiteral("History"), QStringLiteral("Notes"),
                                 QStringLiteral("BugsResponsible"), QStringLiteral("EMails")})
        EXPECT_EQ(rowsOf(child, id), 0) << child.toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("Attachments"), id, QStringLiteral("BUGID")), 0);
    EXPECT_EQ(count(QStringLiteral("AttachmentFiles")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("Bugs"), kept), 1);
}

TEST_P(IssueSaveTest, DuplicateCopiesByTheUsersChoicesAndAllEighteenMemos)
{
    FieldValues source = {{QStringLiteral("Hardware"), QStringLiteral("PC")},
                          {QStringLiteral("Reproducible"), QStringLiteral("Always")},
                          {QStringLiteral("Resolution"), QStringLiteral("Fixed")},
                          {QStringLiteral("AttachCounter"), 1},
                          {QStringLiteral("ChangedBy"), QStringLiteral("ABC")},
                          {QStringLiteral("ChangedDate"), 80000}};
    // Every memo field gets a distinct text, "<name> text", so the copy shows which memos were
    // carried over.
    for (const QString &memo : issues::IssueFieldTable::memos())
        source.emplace_back(memo, QVariant(memo + QStringLiteral(" text")));
    const qint32 id = storedIssue(source);
    add(QStringLiteral("BugsResponsible"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("RESPONSIBLE"), QStringLiteral("DEF")}});
    const data::Record att =
        add(QStringLiteral("Attachments"),
            {{QStringLiteral("BUGID"), id}, {QStringLiteral("Description"), QStringLiteral("log")}});
    add(QStringLiteral("AttachmentFiles"),
        {{QStringLiteral("ID"), att.value(QStringLiteral("ID"))},
         {QStringLiteral("ATTACHEDFILE"), QByteArray("\x01\x02\x00\x03", 4)}});
    add(QStringLiteral("Notes"), {{QStringLiteral("ID"), id}, {QStringLiteral("Note"), QStringLiteral("n")}});

    NewIssueValues byDefault = newIssue(1, 1);
    // Duplicating with the default choices: only duplicateSource is set.
    byDefault.duplicateSource = id;
    IssueSave save(session(), settings());
    ASSERT_TRUE(save.open(Request::Insert, byDefault).ok());
    const data::Record &copy = save.issue();
    const qint32 copyId = qint32(copy.integer(QStringLiteral("ID")));
    EXPECT_NE(copyId, id);
    // With default choices these memos are copied, the listed text and resolution fields are
    // cleared, Hardware is kept, the counters and change stamps are reset, and the creator is the
    // current user.
    for (const QString &memo : {QStringLiteral("BugText"), QStringLiteral("EnvironmentText"),
                                QStringLiteral("CustomField1"), QStringLiteral("CustomField10")})
        EXPECT_EQ(copy.text(memo), memo + QStringLiteral(" text")) << memo.toStdString();
    for (const QString &cleared :
         {QStringLiteral("RecreateText"), QStringLiteral("WorkaroundText"), QStringLiteral("ResolutionText"),
          QStringLiteral("ReleaseNotes"), QStringLiteral("TestingText"), QStringLiteral("VerifiedText"),
          QStringLiteral("Reproducible"), QStringLiteral("Resolution"), QStringLiteral("ChangedBy")})
        EXPECT_TRUE(copy.text(cleared).isEmpty()) << cleared.toStdString();
    EXPECT_EQ(copy.text(QStringLiteral("Hardware")), QStringLiteral("PC"));
    EXPECT_EQ(copy.integer(QStringLiteral("AttachCounter")), 0);
    EXPECT_EQ(copy.integer(QStringLiteral("ChangedDate")), 0);
    EXPECT_EQ(copy.text(QStringLiteral("CreatedBy")), QStringLiteral("JDO"));
    // Responsible rows are copied to the new ID, attachments and notes are not.
    EXPECT_EQ(rowsOf(QStringLiteral("BugsResponsible"), copyId), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("Attachments"), copyId, QStringLiteral("BUGID")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("Notes"), copyId), 0);
    // Cancel deletes the first copy before the second duplicate is opened.
    ASSERT_TRUE(save.cancel().ok());

    NewIssueValues everything = byDefault;
    // The second duplicate sets its own eight choices; the checks below show what they lead to,
    // not what each flag means.
    everything.duplicate = {false, false, true, true, true, true, true, true};
    // Points the buffer back at the source issue before the second duplicate is opened.
    bugBuffer() = one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}});
    IssueSave all(session(), settings());
    ASSERT_TRUE(all.open(Request::Insert, everything).ok());
    const qint32 allId = qint32(all.issue().integer(QStringLiteral("ID")));
    EXPECT_TRUE(all.issue().text(QStringLiteral("CustomField1")).isEmpty());
    EXPECT_TRUE(all.issue().text(QStringLiteral("Hardware")).isEmpty());
    EXPECT_EQ(all.issue().text(QStringLiteral("TestingText")), QStringLiteral("TestingText text"));
    EXPECT_EQ(rowsOf(QStringLiteral("Notes"), allId), 1);
    const data::Record copiedAtt = one(QStringLiteral("Attachments"), {{QStringLiteral("BUGID"), allId}});
    // The attachment is copied under a new ID, and its file bytes are equal to the source's.
    EXPECT_NE(copiedAtt.integer(QStringLiteral("ID")), att.integer(QStringLiteral("ID")));
    EXPECT_EQ(one(QStringLiteral("AttachmentFiles"),
                  {{QStringLiteral("ID"), copiedAtt.value(QStringLiteral("ID"))}})
                  .bytes(QStringLiteral("ATTACHEDFILE")),
              QByteArray("\x01\x02\x00\x03", 4));
    EXPECT_EQ(ok(all).outcome, Outcome::Saved);
}

TEST_P(IssueSaveTest, AssignedOnInsertIsSavedOnceSomeoneIsResponsible)
{
    // With the workflow on and issue assignment enabled, settleNew moves a new Open issue to
    // Assigned.
    setSettings({{QStringLiteral("WFENABLE"), 1}, {QStringLiteral("WFAssignIssue"), 1}});
    IssueSave save(session(), settings());
    ASSERT_TRUE(save.open(Request::Insert, newIssue(3, 1)).ok());
    save.issue().setValue(QStringLiteral("Status"), QStringLiteral("Open")); // a field default yields
    // Assigned carries StatusSort 2.
    issues::IssueStatus::settleNew(save.issue(), issues::IssueWorkflow(settings()), {}, {});
    EXPECT_EQ(save.issue().text(QStringLiteral("Status")), QStringLiteral("Assigned"));
    EXPECT_EQ(save.issue().integer(QStringLiteral("StatusSort")), 2);
    // An Assigned issue with no one responsible stops the OK and selects the responsible control.
    const SaveResult stoppedAt = ok(save);
    EXPECT_EQ(stoppedAt.outcome, Outcome::Stopped);
    EXPECT_EQ(stoppedAt.select, QStringLiteral("BUG:RESPONSIBLE"));
    save.issue().setValue(QStringLiteral("Responsible"), QStringLiteral("DEF"));
    EXPECT_EQ(ok(save).outcome, Outcome::Saved);
    // Set through the Responsible field with an empty list, AllResponsiblePersons holds just
    // "DEF", with no leading separator.
    EXPECT_EQ(one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), save.issue().value(QStringLiteral("ID"))}})
                  .text(QStringLiteral("AllResponsiblePersons")),
              QStringLiteral("DEF"));
}

TEST_P(IssueSaveTest, ClosingOnSaveAsksFirstWhenTheSettingsSaySo)
{
    // With the workflow on and closing set to prompt, setting Resolved on save asks whether to
    // close.
    setSettings({{QStringLiteral("WFENABLE"), 1},
                 {QStringLiteral("WFCloseIssue"), 1},
                 {QStringLiteral("WFPromptBeforeClose"), 1}});
    const qint32 id = storedIssue();
    // Runs once with No, then with Yes; each pass reloads the buffer, since the previous pass
    // stored a new status.
    for (const int answer : {Button::No, Button::Yes}) {
        bugBuffer() = one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}});
        IssueSave save(session(), settings());
        ASSERT_TRUE(save.open(Request::Change).ok());
        save.issue().setValue(QStringLiteral("Status"), QStringLiteral("Resolved"));
        m_messages.answer(answer);
        // The save goes through for either answer; only Yes stores Closed and sets Gray to 1.
        ASSERT_EQ(ok(save).outcome, Outcome::Saved);
        EXPECT_EQ(m_messages.texts().last(), QStringLiteral("Do you want to close this Feature now?"));
        const data::Record stored = one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}});
        const bool closed = answer == Button::Yes;
        EXPECT_EQ(stored.text(QStringLiteral("Status")),
                  closed ? QStringLiteral("Closed") : QStringLiteral("Resolved"));
        EXPECT_EQ(stored.integer(QStringLiteral("Gray")), closed ? 1 : 0);
    }
}

TEST_P(IssueSaveTest, RequiredChecksSelectTheirControlAndKeepTheHold)
{
    const qint32 id =
        storedIssue({{QStringLiteral("ReportedBy"), QString()}, {QStringLiteral("Category"), 0}});
    // Rows for the three fields whose checks the test walks through, in this order.
    std::vector<issues::FieldConfigRow> config = {{QStringLiteral("BUG:Category"), true, false, {}},
                                                  {QStringLiteral("BUG:ReportedBy"), true, false, {}},
                                                  {QStringLiteral("BUG:DueDate"), true, false, {}}};
    IssueFieldRules rules = noRules(config);
    IssueSave save(session(), settings());
    ASSERT_TRUE(save.open(Request::Change).ok());
    // configure() applies the field configuration to the opened issue before the checks run.
    rules.configure(save.issue(), false);
    // Each failed OK stops at the first field in config order that is still missing and selects
    // its control, spelled in upper case.
    EXPECT_EQ(ok(save, rules).select, QStringLiteral("BUG:CATEGORY"));
    save.issue().setValue(QStringLiteral("Category"), 1);
    EXPECT_EQ(ok(save, rules).select, QStringLiteral("BUG:REPORTEDBY"));
    save.issue().setValue(QStringLiteral("ReportedBy"), QStringLiteral("ACME"));
    EXPECT_EQ(ok(save, rules).select, QStringLiteral("BUG:DUEDATE"));
    auto other = m_dict->createSession(2, &m_errors);
    // A stopped OK keeps the hold: another context still cannot take the issue.
    EXPECT_FALSE(other->holds().hold(*other->file(QStringLiteral("Bugs")), save.issue()).ok());
    save.issue().setValue(QStringLiteral("DueDate"), 80000);
    // Once DueDate is filled, the OK saves and stores it.
    EXPECT_EQ(ok(save, rules).outcome, Outcome::Saved);
    EXPECT_EQ(one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), id}}).integer(QStringLiteral("DueDate")),
              80000);
}

} // namespace

// Runs each test of this fixture against the real store kinds the suite provides.
TARVO_REAL_STORE_SUITE(IssueSaveTest);

} // namespace tarvo::test
