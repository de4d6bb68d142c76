#pragma once

#include <QDateTime>

#include <functional>

namespace tarvo {

// Where the program reads the current date and time, so that tests can fix it.
class Clock final {
  public:
    using Source = std::function<QDateTime()>;

    // The local date and time from the source in force (the system clock by default).
    static QDateTime now();
    // The same moment with the local offset from UTC fixed in it (Qt::OffsetFromUTC): the same
    // date, time and offset as now(). The system clock's offset is looked up once a minute rather
    // than on every reading (a local time asks the C library, which reads the zone file again
    // each time): for code that reads the clock once per mail or row.
    static QDateTime nowAtOffset();
    // The system clock alone, as nowAtOffset() reads it, whatever source is in force.
    static QDateTime systemNowAtOffset();
    // Replaces the source; an empty source restores the system clock.
    static void setSource(Source source);
};

} // namespace tarvo
