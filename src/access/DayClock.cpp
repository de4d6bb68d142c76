/*
 * Bridges QDate and the platform's day numbers both ways, gives today's day and clock values, and
 * formats a day number, with 0 formatted as an empty string.
 */
#include "access/DayClock.h"

#include "platform/runtime/DayDate.h"
#include "platform/runtime/Picture.h"

namespace tarvo::access {

qint32 DayClock::dayNumber(const QDate &date)
{
    return qint32(DayDate::fromDate(date));
}

QDate DayClock::date(qint32 dayNumber)
{
    return DayDate::toDate(dayNumber);
}

qint32 DayClock::today()
{
    return qint32(DayDate::today());
}

qint32 DayClock::now()
{
    return qint32(DayDate::clock());
}

QString DayClock::formatDate(qint32 dayNumber)
{
    if (dayNumber == 0)
        return QString();
    return Picture::format(qint64(dayNumber), QStringLiteral("@D017B"));
}

} // namespace tarvo::access
