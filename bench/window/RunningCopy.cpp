/*
 * Joins the folder's network the way a copy of the program does. The constructor starts a NetNode
 * bound to the local host and wraps it in a NetRefreshClient. It then routes the client's events
 * back through the Qt event loop, and the node's change marks into catchUp. Notices for the
 * windows go out through the caller's posting function, and those posted to thread 1 are counted,
 * with the time of the last one, for the session bench.
 */
#include "RunningCopy.h"

#include "platform/data/ChangeMarks.h"
#include "platform/net/NetNode.h"
#include "platform/net/NetRefreshClient.h"

#include <QHostAddress>

#include <stdexcept>

namespace tarvo::bench {

RunningCopy::RunningCopy(const QString &folder, const net::NetKeys &keys, const QString &computer,
                         std::function<void(int thread, int event)> postToThread)
    : m_postToThread(std::move(postToThread))
{
    net::NetNode::Settings settings;
    settings.keys = keys;
    settings.dataFolder = folder;
    settings.computer = computer;
    settings.user = QStringLiteral("ABC");
    settings.description = settings.user + QStringLiteral(" on ") + computer;
    settings.bindAddress = QHostAddress(QHostAddress::LocalHost);
    // The program reads the change marks every 30 s to catch up on a notice it missed.
    settings.timing.changesMs = 30000;
    m_node = std::make_unique<net::NetNode>(settings);
    if (auto started = m_node->start(); !started)
        throw std::runtime_error("the copy's node did not start: " + started.error().message.toStdString());
    m_refresh = std::make_unique<net::NetRefreshClient>(*m_node);
    // The node's events are the frame's in the program, taken in its turn on the window's thread.
    m_refresh->setPoster([this](int event, bool) {
        // Queued with the node as its context, so the event is taken later by the event loop of
        // the node's thread, not inside the poster's call.
        QMetaObject::invokeMethod(
            m_node.get(), [this, event] { m_refresh->takeEvent(event); }, Qt::QueuedConnection);
    });
    m_refresh->setThreadPoster([this](int thread, int event) {
        // Only posts to thread 1 count as notices; every post still reaches postToThread when one
        // was given.
        if (thread == 1) {
            ++m_posted;
            m_lastNotice = Clock::now();
        }
        if (m_postToThread)
            m_postToThread(thread, event);
    });
    m_refresh->setShowsFailures(false);
    m_refresh->setWaitThisLong(1000);
    m_refresh->init(QStringLiteral("NetRefreshTarvo"));
    QObject::connect(m_node.get(), &net::NetNode::dataChanged, m_node.get(),
                     [this](const data::ChangeMarkList &marks) { m_refresh->catchUp(marks); });
}

RunningCopy::~RunningCopy()
{
    // The client is stopped and destroyed before the node it was built on.
    m_refresh->kill();
    m_refresh.reset();
    m_node.reset();
}

void RunningCopy::sendRefresh(const QString &files, int flag)
{
    m_refresh->sendRefresh(files, flag != 0);
}

void RunningCopy::sendMarked(const QString &files, qint64 change)
{
    m_refresh->sendRefresh(files, false, change);
}

bool RunningCopy::needsRefresh(int event, qint32 &date, qint32 &time, const QString &watched)
{
    return m_refresh->needsRefresh(event, date, time, watched);
}

int RunningCopy::copiesSeen()
{
    m_refresh->getServers();
    return int(m_refresh->servers().size());
}

} // namespace tarvo::bench
