/*
 * Sends warning and close-down commands to running copies over the platform's net client, signed
 * as administrator, send-only and in broadcast mode. Incoming packets are looked at only for
 * refusals, which reach the refused handler under the copy's description. serversChanged relabels
 * and sorts the server list before the base class passes it on.
 */
#include "access/NetCloseAppClient.h"

#include "access/AccessSession.h"

namespace tarvo::access {

NetCloseAppClient::NetCloseAppClient(net::NetNode &node) : NetClient(node)
{
    setSignAsAdmin(true);
}

void NetCloseAppClient::init(const QString &serviceName, net::ServiceOptions options)
{
    // SendOnly is added to whatever options the caller passes, TakePackets by default.
    NetClient::init(serviceName, options | net::ServiceOption::SendOnly);
    setBroadcast(true);
}

void NetCloseAppClient::sendRequest(const QString &toNetName, qint32 command, const QByteArray &data)
{
    net::NetPacket packet;
    packet.command = command;
    packet.binData = data;
    packet.toNetName = toNetName;
    (void)send(std::move(packet));
}

void NetCloseAppClient::sendWarning(const QString &toNetName, const QString &text)
{
    // The server list is refreshed before a warning; a close-down does not refresh it.
    getServers();
    QString clipped = text;
    // Trailing spaces are stripped before UTF-8 encoding, so "Bitte speichern   " goes out as
    // "Bitte speichern".
    while (clipped.endsWith(u' '))
        clipped.chop(1);
    sendRequest(toNetName, Warning, clipped.toUtf8());
}

void NetCloseAppClient::sendCloseDown(const QString &toNetName, const QString &text)
{
    (void)text;
    // The copies show their own close-down text.
    sendRequest(toNetName, CloseDown, {});
}

void NetCloseAppClient::process(const net::NetPacket &packet)
{
    // Packets that are not refusals, and any packet when no handler is set, are ignored.
    if (!(packet.options & net::NetPacket::Refused) || !m_refused)
        return;
    QString copy = packet.fromNetName;
    // Falls back to the sender's net name when there is no current packet or no server with the
    // same run ID; with several matches the last one wins.
    if (const net::ReceivedPacket *received = current())
        for (const net::ServerEntry &s : servers())
            if (s.peer.runId == received->runId)
                copy = s.description;
    m_refused(copy);
}

void NetCloseAppClient::serversChanged()
{
    // Each copy is named in this session's language, whatever language the copy itself speaks.
    for (net::ServerEntry &s : serverList())
        if (!s.peer.user.isEmpty() && !s.peer.computer.isEmpty())
            s.description = AccessSession::tr(QStringLiteral("%1 auf %2")).arg(s.peer.user, s.peer.computer);
    // A stable sort keeps entries with equal descriptions in their previous order.
    std::stable_sort(
        serverList().begin(), serverList().end(),
        [](const net::ServerEntry &a, const net::ServerEntry &b) { return a.description < b.description; });
    NetClient::serversChanged();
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
    // An unknown security file gives an empty product, so serviceFor returns plain "NetCloseApp".
    return {};
}

QString NetCloseAppClient::serviceFor(const QString &securityFile)
{
    return QStringLiteral("NetCloseApp") + productOf(securityFile);
}

} // namespace tarvo::access
