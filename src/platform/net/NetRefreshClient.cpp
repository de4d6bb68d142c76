#include "platform/net/NetRefreshClient.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Text.h"

namespace tarvo::net {

namespace {

std::pair<qint32, qint32> nowStamp()
{
    const QDateTime now = Clock::now();
    return {qint32(DayDate::fromDate(now.date())), qint32(DayDate::fromTime(now.time()))};
}

} // namespace

NetRefreshClient::NetRefreshClient(NetNode &node) : NetClient(node) {}

void NetRefreshClient::init(const QString &serviceName, qint32 options)
{
    if (noRefreshes)
        return;
    NetClient::init(serviceName, options);
    broadcast = true;
    refreshEvent = Events::Refresh;
}

void NetRefreshClient::sendRefresh(const QString &list, bool all)
{
    if (noRefreshes)
        return;
    packet.binData = all ? QByteArray() : Text::clip(list).toUtf8();
    if (packet.binData.size() > NetPacket::PayloadLimit) {
        // Too long a list to name: the notice names every file instead of none.
        packet.binData.clear();
    }
    packet.toNetName.clear();
    send();
    // This copy refreshes at once; its own copy of the broadcast then falls within the wait.
    accept(QString::fromUtf8(packet.binData));
}

void NetRefreshClient::process()
{
    if (noRefreshes)
        return;
    accept(QString::fromUtf8(packet.binData));
}

void NetRefreshClient::accept(const QString &payload)
{
    const auto [today, clock] = nowStamp();
    // A clock put back makes the difference negative: that notice is taken, so that a clock
    // change never silences the notices for longer than the wait itself.
    const qint32 since = clock - time;
    if (today == date && since >= 0 && since < waitThisLong)
        return;
    depend = payload.left(DependLimit);
    date = today;
    time = clock;
    if (m_threads)
        for (int thread = 1; thread <= Threads; ++thread)
            m_threads(thread, refreshEvent);
}

bool NetRefreshClient::dependsOn(const QString &depend, const QString &list)
{
    const QString watched = list.left(DependLimit);
    if (!depend.startsWith(u'|'))
        return false;
    qsizetype from = 0;
    while (from < DependLimit) {
        const qsizetype next = depend.indexOf(u'|', from + 1);
        if (next < 0 || next >= DependLimit)
            return false;
        if (watched.contains(depend.mid(from, next - from + 1)))
            return true;
        from = next;
    }
    return false;
}

bool NetRefreshClient::needsRefresh(int currentEvent, qint32 &windowDate, qint32 &windowTime,
                                    const QString &list) const
{
    if (noRefreshes)
        return false;
    if (currentEvent == refreshEvent && refreshEvent != 0) {
        std::tie(windowDate, windowTime) = nowStamp();
        if (depend.trimmed().isEmpty() || list.trimmed().isEmpty())
            return true;
        return dependsOn(depend, list);
    }
    if (currentEvent == Events::GainFocus) {
        if (date > windowDate || (date == windowDate && time > windowTime)) {
            std::tie(windowDate, windowTime) = nowStamp();
            return true;
        }
    }
    return false;
}

} // namespace tarvo::net
