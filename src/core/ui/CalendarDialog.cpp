/*
 * Shows one month as a grid of day cells, lets the user step through months and years, and closes
 * with a picked day as a day number. The state is m_day, m_month and m_year. The constructor, the
 * spin boxes and the arrow and page keys change it, enforceYearRange clamps the year to
 * FirstYear..LastYear, and showMonth then redraws the title, spins and grid from it. A click or
 * Enter goes through pickDay, which sets m_picked and accepts; Escape rejects with the passed
 * date. After a click that closed the dialog, a SecondClick object swallows the rest of a
 * double-click.
 */
#include "core/ui/CalendarDialog.h"

#include "platform/runtime/DayDate.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvo::core::ui {

namespace {

// Weekend and today colours for the day numbers; in paintCell today's blue takes precedence when
// today falls on a weekend.
const QColor kSundayColor(0xFF, 0x00, 0x00);
const QColor kSaturdayColor(0xFF, 0x80, 0x80);
const QColor kTodayColor(0x00, 0x00, 0xFF);

// The month grid: only the shown month's days, coloured by weekday, today in blue.
class MonthGrid final : public QCalendarWidget {
  public:
    using QCalendarWidget::QCalendarWidget;

    // Day of the shown month drawn with a highlight behind it; 0 draws none. Set by showMonth.
    int highlightedDay = 0;
    // Refreshed by showMonth each time a month is shown.
    QDate today;

  protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override
    {
        if (date < minimumDate() || date > maximumDate())
            return; // cells outside the shown month stay empty
        painter->save();
        // The fill takes the grid's own palette, which keeps its Highlight colour.
        if (date.day() == highlightedDay)
            painter->fillRect(rect.adjusted(1, 1, -1, -1), palette().color(QPalette::Highlight));
        QColor colour = palette().color(QPalette::WindowText);
        if (date == today)
            colour = kTodayColor;
        else if (date.dayOfWeek() == Qt::Sunday)
            colour = kSundayColor;
        else if (date.dayOfWeek() == Qt::Saturday)
            colour = kSaturdayColor;
        painter->setPen(colour);
        painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
        painter->restore();
    }
};

// Takes the rest of a double-click that picked a day: once the calendar has closed, its second
// click would land on the form below it, on whatever field or button lies there.
class SecondClick final : public QObject {
  public:
    // Parented to the application so it outlives the dialog, which may be deleted as soon as it
    // closes; its filter sees every event of the application.
    explicit SecondClick(QPoint at) : QObject(QCoreApplication::instance()), m_at(at)
    {
        QCoreApplication::instance()->installEventFilter(this);
        // If no matching release comes within the double-click interval, it removes itself anyway,
        // so later clicks at that spot are not lost.
        QTimer::singleShot(QApplication::doubleClickInterval(), this, [this] { deleteLater(); });
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            // Only events within the drag distance of the picking release are taken; a click
            // elsewhere passes on as usual.
            if ((at - m_at).manhattanLength() > QApplication::startDragDistance())
                break;
            // The release ends the double-click, so the object goes with it; the press and
            // double-click events before it are swallowed too.
            if (event->type() == QEvent::MouseButtonRelease)
                deleteLater();
            return true;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QPoint m_at;
};

} // namespace

CalendarDialog::CalendarDialog(qint32 date, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), m_passedIn(date), m_picked(date)
{
    // Zero, a negative number or a day number that makes no valid date opens on today; m_picked
    // still starts as the value passed in.
    const QDate start = date > 0 && DayDate::toDate(date).isValid() ? DayDate::toDate(date)
                                                                    : DayDate::toDate(DayDate::today());
    m_day = start.day();
    m_month = start.month();
    m_year = start.year();
    // enforceYearRange comes before showMonth, so a passed year outside FirstYear..LastYear is
    // clamped, with its message, before the grid is drawn; day and month are kept.
    buildLayout();
    enforceYearRange();
    showMonth();
}

void CalendarDialog::buildLayout()
{
    setFont(QFont(QStringLiteral("Tahoma")));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    m_caption = new QLabel(this);
    m_caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_caption);

    auto *spins = new QHBoxLayout;
    m_monthSpin = new QSpinBox(this);
    m_monthSpin->setObjectName(QStringLiteral("MONTHNUMBER"));
    m_monthSpin->setRange(0, 13); // one beyond each end, so that the month can wrap
    // Without keyboard tracking a spin box reports only on Enter or focus loss; otherwise typing
    // 2024 into the year would first report 2, which enforceYearRange would clamp to 1801 with a
    // message.
    m_monthSpin->setKeyboardTracking(false);
    m_yearSpin = new QSpinBox(this);
    m_yearSpin->setObjectName(QStringLiteral("YEARNUMBER"));
    m_yearSpin->setRange(0, 9999);
    m_yearSpin->setKeyboardTracking(false);
    spins->addWidget(new QLabel(translated("Month:"), this));
    spins->addWidget(m_monthSpin);
    spins->addWidget(new QLabel(translated("Year:"), this));
    spins->addWidget(m_yearSpin);
    layout->addLayout(spins);

    auto *headings = new QHBoxLayout;
    headings->setSpacing(0);
    // The grid's own header is switched off below; these translated labels follow the same
    // Sunday-first order as setFirstDayOfWeek.
    const char *names[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
    for (int i = 0; i < 7; ++i) {
        auto *heading = new QLabel(translated(names[i]), this);
        heading->setAlignment(Qt::AlignCenter);
        headings->addWidget(heading, 1);
    }
    layout->addLayout(headings);

    auto *grid = new MonthGrid(this);
    grid->setFirstDayOfWeek(Qt::Sunday);
    grid->setNavigationBarVisible(false);
    grid->setHorizontalHeaderFormat(QCalendarWidget::NoHorizontalHeader);
    grid->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Without a selection the grid takes no clicks; it paints no selection of its own, the
    // highlight is the selected day's.
    grid->setSelectionMode(QCalendarWidget::SingleSelection);
    // Only the inner item view's palette gets a transparent Highlight, so its selection marking
    // vanishes while paintCell's fill, taken from the grid's palette, stays visible.
    if (auto *cells = grid->findChild<QAbstractItemView *>()) {
        QPalette unmarked = cells->palette();
        unmarked.setColor(QPalette::Highlight, Qt::transparent);
        cells->setPalette(unmarked);
    }
    m_calendar = grid;
    layout->addWidget(m_calendar);
    setFocusProxy(m_calendar);

    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate date) {
        // The date range already limits clicks to the shown month; this check keeps the same rule
        // for the day handed to pickDay.
        if (date.month() != m_month || date.year() != m_year)
            return;
        pickDay(date.day());
        // Only a click that closed the dialog leaves a second click to swallow; m_released is
        // where eventFilter saw the button let go.
        if (result() == Accepted)
            new SecondClick(m_released);
    });
    connect(m_monthSpin, &QSpinBox::valueChanged, this, &CalendarDialog::monthSpinChanged);
    connect(m_yearSpin, &QSpinBox::valueChanged, this, &CalendarDialog::yearSpinChanged);

    // The navigation keys work wherever the focus is, as on the original calendar.
    installEventFilter(this);
    // Only widgets that exist now get the filter; a child added later would neither see the
    // navigation keys nor record releases.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

int CalendarDialog::daysInMonth(int month, int year)
{
    return QDate(year, month, 1).daysInMonth();
}

int CalendarDialog::firstCell(int month, int year)
{
    // dayOfWeek runs Monday 1 to Sunday 7; % 7 turns Sunday into 0 and + 1 makes Sunday cell 1. A
    // month starting on a Wednesday (3) gives cell 4.
    return QDate(year, month, 1).dayOfWeek() % 7 + 1;
}

void CalendarDialog::pickDay(int day)
{
    // Example: m_day is 31 and the user steps to February; 31 fails here and nothing closes.
    if (day < 1 || day > daysInMonth(m_month, m_year))
        return;
    m_day = day;
    m_picked = static_cast<qint32>(DayDate::fromDate(QDate(m_year, m_month, day)));
    accept();
}

void CalendarDialog::placeBelow(const QWidget *control)
{
    if (!control)
        return;
    // adjustSize first so the dialog has its laid-out size; its top left then goes to the
    // control's bottom left on the screen.
    adjustSize();
    move(control->mapToGlobal(QPoint(0, control->height())));
}

void CalendarDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A tool window is not given the focus by every window manager; the keys belong here at once.
    activateWindow();
    // The calendar is the focus proxy; its keys reach eventFilter through the filter installed on
    // it.
    m_calendar->setFocus(Qt::PopupFocusReason);
}

bool CalendarDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Release points are recorded from the dialog and every filtered child before any other
    // handling, for SecondClick.
    if (event->type() == QEvent::MouseButtonRelease)
        m_released = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // Keys handled below return true, so the focused widget never sees them: Up and Down step the
    // month even inside a spin box, and the grid's own arrow navigation never runs.
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // In a spin box Enter takes the number typed; elsewhere it picks the highlighted day.
        // (An Enter the spin box passes on comes here again from the calendar itself.)
        for (const QWidget *focus = QApplication::focusWidget(); focus && focus != this;
             focus = focus->parentWidget())
            if (qobject_cast<const QAbstractSpinBox *>(focus))
                return QDialog::eventFilter(watched, event);
        // m_day may lie outside the shown month, as after picking 31 and moving to a shorter
        // month; pickDay then does nothing and the dialog stays open.
        pickDay(m_day);
        return true;
    case Qt::Key_Escape:
        // Escape closes with the date that was passed in.
        m_picked = m_passedIn;
        reject();
        return true;
    case Qt::Key_PageUp:
        stepYear(-1);
        return true;
    case Qt::Key_PageDown:
        stepYear(1);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
        stepMonth(-1);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        stepMonth(1);
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void CalendarDialog::stepMonth(int delta)
{
    // The month may reach 0 or 13 here, as from the spin box; monthSpinChanged wraps it into the
    // neighbouring year.
    monthSpinChanged(m_month + delta);
}

void CalendarDialog::stepYear(int delta)
{
    yearSpinChanged(m_year + delta);
}

void CalendarDialog::monthSpinChanged(int value)
{
    // Example: December 2099 plus one gives 13, so January 2100; enforceYearRange then sets the
    // year back to 2099 with a message, and January 2099 is shown.
    m_month = value;
    if (m_month > 12) {
        m_month = 1;
        ++m_year;
    } else if (m_month < 1) {
        m_month = 12;
        --m_year;
    }
    enforceYearRange();
    showMonth();
}

void CalendarDialog::yearSpinChanged(int value)
{
    m_year = value;
    enforceYearRange();
    showMonth();
}

void CalendarDialog::enforceYearRange()
{
    const QString title = translated("Date Out Of Range");
    // The year is clamped, not refused: the month stays, and the message appears each time a
    // change crosses a limit.
    if (m_year < FirstYear) {
        m_year = FirstYear;
        Messages::show(translated("You cannot use the calendar for dates before the year 1801"), title,
                       MessageIcon::Application);
    } else if (m_year > LastYear) {
        m_year = LastYear;
        Messages::show(translated("You cannot use the calendar for dates after the year 2099"), title,
                       MessageIcon::Application);
    }
}

void CalendarDialog::showMonth()
{
    // The caption always uses the English month names, whatever the translation.
    const QString title = DayDate::monthNames(DayDate::Language::English).value(m_month - 1) +
                          QLatin1Char(' ') + QString::number(m_year);
    setWindowTitle(title);
    m_caption->setText(title);
    {
        // Signals are blocked so setting the spins does not call monthSpinChanged or
        // yearSpinChanged again; a spin left at 0 or 13 is set back to the wrapped month.
        const QSignalBlocker monthBlock(m_monthSpin);
        const QSignalBlocker yearBlock(m_yearSpin);
        m_monthSpin->setValue(m_month);
        m_yearSpin->setValue(m_year);
    }
    auto *grid = static_cast<MonthGrid *>(m_calendar);
    grid->today = DayDate::toDate(DayDate::today());
    // m_day is kept across months; when the shown month is too short for it, no cell is
    // highlighted.
    grid->highlightedDay = m_day <= daysInMonth(m_month, m_year) ? m_day : 0;
    const QDate first(m_year, m_month, 1);
    // Only the shown month's days can be clicked; the calendar cannot wander off on its own.
    m_calendar->setDateRange(first, first.addDays(first.daysInMonth() - 1));
    // The page is set after the range, so it shows the month just limited to.
    m_calendar->setCurrentPage(m_year, m_month);
    m_calendar->update();
}

} // namespace tarvo::core::ui
