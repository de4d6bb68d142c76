#include "RunningCopies.h"

#include "access/Vuvuzu.h"
#include "core/ui/frame/CloseDownService.h"
#include "platform/net/NetNode.h"
#include "platform/net/NetRefreshClient.h"
#include "platform/runtime/ContextRegistry.h"

#include <QSysInfo>

#include <cstdio>

namespace tarvo::app {

RunningCopies::RunningCopies(ContextRegistry &registry) : m_registry(registry) {}

RunningCopies::~RunningCopies()
{
    stop();
}

void RunningCopies::start()
{
    if (m_node)
        return;
    Context *frame = m_registry.context(ContextRegistry::FrameNumber);
    net::NetNode::Settings settings;
    settings.keys = access::VUVUZU_NETKEYS();
    settings.dataFolder = access::PFAD();
    settings.computer = QSysInfo::machineHostName();
    settings.user = access::MAK();
    settings.description = settings.user + QStringLiteral(" on ") + settings.computer;
    if (!frame || !settings.keys.usable()) {
        std::fputs("The running copies of the data folder cannot be reached: no network keys.\n", stderr);
        return;
    }
    m_node = std::make_unique<net::NetNode>(settings);
    if (auto started = m_node->start(); !started) {
        std::fprintf(stderr, "The running copies of the data folder cannot be reached: %s\n",
                     qPrintable(started.error().message));
        m_node.reset();
        return;
    }
    const auto postToThread = [this](int thread, int event) { (void)m_registry.post(thread, event); };

    m_refresh = std::make_unique<net::NetRefreshClient>(*m_node);
    m_refresh->setPoster(net::NetServer::postTo(m_registry, ContextRegistry::FrameNumber));
    m_refresh->setThreadPoster(postToThread);
    m_refresh->suppressErrorMsg = true;
    m_refresh->waitThisLong = 1000;
    m_refresh->init(QStringLiteral("NetRefreshTarvo"), 1);

    m_closeDown = std::make_unique<core::ui::CloseDownService>(*m_node, *frame);
    m_closeDown->setPoster(net::NetServer::postTo(m_registry, ContextRegistry::FrameNumber));
    m_closeDown->setThreadPoster(postToThread);
    m_closeDown->suppressErrorMsg = true;
    m_closeDown->defaultWarningMessage = QStringLiteral(
        "For maintainence reasons this program needs to be closed down. Please immediately save "
        "what you are doing and exit the program.");
    m_closeDown->defaultCloseDownMessage =
        QStringLiteral("This application is being closed down by an administrator.");
    m_closeDown->warningTimer = 4500;
    m_closeDown->closeDownTimer = 1000;
    m_closeDown->init(QStringLiteral("NetCloseAppTarvo"), 1);
    std::fprintf(stderr, "Running copies: listening as %s\n", qPrintable(m_node->netName()));
}

void RunningCopies::stop()
{
    if (m_node) {
        using net::DropReason;
        const auto n = [this](DropReason r) { return m_node->dropped(r); };
        std::fprintf(
            stderr,
            "Running copies: %d datagrams dropped (malformed %d, oversized %d, foreign %d, unsigned %d, "
            "not from an administrator %d, replayed %d, unknown %d)\n",
            m_node->droppedTotal(), n(DropReason::Malformed), n(DropReason::Oversized),
            n(DropReason::Foreign), n(DropReason::Unsigned), n(DropReason::NotAdmin), n(DropReason::Replayed),
            n(DropReason::Unknown));
    }
    if (m_refresh)
        m_refresh->kill();
    if (m_closeDown)
        m_closeDown->kill();
    m_closeDown.reset();
    m_refresh.reset();
    m_node.reset();
}

bool RunningCopies::takeEvent(int event)
{
    return (m_refresh && m_refresh->takeEvent(event)) || (m_closeDown && m_closeDown->takeEvent(event));
}

void RunningCopies::sendRefresh(const QString &files, int flag)
{
    if (m_refresh)
        m_refresh->sendRefresh(files, flag != 0);
}

bool RunningCopies::needsRefresh(int event, qint32 &date, qint32 &time, const QString &watched)
{
    return m_refresh && m_refresh->needsRefresh(event, date, time, watched);
}

} // namespace tarvo::app
