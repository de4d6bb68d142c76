#include "platform/runtime/Clock.h"

#include <mutex>

namespace tarvo {

namespace {

constexpr qint64 kMinuteMs = 60 * 1000;

std::mutex &sourceMutex()
{
    static std::mutex mutex;
    return mutex;
}

Clock::Source &source()
{
    static Clock::Source current;
    return current;
}

// The local offset from UTC of the minute read last. Zones change their offset only at whole
// minutes of UTC, so within one minute the offset read at its start holds.
struct ZoneOffset final {
    std::mutex mutex;
    qint64 minute = -1; // UTC milliseconds / one minute
    int seconds = 0;
};

int offsetAt(qint64 utcMs)
{
    static ZoneOffset cached;
    const qint64 minute = utcMs >= 0 ? utcMs / kMinuteMs : (utcMs - kMinuteMs + 1) / kMinuteMs;
    std::lock_guard lock(cached.mutex);
    if (minute != cached.minute) {
        cached.seconds = QDateTime::fromMSecsSinceEpoch(utcMs, Qt::LocalTime).offsetFromUtc();
        cached.minute = minute;
    }
    return cached.seconds;
}

QDateTime atOffset(qint64 utcMs, int offsetSeconds)
{
    return QDateTime::fromMSecsSinceEpoch(utcMs, Qt::OffsetFromUTC, offsetSeconds);
}

} // namespace

QDateTime Clock::now()
{
    Source current;
    {
        std::lock_guard lock(sourceMutex());
        current = source();
    }
    return current ? current() : QDateTime::currentDateTime();
}

QDateTime Clock::nowAtOffset()
{
    Source current;
    {
        std::lock_guard lock(sourceMutex());
        current = source();
    }
    if (!current)
        return systemNowAtOffset();
    const QDateTime now = current();
    return now.isValid() ? atOffset(now.toMSecsSinceEpoch(), now.offsetFromUtc()) : now;
}

QDateTime Clock::systemNowAtOffset()
{
    const qint64 utcMs = QDateTime::currentMSecsSinceEpoch();
    return atOffset(utcMs, offsetAt(utcMs));
}

void Clock::setSource(Source newSource)
{
    std::lock_guard lock(sourceMutex());
    source() = std::move(newSource);
}

} // namespace tarvo
