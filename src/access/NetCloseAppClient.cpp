#include "access/NetCloseAppClient.h"

namespace tarvo::access {

NetCloseAppClient::NetCloseAppClient(net::NetNode &node) : NetClient(node)
{
    signAsAdmin = true;
}

void NetCloseAppClient::init(const QString &serviceName, qint32 options)
{
    NetClient::init(serviceName, options | SendOnly);
    broadcast = true;
}

void NetCloseAppClient::sendRequest(qint32 command, const QByteArray &data)
{
    packet.command = command;
    packet.binData = data;
    packet.options = 0;
    send();
}

void NetCloseAppClient::sendWarning(const QString &text)
{
    const QString toNetName = packet.toNetName;
    getServers();
    packet.toNetName = toNetName;
    QString clipped = text;
    while (clipped.endsWith(u' '))
        clipped.chop(1);
    sendRequest(Warning, clipped.toUtf8());
}

void NetCloseAppClient::sendCloseDown(const QString &text)
{
    (void)text;
    // The copies show their own close-down text.
    sendRequest(CloseDown, {});
}

void NetCloseAppClient::serversChanged()
{
    std::stable_sort(
        servers->begin(), servers->end(),
        [](const net::ServerEntry &a, const net::ServerEntry &b) { return a.description < b.description; });
    if (m_hook)
        m_hook();
}

QString NetCloseAppClient::productOf(const QString &securityFile)
{
    const QString file = securityFile.trimmed().toUpper();
    if (file == u"TARVO.SEC")
        return QStringLiteral("Tarvo");
    if (file == u"RF.SEC")
        return QStringLiteral("R-Fintol");
    if (file == u"PENDRIX.SEC")
        return QStringLiteral("Pendrix");
    if (file == u"MORVANE.SEC")
        return QStringLiteral("Morvane");
    return {};
}

QString NetCloseAppClient::serviceFor(const QString &securityFile)
{
    return QStringLiteral("NetCloseApp") + productOf(securityFile);
}

} // namespace tarvo::access
