/*
 * Broadcasts and takes refresh notices and turns them into refresh events for the windows'
 * threads. sendRefresh and process both end in accept, which records each notice's change number
 * per label through heard and then either posts at once or, within m_waitThisLong of the last post
 * on the same day, merges the labels into m_trailing and arms a single-shot timer that calls
 * postTrailing. post keeps the labels in m_depend and the post time in m_date and m_time, which
 * needsRefresh compares with each window's own point. catchUp compares marks read from the store
 * with the heard numbers and sends any missed labels back through accept.
 */
#include "platform/net/NetRefreshClient.h"

#include "platform/net/NetNode.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Text.h"

#include <QThread>
#include <QTimer>

#include <limits>

namespace tarvo::net {

namespace {

// Day number and clock of now; the clock is in hundredths of a second, like m_waitThisLong, as
// accept turns their difference into milliseconds by multiplying by 10.
std::pair<qint32, qint32> nowStamp()
{
    const QDateTime now = Clock::now();
    return {qint32(DayDate::fromDate(now.date())), qint32(DayDate::fromTime(now.time()))};
}

// The labels of both lists, each once; blank (every file) when either names every file or the
// labels no longer fit into what a window compares.
QString mergedLists(const QString &a, const QString &b)
{
    // An empty result means every file, so a blank side swallows the other; the merge keeps
    // first-seen order, e.g. "|x|y|" and "|y|z|" give "|x|y|z|".
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return QString();
    QStringList labels;
    for (const QString &list : {a, b})
        for (const QString &label : list.split(u'|', Qt::SkipEmptyParts))
            if (!labels.contains(label))
                labels << label;
    const QString out = u'|' + labels.join(u'|') + u'|';
    // A merged list longer than DependLimit would be cut by post and by dependsOn, so it widens to
    // every file instead.
    return out.size() > NetRefreshClient::DependLimit ? QString() : out;
}

} // namespace

NetRefreshClient::NetRefreshClient(NetNode &node)
    : NetClient(node), m_trailingTimer(std::make_unique<QTimer>())
{
    m_trailingTimer->setSingleShot(true);
    QObject::connect(m_trailingTimer.get(), &QTimer::timeout, m_trailingTimer.get(),
                     [this] { postTrailing(); });
}

NetRefreshClient::~NetRefreshClient() = default;

void NetRefreshClient::init(const QString &serviceName, ServiceOptions options)
{
    // NetClient::init is skipped, so the service is never set up.
    if (m_noRefreshes)
        return;
    NetClient::init(serviceName, options);
    setBroadcast(true);
    m_refreshEvent = Events::Refresh;
}

void NetRefreshClient::sendRefresh(const QString &list, bool all, qint64 change)
{
    if (m_noRefreshes)
        return;
    NetPacket packet;
    packet.binData = all ? QByteArray() : Text::clip(list).toUtf8();
    if (packet.binData.size() > NetPacket::PayloadLimit) {
        // Too long a list to name: the notice names every file instead of none.
        packet.binData.clear();
    }
    // Change numbers outside 1..INT32_MAX cannot travel in the 32-bit command field; they go as 0,
    // which heard ignores.
    packet.command = change > 0 && change <= std::numeric_limits<qint32>::max() ? qint32(change) : 0;
    const QString files = QString::fromUtf8(packet.binData);
    (void)send(std::move(packet));
    // This copy refreshes at once; its own copy of the broadcast is dropped when it comes back.
    accept(files, change);
}

void NetRefreshClient::process(const NetPacket &packet)
{
    if (m_noRefreshes)
        return;
    // Drops this copy's own broadcast when it comes back, since sendRefresh already accepted it.
    if (current() && node() && current()->runId == node()->runId())
        return;
    accept(QString::fromUtf8(packet.binData), packet.command);
}

void NetRefreshClient::accept(const QString &payload, qint64 change)
{
    heard(payload, change);
    // The wait is measured from the last post, not from the last notice. E.g. wait 200, last post
    // at 1000, notice at 1050: since is 50 and the timer is set to (200-50)*10 = 1500 ms.
    const auto [today, clock] = nowStamp();
    // A clock put back makes the difference negative: that notice is taken, so that a clock
    // change never silences the notices for longer than the wait itself.
    const qint32 since = clock - m_time;
    if (today == m_date && since >= 0 && since < m_waitThisLong) {
        m_trailing = m_trailing ? mergedLists(*m_trailing, payload) : payload;
        const int ms = int(m_waitThisLong - since) * 10;
        // The timer is started only on its own thread; from any other thread the start is queued
        // to it. A running timer keeps its first deadline, so later notices only widen m_trailing.
        if (QThread::currentThread() == m_trailingTimer->thread()) {
            if (!m_trailingTimer->isActive())
                m_trailingTimer->start(ms);
        } else {
            QMetaObject::invokeMethod(
                m_trailingTimer.get(),
                [t = m_trailingTimer.get(), ms] {
                    if (!t->isActive())
                        t->start(ms);
                },
                Qt::QueuedConnection);
        }
        return;
    }
    // Past the wait with notices held: they go out together with this one at once, and the pending
    // timer is stopped so they are not posted twice.
    if (m_trailing) {
        const QString all = mergedLists(*m_trailing, payload);
        m_trailing.reset();
        m_trailingTimer->stop();
        post(all);
        return;
    }
    post(payload);
}

void NetRefreshClient::postTrailing()
{
    if (!m_trailing || m_noRefreshes)
        return;
    const QString files = *m_trailing;
    m_trailing.reset();
    m_trailingTimer->stop();
    post(files);
}

void NetRefreshClient::post(const QString &payload)
{
    m_depend = payload.left(DependLimit);
    std::tie(m_date, m_time) = nowStamp();
    // Each thread number from 1 to Threads gets the refresh event.
    if (m_threads)
        for (int thread = 1; thread <= Threads; ++thread)
            m_threads(thread, m_refreshEvent);
}

void NetRefreshClient::heard(const QString &payload, qint64 change)
{
    // Notices without a change number, catchUp's own included, leave the record untouched.
    if (change <= 0)
        return;
    if (payload.trimmed().isEmpty()) {
        m_heardAll = std::max(m_heardAll, change);
        return;
    }
    for (const QString &label : payload.split(u'|', Qt::SkipEmptyParts))
        m_heard[label] = std::max(m_heard.value(label), change);
}

void NetRefreshClient::catchUp(const data::ChangeMarkList &marks)
{
    if (m_noRefreshes)
        return;
    QStringList missed;
    bool every = false;
    // E.g. heardAll 5 and heard a=7; marks a:7 and b:6 give missed "|b|". Each mark's number is
    // recorded, so a mark is reported once only. An empty label means every file.
    for (const data::ChangeMark &m : marks) {
        const qint64 known = std::max(m_heardAll, m_heard.value(m.label));
        if (m.number > known) {
            every = every || m.label.isEmpty();
            missed << m.label;
        }
        m_heard[m.label] = std::max(m_heard.value(m.label), m.number);
    }
    if (missed.isEmpty())
        return;
    accept(every ? QString() : u'|' + missed.join(u'|') + u'|', 0);
}

bool NetRefreshClient::dependsOn(const QString &depend, const QString &list)
{
    const QString watched = list.left(DependLimit);
    if (!depend.startsWith(u'|'))
        return false;
    // Each step takes one label with both its bars, e.g. depend "|a|b|" tries "|a|" and then
    // "|b|"; a label that ends at or past DependLimit is never tried.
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
    if (m_noRefreshes)
        return false;
    if (currentEvent == m_refreshEvent && m_refreshEvent != 0) {
        // The window's point moves to now even when its labels do not match, so a later GainFocus
        // does not read again for this notice.
        std::tie(windowDate, windowTime) = nowStamp();
        if (m_depend.trimmed().isEmpty() || list.trimmed().isEmpty())
            return true;
        return dependsOn(m_depend, list);
    }
    // On focus a window reads again when a notice was posted after its point.
    if (currentEvent == Events::GainFocus) {
        if (m_date > windowDate || (m_date == windowDate && m_time > windowTime)) {
            std::tie(windowDate, windowTime) = nowStamp();
            return true;
        }
    }
    return false;
}

} // namespace tarvo::net
