/*
 * Runs the administrator-only close-down service. The constructor restricts it to admin-signed
 * requests, and init supplies a default warning text. closeApp posts window events through the
 * injected thread poster, yielding between threads.
 */
#include "platform/net/NetCloseAppServer.h"

#include "platform/runtime/Events.h"

namespace tarvo::net {

NetCloseAppServer::NetCloseAppServer(NetNode &node) : NetServer(node)
{
    setAdminOnly(true);
}

void NetCloseAppServer::init(const QString &serviceName, ServiceOptions options)
{
    // A warning set by setNotices before init is kept.
    if (m_notices.warning.isEmpty())
        m_notices.warning = QStringLiteral("For maintainence reasons this program will teminate in the "
                                           "next 60 seconds. Please immediately save "
                                           "what you're doing and exit the program.");
    NetServer::init(serviceName, options);
}

void NetCloseAppServer::yieldNow() const
{
    if (m_yield)
        m_yield();
}

void NetCloseAppServer::closeApp()
{
    // Without a poster nothing is sent.
    if (!m_threads)
        return;
    m_threads(1, Events::CloseWindow);
    m_threads(1, Events::CloseWindow);
    // Two rounds, each walking threads 64 down to 1, posting the same six events to each thread
    // with a yield after every thread.
    for (int round = 0; round < 2; ++round)
        for (int thread = 64; thread >= 1; --thread) {
            for (const int e : {Events::CloseDownPrelude, Events::CloseWindow, Events::CloseDown,
                                Events::GainFocus, Events::LoseFocus, Events::GainFocus})
                m_threads(thread, e);
            yieldNow();
        }
    yieldNow();
}

} // namespace tarvo::net
