/*
 * Checks the texts the issue form shows: the window caption built from a program name, a request
 * and a category number, and the "by ... at ..." stamp lines that format a date and a time with
 * their pictures. Two store-backed suites, instantiated by TARVO_REAL_STORE_SUITE, add an issue
 * and read it back. One checks which form tabs are marked as holding something. The other checks
 * that the created and changed lines appear or vanish as their stamp fields are set or cleared.
 */
#include "issues/IssueFormTexts.h"

#include "IssueStoreTest.h"
#include "issues/IssueTabMarks.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Picture.h"

namespace tarvo::test {

using issues::IssueFormTexts;

TEST(IssueFormTextsTest, CaptionNamesProgramRequestAndCategory)
{
    // Trailing spaces of the program name are dropped. Category numbers 1, 4 and 3 give Bug, To-Do
    // and Support in these three cases.
    EXPECT_EQ(IssueFormTexts::caption(QStringLiteral("Tarvo  "), Request::Insert, 1),
              QStringLiteral("Tarvo - Add Bug..."));
    EXPECT_EQ(IssueFormTexts::caption(QStringLiteral("Tarvo"), Request::Change, 4),
              QStringLiteral("Tarvo - Change To-Do..."));
    EXPECT_EQ(IssueFormTexts::caption(QStringLiteral("Tarvo"), Request::View, 3),
              QStringLiteral("Tarvo - View Support..."));
}

TEST(IssueFormTextsTest, StampLineWritesDateAndTimeByTheirPictures)
{
    const qint64 day = DayDate::fromDate(QDate(2024, 3, 5));
    const qint64 time = DayDate::fromTime(QTime(14, 30, 15));
    const QString line =
        IssueFormTexts::stampLine(QStringLiteral("Created by"), QStringLiteral("JDO"), day, time);
    // The expected text uses the same Picture::format calls, so this checks the order and the
    // joining words of the line, not how the date itself is written.
    EXPECT_EQ(line, QStringLiteral("Created by JDO at ") + Picture::format(day, QStringLiteral("@D017B")) +
                        QStringLiteral(" - ") + Picture::format(time, QStringLiteral("@T08B")));
    // An empty person with a zero date and time still gives the caption and "at", and the empty
    // name leaves two spaces between them.
    EXPECT_TRUE(IssueFormTexts::stampLine(QStringLiteral("Changed by"), QString(), 0, 0)
                    .startsWith(QStringLiteral("Changed by  at ")));
}

namespace {

class IssueTabMarksTest : public IssueStoreTest {};

TEST_P(IssueTabMarksTest, TabsHoldingSomethingAreMarked)
{
    // The expectations below tie Network to the hardware mark, ReleaseNotes to stepsToFix and
    // CustomField7 to customFields.
    const data::Record issue =
        add(QStringLiteral("Bugs"), {{QStringLiteral("Network"), 1},
                                     {QStringLiteral("ReleaseNotes"), QStringLiteral("n")},
                                     {QStringLiteral("CustomField7"), QStringLiteral("c")}});
    const qint32 id = qint32(issue.integer(QStringLiteral("ID")));
    auto marks = issues::IssueTabMarks::read(session(), issue);
    ASSERT_TRUE(marks.ok());
    EXPECT_TRUE(marks->hardware);
    EXPECT_TRUE(marks->stepsToFix);
    EXPECT_TRUE(marks->customFields);
    EXPECT_FALSE(marks->stepsToRecreate || marks->workaround || marks->verification || marks->attachments);
    // miscellaneous() is false here and becomes true below once a History row exists for the
    // issue.
    EXPECT_FALSE(marks->miscellaneous());

    add(QStringLiteral("History"), {{QStringLiteral("ID"), id}});
    // This e-mail row has the issue's ID but Type 99, and it still leaves sentEMails false, so the
    // ID alone does not set the mark.
    add(QStringLiteral("EMails"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("Type"), 99}}); // not the issue's
    // Marks are read afresh, because the first result does not follow rows added later.
    marks = issues::IssueTabMarks::read(session(), issue);
    ASSERT_TRUE(marks.ok());
    EXPECT_TRUE(marks->history);
    EXPECT_FALSE(marks->notes);
    EXPECT_FALSE(marks->sentEMails);
    EXPECT_TRUE(marks->miscellaneous());
}

} // namespace

// An issue shows the created and changed lines of the stamps it keeps, and no line without one.
class IssueStampLinesTest : public IssueStoreTest {};

TEST_P(IssueStampLinesTest, ALineShowsOnlyWithItsStamp)
{
    const qint64 day = DayDate::fromDate(QDate(2024, 3, 5));
    data::Record issue = add(QStringLiteral("Bugs"), {{QStringLiteral("CreatedBy"), QStringLiteral("JDO")},
                                                      {QStringLiteral("CreateDate"), day}});
    // Only CreatedBy and CreateDate are set, so the created line shows and the changed line stays
    // empty.
    EXPECT_TRUE(IssueFormTexts::createdLine(issue).startsWith(QStringLiteral("Created by JDO at ")));
    EXPECT_TRUE(IssueFormTexts::changedLine(issue).isEmpty()) << "never changed";
    issue.setValue(QStringLiteral("ChangedBy"), QStringLiteral("ABC"));
    issue.setValue(QStringLiteral("ChangedDate"), day);
    EXPECT_TRUE(IssueFormTexts::changedLine(issue).startsWith(QStringLiteral("Changed by ABC at ")));
    // CreatedBy still holds JDO, yet a zero CreateDate removes the created line, so the date
    // decides whether the line shows.
    issue.setValue(QStringLiteral("CreateDate"), 0);
    EXPECT_TRUE(IssueFormTexts::createdLine(issue).isEmpty());
}

TARVO_REAL_STORE_SUITE(IssueTabMarksTest);
TARVO_REAL_STORE_SUITE(IssueStampLinesTest);

} // namespace tarvo::test
