/*
 * Tests the network node with three copies of one data folder started in one process, each with a
 * Recorder client of the service Svc that keeps every packet delivered to it. Setup waits until
 * every client lists three servers. The tests then pump each copy by hand and poll with
 * eventually() until the expected packet counts, drop counters or server lists appear. Raw
 * datagrams from an outside UDP socket check that replayed, unknown, malformed, foreign and
 * non-administrator packets are dropped and counted by reason. A last test starts a node on an
 * address no interface has, to check how the failed bind reaches the node and its services.
 */
#include "../data/DataTestSupport.h"
#include "NetTestPeers.h"
#include "platform/net/NetCloseAppServer.h"
#include "platform/runtime/Events.h"

#include <QDateTime>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace tarvo::net {
namespace {

using test::eventually;
using test::TestCopy;

// Records the packets its service takes.
class Recorder final : public NetClient {
  public:
    using NetClient::NetClient;
    // Packets in the order process() took them; tests compare its size with exact expected counts.
    QList<NetPacket> got;

  protected:
    void process(const NetPacket &packet) override { got << packet; }
};

// Three copies of one data folder on this computer, each with a client of one service.
class NetNodeTest : public test::StoreTest {
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // When the base setup skipped the test, no copies are started.
        if (IsSkipped())
            return;
        for (int i = 0; i < 3; ++i) {
            // Every copy shares the folder and keys and gets its own computer name, pc0 to pc2,
            // which later shows up as fromNetName.
            m_copies.push_back(
                std::make_unique<TestCopy>(m_dir.path(), m_keys, QStringLiteral("pc%1").arg(i)));
            ASSERT_TRUE(m_copies.back()->started);
            auto client = std::make_unique<Recorder>(*m_copies.back()->node);
            client->setPoster(m_copies.back()->poster());
            // Failures are not shown; tests read them from lastFailure().
            client->setShowsFailures(false);
            client->init(QStringLiteral("Svc"));
            m_clients.push_back(std::move(client));
        }
        // Tests start only once every client lists all three servers, so a send cannot miss a copy
        // not yet known.
        ASSERT_TRUE(eventually([&] { return allSee(3); }));
    }
    void TearDown() override
    {
        // Clients go before copies, since each Recorder was built on its copy's node.
        m_clients.clear();
        m_copies.clear();
        StoreTest::TearDown();
    }
    bool allSee(int servers)
    {
        // Pumping on every poll gives the copies a chance to handle what arrived, so eventually()
        // can see the lists change.
        pumpAll();
        for (const auto &c : m_clients)
            if (c->servers().size() != servers)
                return false;
        return true;
    }
    void pumpAll()
    {
        // Copy i pumps only client i, so the two vectors must stay parallel; a test that removes a
        // copy removes its client too.
        for (size_t i = 0; i < m_copies.size(); ++i)
            m_copies[i]->pump({m_clients[i].get()});
    }
    bool received(const std::vector<int> &counts)
    {
        pumpAll();
        // Only the first counts.size() clients are checked, each for an exact count, so an extra
        // packet fails as well.
        for (size_t i = 0; i < counts.size(); ++i)
            if (m_clients[i]->got.size() != counts[i])
                return false;
        return true;
    }

    static NetPacket packetTo(const TestCopy &copy)
    {
        NetPacket p;
        p.toNetName = copy.node->netName();
        return p;
    }

    // A datagram from outside the copies, to a port on this computer (the socket binds on its
    // first datagram).
    void send(const QByteArray &datagram, quint16 port)
    {
        // writeDatagram returns the number of bytes written, or -1 on failure.
        EXPECT_EQ(m_raw.writeDatagram(datagram, QHostAddress::LocalHost, port), datagram.size());
    }

    // Shared by all copies; a packet encoded with freshly generated keys is counted as Foreign
    // below.
    NetKeys m_keys = NetKeys::generate();
    QUdpSocket m_raw;
    std::vector<std::unique_ptr<TestCopy>> m_copies;
    std::vector<std::unique_ptr<Recorder>> m_clients;
};

TEST_P(NetNodeTest, ABroadcastReachesEveryCopyOnceAndASendOnlyTheOneNamed)
{
    Recorder &sender = *m_clients[0];
    sender.setBroadcast(true);
    NetPacket notice;
    notice.binData = QByteArrayLiteral("|Bugs|");
    EXPECT_TRUE(sender.send(notice));
    EXPECT_EQ(sender.lastFailure().code, 0);
    ASSERT_TRUE(eventually([&] { return received({1, 1, 1}); }));
    for (const auto &c : m_clients) {
        EXPECT_EQ(c->got.front().binData, QByteArrayLiteral("|Bugs|"));
        EXPECT_EQ(c->got.front().fromNetName, QStringLiteral("pc0"));
        EXPECT_EQ(c->got.front().serviceName, QStringLiteral("Svc"));
    }
    // One set per server.
    QList<qint32> sets;
    for (const auto &c : m_clients)
        sets << c->got.front().setNumber;
    // Each receiving server gets its own set number, 0 to 2 here, in no fixed order, so they are
    // sorted before the comparison.
    std::sort(sets.begin(), sets.end());
    EXPECT_EQ(sets, (QList<qint32>{0, 1, 2}));

    // With broadcast off, only the copy named in toNetName gets the packet: copy 2 rises to two
    // while the others stay at one.
    sender.setBroadcast(false);
    NetPacket named;
    named.toNetName = m_copies[2]->node->netName();
    named.command = 9;
    sender.send(named);
    ASSERT_TRUE(eventually([&] { return received({1, 1, 2}); }));
    EXPECT_EQ(m_clients[2]->got.back().command, 9);
}

TEST_P(NetNodeTest, ACopyThatStopsBeatingLeavesTheListsAndOneThatEndsLeavesAtOnce)
{
    // A copy killed without a word: its entry stays in the store, but its heartbeat stops.
    auto store = data::Store::forFolder(m_dir.path());
    ASSERT_TRUE(store.ok());
    auto conn = (*store)->connection();
    ASSERT_TRUE(conn.ok());
    // The row is written straight into the peer table with the current time, so the clients first
    // list it as a fourth server and then drop it once nothing renews it.
    ASSERT_TRUE(
        (*conn)
            ->exec(QStringLiteral("INSERT INTO \"_tarvo_peers\" VALUES (?, 'Svc', '127.0.0.1', 9, 'gone', "
                                  "'eva', 1, 'eva on gone', 5, ?)"),
                   {QString::fromLatin1(QByteArray(16, 'k').toHex()), QDateTime::currentMSecsSinceEpoch()})
            .ok());
    // Both waits are needed: four shows that the row was read, and three again shows that it aged
    // out rather than never being listed.
    ASSERT_TRUE(eventually([&] { return allSee(4); }));
    ASSERT_TRUE(eventually([&] { return allSee(3); }));
    for (const ServerEntry &s : m_clients[0]->servers())
        EXPECT_NE(s.peer.computer, QStringLiteral("gone"));
    (*store)->releaseConnection();

    // Client before copy, then both are popped so the vectors stay the same length; the remaining
    // two must come down to two servers.
    m_clients[2].reset();
    m_copies[2].reset();
    m_clients.pop_back();
    m_copies.pop_back();
    ASSERT_TRUE(eventually([&] { return allSee(2); }));
}

TEST_P(NetNodeTest, ReplayedUnknownAndUnsignedDatagramsAreDroppedAndCounted)
{
    NetNode &target = *m_copies[1]->node;
    const auto shoot = [&](const QByteArray &d) { send(d, target.port()); };
    // A datagram of a copy that is listed (copy 0's run), recorded and sent again.
    PacketCodec codec(m_keys);
    NetPacket p;
    p.serviceName = QStringLiteral("Svc");
    p.toNetName = target.netName();
    // Sequence 1000 under copy 0's run, signed with the shared keys: the first delivery reaches
    // client 1, and the same bytes sent again count as Replayed.
    const QByteArray recorded = *codec.encode(p, m_copies[0]->node->runId(), 1000, false);
    shoot(recorded);
    ASSERT_TRUE(eventually([&] { return received({0, 1, 0}); }));
    shoot(recorded);
    ASSERT_TRUE(eventually([&] { return target.dropped(DropReason::Replayed) == 1; }));
    // Sent to another copy than the one named in it.
    send(*codec.encode(p, m_copies[0]->node->runId(), 1001, false), m_copies[2]->node->port());
    // A run that no directory lists, kept only until the directory has been read twice.
    shoot(*codec.encode(p, QByteArray(16, 'u'), 1, false));
    // A hundred bytes of one letter cannot be decoded, so they count as Malformed.
    shoot(QByteArray(100, 'g'));
    // A listed run but other keys, so the datagram counts as Foreign.
    shoot(*PacketCodec(NetKeys::generate()).encode(p, m_copies[0]->node->runId(), 2000, false));
    ASSERT_TRUE(eventually([&] {
        // Copy 2 counts as Unknown the packet that names the target rather than itself.
        return target.dropped(DropReason::Unknown) == 1 && target.dropped(DropReason::Malformed) == 1 &&
               target.dropped(DropReason::Foreign) == 1 &&
               m_copies[2]->node->dropped(DropReason::Unknown) == 1;
    }));
    // The close-down service takes an administrator's requests only.
    NetCloseAppServer closer(target);
    closer.setPoster(m_copies[1]->poster());
    closer.init(QStringLiteral("Close"));
    p.serviceName = QStringLiteral("Close");
    shoot(*codec.encode(p, m_copies[0]->node->runId(), 1002, false));
    ASSERT_TRUE(eventually([&] { return target.dropped(DropReason::NotAdmin) == 1; }));
    shoot(*codec.encode(p, m_copies[0]->node->runId(), 1003, true));
    ASSERT_TRUE(eventually([&] { return closer.packetsWaiting() == 1; }));
    // The copy still takes what its peers send.
    m_clients[2]->setBroadcast(true);
    m_clients[2]->send(NetPacket());
    EXPECT_TRUE(eventually([&] { return received({1, 2, 1}); }));
}

TEST_P(NetNodeTest, RecordedPacketsOfAnEndedCopyNeverKeepTheWaitingPlacesFromANewCopy)
{
    NetNode &target = *m_copies[1]->node;
    const auto shoot = [&](const QByteArray &d) { send(d, target.port()); };
    // Packets of a copy that has ended, as someone recorded them: one sent 500 times, more of its
    // own than a sender may keep waiting, and one recorded long ago.
    // (Its run is one that no reading of the directory lists any more.)
    const QByteArray endedRun(PacketCodec::RunIdSize, 'e');
    PacketCodec codec(m_keys);
    NetPacket p;
    p.serviceName = QStringLiteral("Svc");
    const QByteArray recorded = *codec.encode(p, endedRun, 7, false);
    // In bursts the socket's buffer holds; the first of them waits, the others are replays.
    int replays = -1;
    for (int burst = 0; burst < 10; ++burst) {
        for (int i = 0; i < 50; ++i)
            shoot(recorded);
        replays += 50;
        ASSERT_TRUE(eventually([&] { return target.dropped(DropReason::Replayed) == replays; }));
    }
    // Twenty further sequence numbers, 100 to 119, of the same ended run; with the one already
    // waiting that makes 21, and the target keeps at most WaitingPerSender of them.
    for (int seq = 100; seq < 120; ++seq)
        shoot(*codec.encode(p, endedRun, quint64(seq), false));
    shoot(*codec.encode(p, QByteArray(16, 'o'), 1, false,
                        QDateTime::currentMSecsSinceEpoch() - 2 * NetNode::FreshnessMs));
    // Replayed must rise by exactly one over the bursts, and Unknown must cover at least the ended
    // run's 21 packets beyond those the target may keep waiting.
    ASSERT_TRUE(eventually([&] {
        return target.dropped(DropReason::Replayed) == replays + 1 &&
               target.dropped(DropReason::Unknown) >= 21 - NetNode::WaitingPerSender;
    })) << target.dropped(DropReason::Replayed)
        << " " << target.dropped(DropReason::Unknown);

    // A copy that starts now is heard at once, whether or not the target lists it yet.
    TestCopy fresh(m_dir.path(), m_keys, QStringLiteral("new"));
    ASSERT_TRUE(fresh.started);
    Recorder client(*fresh.node);
    client.setPoster(fresh.poster());
    client.setShowsFailures(false);
    client.init(QStringLiteral("Svc"));
    // getServers on each poll reads the list again; four is the three earlier copies plus the new
    // one.
    ASSERT_TRUE(eventually([&] {
        fresh.pump({&client});
        client.getServers();
        return client.servers().size() == 4;
    }));
    NetPacket packet;
    packet.toNetName = target.netName();
    // The target must take this packet even though the ended run's packets were filling its
    // waiting places.
    ASSERT_TRUE(client.send(packet)) << client.lastFailure().text().toStdString();
    EXPECT_TRUE(eventually([&] { return received({0, 1, 0}); }));
}

TEST_P(NetNodeTest, ASecondObjectUnderAServiceNameIsRefusedAndTheFirstKeepsItsPackets)
{
    {
        Recorder second(*m_copies[0]->node);
        second.setPoster(m_copies[0]->poster());
        second.setShowsFailures(false);
        second.init(QStringLiteral("Svc"));
        // The second init fails with ErrorServiceTaken, -70 according to the message, and leaves
        // the object not running.
        EXPECT_FALSE(second.isRunning());
        EXPECT_EQ(second.lastFailure().code, NetNode::ErrorServiceTaken);
        EXPECT_EQ(second.lastFailure().text().toStdString(),
                  "The service Svc is already running in this copy. The error number was -70 which means "
                  "Another object of this program already runs the service.");
        m_clients[1]->send(packetTo(*m_copies[0]));
        ASSERT_TRUE(eventually([&] {
            // Both objects are pumped, so a packet that went to the refused one would show up in
            // second.got.
            m_copies[0]->pump({m_clients[0].get(), &second});
            return m_clients[0]->got.size() == 1;
        }));
        EXPECT_TRUE(second.got.isEmpty());
        second.kill();
    }
    // The refused object going leaves the first one listed and receiving.
    m_copies[0]->node->refreshServers();
    m_clients[1]->send(packetTo(*m_copies[0]));
    EXPECT_TRUE(eventually([&] { return received({2, 0, 0}) && allSee(3); }));
}

TEST_P(NetNodeTest, ACopyWhosePortIsTakenListensOnAnotherAndRegistersIt)
{
    QUdpSocket squatter;
    // Port 0 lets the system pick a free port; the squatter holds it, so the port asked for by the
    // late copy is busy.
    ASSERT_TRUE(squatter.bind(QHostAddress::LocalHost, 0));
    TestCopy late(m_dir.path(), m_keys, QStringLiteral("pc9"), squatter.localPort());
    ASSERT_TRUE(late.started);
    EXPECT_NE(late.node->port(), squatter.localPort());
    Recorder client(*late.node);
    client.setPoster(late.poster());
    client.init(QStringLiteral("Svc"));
    // Four servers means the others have read the late copy's new port and can reach it.
    ASSERT_TRUE(eventually([&] { return allSee(4); }));
    m_clients[0]->send(packetTo(late));
    EXPECT_TRUE(eventually([&] {
        late.pump({&client});
        return client.got.size() == 1;
    }));
}

TEST_P(NetNodeTest, ATooLargePacketIsRefusedWithItsMessageAndNothingIsSent)
{
    Recorder &sender = *m_clients[0];
    sender.setBroadcast(true);
    NetPacket large;
    // One byte over the limit, 16385 against 16384 in the expected message; the send is refused
    // with code -4.
    large.binData = QByteArray(NetPacket::PayloadLimit + 1, 'x');
    EXPECT_FALSE(sender.send(large));
    EXPECT_EQ(sender.lastFailure().code, -4);
    EXPECT_EQ(sender.lastFailure().text().toStdString(),
              "Size of self.packet.binDataLen (16385) is larger than "
              "allowed (16384).. The error number was -4 which "
              "means Invalid structure size.");
}

TEST_P(NetNodeTest, EachServiceObjectKeepsItsOwnFiveEventNumbers)
{
    // Each client object takes a block of five event numbers from NetworkObjectsFirst up; client 1
    // has the block after client 0, and a second init keeps it.
    const int first = m_clients[0]->event();
    EXPECT_GE(first, Events::NetworkObjectsFirst);
    EXPECT_EQ(m_clients[1]->event(), first + 5);
    m_clients[1]->init(QStringLiteral("Svc"));
    EXPECT_EQ(m_clients[1]->event(), first + 5);
    // ServersChanged is the fourth number of client 1's block: first + 5 + 3.
    EXPECT_EQ(m_clients[1]->eventNumber(NetEvent::ServersChanged), first + 8);
}

// TEST_P tests run only once instantiated, and this macro does that for the fixture.
TARVO_STORE_TEST_SUITE(NetNodeTest);

// A copy whose socket cannot be opened says why, and so does every service started on it.
TEST(NetOpen, AFailedOpenReportsTheSocketsReasonToTheNodeAndToItsServices)
{
    test::TempDir dir;
    NetNode::Settings s;
    s.dataFolder = dir.path();
    s.keys = NetKeys::generate();
    s.computer = QStringLiteral("pc");
    // An address of the documentation range: no interface of this computer has it.
    s.bindAddress = QHostAddress(QStringLiteral("192.0.2.1"));
    NetNode node(s);
    QUdpSocket probe;
    // If this computer does have the address, the test stops here; the probe's error text is what
    // the node's message must contain.
    ASSERT_FALSE(probe.bind(s.bindAddress, 0)) << "this computer has 192.0.2.1";
    const QString socketReason = probe.errorString();

    const Result<void> started = node.start();
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().code, NetNode::ErrorBind);
    EXPECT_TRUE(started.error().message.contains(socketReason)) << started.error().message.toStdString();
    EXPECT_TRUE(started.error().message.contains(QStringLiteral("192.0.2.1")));

    Recorder service(node);
    service.setShowsFailures(false);
    QList<NetFailure> signalled;
    QObject::connect(&service, &NetServer::failed, [&](const NetFailure &f) { signalled << f; });
    // init on a node that failed to start emits failed once, with code -27 and the node's start
    // message as its reason.
    service.init(QStringLiteral("Svc"));
    EXPECT_FALSE(service.isRunning());
    ASSERT_EQ(signalled.size(), 1);
    EXPECT_EQ(signalled[0].code, -27);
    EXPECT_EQ(signalled[0].reason, started.error().message);
    EXPECT_EQ(service.lastFailure().text().toStdString(),
              "An error occurred while attempting to Start the Svc Service. The error number was -27 which "
              "means The service is marked as inactive, because a previous error occurred. " +
                  started.error().message.toStdString() + ".");

    // Sending fails with the name that found no copy.
    NetPacket packet;
    packet.toNetName = QStringLiteral("nowhere:1");
    // The name finds no copy, so the send fails with ErrorNoServer and the name in the reason, and
    // failed is emitted a second time.
    EXPECT_FALSE(service.send(packet));
    EXPECT_EQ(service.lastFailure().code, NetNode::ErrorNoServer);
    EXPECT_TRUE(service.lastFailure().reason.contains(QStringLiteral("nowhere:1")));
    EXPECT_EQ(signalled.size(), 2);
}

} // namespace
} // namespace tarvo::net
