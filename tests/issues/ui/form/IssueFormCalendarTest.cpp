/*
 * Opens the issue form over a stored issue whose four date fields all hold 5 May 2005 and drives
 * the calendar button beside each of them. SetUp seeds the store and places the issue in the
 * session's buffer, then open() builds, shows and drains the form for a given request.
 * openCalendar clicks a field's button and returns the dialog only if it became visible. The first
 * test alternates a mouse click and the keyboard across the fields and checks both the text shown
 * and the integer stored after OK; the second checks that view mode and a read-only rule leave the
 * buttons without effect.
 */
#include "core/lists/UserQueue.h"
#include "core/ui/CalendarDialog.h"
#include "issues/IssueStoreTest.h"
#include "issues/ui/form/UpdateBugs.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Picture.h"
#include "support/ScriptedMessages.h"
#include "support/TestFolder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace tarvo::test {

using core::ui::CalendarDialog;
using issues::NewIssueValues;
using issues::ui::UpdateBugs;

namespace {

qint32 day(int year, int month, int dayOfMonth)
{
    // Dates are stored as DayDate day numbers, so expected values go through the same conversion.
    return qint32(DayDate::fromDate(QDate(year, month, dayOfMonth)));
}

// The issue form's date fields and the calendar buttons beside them.
struct DateField {
    const char *field;
    const char *button;
};
// Order matters: the first test alternates by position, so the first and third fields get 17 May
// and the second and fourth get 5 June.
constexpr DateField kDates[] = {{"BUG:ReportedDate", "?Calendar:ReportedDate"},
                                {"BUG:DueDate", "?Calendar:DueDate"},
                                {"BUG:FixedDate", "?Calendar:FixedDate"},
                                {"BUG:VerifiedDate", "?Calendar:VerifiedDate"}};

class IssueFormCalendarTest : public IssueStoreTest {
  protected:
    void SetUp() override
    {
        IssueStoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_context = std::make_shared<Context>(session().context());
        core::UserQueue::global().replace({{QStringLiteral("JDO"), QStringLiteral("Jane Doe"), QString()}});
        add(QStringLiteral("Programs"), {{QStringLiteral("PrgName"), QStringLiteral("Tarvo")}});
        FieldValues values{{QStringLiteral("Category"), 1},
                           {QStringLiteral("PrgID"), 1},
                           {QStringLiteral("Status"), QStringLiteral("Open")},
                           {QStringLiteral("Description"), QStringLiteral("Crash on start")}};
        // mid(4) strips the four-character prefix to get the store's column, so "BUG:DueDate"
        // becomes "DueDate".
        for (const DateField &d : kDates)
            values.push_back({QString::fromLatin1(d.field).mid(4), day(2005, 5, 5)});
        const data::Record issue = add(QStringLiteral("Bugs"), values);
        // The generated ID is kept to read the row back after OK and to count its history.
        m_id = qint32(issue.integer(QStringLiteral("ID")));
        // The session's buffer is set to the stored row, so the form opens this issue.
        bugBuffer() = issue;
    }

    void TearDown() override
    {
        // The form is destroyed before the base tear-down, so it does not outlive the store it
        // reads.
        m_form.reset();
        core::UserQueue::global().clear();
        IssueStoreTest::TearDown();
    }

    UpdateBugs &open(Request request)
    {
        // The request is set on the shared context before the form is built from it.
        m_context->setThreadRequest(request);
        m_form = std::make_unique<UpdateBugs>(*m_context, session(), settings(), NewIssueValues{});
        m_form->setDeleteOnClose(false);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // reference; a failed open still returns the form.
        EXPECT_TRUE(m_form->open());
        // The form is shown and its events drained so the buttons have geometry and focus for the
        // mouse and key events sent later.
        m_form->window()->show();
        drainEvents();
        return *m_form;
    }

    QPushButton *calendarButton(const DateField &d) const
    {
        return m_form->window()->findChild<QPushButton *>(QString::fromLatin1(d.button));
    }

    QLineEdit *dateControl(const DateField &d) const
    {
        return qobject_cast<QLineEdit *>(m_form->fieldNamed(QString::fromLatin1(d.field))->control());
    }

    // The calendar the button opened over the form, if any.
    CalendarDialog *openCalendar(const DateField &d)
    {
        QPushButton *button = calendarButton(d);
        EXPECT_NE(button, nullptr) << d.button;
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        drainEvents();
        auto *calendar = m_form->window()->findChild<CalendarDialog *>();
        // A dialog that exists but is hidden counts as no calendar.
        return calendar && calendar->isVisible() ? calendar : nullptr;
    }

    qint32 stored(const DateField &d)
    {
        // The row is read afresh from the store by its ID, not from the form's record, so the
        // check covers what OK wrote.
        return qint32(one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), m_id}})
                          .integer(QString::fromLatin1(d.field).mid(4)));
    }

    ScriptedMessages m_messages;
    std::shared_ptr<Context> m_context;
    std::unique_ptr<UpdateBugs> m_form;
    qint32 m_id = 0;
};

// A click on the 17th, or Enter on the day the arrow keys moved to, fills the field; OK stores it.
TEST_P(IssueFormCalendarTest, EachDateFieldsCalendarFillsTheFieldAndOkStoresIt)
{
    UpdateBugs &form = open(Request::Change);
    bool byClick = true;
    for (const DateField &d : kDates) {
        CalendarDialog *calendar = openCalendar(d);
        ASSERT_NE(calendar, nullptr) << d.button;
        qint32 picked = 0;
        if (byClick) {
            auto *cells = calendar->findChild<QAbstractItemView *>();
            const QAbstractItemModel *model = cells->model();
            QModelIndex seventeenth;
            // Scans the month grid for the cell whose data is 17; the outer loop stops after the
            // row in which it was found, so only the first match is kept.
            for (int row = 0; row < model->rowCount() && !seventeenth.isValid(); ++row)
                for (int column = 0; column < model->columnCount(); ++column)
                    if (model->data(model->index(row, column)).toInt() == 17)
                        seventeenth = model->index(row, column);
            // The cell has no widget of its own, so the click goes to the viewport at the centre
            // of the cell's rectangle.
            QTest::mouseClick(cells->viewport(), Qt::LeftButton, {}, cells->visualRect(seventeenth).center());
            picked = day(2005, 5, 17);
        } else {
            // The keys go to whichever widget has focus in the open calendar; the test expects
            // this pair of keys to land on 5 June 2005.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            picked = day(2005, 6, 5);
        }
        drainEvents();
        // The field must show the picked day in the form's date picture.
        EXPECT_EQ(dateControl(d)->text(), Picture::format(picked, QStringLiteral("@D017B")).trimmed())
            << d.field;
        // Flipping the flag gives two fields the click path and two the keyboard path.
        byClick = !byClick;
    }
    form.window()->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    EXPECT_FALSE(form.isOpen());
    byClick = true;
    for (const DateField &d : kDates) {
        EXPECT_EQ(stored(d), byClick ? day(2005, 5, 17) : day(2005, 6, 5)) << d.field;
        byClick = !byClick;
    }
    // Each of the four fields changed from its stored date adds one history row for the issue.
    EXPECT_EQ(count(QStringLiteral("History"), {{QStringLiteral("ID"), m_id}}), 4)
        << "each picked date is a change of its own";
}

// A viewed issue, or a date the field rules make read-only, offers no calendar to change it.
TEST_P(IssueFormCalendarTest, ViewedIssueAndReadOnlyDateKeepTheirDate)
{
    open(Request::View);
    for (const DateField &d : kDates) {
        ASSERT_NE(calendarButton(d), nullptr) << d.button;
        EXPECT_FALSE(calendarButton(d)->isEnabled()) << d.button;
        calendarButton(d)->click(); // even when pressed by other means
        drainEvents();
        EXPECT_EQ(m_form->window()->findChild<CalendarDialog *>(), nullptr) << d.button;
        EXPECT_EQ(dateControl(d)->text(),
                  Picture::format(day(2005, 5, 5), QStringLiteral("@D017B")).trimmed());
    }
    // The viewing form is dropped before the rule is stored, so the next open reads the new rule.
    m_form.reset();

    // The rule makes only the due date read-only.
    add(QStringLiteral("FieldConfig"),
        {{QStringLiteral("FIELD"), QStringLiteral("BUG:DueDate")}, {QStringLiteral("READONLY"), 1}});
    UpdateBugs &form = open(Request::Change);
    // The second entry of kDates is the due date.
    const DateField &due = kDates[1];
    ASSERT_NE(calendarButton(due), nullptr);
    EXPECT_FALSE(calendarButton(due)->isEnabled());
    calendarButton(due)->click();
    drainEvents();
    EXPECT_EQ(form.window()->findChild<CalendarDialog *>(), nullptr);
    EXPECT_TRUE(calendarButton(kDates[0])->isEnabled()) << "the other dates keep their calendars";
}

TARVO_REAL_STORE_SUITE(IssueFormCalendarTest);

} // namespace
} // namespace tarvo::test
