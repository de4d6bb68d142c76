/*
 * Tests the CalendarDialog date picker and the PickDate calls that open it, with the clock fixed
 * at 15 March 2006, 10:00, so "today" is known. Dates go in and out as DayDate day numbers, which
 * day() makes from a calendar date, and 0 opens the calendar on today. Key events are sent
 * straight to the dialog's QCalendarWidget, and ScriptedMessages collects the out-of-range
 * messages. The later tests drive the window-modal PickDate with a continuation through real key
 * and mouse events, and the blocking PickDate that returns the date.
 */
#include "core/ui/PickDate.h"

#include "core/ui/CalendarDialog.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DayDate.h"
#include "support/ScriptedMessages.h"
#include "support/TestFolder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::core::ui;

namespace {

qint32 day(int y, int m, int d)
{
    // Turns a calendar date into the day number that CalendarDialog and PickDate take and give
    // back.
    return static_cast<qint32>(DayDate::fromDate(QDate(y, m, d)));
}

// Fixes today at 15 March 2006 for every test.
class Calendar : public testing::Test {
  protected:
    Calendar()
    {
        // The destructor passes an empty source so the fixed time does not outlive the test.
        Clock::setSource([] { return QDateTime(QDate(2006, 3, 15), QTime(10, 0)); });
    }
    ~Calendar() override { Clock::setSource({}); }

    static void press(CalendarDialog &calendar, int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        // Sent with sendEvent, so the key is handled before the call returns and the dialog's
        // state can be checked right after.
        QApplication::sendEvent(calendar.findChild<QCalendarWidget *>(), &event);
    }

    test::ScriptedMessages m_messages;
};

TEST_F(Calendar, DateZeroOpensTodayAndEscReturnsWhatWasPassedIn)
{
    // 0 means no date: the dialog opens on the fixed today.
    CalendarDialog calendar(0);
    EXPECT_EQ(calendar.shownYear(), 2006);
    EXPECT_EQ(calendar.shownMonth(), 3);
    EXPECT_EQ(calendar.selectedDay(), 15);
    EXPECT_EQ(calendar.windowTitle(), "March 2006");
    press(calendar, Qt::Key_Escape);
    EXPECT_EQ(calendar.result(), QDialog::Rejected);
    // Escape rejects and gives back the date passed in, here 0.
    EXPECT_EQ(calendar.pickedDate(), 0);

    CalendarDialog withDate(day(2004, 12, 3));
    press(withDate, Qt::Key_Right); // browsing alone does not change the result
    press(withDate, Qt::Key_Escape);
    EXPECT_EQ(withDate.pickedDate(), day(2004, 12, 3));
}

TEST_F(Calendar, KeysBrowseMonthsAndYearsWithWrap)
{
    CalendarDialog calendar(day(2004, 12, 31));
    struct Step {
        int key;
        int month;
        int year;
    };
    // From December 2004, Right and Down both move to January 2005 and Left and Up back, a month
    // at a time, while PageDown and PageUp move a year and keep December.
    const Step steps[] = {{Qt::Key_Right, 1, 2005}, {Qt::Key_Left, 12, 2004},     {Qt::Key_Down, 1, 2005},
                          {Qt::Key_Up, 12, 2004},   {Qt::Key_PageDown, 12, 2005}, {Qt::Key_PageUp, 12, 2004}};
    for (const Step &step : steps) {
        press(calendar, step.key);
        EXPECT_EQ(calendar.shownMonth(), step.month) << step.key;
        EXPECT_EQ(calendar.shownYear(), step.year) << step.key;
    }
    // The spin boxes follow the month and year shown, ending on 12 and 2004.
    EXPECT_EQ(calendar.findChild<QSpinBox *>("MONTHNUMBER")->value(), 12);
    EXPECT_EQ(calendar.findChild<QSpinBox *>("YEARNUMBER")->value(), 2004);
    // No message: every year stayed inside the calendar's range.
    EXPECT_TRUE(m_messages.requests().empty());
    EXPECT_FALSE(calendar.grab().isNull()); // paints the month grid
}

TEST_F(Calendar, MonthSpinWrapsAndYearSpinIsTakenAsItIs)
{
    CalendarDialog calendar(day(2004, 6, 1));
    auto *month = calendar.findChild<QSpinBox *>("MONTHNUMBER");
    auto *year = calendar.findChild<QSpinBox *>("YEARNUMBER");
    // 13 wraps to January of the next year and 0 to December of the year before; the year spin box
    // takes 1999 without any wrap.
    month->setValue(13);
    EXPECT_EQ(calendar.shownMonth(), 1);
    EXPECT_EQ(calendar.shownYear(), 2005);
    month->setValue(0);
    EXPECT_EQ(calendar.shownMonth(), 12);
    EXPECT_EQ(calendar.shownYear(), 2004);
    year->setValue(1999);
    EXPECT_EQ(calendar.shownYear(), 1999);
    EXPECT_EQ(calendar.windowTitle(), "December 1999");
}

TEST_F(Calendar, YearsOutsideTheRangeAreCorrectedWithAMessage)
{
    CalendarDialog calendar(day(1801, 1, 10));
    // PageUp from January 1801 would reach 1800, so the year is put back to 1801; Left from
    // January wraps to December of 1800 and is corrected the same way; 2100 in the spin box
    // becomes 2099.
    press(calendar, Qt::Key_PageUp);
    EXPECT_EQ(calendar.shownYear(), 1801);
    EXPECT_EQ(calendar.shownMonth(), 1);
    press(calendar, Qt::Key_Left);
    EXPECT_EQ(calendar.shownYear(), 1801);
    EXPECT_EQ(calendar.shownMonth(), 12) << "the month wraps, the year is corrected";
    calendar.findChild<QSpinBox *>("YEARNUMBER")->setValue(2100);
    EXPECT_EQ(calendar.shownYear(), 2099);

    // The three messages come from PageUp, Left and the year spin box, in that order.
    const auto requests = m_messages.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].text, "You cannot use the calendar for dates before the year 1801");
    EXPECT_EQ(requests[0].title, "Date Out Of Range");
    EXPECT_EQ(requests[2].text, "You cannot use the calendar for dates after the year 2099");
}

TEST_F(Calendar, PickingADayClosesWithItsDate)
{
    CalendarDialog calendar(day(2004, 2, 10));
    calendar.pickDay(30); // February 2004 has 29 days: an empty cell
    EXPECT_EQ(calendar.result(), QDialog::Rejected);
    // 2004 is a leap year, so day 29 exists and picking it accepts the dialog with that date.
    calendar.pickDay(29);
    EXPECT_EQ(calendar.result(), QDialog::Accepted);
    EXPECT_EQ(calendar.pickedDate(), day(2004, 2, 29));

    CalendarDialog clicked(day(2004, 2, 10));
    // Emitting the widget's clicked signal, as a mouse click would, makes the clicked day the
    // picked date too.
    Q_EMIT clicked.findChild<QCalendarWidget *>()->clicked(QDate(2004, 2, 3));
    EXPECT_EQ(clicked.pickedDate(), day(2004, 2, 3));
}

TEST(CalendarGrid, MonthLengthsAndFirstCells)
{
    struct Case {
        int month;
        int year;
        int days;
    };
    // A year divisible by 100 is a leap year only when also divisible by 400: February 2000 has 29
    // days, February 1900 only 28.
    for (const Case &c : {Case{2, 2000, 29}, Case{2, 2004, 29}, Case{2, 1900, 28}, Case{2, 2001, 28},
                          Case{4, 2004, 30}, Case{12, 2004, 31}})
        EXPECT_EQ(CalendarDialog::daysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
    // January 2005 begins on a Saturday and has 31 days: cells 7 to 37.
    EXPECT_EQ(CalendarDialog::firstCell(1, 2005), 7);
    EXPECT_EQ(CalendarDialog::firstCell(1, 2005) + CalendarDialog::daysInMonth(1, 2005) - 1, 37);
    // Cells count from 1 with Sunday first: August 2004 starts on a Sunday in cell 1, and Saturday
    // 1 January 2005 sits in cell 7.
    EXPECT_EQ(CalendarDialog::firstCell(8, 2004), 1); // a Sunday
}

TEST_F(Calendar, WindowModalPickerHandsTheResultToItsContinuation)
{
    QWidget window;
    auto *field = new QLineEdit(&window);
    window.show();
    std::optional<qint32> result;
    // With a continuation PickDate returns at once and leaves the dialog open as a child of the
    // window; the continuation runs only when a day is picked.
    PickDate(day(2005, 5, 5), &window, field, [&result](qint32 date) { result = date; });
    auto *calendar = window.findChild<CalendarDialog *>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(result.has_value());
    // Picking 20 in May 2005 hands day(2005, 5, 20) to the continuation.
    calendar->pickDay(20);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, day(2005, 5, 20));
}

// The centre of the grid's cell that shows day (15 to 21 appear once in any month's grid).
QPoint cellOf(CalendarDialog &calendar, int day)
{
    // Searches the calendar's item view model for the cell showing day and returns an empty QPoint
    // when none does.
    auto *cells = calendar.findChild<QAbstractItemView *>();
    const QAbstractItemModel *model = cells->model();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (model->data(index).toInt() == day)
                return cells->visualRect(index).center();
        }
    return {};
}

// The user's hand on a picker opened from a form: the keys go to the calendar at once, and a click
// or double-click on a day, or Enter on the day highlighted, fills the field; Escape leaves it.
TEST_F(Calendar, TheOpenedPickerTakesTheKeysAndAClickOrEnterOnADay)
{
    QWidget window;
    auto *field = new QLineEdit(&window);
    auto *below = new QPushButton(&window);
    // The button fills the window below the field, so a second click where the calendar stood
    // lands on it.
    below->setGeometry(0, 30, 400, 300);
    window.resize(400, 400);
    window.show();
    below->setFocus(); // the calendar button, pressed
    // Lets the window show and the button take focus before any picker opens.
    test::drainEvents();
    int beneathPressed = 0;
    QObject::connect(below, &QPushButton::clicked, [&beneathPressed] { ++beneathPressed; });

    std::optional<qint32> result;
    // Each call resets the result, opens a picker on 5 May 2005 and checks that focus is inside
    // the day grid.
    const auto open = [&] {
        result.reset();
        PickDate(day(2005, 5, 5), &window, field, [&result](qint32 date) { result = date; });
        test::drainEvents();
        auto *calendar = window.findChild<CalendarDialog *>();
        EXPECT_TRUE(calendar && calendar->isVisible());
        QWidget *focus = QApplication::focusWidget();
        EXPECT_TRUE(calendar && calendar->findChild<QCalendarWidget *>()->isAncestorOf(focus))
            << "keys go to the day grid, not to the form";
        return calendar;
    };
    const auto key = [](int code) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(code)); };

    open();
    // Right moves the highlight a month, to 5 June, and Return picks that day.
    key(Qt::Key_Right);
    key(Qt::Key_Return);
    EXPECT_EQ(result, day(2005, 6, 5)) << "Enter on the day the arrows moved to";
    test::drainEvents();
    EXPECT_EQ(window.focusWidget(), field) << "Enter goes on to the form's OK, not the calendar button";

    open();
    key(Qt::Key_Escape);
    // Escape calls the continuation with the date passed in, not with nothing.
    EXPECT_EQ(result, day(2005, 5, 5)) << "Escape keeps the date there was";

    // With twice set, a second click goes to the button beneath at the same screen point after the
    // calendar has closed; the button must still count no press.
    for (const bool twice : {true, false}) {
        CalendarDialog *calendar = open();
        ASSERT_NE(calendar, nullptr);
        QWidget *cells = calendar->findChild<QAbstractItemView *>()->viewport();
        // 17 appears once in any month's grid, so its cell is found without doubt.
        const QPoint at = cellOf(*calendar, 17);
        const QPoint global = cells->mapToGlobal(at);
        QTest::mouseClick(cells, Qt::LeftButton, {}, at);
        EXPECT_EQ(result, day(2005, 5, 17)) << twice;
        test::drainEvents();
        if (twice) // the second click of a double-click lands where the calendar was
            QTest::mouseClick(below, Qt::LeftButton, {}, below->mapFromGlobal(global));
        EXPECT_EQ(beneathPressed, 0) << "a double-click on a day presses nothing on the form";
    }
}

TEST_F(Calendar, SynchronousPickerReturnsThePassedDateOnEsc)
{
    QWidget window;
    auto *field = new QLineEdit(&window);
    // The blocking PickDate waits for the dialog; this single-shot timer runs meanwhile, finds the
    // dialog as the active modal widget or among the visible top-level widgets, and sends it
    // Escape.
    QTimer::singleShot(0, [] {
        auto *calendar = qobject_cast<CalendarDialog *>(QApplication::activeModalWidget());
        if (!calendar)
            for (QWidget *top : QApplication::topLevelWidgets())
                if ((calendar = qobject_cast<CalendarDialog *>(top)) && calendar->isVisible())
                    break;
        ASSERT_NE(calendar, nullptr);
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(calendar, &event);
    });
    // Escape makes the blocking call return the date passed in.
    EXPECT_EQ(PickDate(day(2005, 5, 5), &window, field), day(2005, 5, 5));
}

} // namespace
